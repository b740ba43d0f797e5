#pragma once
#include <QString>
#include <QStringList>

class QComboBox;

// Sub-folders of the program folder, created the first time they are asked for. Every
// result ends in '/'.

// <program folder><name>/, created with missing parents; the program folder for no name.
// A folder that cannot be created is not reported: the file operation that follows fails.
QString AppFolder(const QString& name);
QString Fr3Folder();
QString FrfFolder();
QString RprFolder();
QString LangFolder();
QString RprTsrFolder();
QString TsrFolder();
QString DbSqlFolder();
QString OptFolder();
QString ExportFolder();

// Makes Users/ and Users/<UserCode>/ exist and sets UserFolder to the latter.
void EnsureUserFolder();
// Adds a form caption to Users.Cfg (once, whatever its case) while CollectFormNames is on.
void AddToUsersCfg(const QString& formCaption);
// The same without asking CollectFormNames, for callers that read the setting themselves.
void AppendToUsersCfg(const QString& formCaption);
// Fills the combo box from OPT/<fileName> (default: its object name + ".txt"); a missing
// list is first copied from the program folder, else written from the box's own items.
void LoadComboItems(QComboBox* combo, const QString& fileName = QString());
// With a foreign language, makes <folderName>_<language>/<fileName> exist, copied from the
// English folder or from the folder itself.
void EnsureLanguageFile(const QString& fileName, const QString& folderName);

// Copies source to dest byte for byte. A file that cannot be opened raises EUserError; a
// failure while copying is shown.
void CopyFileByStreams(const QString& source, const QString& dest);

// Text files of one item per line: UTF-16 or UTF-32 behind a byte-order mark, else UTF-8 when
// valid, else Windows-1254.
QStringList ReadTextLines(const QString& path, bool* ok = nullptr);
bool WriteTextLines(const QString& path, const QStringList& lines);
