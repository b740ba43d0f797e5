#include "FileSave.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <unistd.h>

FileSave::FileSave(const QString& path) : m_path(path), m_file(path) {}

void FileSave::fail(const QString& why, int err) {
    if (m_failed) return;
    m_failed = true;
    if (err == EROFS) m_readOnly = true;
    m_error = why.isEmpty()
                  ? (err ? QString::fromLocal8Bit(std::strerror(err)) : QStringLiteral("Unknown error"))
                  : why;
    m_file.cancelWriting();
}

bool FileSave::open(QFileDevice::Permissions mode) {
    m_failed = m_readOnly = false;
    m_error.clear();
    if (!m_file.open(QIODevice::WriteOnly)) {
        // Qt keeps no errno; a disk mounted read-only is told by the folder.
        const int err =
            ::access(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(), W_OK) != 0 ? errno : 0;
        m_failed = true;
        m_readOnly = err == EROFS;
        m_error = m_file.errorString();
        return false;
    }
    if (mode && !m_file.setPermissions(mode)) {
        fail(m_file.errorString());
        return false;
    }
    return true;
}

bool FileSave::write(const QByteArray& bytes) {
    if (m_failed) return false;
    if (m_file.write(bytes) != bytes.size()) fail(m_file.errorString(), errno);
    return !m_failed;
}

bool FileSave::commit() {
    if (m_failed || !m_file.isOpen()) {
        if (!m_failed) fail(QStringLiteral("Not open"));
        return false;
    }
    // A write into Qt's buffer succeeds on a full disk: the failure comes with the flush (and on
    // some file systems only with the sync), and QSaveFile would still rename the short file
    // over the old one.
    errno = 0;
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError) {
        fail(m_file.errorString(), errno);
        return false;
    }
    if (::fsync(m_file.handle()) != 0 && errno != EINVAL) {
        fail(QString(), errno);
        return false;
    }
    if (!m_file.commit()) {
        m_failed = true;
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

void FileSave::cancel() {
    if (m_file.isOpen()) m_file.cancelWriting();
    m_failed = true;
}

QString FileSave::errorString() const {
    return m_error;
}

bool FileSave::Write(const QString& path, const QByteArray& bytes, QString* error,
                     QFileDevice::Permissions mode) {
    FileSave f(path);
    const bool ok = f.open(mode) && f.write(bytes) && f.commit();
    if (!ok && error) *error = f.errorString();
    return ok;
}

QString FileSave::NothingSavedMessage(const QString& path, const QString& reason) {
    QString m =
        QStringLiteral("Dosya yazılamadı, hiçbir şey kaydedilmedi: ") + QDir::toNativeSeparators(path);
    if (!reason.isEmpty()) m += u'\r' + reason;
    return m;
}
