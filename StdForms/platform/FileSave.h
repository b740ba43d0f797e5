#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

// The one way a file the program writes whole reaches the disk (settings, layouts, reports,
// exports, downloads, signatures): the bytes go to a temporary file beside it, and only when
// every write, the flush and the sync to disk have succeeded does it replace the file. On any
// failure (a full or read-only disk) the old file stays as it was and commit() says so; the
// caller tells the user that nothing was saved.
class FileSave {
public:
    explicit FileSave(const QString& path);
    FileSave(const FileSave&) = delete;
    FileSave& operator=(const FileSave&) = delete;

    // The folder must exist. A mode, when given, is the file's from its first byte.
    bool open(QFileDevice::Permissions mode = {});
    // The device to stream into; its write errors are kept and fail the commit.
    QIODevice& device() { return m_file; }
    bool write(const QByteArray& bytes);
    // Flushes, syncs and renames over the file; false, with the file untouched, on any failure.
    bool commit();
    void cancel();
    QString errorString() const;
    // Whether the last failure came from a disk that cannot be written at all (read-only).
    bool readOnlyDisk() const { return m_readOnly; }

    // The whole file in one call.
    static bool Write(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                      QFileDevice::Permissions mode = {});

    // What the user is told when a save failed: the file, that nothing was saved, and why.
    static QString NothingSavedMessage(const QString& path, const QString& reason);

private:
    void fail(const QString& why, int err = 0);

    QString m_path;
    QSaveFile m_file;
    QString m_error;
    bool m_failed = false;
    bool m_readOnly = false;
};
