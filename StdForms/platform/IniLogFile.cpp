/*
 * Appends entries to a log INI file that other programs share, without reading or rewriting it
 * whole. A writer caches only the file's last section (its name and folded keys, where the last
 * line starts, the encoding and whether the file ends in a break), together with a stat snapshot.
 * Each write takes the file's exclusive lock, and sync reads either from the cached last line on
 * or, when the file is new, replaced or shorter, from the last header. The entry then goes on with
 * pwrite at the known end. An entry the code page cannot hold, or a replace that cannot be made in
 * place, goes through IniFile while the lock is still held.
 */
#include "IniLogFile.h"

#include "AppHome.h"
#include "FileLock.h"
#include "Win1254.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Writers are keyed by the path string as given. A hit moves to the front; with eight cached, a
// new path destroys the least recently used writer, and any reference to that writer is no longer
// valid.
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
    // A failed stat gives a state with exists false. The time is kept in nanoseconds, so a rewrite
    // of equal size within the same second still counts as a change.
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
    // "act.ini" gives "act.1.ini", "a.b.ini" gives "a.b.1.ini" and "errors" gives "errors.1".
    return fi.path() + u'/' +
           (suffix.isEmpty() ? fi.fileName() + QStringLiteral(".1")
                             : fi.completeBaseName() + QStringLiteral(".1.") + suffix);
}

bool IniLogFile::lock(FileLock& held, bool create) {
    return held.lock(m_path, create, 0600);
}

bool IniLogFile::rotateIfFull(FileLock& held) {
    // With a limit of 1000, a file of exactly 1000 bytes is set aside; rename replaces the file
    // set aside before.
    if (m_limit <= 0 || m_file.size < m_limit) return true;
    const QString old = RotatedPath(m_path);
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(old).constData()) != 0)
        return false;
    // The lock is then taken on the path again with create set, and sync reads what is there; a
    // state that could not be read fails the write.
    forget();
    if (!lock(held, true)) return false;
    sync(held.fd());
    return m_known;
}

