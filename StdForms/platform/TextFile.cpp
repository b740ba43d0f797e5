#include "TextFile.h"

#include "LineBreaks.h"
#include "Win1254.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

QString TextFile::decode(QByteArray bytes, Encoding* encoding, bool* bom) {
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    if (marked) bytes.remove(0, 3);
    if (bom) *bom = marked;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    const bool ansi = utf8.hasError();
    if (ansi) text = Win1254::decode(bytes);
    if (encoding) *encoding = ansi ? Encoding::Win1254 : Encoding::Utf8;
    return text;
}

QByteArray TextFile::encode(const QString& text, Encoding& encoding, bool bom) {
    if (encoding == Encoding::Win1254 && !Win1254::canEncode(text)) encoding = Encoding::Utf8;
    if (encoding == Encoding::Win1254) return Win1254::encode(text);
    QByteArray bytes = text.toUtf8();
    if (bom) bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

bool TextFile::load(const QString& path) {
    m_text.clear();
    m_encoding = Encoding::Utf8;
    m_bom = false;
    m_error.clear();
    QFile f(path);
    if (!f.exists()) return true;
    if (QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly)) {
        m_error = f.errorString();
        return false;
    }
    m_text = LfLineBreaks(decode(f.readAll(), &m_encoding, &m_bom));
    return true;
}

bool TextFile::save(const QString& path, const QString& text) {
    m_error.clear();
    QString crlf = LfLineBreaks(text);
    crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    const QByteArray bytes = encode(crlf, m_encoding, m_bom);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        m_error = f.errorString();
        if (m_error.isEmpty()) m_error = QStringLiteral("Unknown error");
        return false;
    }
    m_text = text;
    return true;
}
