/*
 * Reads and keeps the program date in PTARIH, looks up currency rates in DOVIZISL, reads or seeds
 * the OTEL company row, and records user access in ERISIM. It also supplies date helpers, dataset
 * totals and the handlers of the module's tables. Queries run on the shared FSDM data module's
 * qRaporTarih, qRapor and q datasets, and their results are read from those datasets right after
 * each call. walkRecords gives SumField and DebitCreditText a full pass over a dataset and puts
 * back its cursor, controls and open state. A user delete asks first, then removes the USERD rows
 * inside a transaction that the dataset's own delete ends.
 */
#include "ProgramDate.h"

#include "AuditLog.h"
#include "Clock.h"
#include "Dialogs.h"
#include "SchemaUpgrade.h"
#include "Settings.h"
#include "SqlExecution.h"
#include "SqlText.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "Translate.h"
#include "UserRowRules.h"
#include "WorkstationFormat.h"

namespace {

const QString kPtarihQuery = QStringLiteral("SELECT TARIH FROM PTARIH");

// Returns false when the query does not open, TARIH is missing or its date is not valid. The
// caller then looks at qRaporTarih to tell an empty table from a failed read.
bool readProgramDate(QDate& out) {
    if (!OpenQRaporTarih(kPtarihQuery)) return false;
    TField* f = FSDM->qRaporTarih->FindField(QStringLiteral("TARIH"));
    if (!f) return false;
    out = f->AsDateTime().date();
    return out.isValid();
}

} // namespace

QDate ProgramDate() {
    QDate today = ClockToday();
    // Above module code 32, with the table switched off, or with no data module, the clock's date
    // is returned directly.
    if (ModuleCode > 32 || !ProgramDateTableOn || !FSDM) return today;
    QDate d;
    if (readProgramDate(d)) return d;
    // The first try may have failed on a connection that was just re-established.
    if (readProgramDate(d)) return d;
    // Only a table that answered and is empty is reset: a failed read leaves it alone.
    if (!FSDM->qRaporTarih->Active() || !FSDM->qRaporTarih->IsEmpty()) return today;
    ExecOrOpenSql(QStringLiteral("DELETE FROM  PTARIH "));
    // Logged only once the table holds the date.
    if (!ExecOrOpenSql("INSERT INTO PTARIH (TARIH) VALUES(" + SqlDate(today) + ")")) return today;
    AuditLog(QStringLiteral("PTARIH"), QStringLiteral("0"), QStringLiteral("SETPROGDATE"), SqlDate(today));
    return today;
}

QString RateColumn(const QString& rateType) {
    static const QStringList kColumns{QStringLiteral("KUR1"), QStringLiteral("KUR2"), QStringLiteral("KUR3"),
                                      QStringLiteral("KUR4")};
    // The type is trimmed and upper-cased, so " kur2 " gives "KUR2"; anything outside the four
    // names gives an empty text.
    QString t = rateType.trimmed().toUpper();
    return kColumns.contains(t) ? t : QString();
}

double CurrencyRate(const QString& code, const QString& rateType, const QDate& date) {
    if (code.isEmpty()) return 1;
    // An empty type means KUR3. A type that does not begin with KUR is replaced by the configured
    // standard type, which defaults to KUR3.
    QString type = rateType.isEmpty() ? QStringLiteral("KUR3") : rateType;
    if (type.left(3).toUpper() != QLatin1String("KUR"))
        type =
            ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Standart Kur Tipi"), QStringLiteral("KUR3"));
    // Only a known column name goes into the statement.
    QString column = RateColumn(type);
    // A type that names no known column, or a missing data module, gives rate 1 without any query.
    if (column.isEmpty() || !FSDM) return 1;
    double rate = 0;
    try {
        ExecOrOpenSql("SELECT " + column + " AS SONUC FROM DOVIZISL WHERE TARIH=" + SqlDate(date) +
                      " AND KODU=" + QuoteSql(code));
        TDDSet* q = FSDM->q;
        // A query that did not open gives 0, which becomes 1 at the end. A currency with no row
        // for the date gives 1.
        if (!q->Active())
            rate = 0;
        else if (q->IsEmpty())
            rate = 1;
        else
            rate = q->FieldByName(QStringLiteral("SONUC"))->AsFloat();
    } catch (const std::exception&) {
        rate = 0;
    }
    // q is closed on every path, after an exception too. A failing close is ignored so that the
    // rate is still returned.
    try {
        FSDM->q->Close();
    } catch (const std::exception&) {
    }
    // A read failure, an exception and a stored 0 all end as 1.
    return rate == 0 ? 1 : rate;
}