namespace {

bool isBreak(char c) {
    return c == '\n' || c == '\r';
}

// pread may return fewer bytes than asked, so it loops. An interrupted call is retried; a zero
// return before size is reached, or an error, gives false.
bool readAt(int fd, char* to, qint64 size, qint64 at) {
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::pread(fd, to + done, size_t(size - done), off_t(at + done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return false;
    }
    return true;
}

bool isAscii(const QByteArray& bytes) {
    for (char c : bytes)
        if (uchar(c) >= 0x80) return false;
    return true;
}

bool isAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

} // namespace

qint64 IniLogFile::lastHeaderStart(int fd, qint64 size) {
    // Backwards a block at a time: the first line from the end whose first non-blank is '['.
    // Blocks grow from a few lines to a megabyte: the last day is most often short.
    qint64 blockSize = 1024;
    QByteArray later; // the start of the block read before (the bytes after this block)
    // Block sizes run 1, 4, 16, 64 and 256 KiB, then 1 MiB each.
    for (qint64 end = size; end > 0; blockSize = std::min<qint64>(blockSize * 4, 1 << 20)) {
        const qint64 start = std::max<qint64>(0, end - blockSize);
        QByteArray block(end - start, Qt::Uninitialized);
        // A failed read, like finding no header, gives 0, and the whole file is read.
        if (!readAt(fd, block.data(), block.size(), start)) return 0;
        const QByteArray bytes = block + later;
        // Each i is a possible line start. It begins at the later block's first byte, whose
        // preceding break lies in this block. Position 0 counts only at the file's start;
        // elsewhere it is tried as the last position of the next block back.
        for (qint64 i = later.isEmpty() ? block.size() - 1 : block.size(); i >= 0; --i) {
            if (i > 0 ? !isBreak(bytes[i - 1]) : start > 0) continue;
            qint64 j = i;
            if (start == 0 && i == 0 && bytes.startsWith("\xEF\xBB\xBF")) j = 3;
            while (j < bytes.size() && (bytes[j] == ' ' || bytes[j] == '\t'))
                ++j;
            if (j < bytes.size() && bytes[j] == '[') return start + i;
        }
        // The first 256 bytes of this block are kept so that the blanks and the '[' of a line
        // starting at the end of the next block back can be checked across the boundary.
        later = block.left(256);
        end = start;
    }
    return 0;
}

bool IniLogFile::readTail(int fd, qint64 from, qint64 to) {
    // Sections and keys as IniFile reads them: a trimmed line starting with '[' is a header, one
    // holding '=' and not starting with ';' a key. The marks are ASCII, so the bytes are searched
    // as they are; only a key's name is decoded.
    QByteArray bytes(to - from, Qt::Uninitialized);
    if (!readAt(fd, bytes.data(), bytes.size(), from)) return false;
    // Pure ASCII decides nothing. Valid UTF-8 sets an unknown encoding to UTF-8; invalid UTF-8
    // switches to the code page for good.
    const auto decode = [&](const QByteArray& b) {
        if (isAscii(b)) return QString::fromLatin1(b);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(b);
        if (!utf8.hasError()) {
            if (m_encoding == Enc::Unknown) m_encoding = Enc::Utf8;
            return text;
        }
        m_encoding = Enc::Win1254;
        return Win1254::decode(b);
    };
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    if (from == 0 && bytes.startsWith("\xEF\xBB\xBF")) start = 3;
    while (start < n) {
        qsizetype end = start;
        while (end < n && !isBreak(bytes[end]))
            ++end;
        // Set for every line, so it ends at the start of the last line read. The next sync reads
        // that line again, so a last line that grew since then is read whole.
        m_lastLineStart = from + start;
        const QByteArray line = bytes.mid(start, end - start).trimmed();
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            m_openSection = decode(close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
            m_openKeys.clear();
        } else if (!line.startsWith(';')) {
            const qsizetype eq = line.indexOf('=');
            // A line starting with '=', or a key before any header, is not counted.
            if (eq > 0 && !m_openSection.isEmpty()) {
                const QByteArray name = line.left(eq);
                // The value tells the file's encoding as well as the name.
                if (m_encoding != Enc::Win1254 && !isAscii(line)) decode(line);
                const QString key = decode(name).trimmed();
                if (!key.isEmpty()) m_openKeys.insert(fold(key));
            } else if (m_encoding != Enc::Win1254 && !isAscii(line)) {
                decode(line);
            }
        }
        if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n') ++end;
        start = end + 1;
    }
    // An empty file counts as ending in a break. A last byte other than LF, a lone CR included,
    // makes the next append start with CR LF; reading no bytes keeps the earlier answer.
    m_endsWithBreak = to == 0 || (n > 0 ? bytes[n - 1] == '\n' : m_endsWithBreak);
    return true;
}

void IniLogFile::resolveEncoding() {
    // The part read was plain ASCII: the rest of the file tells, once.
    m_encoding = Enc::Utf8;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) return;
    // One stateful decoder runs over all blocks, so a character split at a 1 MiB boundary is no
    // error. A file that cannot be opened, or that is valid throughout, counts as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    while (!f.atEnd()) {
        const QByteArray block = f.read(1 << 20);
        if (block.isEmpty()) break;
        const QString text = utf8.decode(block);
        if (utf8.hasError()) {
            m_encoding = Enc::Win1254;
            return;
        }
    }
}

void IniLogFile::sync(int held) {
    const FileState now = held >= 0 ? stateOf(held) : stateOf(m_path);
    // write() refreshes the snapshot after this writer's own bytes, so only another program's
    // change gets past here; any such change also voids the in-place replace.
    if (m_known && now == m_file) return;
    const bool known = m_known;
    m_lastOffset = -1;
    m_known = false;
    if (!now.exists) {
        m_openSection.clear();
        m_openKeys.clear();
        m_encoding = Enc::Unknown;
        m_endsWithBreak = true;
        m_lastLineStart = 0;
        m_file = {};
        m_known = true;
        return;
    }
    // Uses the lock's descriptor when one is given, else opens the file read-only for this call;
    // if that fails the state stays unknown and the next call tries again.
    const int fd = held >= 0 ? held : ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    qint64 from = 0;
    // A file with the same inode that is not shorter than the last line's start is read from that
    // line. Another inode (set aside, or replaced by an IniFile save through a rename) or a
    // shorter file is read from its last header.
    if (known && m_file.exists && now.inode == m_file.inode && now.size >= m_lastLineStart) {
        // Only appended to (or its last line counted again) since: read from that line on.
        from = m_lastLineStart;
    } else {
        m_openSection.clear();
        m_openKeys.clear();
        m_encoding = Enc::Unknown;
        m_endsWithBreak = true;
        m_lastLineStart = 0;
        from = lastHeaderStart(fd, now.size);
    }
    m_known = readTail(fd, from, now.size);
    m_file = now;
    if (fd != held) ::close(fd);
}

bool IniLogFile::holds(const QString& foldedSection, const QString& key) const {
    // The key is normalized as appendSynced writes it, so "a=b" matches the stored "a b"; the
    // result is false before any header.
    QString k = IniFile::oneLine(key);
    k.replace(u'=', u' ');
    return !m_openSection.isEmpty() && fold(m_openSection) == foldedSection && m_openKeys.contains(fold(k));
}

