#pragma once
#include <QString>

class QObject;
class QPainter;
class QPalette;
class QRect;
class TMorvaneDB;

// Small services of the shared data module used while the program runs.

// Asks for the password stored in "Sistem"/key; an empty or missing one guards nothing.
bool PasswordCheck(const QString& key);
// Always asks; compares with "Sistem"/"Sistem Şifresi" (empty accepts an empty entry).
bool SystemPasswordCheck();
// Lets the user tick rows of sql's first column; a row's code is its text up to the first
// blank. Returns ",A,B," for the ticked codes, empty for none, current when cancelled.
QString PickFromList(const QString& sql, const QString& current);
// PickFromList over the branches (only the user's own when UserBranches is set).
QString PickBranches(const QString& current);
// The statement PickBranches runs.
QString PickBranchesSql();

// Login status line on panel 1 of the main framework window.
void ShowLoginStatus();
QString LoginStatusLine();
void WaitCursor();
void NormalCursor();
void CloseWaitForm();
// x or y of -1: right or bottom edge of the main framework window (or of the screen).
void ShowBalloonHint(int x, int y, const QString& caption, const QString& hint, const QString& kind,
                     int seconds, int maxWidth);
// The host name and its first IPv4 address (loopback when it has none).
bool HostNameAndIp(QString& host, QString& address, QString& error);
QString DatabaseNameOf(const TMorvaneDB* connection);
QString DatabaseDisplayName();
bool HasProperty(const QObject* component, const QString& propertyName);
// Row background of the striped grids: window colour on odd record numbers, light grey on
// even ones and on rows without a number; nothing is drawn for a selected current row.
void DrawStripedRow(QPainter* painter, const QRect& rect, int recordNo, bool currentRowSelected,
                    const QPalette& palette);
