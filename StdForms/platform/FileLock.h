#pragma once
#include <QString>

// The exclusive lock several programs of one folder take on a file for a read-change-write
// (logs, settings files): flock on the file itself. A writer that replaces the file (a save
// renames a new one over it) leaves the lock on the old one, so a lock counts only while the
// name still leads to the file it was taken on; waiters then take it again on the new one.
class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { release(); }

    // Waits for the lock on path. create makes a missing file (with mode, less the umask, and
    // its folder); without it a missing file is no lock (false).
    bool lock(const QString& path, bool create, int mode = 0600);
    void release();
    int fd() const { return m_fd; }
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
