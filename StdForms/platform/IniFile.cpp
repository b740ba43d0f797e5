/*
 * Holds an INI file as a list of parsed lines: a section header, a key with its value, or any
 * other line kept as read, so comments and unknown lines are written back where they stood.
 * Lookups scan the list in order and compare names without regard to case, so the first header or
 * key of a name wins. Each change is applied to the lines at once and also recorded as an Edit. A
 * save that takes the lock reads the file again, replays the recorded edits on it and writes it
 * through FileSave; only a successful save clears the edits.
 */
#include "IniFile.h"

#include "AppHome.h"
#include "FileLock.h"
#include "FileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Strips one matching pair of double or single quotes, so "abc" in quotes gives abc; a value
// opened with one kind of quote and closed with the other stays as it is.
QString unquote(const QString& v) {
    if (v.size() >= 2 &&
        ((v.startsWith(u'"') && v.endsWith(u'"')) || (v.startsWith(u'\'') && v.endsWith(u'\''))))
        return v.mid(1, v.size() - 2);
    return v;
}
} // namespace

IniFile::IniFile(const QString& path) : m_path(ResolvePath(path)) {
    reload();
}

bool IniFile::exists() const {
    return QFileInfo::exists(m_path);
}

bool IniFile::reload() {
    m_edits.clear();
    return load();
}

// Clears the lines first, so a missing or unreadable file leaves an empty list and returns false;
// encoding and BOM flag change only when the file could be opened.
bool IniFile::load() {
    m_lines.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QStringList lines = TextFile::splitLines(TextFile::decode(f.readAll(), &m_encoding, &m_bom));
    for (const QString& raw : lines) {
        Line l;
        QString t = raw.trimmed();
        // A header without ']' takes the rest of the line as its name, and text after ']' is
        // dropped: "[Main] ; note" gives Main.
        if (t.startsWith(u'[')) {
            qsizetype close = t.indexOf(u']');
            l.kind = Line::Section;
            l.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        } else if (!t.startsWith(u';') && t.contains(u'=')) {
            qsizetype eq = t.indexOf(u'=');
            l.kind = Line::Key;
            l.name = t.left(eq).trimmed();
            l.value = unquote(t.mid(eq + 1).trimmed());
            if (l.name.isEmpty()) l.kind = Line::Other;
        }
        // Save writes raw only for Other lines; headers and keys are rebuilt from name and value,
        // so their spacing and any quotes around a value are not written back.
        l.raw = raw;
        m_lines.push_back(l);
    }
    return true;
}

int IniFile::findSection(const QString& section) const {
    QString s = section.trimmed();
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Section && sameName(m_lines[i].name, s)) return i;
    return -1;
}

// Lines before the first header belong to no section, so no key lookup reaches them.
int IniFile::sectionEnd(int sectionLine) const {
    int i = sectionLine + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::Section)
        ++i;
    return i;
}

// Accepts -1 from findSection and returns -1, so the two chain; only the first section of the name
// is searched.
int IniFile::findKey(int sectionLine, const QString& key) const {
    if (sectionLine < 0) return -1;
    QString k = key.trimmed();
    int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Key && sameName(m_lines[i].name, k)) return i;
    return -1;
}

bool IniFile::containsSection(const QString& section) const {
    return findSection(section) >= 0;
}

bool IniFile::contains(const QString& section, const QString& key) const {
    return findKey(findSection(section), key) >= 0;
}

QString IniFile::value(const QString& section, const QString& key, const QString& def) const {
    int k = findKey(findSection(section), key);
    return k < 0 ? def : m_lines[k].value;
}

QStringList IniFile::sections() const {
    QStringList out;
    for (const Line& l : m_lines)
        if (l.kind == Line::Section) out << l.name;
    return out;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    int s = findSection(section);
    if (s < 0) return out;
    int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Key) out << m_lines[i].name;
    return out;
}

QString IniFile::oneLine(const QString& value) {
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    m_edits.push_back({Edit::Set, section, key, value});
    apply(m_edits.back());
}

void IniFile::removeKey(const QString& section, const QString& key) {
    m_edits.push_back({Edit::RemoveKey, section, key, {}});
    apply(m_edits.back());
}

