/*
 * Picks a spool file for one DOS print by trying Dokum0.Txt, Dokum1.Txt and so on in the Temp
 * folder until one opens and takes an exclusive lock. The descriptor stays open to keep the lock
 * until destruction. write() then replaces the content through that descriptor.
 */
#include "DosSpoolFile.h"

#include "AppFolders.h"
#include "Errors.h"
#include "Translate.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DosSpoolFile::DosSpoolFile() {
    const QString folder = AppFolder(QStringLiteral("Temp"));
    for (int n = 0; n < kMaxFiles; ++n) {
        const QString path = folder + QStringLiteral("Dokum%1.Txt").arg(n);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) continue;
        // LOCK_NB skips a file another print holds instead of waiting for it.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_path = path;
        m_number = n;
        return;
    }
    throw EUserError(Translate(QStringLiteral("Yazdırma dosyası oluşturulamadı: ")) + folder);
}

DosSpoolFile::~DosSpoolFile() {
    if (m_fd >= 0) ::close(m_fd); // closing drops the lock
}

void DosSpoolFile::write(const QByteArray& bytes) {
    // Truncating and seeking first means a shorter print leaves none of an earlier, longer one.
    bool ok = ::ftruncate(m_fd, 0) == 0 && ::lseek(m_fd, 0, SEEK_SET) == 0;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write counts as failure, so the loop cannot spin without progress.
        ok = n > 0;
        if (ok) done += n;
    }
    if (!ok) throw EUserError(Translate(QStringLiteral("Yazdırma dosyası yazılamadı: ")) + m_path);
}
