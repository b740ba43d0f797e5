#pragma once
#include "IniFile.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>

class FileLock;

// An INI file that grows one entry at a time (the action logs, the exchange logs, the error
// log). An entry goes on as one line at the end, under a new section header when its section is
// not the file's last one (a day that comes again after a later one, when the clock was once
// ahead, starts a header of its own); the file is never rewritten for it. Only the last section
// is read: on first use from its header to the end, found from the end, and after that only what
// was appended since, as the file only grows between set-asides. A key is free when the last
// header does not hold it; an earlier header of the same name is not read for it. The lines are
// those IniFile writes (CR LF, UTF-8, or Windows-1254 in a file already in it), so IniFile and the Windows
// profile rules read the file as before.
//
// Several programs share one program folder and write the same logs: every write holds an
// exclusive lock on the file (FileLock) from reading its state to the last byte written, so an
// entry is decided against what the file holds then, and no program's lines are overwritten.
// A log is created readable by its owner only: it holds guests' values and lock exchanges.
class IniLogFile {
public:
    // The writer of the file at path, shared by every caller in the program; a few files are
    // kept at a time.
    static IniLogFile& For(const QString& path);

    explicit IniLogFile(const QString& path);

    const QString& path() const { return m_path; }
    // Whether the file's last section is this one and holds the key, without regard to case.
    bool contains(const QString& section, const QString& key);
    // Appends key=value to the section. False when the file could not be written.
    bool append(const QString& section, const QString& key, const QString& value);
    // Appends under the first of keyFor(0), keyFor(1), ... that the section does not hold yet;
    // returns the number used, or -1 when the file could not be written.
    int appendUnderFreeKey(const QString& section, const std::function<QString(int)>& keyFor,
                           const QString& value);
    // A new value for an existing entry: in place when it is the entry appended last and the
    // file is as this writer left it. False when the file is gone or could not be written.
    bool replace(const QString& section, const QString& key, const QString& value);
    // The next call reads the file again.
    void forget() { m_known = false; }
    // A file that has reached maxBytes is set aside as RotatedPath() (replacing the one set aside
    // before) and the entry starts a new file; 0 lets it grow.
    void setLimit(qint64 maxBytes) { m_limit = maxBytes; }
    static QString RotatedPath(const QString& path);

private:
    struct FileState {
        bool exists = false;
        qint64 size = 0;
        qint64 mtimeNs = 0;
        quint64 inode = 0;
        bool operator==(const FileState&) const = default;
    };
    enum class Enc { Unknown, Utf8, Win1254 };
    static FileState stateOf(const QString& path);
    static FileState stateOf(int fd);
    // fd: the file, when this writer holds it open under its lock.
    void sync(int fd = -1);
    bool readTail(int fd, qint64 from, qint64 to);
    qint64 lastHeaderStart(int fd, qint64 size);
    void resolveEncoding();
    bool holds(const QString& foldedSection, const QString& key) const;
    bool lock(FileLock& lock, bool create);
    bool rotateIfFull(FileLock& lock);
    bool appendSynced(int fd, const QString& section, const QString& key, const QString& value);
    bool rewrite(const QString& section, const QString& key, const QString& value);
    bool write(int fd, const QByteArray& bytes, qint64 at, qint64 keyLineOffset);
    bool unchanged() const;
    static QString fold(const QString& name) { return name.trimmed().toCaseFolded(); }

    QString m_path;
    qint64 m_limit = 0;
    bool m_known = false;
    FileState m_file;
    Enc m_encoding = Enc::Unknown;
    bool m_endsWithBreak = true;
    // The file's last section header (empty before the first) and the keys after it.
    QString m_openSection;
    QSet<QString> m_openKeys; // folded
    // Where the file's last line starts: what follows it is all that is read next time.
    qint64 m_lastLineStart = 0;
    // The entry appended last, while it is still the file's last line.
    QString m_lastSection, m_lastKey;
    qint64 m_lastOffset = -1;
};