QString HotelCode() {
    // Only module codes 1 and 1024 have a company code; every other module gets an empty text.
    if (ModuleCode != 1 && ModuleCode != 1024) return {};
    if (OpenQRapor(QStringLiteral(" SELECT * FROM OTEL")))
        return FSDM->qRapor->FieldByName(QStringLiteral("OTEL"))->AsString();
    // Reaching this point with qRapor active means the query ran and returned no row, so the
    // demonstration row is inserted. With qRapor not active, the query itself failed.
    if (!FSDM->qRapor->Active()) throw EUserError(Translate(QStringLiteral("Query Calismadi")) + " : OTEL");
    FSDM->DB->Execute(QStringLiteral("INSERT INTO OTEL (OTEL,ODASAYI,KISISAYI,UNVAN) VALUES "
                                     "('ZELTODEMO',20,40,'ZELTO DEMO HOTEL')"));
    return QStringLiteral("ZELTODEMO");
}

void TrackAccess(const QString& status) {
    if (!IsSqlServer || !FSDM) return;
    // The access tables are upgraded before the setting is read, so they exist even when tracking
    // is off.
    UpgradeAccessTables();
    if (ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Erisimleri izle"), QStringLiteral("1")) !=
        QLatin1String("1"))
        return;
    // Both ids come from the database and go back quoted; SQL Server reads an empty text as 0
    // in an integer column.
    const QString id =
        QuoteSql(SqlLookup("SELECT USERID FROM [USER] WHERE KODU=" + QuoteSql(FSDM->UserCode)));
    const QString branch = QuoteSql(BranchId);
    QDateTime now = ClockNow();
    QString date = SqlDate(now.date());
    QString time = SqlTime(QStringLiteral("HH:mm:ss"), now.time());
    // An existing row for the user is updated in place and a new one is inserted otherwise, so
    // each user keeps one ERISIM row.
    if (OpenQRapor("SELECT * FROM ERISIM WHERE USERID=" + id))
        ExecOrOpenSql("UPDATE ERISIM SET TARIH=" + date + ",SAAT=" + time + ",SUBEID=" + branch +
                      ",STATU=" + QuoteSql(status) + " WHERE USERID=" + id);
    else
        ExecOrOpenSql("INSERT INTO ERISIM (USERID,TARIH,SAAT,SUBEID,STATU) VALUES (" + id + "," + date + "," +
                      time + "," + branch + "," + QuoteSql(status) + ") ");
}

QDate FirstDayOfMonth(const QDate& d) {
    return QDate(d.year(), d.month(), 1);
}
QDate FirstDayOfYear(const QDate& d) {
    return QDate(d.year(), 1, 1);
}
QDate LastDayOfYear(const QDate& d) {
    return QDate(d.year(), 12, 31);
}
QDate LastDayOfMonth(const QDate& d) {
    // daysInMonth covers leap years: 2024-02-10 gives 2024-02-29.
    return QDate(d.year(), d.month(), d.daysInMonth());
}

namespace {

// Walks every record, keeping the cursor, the controls and the open state as they were.
template <class F> void walkRecords(TDataSet& ds, F&& each) {
    // A closed dataset is opened only for the walk; Restore closes it again afterwards.
    bool wasOpen = ds.Active();
    if (!wasOpen) ds.Open();
    TBookmark mark = ds.Bookmark();
    ds.DisableControls();
    // Restore runs on every exit, including an exception from each, and swallows its own errors so
    // it cannot throw while the stack unwinds.
    struct Restore {
        TDataSet& ds;
        TBookmark mark;
        bool wasOpen;
        ~Restore() {
            try {
                ds.EnableControls();
                // The cursor goes back to the bookmark only while it is still valid; otherwise it
                // stays where the walk left it.
                if (ds.BookmarkValid(mark)) ds.GotoBookmark(mark);
                if (!wasOpen) ds.Close();
            } catch (...) {
            }
        }
    } restore{ds, mark, wasOpen};
    for (ds.First(); !ds.Eof(); ds.Next())
        each();
}

} // namespace

