#pragma once
#include <QString>
#include <QStringList>

// Unpacks an upgrade archive (its format told by its content) over a folder. Every entry is
// checked first: one with "..", an absolute path or a drive, a link or any kind other than
// file and folder refuses the whole archive, so nothing is written outside the folder and no
// upgrade is half applied. A file is unlinked before it is created, so a running program's
// files are replaced, not overwritten in place.
namespace UpgradeArchive {

// False with problems (one line each) when the archive cannot be read or holds a refused
// entry; the folder is then untouched.
bool Unpack(const QString& archivePath, const QString& targetFolder, QStringList& problems);

} // namespace UpgradeArchive
