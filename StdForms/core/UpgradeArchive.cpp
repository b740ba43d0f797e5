/*
 * Unpacks an archive into a folder in two passes over the same file. The first pass reads every
 * header without writing anything, adds a line to problems for each entry with an unsafe path, a
 * link or a kind other than file or folder, and stops when any line exists. The second pass
 * reopens the archive, rewrites each entry's path to a full path under the folder and hands it to
 * libarchive's disk writer. Reader and Writer free their archive objects on every return path.
 */
#include "UpgradeArchive.h"

#include "LocalPathRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace UpgradeArchive {

namespace {

// Lets a unique_ptr free a read archive with libarchive's matching call; WriteDeleter does the
// same for the disk writer.
struct ReadDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};
using Reader = std::unique_ptr<archive, ReadDeleter>;
using Writer = std::unique_ptr<archive, WriteDeleter>;

// Turns on every compression filter and every format, so the archive's kind is told from its
// bytes, and reads in 64 KiB blocks. On failure the message goes to problems and an empty Reader
// comes back, and the local one frees the archive as it goes out of scope.
Reader openReader(const QString& path, QStringList& problems) {
    Reader a(archive_read_new());
    archive_read_support_filter_all(a.get());
    archive_read_support_format_all(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 64 * 1024) != ARCHIVE_OK) {
        problems << QString::fromUtf8(archive_error_string(a.get()));
        return {};
    }
    return a;
}

// Prefers the UTF-8 form of the name and falls back to the local 8-bit one. An entry with neither
// gets an empty name, which the first pass refuses as outside the folder.
QString entryName(archive_entry* e) {
    if (const char* u = archive_entry_pathname_utf8(e)) return QString::fromUtf8(u);
    const char* p = archive_entry_pathname(e);
    return p ? QString::fromLocal8Bit(p) : QString();
}

QString error(archive* a) {
    const char* s = archive_error_string(a);
    return s ? QString::fromUtf8(s) : QStringLiteral("archive error");
}

} // namespace

bool Unpack(const QString& archivePath, const QString& targetFolder, QStringList& problems) {
    // First pass: every entry is looked at before anything is written.
    int entries = 0;
    {
        Reader a = openReader(archivePath, problems);
        if (!a) return false;
        archive_entry* e = nullptr;
        int r;
        while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
            const QString name = entryName(e);
            const mode_t type = archive_entry_filetype(e);
            // An entry gets at most one problem, the first that applies in this order. It still
            // counts toward entries, so an archive of only refused entries reports their reasons,
            // not the empty-archive line.
            if (name.isEmpty() || !IsSafeRelativePath(name))
                problems << name + QStringLiteral(": path outside the folder");
            else if (archive_entry_hardlink(e) || archive_entry_symlink(e) || type == AE_IFLNK)
                problems << name + QStringLiteral(": links are not unpacked");
            else if (type != AE_IFREG && type != AE_IFDIR)
                problems << name + QStringLiteral(": neither file nor folder");
            ++entries;
            if (archive_read_data_skip(a.get()) != ARCHIVE_OK) {
                problems << error(a.get());
                return false;
            }
        }
        if (r != ARCHIVE_EOF) {
            problems << error(a.get());
            return false;
        }
        if (entries == 0) problems << QStringLiteral("the archive is empty");
        // Any line in problems stops the unpacking here, before the folder is created or written,
        // including a line that was already in the list on entry.
        if (!problems.isEmpty()) return false;
    }

    QDir().mkpath(targetFolder);
    Reader a = openReader(archivePath, problems);
    if (!a) return false;
    Writer w(archive_write_disk_new());
    // UNLINK removes an existing file before creating it. NODOTDOT and SYMLINKS make the writer
    // refuse a path with ".." or one that leads through a symlink. TIME and PERM restore each
    // entry's times and permissions.
    archive_write_disk_set_options(w.get(), ARCHIVE_EXTRACT_UNLINK | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_TIME |
                                                ARCHIVE_EXTRACT_PERM);
    archive_entry* e = nullptr;
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        const QString target = LocalPathUnder(targetFolder, entryName(e));
        if (target.isEmpty()) { // checked above; kept so no path escapes whatever changed
            problems << entryName(e) + QStringLiteral(": path outside the folder");
            return false;
        }
        const QByteArray native = QFile::encodeName(target);
        // The disk writer resolves relative names against the process's working directory, so each
        // entry is given its full path under the target folder.
        archive_entry_set_pathname(e, native.constData());
        // Warnings are let through; only a failed or fatal result stops the unpacking.
        if (archive_write_header(w.get(), e) < ARCHIVE_WARN) {
            problems << entryName(e) + QStringLiteral(": ") + error(w.get());
            return false;
        }
        // Folders and empty files have no data, so they skip the block loop. Each block's offset
        // is passed on, so the writer puts the bytes where the archive says they belong.
        if (archive_entry_size(e) > 0) {
            const void* buf;
            size_t size;
            la_int64_t offset;
            int d;
            while ((d = archive_read_data_block(a.get(), &buf, &size, &offset)) == ARCHIVE_OK)
                if (archive_write_data_block(w.get(), buf, size, offset) < ARCHIVE_WARN) {
                    problems << target + QStringLiteral(": ") + error(w.get());
                    return false;
                }
            if (d != ARCHIVE_EOF) {
                problems << error(a.get());
                return false;
            }
        }
        if (archive_write_finish_entry(w.get()) < ARCHIVE_WARN) {
            problems << target + QStringLiteral(": ") + error(w.get());
            return false;
        }
    }
    if (r != ARCHIVE_EOF) {
        problems << error(a.get());
        return false;
    }
    // Unlike the per-entry checks, a warning at close counts as failure.
    return archive_write_close(w.get()) == ARCHIVE_OK;
}

} // namespace UpgradeArchive
