#pragma once
#include <QByteArray>
#include <QString>

// A spool file <program folder>Temp/Dokum<N>.Txt for DOS printing: the first N whose file no
// other print holds. The file is held (an advisory lock) from the moment it is chosen until
// this object goes, so two prints never write the same file while one is still being sent.
// The file stays on disk afterwards, for a later print to reuse.
class DosSpoolFile {
public:
    // Raises EUserError naming the folder when none of the first kMaxFiles can be had.
    DosSpoolFile();
    ~DosSpoolFile();
    DosSpoolFile(const DosSpoolFile&) = delete;
    DosSpoolFile& operator=(const DosSpoolFile&) = delete;

    const QString& path() const { return m_path; }
    int number() const { return m_number; }
    // Replaces the file's content; raises EUserError when it cannot be written.
    void write(const QByteArray& bytes);

    static constexpr int kMaxFiles = 1000;

private:
    QString m_path;
    int m_number = -1;
    int m_fd = -1;
};