double SumField(TDataSet& ds, const QString& fieldName, const QString& minusFieldName) {
    double sum = 0;
    walkRecords(ds, [&] {
        sum += ds.FieldByName(fieldName)->AsFloat();
        // An empty minus name subtracts nothing. Rows (10, 3) and (5, 1) with a minus field sum to
        // 11.
        if (!minusFieldName.isEmpty()) sum -= ds.FieldByName(minusFieldName)->AsFloat();
    });
    return sum;
}

QString CurrencyText(double value) {
    return Workstation().currencyText(value);
}

QString DebitCreditText(TDataSet& ds, const QString& debitField, const QString& creditField) {
    double debit = 0, credit = 0;
    walkRecords(ds, [&] {
        debit += ds.FieldByName(debitField)->AsFloat();
        credit += ds.FieldByName(creditField)->AsFloat();
    });
    // The balance is debit minus credit: 100 and 40 give 60.
    return "Borç :" + CurrencyText(debit) + "  Alacak :" + CurrencyText(credit) +
           "  Bakiye :" + CurrencyText(debit - credit);
}

void tDovizAfterOpen(TDataSet& tDoviz) {
    // Only an unfiltered, empty table is seeded. "WHERE" anywhere in the command text, in any
    // case, or any existing row stops it.
    if (tDoviz.CommandText().contains(QLatin1String("WHERE"), Qt::CaseInsensitive) || !tDoviz.IsEmpty())
        return;
    for (const char* code : {"TL", "USD", "EURO", "GBP"}) {
        // Each code is appended and posted on its own, which gives four rows.
        tDoviz.Append();
        tDoviz.FieldByName(QStringLiteral("KODU"))->setAsString(QString::fromLatin1(code));
        tDoviz.Post();
    }
}

void tDovizDNewRecord(TDataSet& ds) {
    // The new row's TARIH is the start of the program date's day, not the clock's date.
    ds.FieldByName(QStringLiteral("TARIH"))->setAsDateTime(ProgramDate().startOfDay());
}
void tKurGirNewRecord(TDataSet& ds) {
    ds.FieldByName(QStringLiteral("TARIH"))->setAsDateTime(ProgramDate().startOfDay());
}

void tMesajNewRecord(TDataSet& ds) {
    // With no data module the sender is written as an empty text.
    ds.FieldByName(QStringLiteral("GONDEREN"))->setAsString(FSDM ? FSDM->UserCode : QString());
    ds.FieldByName(QStringLiteral("TARIH"))->setAsDateTime(ClockNow());
    ds.FieldByName(QStringLiteral("OKUNDU"))->setAsInteger(0);
}

void tUserNewRecord(TDataSet& ds) {
    // A new user starts at level 7.
    ds.FieldByName(QStringLiteral("YETKISI"))->setAsInteger(7);
}

void tUserBeforeDelete(TDataSet& tUser) {
    // A No raises, which ends the delete before any row has been removed.
    if (!ConfirmYesNo(QStringLiteral("Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?")))
        throw EUserError(Translate(QStringLiteral("İşlem iptal Edildi")));
    DeleteUserRights(tUser);
}

void DeleteUserRights(TDataSet& user) {
    CheckUserRowDelete(user);
    // The dataset's own connection is used, or the data module's when it has none, so that the
    // USERD delete shares the transaction of the user row's delete.
    TMorvaneDB* db = user.Connection() ? user.Connection() : FSDM->DB.data();
    // Begun after any question, so no lock waits on the user. The dataset's delete ends it:
    // committed with the user row, rolled back when either delete fails.
    if (!db->InTransaction()) db->BeginTrans(true);
    try {
        // Raising, so that a failure keeps the user row too.
        db->Execute("DELETE FROM USERD WHERE KODU=" +
                    QuoteSql(user.FieldByName(QStringLiteral("KODU"))->AsString()));
    } catch (const std::exception& e) {
        // The error is raised again as a user error that carries the original message.
        throw EUserError(ExceptionMessage(e));
    }
}

void BindUserHandlers(TDataSet& user) {
    // Each binding replaces any handler the dataset already had for that event.
    user.OnNewRecord = [](TDataSet* ds) { tUserNewRecord(*ds); };
    user.BeforeDelete = [](TDataSet* ds) { tUserBeforeDelete(*ds); };
    user.BeforePost = [](TDataSet* ds) { UserRowBeforePost(*ds); };
}

void ExcelRprGetFieldCount(int count) {
    // Shows the count in an information box.
    ShowInfo(QString::number(count));
}
