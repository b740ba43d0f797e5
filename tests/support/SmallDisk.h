#pragma once
// A file system of a few hundred KB of its own (tmpfs), mounted for one test: filled up, or
// mounted again read-only. Needs root; a test without it skips with a visible SKIP line.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <unistd.h>

class SmallDisk {
public:
    explicit SmallDisk(const char* size = "256k") {
        if (::geteuid() != 0) {
            m_why = QStringLiteral("not root: a small file system cannot be mounted here");
            return;
        }
        if (!m_dir.isValid() ||
            !run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                  QStringLiteral("size=") + QLatin1String(size), QStringLiteral("tmpfs"), m_dir.path()})) {
            m_why = QStringLiteral("mount refused: ") + m_error;
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk() {
        if (m_mounted) {
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir.path()});
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    // Why there is no disk (for the SKIP line).
    QString why() const { return m_why; }
    QString path() const { return m_dir.path(); }

    // Writes a filler file until the disk takes no more byte.
    bool fill() {
        QFile f(m_dir.path() + QStringLiteral("/filler"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
        const QByteArray page(4096, 'x');
        while (f.write(page) == page.size()) {
        }
        while (f.write("x", 1) == 1) {
        }
        return true;
    }
    // Room again for the next case.
    void empty() { QFile::remove(m_dir.path() + QStringLiteral("/filler")); }
    bool remount(bool readOnly) {
        return run({QStringLiteral("-o"),
                    readOnly ? QStringLiteral("remount,ro") : QStringLiteral("remount,rw"), m_dir.path()});
    }

private:
    bool run(const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("mount"), args);
        if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            m_error = QString::fromLocal8Bit(p.readAll()).trimmed();
            if (m_error.isEmpty()) m_error = p.errorString();
            return false;
        }
        return true;
    }

    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why, m_error;
};
