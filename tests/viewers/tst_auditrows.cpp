// What the audit table LOG records through a clerk's day: the list forms' rows, AuditLog's
// and the slow-statement rows, on a copy of the template database.
#include "tst_config_fixture.h"

#include "AuditLog.h"
#include "ProgramDate.h"
#include "SqlExecution.h"
#include "TFStdDev.h"

#include <QToolBar>

#include <functional>

using namespace viewerstest;

namespace {

// A list form over one table, as FORMLAR opens one.
class TFTable : public TFStdDev {
    Q_OBJECT
public:
    explicit TFTable(QString table) : m_table(std::move(table)) { setObjectName(QStringLiteral("FTable")); }

protected:
    void buildComponents() override {
        TFStdDev::buildComponents();
        tDBG->eTableName = m_table;
        tDBG->eOrder = QStringLiteral("1");
        PStdT->setWindowTitle(QString());
    }

private:
    QString m_table;
};

// Each reading of the clock is a step later than the one before: two readings of one moment
// never agree, as on a real machine.
class TickingClock : public Clock {
public:
    TickingClock(QDateTime start, qint64 stepMs) : m_next(std::move(start)), m_step(stepMs) {}
    QDateTime now() const override {
        const QDateTime t = m_next;
        m_next = m_next.addMSecs(m_step);
        return t;
    }

private:
    mutable QDateTime m_next;
    qint64 m_step;
};

std::unique_ptr<TFTable> openTable(ViewerFixture& fx, const QString& table) {
    auto f = std::make_unique<TFTable>(table);
    f->create();
    f->show();
    if (!QTest::qWaitForWindowExposed(f.get())) qWarning("form not exposed");
    fx.ui.infos.clear();
    return f;
}

// The clerk's change on the list: the record located by its first column, then posted.
void editRow(TFTable& f, int id, const char* field, const QString& value) {
    TDataSet* list = f.listData();
    QVERIFY(list->Locate(list->Fields(0)->FieldName, id));
    list->Edit();
    list->FieldByName(QLatin1String(field))->setAsString(value);
    list->Post();
}

int logRows(const ViewerFixture& fx) {
    return fx.value(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt();
}

// Every column of every LOG row as one text.
QString wholeLog(const ViewerFixture& fx) {
    QStringList rows;
    TMorvaneDB db;
    db.setConnectionString("Provider=SQLite;Data Source=" + fx.db);
    const DbResult r = db.Query(QStringLiteral("SELECT * FROM LOG ORDER BY LOGID"));
    for (qsizetype i = 0; i < r.rowCount(); ++i)
        for (int c = 0; c < r.columnCount(); ++c)
            rows << r.value(i, c).toString();
    return rows.join(u'|');
}

using Action = std::function<void(ViewerFixture&)>;

} // namespace

Q_DECLARE_METATYPE(Action)

class TestAuditRows : public QObject {
    Q_OBJECT
    std::unique_ptr<ViewerFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<ViewerFixture>();
        fx->fsdm->DB->eUserCode = QStringLiteral("RESEPSIYON");
        fx->fsdm->UserCode = QStringLiteral("RESEPSIYON");
        fx->exec(QStringLiteral("INSERT INTO SUBELER (SUBEID,SUBEKODU,HOTELCONNSTR) VALUES"
                                " (7,'IST','Provider=SQLOLEDB;Data Source=h;User ID=sa;Password=Eski1');"
                                "INSERT INTO TDCONNSTR (TDCONNSTRID,ADI,CONNSTR) VALUES "
                                "(3,'Muhasebe','Server=m;Uid=sa;PWD = {Sil;2}');"
                                "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                                "('HOTEL','Kapi Kart','Login Sifre','Kk3');"
                                "INSERT INTO [USER] (USERID,KODU,SIFRESI) VALUES (9,'AYSE','Usr4');"));
    }
    void cleanup() {
        LongSqlLog = false;
        SetAppClock(nullptr);
        fx.reset();
    }

