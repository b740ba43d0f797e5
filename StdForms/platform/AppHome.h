#pragma once
#include <QString>
#include <QStringList>

// The program folder. Every file the program reads or writes lives under it.
// Chosen as $OSTREL_HOME, else --home DIR on the command line, else the executable's folder.
namespace AppHome {
// Reads the options that belong to the platform (--home DIR) and returns the remaining
// arguments, without the program name: these are the program's own command line.
QStringList init(const QStringList& arguments);
void set(const QString& dir);
// Absolute folder with a trailing '/'.
QString dir();
// Arguments left after init(); tests may set them.
QStringList programArgs();
void setProgramArgs(const QStringList& args);
} // namespace AppHome

// The application title: caption of message boxes.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// A path named the Windows way ("Tsr\\x.TSR", "DB\\MORVANE.MDB") resolved under the program
// folder: '\\' reads as '/', and each existing part is found whatever the case of its name.
// Parts that do not exist keep the case the caller wrote.
QString ResolvePath(const QString& path);
// Of names in one folder that differ only in case, whether a is the one ResolvePath takes
// before b: the first in name order.
bool PreferredCaseVariant(const QString& a, const QString& b);
// ResolvePath(AppHome::dir() + relative).
QString AppPath(const QString& relative);
