#pragma once
#include <QString>
#include <QVariant>

class QWidget;

// Per-form rights in USERD: one row per rights code and form caption (the caption followed by
// " Menu" for the form's menu). A right is granted by 1 (SQL Server) or -1 (Access file).
// Without a row the user's level decides.

struct RightsRow {
    bool found = false;  // a row of the rights code and caption exists
    bool failed = false; // the query failed
    bool LISTE = false, EKLE = false, YENILE = false, SIL = false, SEC = false, COGALT = false,
         YAZDIR = false, RAPOR = false, DETAY = false;
};

// True for the stored forms of "granted": 1 and -1, as number or text.
bool RightGranted(const QVariant& value);
// The USERD row whose KODU is the rights code and whose FORM equals the caption once both
// are upper-cased and their Turkish letters folded.
RightsRow FindRightsRow(const QString& rightsCode, const QString& caption);

// The opening tests. A failed query refuses.
bool HasListRight(const QString& rightsCode, const QString& caption);
bool HasRefreshRight(const QString& rightsCode, const QString& caption);
bool HasSelectRight(const QString& rightsCode, const QString& caption);

// The one name a form's rights are kept under: its USERD rows, its opening check, its own
// rights editor and its line in Users.Cfg. The name set for the form, else its caption; the
// openers pin it at the opening so a caption the form changes later keeps its rights.
QString RightsKeyOf(const QWidget* form);
void SetRightsKey(QWidget* form, const QString& key);
// Sets the key to RightsKeyOf(form) unless one was set already; returns it.
QString PinRightsKey(QWidget* form);