    // Every writer of LOG rows, with every kind of secret: the row is written, the secret is
    // not. The slow-statement log is on throughout and every statement is slow, so each
    // statement the action runs is recorded too.
    void secretsNeverReachTheLog_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("secrets");
        QTest::newRow("branch typed with its connection string") << Action([](ViewerFixture& fx) {
            auto f = openTable(fx, "SUBELER");
            TDataSet* list = f->listData();
            list->Append();
            list->FieldByName("SUBEKODU")->setAsString("ANK");
            list->FieldByName("HOTELCONNSTR")->setAsString("Data Source=a;User ID=sa;Password=Yeni5;");
            list->Post();
        }) << QStringList{"Yeni5"};
        QTest::newRow("branch's connection string changed") << Action([](ViewerFixture& fx) {
            auto f = openTable(fx, "SUBELER");
            editRow(*f, 7, "HOTELCONNSTR", "Provider=SQLOLEDB;Data Source=h;User ID=sa;pwd=Yeni6");
        }) << QStringList{"Eski1", "Yeni6"};
        QTest::newRow("connection row deleted") << Action([](ViewerFixture& fx) {
            auto f = openTable(fx, "TDCONNSTR");
            QVERIFY(f->listData()->Locate("TDCONNSTRID", 3));
            f->listData()->Delete();
        }) << QStringList{"Sil;2", "Sil"};
        QTest::newRow("password setting edited on a list of CONFIG") << Action([](ViewerFixture& fx) {
            auto f = openTable(fx, "CONFIG");
            const int id = fx.value("SELECT CONFIGID FROM CONFIG WHERE KEYNAME='Login Sifre'").toInt();
            editRow(*f, id, "VALUESTR", "Kk7");
        }) << QStringList{"Kk3", "Kk7"};
        QTest::newRow("user's password typed") << Action([](ViewerFixture& fx) {
            auto f = openTable(fx, "USER");
            editRow(*f, 9, "SIFRESI", "Usr8");
        }) << QStringList{"Usr4", "Usr8"};
        QTest::newRow("audit row naming a connection string") << Action([](ViewerFixture&) {
            AuditLog("SUBELER", "7", "BAGLANTI", "Server=h;Password=Aud9;Database=x");
        }) << QStringList{"Aud9"};
        QTest::newRow("setting written")
            << Action([](ViewerFixture&) { WriteConfig("Sistem", "Kasa Acma", "Kas10"); })
            << QStringList{"Kas10"};
        QTest::newRow("password default inserted at its first read") << Action([](ViewerFixture&) {
            QCOMPARE(ReadConfig("Mail", "SMTP Password", "Def11"), QString("Def11"));
        }) << QStringList{"Def11"};
        QTest::newRow("statement carrying a connection string") << Action([](ViewerFixture&) {
            QVERIFY(ExecOrOpenSql(
                "UPDATE SUBELER SET QORCONNSTR='Server=q;Password=Stm12;Trusted=no' WHERE SUBEID=7"));
        }) << QStringList{"Stm12"};
    }
    void secretsNeverReachTheLog() {
        QFETCH(Action, action);
        QFETCH(QStringList, secrets);
        TickingClock clock(QDateTime(QDate(2026, 12, 16), QTime(14, 0)), 4000);
        SetAppClock(&clock);
        LongSqlLog = true;
        LongSqlLimit = 3;
        const int before = logRows(*fx);
        action(*fx);
        LongSqlLog = false;
        QVERIFY2(fx->ui.infos.isEmpty(), qPrintable(fx->ui.infos.join(" | ")));
        QVERIFY(logRows(*fx) > before);
        const QString log = wholeLog(*fx);
        for (const QString& secret : secrets)
            QVERIFY2(!log.contains(secret), qPrintable(secret + " in " + log));
    }

    // A change the database refuses leaves no audit row; the same change accepted leaves one.
    void refusedChangesLeaveNoRow_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("islem");
        auto form = [](std::function<void(TDataSet*)> change) {
            return Action([change](ViewerFixture& fx) {
                auto f = openTable(fx, "ODA");
                try {
                    change(f->listData());
                } catch (const std::exception&) {
                    f->listData()->Cancel();
                }
            });
        };
        auto locate = [](TDataSet* d, int id) { QVERIFY(d->Locate("ODAID", id)); };
        QTest::newRow("insert with a key that exists") << form([](TDataSet* d) {
            d->Append();
            d->FieldByName("ODAID")->setAsInteger(1);
            d->FieldByName("AD")->setAsString("ikinci");
            d->Post();
        }) << false << "EKLE";
        QTest::newRow("insert taken") << form([](TDataSet* d) {
            d->Append();
            d->FieldByName("ODAID")->setAsInteger(20);
            d->FieldByName("AD")->setAsString("yeni");
            d->Post();
        }) << true << "EKLE";
        QTest::newRow("edit a CHECK refuses") << form([locate](TDataSet* d) {
            locate(d, 1);
            d->Edit();
            d->FieldByName("TUTAR")->setAsFloat(-5);
            d->Post();
        }) << false << "YENILE";
        QTest::newRow("edit taken") << form([locate](TDataSet* d) {
            locate(d, 1);
            d->Edit();
            d->FieldByName("TUTAR")->setAsFloat(8);
            d->Post();
        }) << true << "YENILE";
        QTest::newRow("delete a trigger refuses") << form([locate](TDataSet* d) {
            locate(d, 2);
            d->Delete();
        }) << false << "SIL";
        QTest::newRow("delete taken") << form([locate](TDataSet* d) {
            locate(d, 1);
            d->Delete();
        }) << true << "SIL";
        QTest::newRow("program date reset whose insert fails") << Action([](ViewerFixture& fx) {
            fx.exec("DELETE FROM PTARIH; CREATE TRIGGER PTARIH_KORU BEFORE INSERT ON PTARIH"
                    " BEGIN SELECT RAISE(ABORT,'salt okunur'); END;");
            ProgramDateTableOn = true;
            ProgramDate();
        }) << false << "SETPROGDATE";
        QTest::newRow("program date reset taken") << Action([](ViewerFixture& fx) {
            fx.exec("DELETE FROM PTARIH");
            ProgramDateTableOn = true;
            ProgramDate();
        }) << true << "SETPROGDATE";
    }
    void refusedChangesLeaveNoRow() {
        QFETCH(Action, action);
        QFETCH(bool, taken);
        QFETCH(QString, islem);
        fx->exec(
            "CREATE TABLE ODA (ODAID INTEGER PRIMARY KEY, AD NVARCHAR(20), TUTAR FLOAT CHECK (TUTAR >= 0));"
            "CREATE TRIGGER ODA_KORU BEFORE DELETE ON ODA WHEN OLD.AD='kilitli'"
            " BEGIN SELECT RAISE(ABORT,'silinemez'); END;"
            "INSERT INTO ODA VALUES (1,'bir',5),(2,'kilitli',1);");
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ISLEM='%1'").arg(islem);
        const int before = fx->value(rows).toInt();
        action(*fx);
        QCOMPARE(fx->value(rows).toInt(), before + (taken ? 1 : 0));
    }

    // A row written as the day turns keeps the day and the time of one moment, whichever
    // writer writes it and wherever the turn falls among the clock's readings.
    void midnightRowsKeepTheirDay_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("islem");
        QTest::newRow("record saved") << Action([](ViewerFixture& fx) {
            auto f = openTable(fx, "SUBELER");
            static int n = 0;
            editRow(*f, 7, "SUBEADI", QString::number(++n));
        }) << "YENILE";
        QTest::newRow("record deleted") << Action([](ViewerFixture& fx) {
            fx.exec("INSERT INTO SUBELER (SUBEID,SUBEKODU) VALUES (8,'SIL')");
            auto f = openTable(fx, "SUBELER");
            QVERIFY(f->listData()->Locate("SUBEID", 8));
            f->listData()->Delete();
        }) << "SIL";
        QTest::newRow("audit row") << Action([](ViewerFixture&) { AuditLog("PTARIH", "0", "GUNSONU", "x"); })
                                   << "GUNSONU";
        QTest::newRow("slow statement") << Action([](ViewerFixture&) {
            LongSqlLog = true;
            LongSqlLimit = 0;
            ExecOrOpenSql("UPDATE SUBELER SET SUBEADI='x' WHERE SUBEID=7");
            LongSqlLog = false;
        }) << "SQLTEST";
    }
    void midnightRowsKeepTheirDay() {
        QFETCH(Action, action);
        QFETCH(QString, islem);
        const QDateTime last(QDate(2026, 12, 16), QTime(23, 59, 59, 999));
        // The turn is moved one reading at a time through the whole action.
        for (int early = 0; early < 60; ++early) {
            TickingClock clock(last.addMSecs(-early), 1);
            SetAppClock(&clock);
            action(*fx);
            SetAppClock(nullptr);
            const QString row =
                fx->value(QStringLiteral("SELECT date(TARIH) || ' ' || SAAT FROM LOG WHERE ISLEM='%1'"
                                         " ORDER BY LOGID DESC LIMIT 1")
                              .arg(islem))
                    .toString();
            QVERIFY2(row == "2026-12-16 23:59:59" || row == "2026-12-17 00:00:00",
                     qPrintable(QString::number(early) + ": " + row));
        }
    }
};

QTEST_MAIN(TestAuditRows)
#include "tst_auditrows.moc"
