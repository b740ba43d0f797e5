/*
 * Takes an exclusive flock on a file and keeps it only once the path names the same inode and
 * device as the locked descriptor, reopening and locking again until it does. The descriptor is
 * the lock; release closes it.
 */
#include "FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

void FileLock::release() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool FileLock::lock(const QString& path, bool create, int mode) {
    const QByteArray name = QFile::encodeName(path);
    for (;;) {
        release();
        m_fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), mode_t(mode));
        // A folder is made only when the create-open failed because something on the path is
        // absent, and then the open is tried once more.
        if (m_fd < 0 && create && errno == ENOENT && QDir().mkpath(QFileInfo(path).absolutePath()))
            m_fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_CREAT, mode_t(mode));
        if (m_fd < 0) return false;
        int r;
        // A wait broken by a signal is retried; any other failure gives no lock.
        while ((r = ::flock(m_fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (r != 0) {
            release();
            return false;
        }
        struct stat held, named;
        if (::fstat(m_fd, &held) != 0) {
            release();
            return false;
        }
        if (::stat(name.constData(), &named) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev)
            return true;
        // Without create, a name that no longer leads to any file gives up; otherwise the loop
        // reopens, which may make the file anew.
        if (!create && ::stat(name.constData(), &named) != 0) {
            release();
            return false;
        }
    }
}
