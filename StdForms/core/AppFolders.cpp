/*
 * Gives the program's sub-folders, creating each one when it is asked for. It reads and writes
 * text files of one item per line. It keeps several small files in place: the form list in
 * Users.Cfg, the combo box lists in OPT, and the copies for each language. Every folder getter
 * goes through AppFolder. The list functions share ReadTextLines and WriteTextLines. Reading looks
 * for a byte-order mark first and otherwise leaves decoding to TextFile. Writing uses UTF-8 with
 * CRLF line ends. AppendToUsersCfg holds a FileLock over both its read and its write.
 */
#include "AppFolders.h"

#include "AppHome.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FileLock.h"
#include "FileSave.h"
#include "TFSDM.h"
#include "TextFile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

QString AppFolder(const QString& name) {
    // With no name, the home folder is returned as AppHome gives it: nothing is created and no '/'
    // is added.
    if (name.isEmpty()) return AppHome::dir();
    QString path = AppPath(name);
    // A failed mkpath is ignored, and the path is still returned.
    QDir().mkpath(path);
    return path.endsWith(u'/') ? path : path + u'/';
}

QString Fr3Folder() {
    return AppFolder(Fr3FolderName);
}
QString FrfFolder() {
    return AppFolder(FrfFolderName);
}
QString RprFolder() {
    return AppFolder(RprFolderName);
}
QString LangFolder() {
    return AppFolder(QStringLiteral("LANG"));
}
QString RprTsrFolder() {
    return AppFolder(QStringLiteral("RPRTSR"));
}
QString TsrFolder() {
    return AppFolder(QStringLiteral("TSR"));
}
QString DbSqlFolder() {
    return AppFolder(QStringLiteral("DBSQL"));
}
QString OptFolder() {
    return AppFolder(QStringLiteral("OPT"));
}
QString ExportFolder() {
    return AppFolder(QStringLiteral("EXPORT"));
}

void EnsureUserFolder() {
    QString users = AppFolder(QStringLiteral("Users"));
    // With no data module or no user code, only the Users folder is used and nothing more is
    // created.
    QString code = FSDM ? FSDM->UserCode : QString();
    if (!code.isEmpty()) QDir().mkpath(ResolvePath(users + code));
    // With no user code this is the Users folder and one more separator, as callers expect.
    UserFolder = (code.isEmpty() ? users : ResolvePath(users + code)) + u'/';
}

QStringList ReadTextLines(const QString& path, bool* ok) {
    QFile f(ResolvePath(path));
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok) *ok = false;
        return {};
    }
    QByteArray bytes = f.readAll();
    if (ok) *ok = true;
    QString text;
    // Windows editors save "Unicode" text as UTF-16 (or UTF-32) behind a byte-order mark.
    const auto marked = QStringConverter::encodingForData(bytes);
    // A UTF-8 mark is handled by TextFile::decode, the same way as unmarked bytes. Only the UTF-16
    // and UTF-32 marks pick a decoder here.
    if (marked && *marked != QStringConverter::Utf8) {
        text = QStringDecoder(*marked).decode(bytes);
    } else {
        text = TextFile::decode(bytes);
    }
    return TextFile::splitLines(text);
}

bool WriteTextLines(const QString& path, const QStringList& lines) {
    QString target = ResolvePath(path);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += l.toUtf8() + "\r\n";
    return FileSave::Write(target, bytes);
}

void AddToUsersCfg(const QString& formCaption) {
    if (CollectFormNames) AppendToUsersCfg(formCaption);
}

void AppendToUsersCfg(const QString& formCaption) {
    QString path = AppPath(QStringLiteral("Users.Cfg"));
    // Every program of the folder adds its forms: the read and the write under the settings
    // files' lock, so none drops another's line.
    FileLock lock;
    // If the lock cannot be taken, the caption is silently left out.
    if (!lock.lock(ResolvePath(path), true, 0666)) return;
    QStringList lines = ReadTextLines(path);
    for (const QString& l : lines)
        if (l.compare(formCaption, Qt::CaseInsensitive) == 0) return;
    lines << formCaption;
    WriteTextLines(path, lines);
}

void LoadComboItems(QComboBox* combo, const QString& fileName) {
    if (!combo) return;
    QString name = fileName.isEmpty() ? combo->objectName() + QStringLiteral(".txt") : fileName;
    QString target = ResolvePath(OptFolder() + name);
    QString beside = AppPath(name);
    // The program folder's copy is taken only while OPT has none. An OPT file that already exists
    // is never replaced.
    if (!QFileInfo::exists(target) && QFileInfo(beside).isFile()) QFile::copy(beside, target);
    bool ok = false;
    QStringList items = ReadTextLines(target, &ok);
    // ok means only that the file opened. An empty file therefore clears the box.
    if (ok) {
        combo->clear();
        combo->addItems(items);
        return;
    }
    // From now on the list is edited in the OPT folder.
    QStringList current;
    for (int i = 0; i < combo->count(); ++i)
        current << combo->itemText(i);
    WriteTextLines(target, current);
}

void EnsureLanguageFile(const QString& fileName, const QString& folderName) {
    if (!ForeignLanguage) return;
    QString lang = LanguageCode.toLower();
    QString target = AppFolder(folderName + u'_' + lang) + fileName;
    if (QFileInfo::exists(ResolvePath(target))) return;
    QString source;
    // Languages other than English prefer the _en copy. English copies straight from the base
    // folder.
    if (lang.toUpper() != QLatin1String("EN")) {
        QString english = ResolvePath(AppFolder(folderName + QStringLiteral("_en")) + fileName);
        source = QFileInfo::exists(english) ? english : ResolvePath(AppFolder(folderName) + fileName);
    } else {
        source = ResolvePath(AppFolder(folderName) + fileName);
    }
    if (QFileInfo(source).isFile()) QFile::copy(source, ResolvePath(target));
}

void CopyFileByStreams(const QString& source, const QString& dest) {
    QFile in(ResolvePath(source));
    if (!in.open(QIODevice::ReadOnly))
        throw EUserError(QStringLiteral("Dosya açılamadı: %1 (%2)").arg(source, in.errorString()));
    FileSave out(ResolvePath(dest));
    if (!out.open())
        throw EUserError(QStringLiteral("Dosya oluşturulamadı: %1 (%2)").arg(dest, out.errorString()));
    char buf[64 * 1024];
    for (;;) {
        // The file is copied in 64 KB chunks. A read error is shown and returns before commit.
        qint64 n = in.read(buf, sizeof buf);
        if (n < 0) {
            ShowInfo(in.errorString());
            return;
        }
        if (n == 0) break;
        // A failed write ends the loop, and the commit result then decides what is shown.
        if (!out.write(QByteArray::fromRawData(buf, n))) break;
    }
    if (!out.commit()) ShowInfo(FileSave::NothingSavedMessage(dest, out.errorString()));
}