bool IniLogFile::contains(const QString& section, const QString& key) {
    sync();
    return holds(fold(IniFile::oneLine(section)), key);
}

bool IniLogFile::append(const QString& section, const QString& key, const QString& value) {
    FileLock held;
    if (!lock(held, true)) {
        forget();
        return false;
    }
    sync(held.fd());
    return m_known && rotateIfFull(held) && appendSynced(held.fd(), section, key, value);
}

int IniLogFile::appendUnderFreeKey(const QString& section, const std::function<QString(int)>& keyFor,
                                   const QString& value) {
    FileLock held;
    if (!lock(held, true)) {
        forget();
        return -1;
    }
    sync(held.fd());
    // The key is chosen and the entry appended under one lock, so no other program takes the same
    // key in between: with keyFor(0) held and keyFor(1) free, 1 is used and returned.
    if (!m_known || !rotateIfFull(held)) return -1;
    const QString fs = fold(IniFile::oneLine(section));
    int i = 0;
    while (holds(fs, keyFor(i)))
        ++i;
    return appendSynced(held.fd(), section, keyFor(i), value) ? i : -1;
}

bool IniLogFile::appendSynced(int fd, const QString& section, const QString& key, const QString& value) {
    const QString s = IniFile::oneLine(section).trimmed();
    QString k = IniFile::oneLine(key).trimmed();
    k.replace(u'=', u' ');
    const QString line = k + u'=' + IniFile::oneLine(value) + QLatin1String("\r\n");
    const bool newSection = m_openSection.isEmpty() || fold(m_openSection) != fold(s);
    // A file that does not end in a break gets CR LF first, so the entry starts a line of its own.
    QString head = m_endsWithBreak ? QString() : QStringLiteral("\r\n");
    if (newSection) head += u'[' + s + QLatin1String("]\r\n");
    // An unknown encoding means only ASCII has been read; non-ASCII text to write makes the whole
    // file decide, once.
    if (m_encoding == Enc::Unknown && !isAscii(head + line)) resolveEncoding();
    if (m_encoding == Enc::Win1254 && !Win1254::canEncode(head + line)) return rewrite(s, k, value);
    const bool utf8 = m_encoding != Enc::Win1254;
    const QByteArray headBytes = utf8 ? head.toUtf8() : Win1254::encode(head);
    const QByteArray lineBytes = utf8 ? line.toUtf8() : Win1254::encode(line);
    // The synced size is the file's end under the lock. The offset of the key line, after any
    // header, is where replace() may write again.
    if (!write(fd, headBytes + lineBytes, m_file.size, headBytes.size())) return false;
    if (newSection) {
        m_openSection = s;
        m_openKeys.clear();
    }
    m_openKeys.insert(fold(k));
    m_lastSection = s;
    m_lastKey = k;
    return true;
}

bool IniLogFile::replace(const QString& section, const QString& key, const QString& value) {
    FileLock held;
    if (!lock(held, false)) return false;
    const QString s = IniFile::oneLine(section).trimmed();
    QString k = IniFile::oneLine(key).trimmed();
    k.replace(u'=', u' ');
    // The entry goes in place only when it is the one this writer appended last, with equal
    // section and key without regard to case, and the file's stat is still as write() left it. The
    // old line is then cut off at its offset and written again.
    const bool inPlace = m_known && m_lastOffset >= 0 && fold(m_lastSection) == fold(s) &&
                         fold(m_lastKey) == fold(k) && unchanged();
    const QString line = k + u'=' + IniFile::oneLine(value) + QLatin1String("\r\n");
    if (inPlace && m_encoding == Enc::Unknown && !isAscii(line)) resolveEncoding();
    if (!inPlace || (m_encoding == Enc::Win1254 && !Win1254::canEncode(line))) return rewrite(s, k, value);
    const QByteArray bytes = m_encoding != Enc::Win1254 ? line.toUtf8() : Win1254::encode(line);
    return write(held.fd(), bytes, m_lastOffset, 0);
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
    // The snapshot comes from the descriptor after writing, so this writer's own bytes are no
    // change at the next sync; a failure drops the cache.
    m_file = stateOf(fd);
    if (!ok || !m_file.exists) {
        forget();
        return false;
    }
    m_endsWithBreak = true;
    m_lastOffset = m_lastLineStart = at + keyLineOffset;
    return true;
}

bool IniLogFile::rewrite(const QString& section, const QString& key, const QString& value) {
    // Under this writer's lock already.
    IniFile ini(m_path);
    ini.setValue(section, key, value);
    const bool ok = ini.save(IniFile::Lock::Held);
    forget();
    return ok;
}