void IniFile::removeSection(const QString& section) {
    m_edits.push_back({Edit::RemoveSection, section, {}, {}});
    apply(m_edits.back());
}

// Removing a key or section that is not there does nothing; a removed section takes its header and
// every line up to the next header, comments included.
void IniFile::apply(const Edit& e) {
    if (e.kind == Edit::RemoveKey) {
        const int kl = findKey(findSection(e.section), e.key);
        if (kl >= 0) m_lines.removeAt(kl);
        return;
    }
    if (e.kind == Edit::RemoveSection) {
        const int sl = findSection(e.section);
        if (sl >= 0) m_lines.remove(sl, sectionEnd(sl) - sl);
        return;
    }
    const QString &section = e.section, &key = e.key, &value = e.value;
    // Names are flattened and trimmed, and a '=' in a key becomes a space so the key cannot split
    // when read back: "a=b" is stored as "a b".
    QString s = oneLine(section).trimmed(), k = oneLine(key).trimmed();
    k.replace(u'=', u' ');
    QString v = oneLine(value);
    int sl = findSection(s);
    if (sl < 0) {
        Line sec;
        sec.kind = Line::Section;
        sec.name = s;
        m_lines.push_back(sec);
        sl = m_lines.size() - 1;
    }
    int kl = findKey(sl, k);
    if (kl >= 0) {
        m_lines[kl].value = v;
        return;
    }
    // After the last non-blank line of the section.
    int end = sectionEnd(sl);
    int at = end;
    // Steps back over trailing blank lines so the new key sits before the blank that separates
    // sections: header at 0, key at 1, blank at 2 and next header at 3 give end 3 and an insert at
    // 2. A trailing comment line is not stepped over.
    while (at - 1 > sl && m_lines[at - 1].kind == Line::Other && m_lines[at - 1].raw.trimmed().isEmpty())
        --at;
    Line kv;
    kv.kind = Line::Key;
    kv.name = k;
    kv.value = v;
    m_lines.insert(at, kv);
}

bool IniFile::writeValue(const QString& section, const QString& key, const QString& value) {
    setValue(section, key, value);
    return save();
}

bool IniFile::save(Lock how) {
    m_error.clear();
    m_readOnlyDisk = false;
    FileLock lock;
    if (how == Lock::Take) {
        // A mode set by setFileMode changes the permission passed to the lock from 0666 to 0600.
        if (!lock.lock(m_path, true, m_hasMode ? 0600 : 0666)) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            m_readOnlyDisk = errno == EROFS;
            return false;
        }
        // What another program wrote since this one read stays; this object's changes go on top.
        const Encoding encoding = m_encoding;
        const bool bom = m_bom;
        const QVector<Edit> edits = m_edits;
        // Load replaces the encoding and BOM flag from the file; the values saved above are put
        // back when the file is missing or empty, so setEncoding decides a new file's encoding.
        load();
        if (m_lines.isEmpty()) {
            m_encoding = encoding;
            m_bom = bom;
        }
        // Replaying on what the file holds now keeps the keys another program wrote meanwhile; a
        // key that both changed ends with this object's value.
        for (const Edit& e : edits)
            apply(e);
    }
    QString text;
    for (const Line& l : m_lines) {
        switch (l.kind) {
        case Line::Section:
            text += u'[' + l.name + u']';
            break;
        case Line::Key:
            text += l.name + u'=' + l.value;
            break;
        case Line::Other:
            text += l.raw;
            break;
        }
        text += QLatin1String("\r\n");
    }
    // A character the code page lacks would come back as '?': such a file goes over to UTF-8,
    // which the reader takes as well.
    const QByteArray bytes = TextFile::encode(text, m_encoding, m_bom);
    FileSave f(m_path);
    // On failure the old file stays, and the edits are kept so that a later save tries them again.
    if (!f.open(m_hasMode ? m_mode : QFileDevice::Permissions()) || !f.write(bytes) || !f.commit()) {
        m_error = f.errorString();
        m_readOnlyDisk = f.readOnlyDisk();
        return false;
    }
    if (m_hasMode) QFile::setPermissions(m_path, m_mode);
    m_edits.clear();
    return true;
}
