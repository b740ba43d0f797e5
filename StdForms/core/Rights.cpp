/*
 * Decides whether the logged-in user may open a form. It looks up the USERD row for a rights code
 * and form caption, and falls back to UserLevel when no row exists. FindRightsRow runs the query
 * and matches the caption itself; each Has... test turns the RightsRow into one answer and refuses
 * when the query failed. A form's key is kept in a Qt property on the form widget.
 */
#include "Rights.h"

#include "AppFolders.h"
#include "ErrorHandling.h"
#include "SqlDialect.h"
#include "StatusText.h"
#include "TFSDM.h"
#include "Translate.h"
#include "TurkishText.h"

#include <QWidget>

namespace {
const char* const kRightsKey = "ostrelRightsKey";
}

QString RightsKeyOf(const QWidget* form) {
    if (!form) return QString();
    const QString key = form->property(kRightsKey).toString();
    // An empty or unset property falls back to the current window title, so an unpinned form
    // follows its caption.
    return key.isEmpty() ? form->windowTitle() : key;
}

void SetRightsKey(QWidget* form, const QString& key) {
    if (form) form->setProperty(kRightsKey, key);
}

QString PinRightsKey(QWidget* form) {
    const QString key = RightsKeyOf(form);
    SetRightsKey(form, key);
    return key;
}

bool RightGranted(const QVariant& value) {
    if (value.isNull()) return false;
    bool ok = false;
    // The text is trimmed and read as a number, so " -1 " and 1.0 grant and 2 does not. When the
    // value is not numeric, only a real bool true grants.
    const double v = value.toString().trimmed().toDouble(&ok);
    if (ok) return v == 1 || v == -1;
    return value.typeId() == QMetaType::Bool && value.toBool();
}

RightsRow FindRightsRow(const QString& rightsCode, const QString& caption) {
    RightsRow row;
    // Without the data module there is nothing to ask, so this counts as a failure and the tests
    // refuse.
    if (!FSDM) {
        row.failed = true;
        return row;
    }
    // The caption comparison is done here, not in SQL: SQLite folds only ASCII letters and
    // the two databases must find the same row.
    DbResult r;
    try {
        r = FSDM->DB->Query(
            "SELECT KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY FROM USERD WHERE KODU=" +
            QuoteSql(rightsCode));
    } catch (const std::exception& e) {
        const QString message = ExceptionMessage(e);
        // Errors whose message contains this text skip HandleError but still count as failed.
        if (!message.contains(QStringLiteral("Bağlantı ")))
            HandleError(Translate(QStringLiteral("Query Calismadi")) + " : " + message);
        row.failed = true;
        return row;
    }
    const QString wanted = FoldedUpper(caption);
    const int cForm = r.columnIndex(QStringLiteral("FORM"));
    for (qsizetype i = 0; i < r.rowCount(); ++i) {
        // Rows of the code are scanned in query order and the first caption match wins; later
        // duplicates are ignored.
        if (FoldedUpper(r.value(i, cForm).toString()) != wanted) continue;
        auto flag = [&](const char* column) {
            return RightGranted(r.value(i, r.columnIndex(QLatin1String(column))));
        };
        row.found = true;
        row.LISTE = flag("LISTE");
        row.EKLE = flag("EKLE");
        row.YENILE = flag("YENILE");
        row.SIL = flag("SIL");
        row.SEC = flag("SEC");
        row.COGALT = flag("COGALT");
        row.YAZDIR = flag("YAZDIR");
        row.RAPOR = flag("RAPOR");
        row.DETAY = flag("DETAY");
        break;
    }
    return row;
}

bool HasListRight(const QString& rightsCode, const QString& caption) {
    AddToUsersCfg(caption);
    // AddToUsersCfg runs before the empty-code check, so the caption is passed on even when the
    // test refuses.
    if (rightsCode.isEmpty()) return false;
    RightsRow row = FindRightsRow(rightsCode, caption);
    // A row decides by its own flag. Without a row, any level above 0 may list, while refresh and
    // select need a level above 2.
    bool result = row.failed ? false : row.found ? row.LISTE : UserLevel > 0;
    StatusText(rightsCode + " İçin " + caption + " Formunda Listeleme Yetkisi Kontrol Edildi", 0);
    return result;
}

bool HasRefreshRight(const QString& rightsCode, const QString& caption) {
    AddToUsersCfg(caption);
    RightsRow row = FindRightsRow(rightsCode, caption);
    bool result = row.failed ? false : row.found ? row.YENILE : UserLevel > 2;
    StatusText(rightsCode + " İçin " + caption + " Formunda Yenileme Yetkisi Kontrol Edildi", 0);
    return result;
}

bool HasSelectRight(const QString& rightsCode, const QString& caption) {
    AddToUsersCfg(caption);
    RightsRow row = FindRightsRow(rightsCode, caption);
    return row.failed ? false : row.found ? row.SEC : UserLevel > 2;
}
