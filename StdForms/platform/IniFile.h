#pragma once
#include "TextFile.h"

#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <QVector>

// An INI file under the Windows profile rules: sections and keys without regard to case, the
// first match wins, the order of keys and comment lines is kept, lines end in CR LF, and every
// write goes to disk at once (temporary file, then rename). Read as UTF-8 when the bytes are
// valid UTF-8, else as Windows-1254; written back in the encoding it was read in, except that a
// Windows-1254 file goes over to UTF-8 once it holds a character outside the code page.
//
// Several programs of one folder write the same settings files: a save takes the lock the logs
// take, reads the file again under it and makes this object's changes on what it holds then,
// so a key another program wrote meanwhile stays. A save that fails leaves the file as it was.
class IniFile {
public:
    using Encoding = TextFile::Encoding;

    // The path is resolved without regard to case; a missing file starts empty.
    explicit IniFile(const QString& path);

    const QString& path() const { return m_path; }
    bool exists() const;
    bool reload();

    bool containsSection(const QString& section) const;
    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& def = QString()) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Changes in memory only.
    void setValue(const QString& section, const QString& key, const QString& value);
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);

    // setValue and save in one: the profile write of the platform. False when the file could
    // not be written.
    bool writeValue(const QString& section, const QString& key, const QString& value);
    // Held: the caller holds the file's lock already (a log writing through this class).
    enum class Lock { Take, Held };
    bool save(Lock lock = Lock::Take);
    // Why the last save failed.
    QString errorString() const { return m_error; }
    bool failedOnReadOnlyDisk() const { return m_readOnlyDisk; }

    Encoding encoding() const { return m_encoding; }
    void setEncoding(Encoding e) { m_encoding = e; }
    // Permissions given to the file when it is written (for files holding secrets).
    void setFileMode(QFileDevice::Permissions p) {
        m_mode = p;
        m_hasMode = true;
    }

    // A value as it can stand on one INI line.
    static QString oneLine(const QString& value);

private:
    struct Line {
        enum Kind { Other, Section, Key } kind = Other;
        QString raw;   // the line as read, for Other lines
        QString name;  // section or key name
        QString value; // key value
    };
    // A change in memory, kept until saved so that it can be made again on the file as it is.
    struct Edit {
        enum Kind { Set, RemoveKey, RemoveSection } kind;
        QString section, key, value;
    };
    void apply(const Edit& e);
    bool load();
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;
    int sectionEnd(int sectionLine) const;

    QString m_path;
    QVector<Line> m_lines;
    QVector<Edit> m_edits;
    QString m_error;
    bool m_readOnlyDisk = false;
    Encoding m_encoding = Encoding::Utf8;
    bool m_bom = false;
    bool m_hasMode = false;
    QFileDevice::Permissions m_mode;
};
