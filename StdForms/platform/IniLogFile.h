#pragma once
#include "IniFile.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

// An INI file that grows one entry at a time (the action logs, the exchange logs, the error
// log). The file is read once; after that an entry goes on as one line at the end, under a new
// section header when its section is new, and the file is read again only when someone else has
// changed it. The lines are those IniFile writes (CR LF, UTF-8, or Windows-1254 in a file
// already in it), so IniFile and the Windows profile rules read the file as before. An entry
// whose section exists but is not the last one in the file is written through IniFile instead.
//
// Several programs share one program folder and write the same logs: every write holds an
// exclusive lock on the file (flock) from reading its state to the last byte written, so an
// entry is decided against what the file holds then, and no program's lines are overwritten.
class IniLogFile {
public:
    // The writer of the file at path, shared by every caller in the program; a few files are
    // kept at a time.
    static IniLogFile& For(const QString& path);

    explicit IniLogFile(const QString& path);

    const QString& path() const { return m_path; }
    // Whether the section holds the key, without regard to case.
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
    class Lock;
    static FileState stateOf(const QString& path);
    static FileState stateOf(int fd);
    void sync();
    bool holds(const QString& foldedSection, const QString& key) const;
    bool lock(Lock& lock, bool create);
    bool rotateIfFull(Lock& lock);
    bool appendSynced(int fd, const QString& section, const QString& key, const QString& value);
    bool rewrite(const QString& section, const QString& key, const QString& value);
    bool write(int fd, const QByteArray& bytes, qint64 at, qint64 keyLineOffset);
    bool unchanged() const;
    static QString fold(const QString& name) { return name.trimmed().toCaseFolded(); }

    QString m_path;
    qint64 m_limit = 0;
    bool m_known = false;
    FileState m_file;
    IniFile::Encoding m_encoding = IniFile::Encoding::Utf8;
    bool m_endsWithBreak = true;
    // The last section header, when entries appended after it belong to it (it is the first
    // header of its name).
    QString m_openSection;
    QHash<QString, QSet<QString>> m_keys; // folded section -> folded keys
    // The entry appended last, while it is still the file's last line.
    QString m_lastSection, m_lastKey;
    qint64 m_lastOffset = -1;
};
