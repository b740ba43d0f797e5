#include "IniLogFile.h"

#include "AppHome.h"
#include "Win1254.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IniLogFile& IniLogFile::For(const QString& path) {
    // Most recently used first; a file dropped from the list is read again when it comes back.
    static std::vector<std::pair<QString, std::unique_ptr<IniLogFile>>> files;
    for (auto it = files.begin(); it != files.end(); ++it)
        if (it->first == path) {
            std::rotate(files.begin(), it, it + 1);
            return *files.front().second;
        }
    if (files.size() >= 8) files.pop_back();
    files.emplace(files.begin(), path, std::make_unique<IniLogFile>(path));
    return *files.front().second;
}

IniLogFile::IniLogFile(const QString& path) : m_path(ResolvePath(path)) {}

IniLogFile::FileState IniLogFile::stateOf(const QString& path) {
    // One system call: this runs for every entry.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {true, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

IniLogFile::FileState IniLogFile::stateOf(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return {};
    return {true, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool IniLogFile::unchanged() const {
    const FileState now = stateOf(m_path);
    return now.exists == m_file.exists && now.size == m_file.size && now.mtimeNs == m_file.mtimeNs;
}

void IniLogFile::sync() {
    if (m_known && unchanged()) return;
    IniFile ini(m_path);
    m_encoding = ini.encoding();
    m_keys.clear();
    const QStringList sections = ini.sections();
    for (const QString& s : sections) {
        if (m_keys.contains(fold(s))) continue; // only the first section of a name is read
        QSet<QString>& keys = m_keys[fold(s)];
        for (const QString& k : ini.keys(s))
            keys.insert(fold(k));
    }
    m_openSection.clear();
    if (!sections.isEmpty()) {
        const QString last = fold(sections.last());
        auto first =
            std::find_if(sections.begin(), sections.end(), [&](const QString& s) { return fold(s) == last; });
        if (first == sections.end() - 1) m_openSection = sections.last();
    }
    m_file = stateOf(m_path);
    m_endsWithBreak = true;
    if (m_file.size > 0) {
        QFile f(m_path);
        char c = 0;
        if (f.open(QIODevice::ReadOnly) && f.seek(m_file.size - 1) && f.getChar(&c))
            m_endsWithBreak = c == '\n';
    }
    m_lastOffset = -1;
    m_known = true;
}

bool IniLogFile::holds(const QString& foldedSection, const QString& key) const {
    auto it = m_keys.constFind(foldedSection);
    if (it == m_keys.constEnd()) return false;
    QString k = IniFile::oneLine(key);
    k.replace(u'=', u' ');
    return it->contains(fold(k));
}

bool IniLogFile::contains(const QString& section, const QString& key) {
    sync();
    return holds(fold(IniFile::oneLine(section)), key);
}

bool IniLogFile::append(const QString& section, const QString& key, const QString& value) {
    sync();
    return appendSynced(section, key, value);
}

int IniLogFile::appendUnderFreeKey(const QString& section, const std::function<QString(int)>& keyFor,
                                   const QString& value) {
    sync();
    const QString fs = fold(IniFile::oneLine(section));
    int i = 0;
    while (holds(fs, keyFor(i)))
        ++i;
    return appendSynced(section, keyFor(i), value) ? i : -1;
}

bool IniLogFile::appendSynced(const QString& section, const QString& key, const QString& value) {
    const QString s = IniFile::oneLine(section).trimmed();
    QString k = IniFile::oneLine(key).trimmed();
    k.replace(u'=', u' ');
    const QString line = k + u'=' + IniFile::oneLine(value) + QLatin1String("\r\n");
    const QString fs = fold(s);
    QString head = m_endsWithBreak ? QString() : QStringLiteral("\r\n");
    const bool newSection = !m_keys.contains(fs);
    if (newSection)
        head += u'[' + s + QLatin1String("]\r\n");
    else if (m_openSection.isEmpty() || fold(m_openSection) != fs)
        return rewrite(s, k, value);
    if (m_encoding == IniFile::Encoding::Win1254 && !Win1254::canEncode(head + line))
        return rewrite(s, k, value);
    const bool utf8 = m_encoding == IniFile::Encoding::Utf8;
    const QByteArray headBytes = utf8 ? head.toUtf8() : Win1254::encode(head);
    const QByteArray lineBytes = utf8 ? line.toUtf8() : Win1254::encode(line);
    if (!m_file.exists) QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!write(headBytes + lineBytes, m_file.size, headBytes.size())) return false;
    m_keys[fs].insert(fold(k));
    if (newSection) m_openSection = s;
    m_lastSection = s;
    m_lastKey = k;
    return true;
}

bool IniLogFile::replace(const QString& section, const QString& key, const QString& value) {
    if (!QFileInfo::exists(m_path)) return false;
    const QString s = IniFile::oneLine(section).trimmed();
    QString k = IniFile::oneLine(key).trimmed();
    k.replace(u'=', u' ');
    const bool inPlace = m_known && m_lastOffset >= 0 && fold(m_lastSection) == fold(s) &&
                         fold(m_lastKey) == fold(k) && unchanged();
    const QString line = k + u'=' + IniFile::oneLine(value) + QLatin1String("\r\n");
    if (!inPlace || (m_encoding == IniFile::Encoding::Win1254 && !Win1254::canEncode(line)))
        return rewrite(s, k, value);
    const QByteArray bytes = m_encoding == IniFile::Encoding::Utf8 ? line.toUtf8() : Win1254::encode(line);
    return write(bytes, m_lastOffset, 0);
}

bool IniLogFile::write(const QByteArray& bytes, qint64 at, qint64 keyLineOffset) {
    // Plain system calls: this runs for every entry, and opening through QFile costs three more
    // (two stats and a seek to the end).
    const bool appending = at >= m_file.size;
    const int flags = (appending ? O_WRONLY | O_APPEND : O_RDWR) | O_CREAT | O_CLOEXEC;
    const int fd = ::open(QFile::encodeName(m_path).constData(), flags, 0666);
    if (fd < 0 || (!appending && ::ftruncate(fd, at) != 0)) {
        if (fd >= 0) ::close(fd);
        forget();
        return false;
    }
    const qint64 start = appending ? m_file.size : at;
    bool ok = true;
    for (qint64 done = 0; ok && done < bytes.size();) {
        const ssize_t n =
            appending ? ::write(fd, bytes.constData() + done, size_t(bytes.size() - done))
                      : ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(at + done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            ok = false;
    }
    m_file = stateOf(fd);
    ::close(fd);
    if (!ok || !m_file.exists) {
        forget();
        return false;
    }
    m_endsWithBreak = true;
    m_lastOffset = start + keyLineOffset;
    if (m_file.size != start + bytes.size()) forget(); // someone else wrote at the same time
    return true;
}

bool IniLogFile::rewrite(const QString& section, const QString& key, const QString& value) {
    IniFile ini(m_path);
    ini.setValue(section, key, value);
    const bool ok = ini.save();
    forget();
    return ok;
}
