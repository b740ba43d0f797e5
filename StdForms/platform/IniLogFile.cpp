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
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The lock on the file: released, and the file closed, when it goes.
class IniLogFile::Lock {
public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock() { release(); }
    int fd = -1;
    void release() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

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
    return {true, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            quint64(st.st_ino)};
}

IniLogFile::FileState IniLogFile::stateOf(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return {};
    return {true, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            quint64(st.st_ino)};
}

bool IniLogFile::unchanged() const {
    return stateOf(m_path) == m_file;
}

QString IniLogFile::RotatedPath(const QString& path) {
    const QFileInfo fi(path);
    const QString suffix = fi.suffix();
    return fi.path() + u'/' +
           (suffix.isEmpty() ? fi.fileName() + QStringLiteral(".1")
                             : fi.completeBaseName() + QStringLiteral(".1.") + suffix);
}

bool IniLogFile::lock(Lock& lock, bool create) {
    const QByteArray name = QFile::encodeName(m_path);
    if (create && !QFileInfo::exists(m_path)) QDir().mkpath(QFileInfo(m_path).absolutePath());
    for (;;) {
        lock.release();
        lock.fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
        if (lock.fd < 0) return false;
        int r;
        while ((r = ::flock(lock.fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (r != 0) return false;
        // Another program may have set the file aside or replaced it while this one waited:
        // the lock counts only on the file the name still leads to.
        struct stat held, named;
        if (::fstat(lock.fd, &held) != 0) return false;
        if (::stat(name.constData(), &named) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev)
            return true;
        if (!create && ::stat(name.constData(), &named) != 0) return false;
    }
}

bool IniLogFile::rotateIfFull(Lock& held) {
    if (m_limit <= 0 || m_file.size < m_limit) return true;
    const QString old = RotatedPath(m_path);
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(old).constData()) != 0)
        return false;
    forget();
    if (!lock(held, true)) return false;
    sync();
    return true;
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
    Lock held;
    if (!lock(held, true)) {
        forget();
        return false;
    }
    sync();
    return rotateIfFull(held) && appendSynced(held.fd, section, key, value);
}

int IniLogFile::appendUnderFreeKey(const QString& section, const std::function<QString(int)>& keyFor,
                                   const QString& value) {
    Lock held;
    if (!lock(held, true)) {
        forget();
        return -1;
    }
    sync();
    if (!rotateIfFull(held)) return -1;
    const QString fs = fold(IniFile::oneLine(section));
    int i = 0;
    while (holds(fs, keyFor(i)))
        ++i;
    return appendSynced(held.fd, section, keyFor(i), value) ? i : -1;
}

bool IniLogFile::appendSynced(int fd, const QString& section, const QString& key, const QString& value) {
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
    if (!write(fd, headBytes + lineBytes, m_file.size, headBytes.size())) return false;
    m_keys[fs].insert(fold(k));
    if (newSection) m_openSection = s;
    m_lastSection = s;
    m_lastKey = k;
    return true;
}

bool IniLogFile::replace(const QString& section, const QString& key, const QString& value) {
    Lock held;
    if (!lock(held, false)) return false;
    const QString s = IniFile::oneLine(section).trimmed();
    QString k = IniFile::oneLine(key).trimmed();
    k.replace(u'=', u' ');
    const bool inPlace = m_known && m_lastOffset >= 0 && fold(m_lastSection) == fold(s) &&
                         fold(m_lastKey) == fold(k) && unchanged();
    const QString line = k + u'=' + IniFile::oneLine(value) + QLatin1String("\r\n");
    if (!inPlace || (m_encoding == IniFile::Encoding::Win1254 && !Win1254::canEncode(line)))
        return rewrite(s, k, value);
    const QByteArray bytes = m_encoding == IniFile::Encoding::Utf8 ? line.toUtf8() : Win1254::encode(line);
    return write(held.fd, bytes, m_lastOffset, 0);
}

bool IniLogFile::write(int fd, const QByteArray& bytes, qint64 at, qint64 keyLineOffset) {
    // Under the lock, so 'at' is where the file ends or the start of this writer's own last line.
    if (at < m_file.size && ::ftruncate(fd, at) != 0) {
        forget();
        return false;
    }
    bool ok = true;
    for (qint64 done = 0; ok && done < bytes.size();) {
        const ssize_t n =
            ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(at + done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            ok = false;
    }
    m_file = stateOf(fd);
    if (!ok || !m_file.exists) {
        forget();
        return false;
    }
    m_endsWithBreak = true;
    m_lastOffset = at + keyLineOffset;
    return true;
}

bool IniLogFile::rewrite(const QString& section, const QString& key, const QString& value) {
    IniFile ini(m_path);
    ini.setValue(section, key, value);
    const bool ok = ini.save();
    forget();
    return ok;
}
