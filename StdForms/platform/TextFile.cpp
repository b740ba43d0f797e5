/*
 * Turns file bytes into text and back, keeping the encoding and byte-order mark found on load so
 * that save writes the same form. Text is held with LF breaks in memory and written with CR LF.
 * load and save share m_encoding, m_bom and m_error, so a save after a load reuses what the load
 * found.
 */
#include "TextFile.h"

#include "FileSave.h"
#include "Win1254.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

QString TextFile::decode(QByteArray bytes, Encoding* encoding, bool* bom) {
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    if (marked) bytes.remove(0, 3);
    if (bom) *bom = marked;
    // A stateless decoder flags any invalid sequence, and that makes the whole text Windows-1254.
    // Pure ASCII is valid UTF-8, so it reads as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    const bool ansi = utf8.hasError();
    if (ansi) text = Win1254::decode(bytes);
    if (encoding) *encoding = ansi ? Encoding::Win1254 : Encoding::Utf8;
    return text;
}

QByteArray TextFile::encode(const QString& text, Encoding& encoding, bool bom) {
    // encoding is a reference: when save passes m_encoding, the switch to UTF-8 sticks for later
    // saves.
    if (encoding == Encoding::Win1254 && !Win1254::canEncode(text)) encoding = Encoding::Utf8;
    if (encoding == Encoding::Win1254) return Win1254::encode(text);
    QByteArray bytes = text.toUtf8();
    if (bom) bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

namespace {

// Calls line(view) for each line of text; a break after the last line starts no other.
template <typename F> void forEachLine(QStringView text, F line) {
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        line(text.sliced(start, i - start));
        // CR LF is one break. Without the skip, its LF would end a second, empty line.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Text after the last break is a line of its own. A trailing break adds no empty line.
    if (start < n) line(text.sliced(start));
}

// CR LF and lone CR become LF; the text only shrinks, so it is rewritten where it stands.
void lfBreaksInPlace(QString& text) {
    const qsizetype first = text.indexOf(u'\r');
    if (first < 0) return;
    QChar* o = text.data() + first;
    for (const QChar *p = o, *end = text.constData() + text.size(); p < end;) {
        const QChar c = *p++;
        if (c != u'\r') {
            *o++ = c;
            continue;
        }
        *o++ = u'\n';
        if (p < end && *p == u'\n') ++p;
    }
    text.truncate(o - text.constData());
}

} // namespace

QStringList TextFile::splitLines(QStringView text) {
    QStringList lines;
    forEachLine(text, [&](QStringView l) { lines.append(l.toString()); });
    return lines;
}

QString TextFile::withLfBreaks(QStringView text) {
    QString out = text.toString();
    lfBreaksInPlace(out);
    return out;
}

QString TextFile::withCrLfBreaks(QStringView text) {
    // Each CR and each LF is counted, so CR LF reserves two extra characters where it needs none.
    // "a\r\nb" gets a buffer of 6 and is trimmed back to 4.
    const qsizetype breaks = text.count(u'\n') + text.count(u'\r');
    QString out(text.size() + breaks, Qt::Uninitialized);
    QChar* o = out.data();
    for (const QChar *p = text.begin(), *end = text.end(); p < end;) {
        const QChar c = *p++;
        if (c != u'\r' && c != u'\n') {
            *o++ = c;
            continue;
        }
        *o++ = u'\r';
        *o++ = u'\n';
        if (c == u'\r' && p < end && *p == u'\n') ++p;
    }
    out.truncate(o - out.data());
    return out;
}

bool TextFile::load(const QString& path) {
    // State is reset first so that a failed or missing read leaves no text from an earlier file.
    m_text.clear();
    m_encoding = Encoding::Utf8;
    m_bom = false;
    m_error.clear();
    QFile f(path);
    if (!f.exists()) return true;
    // A directory exists but is not a file, so it fails like an unreadable one.
    if (QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly)) {
        m_error = f.errorString();
        return false;
    }
    m_text = decode(f.readAll(), &m_encoding, &m_bom);
    lfBreaksInPlace(m_text);
    return true;
}

bool TextFile::save(const QString& path, const QString& text) {
    m_error.clear();
    const QByteArray bytes = encode(withCrLfBreaks(text), m_encoding, m_bom);
    // The target folder is created first, so a save into a new folder can succeed.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!FileSave::Write(path, bytes, &m_error)) return false;
    // m_text changes only after a successful write.
    m_text = text;
    return true;
}
