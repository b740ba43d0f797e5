// The audit log viewer: read-only, its record page, the restore of a deleted record and the
// logged statement sent to the report designer.
#include "tst_config_fixture.h"

#include "DeletedRecordRestore.h"
#include "ReportServices.h"
#include "StdGridView.h"
#include "TDBMemo.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFConfig.h"
#include "TFLog.h"
#include "TField.h"
#include "UserPasswords.h"

#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QToolButton>

using namespace viewerstest;

namespace {

// The designer call as the reports library would take it.
class DesignerReports : public ReportServices {
public:
    // Holds each text handed to designTextReport, in call order, so a test can see what reached
    // the designer and how many times.
    QStringList designed;
    bool runTextReport(const QString&, TDataSet*, TDataSet*, const QString&) override { return false; }
    bool createListTemplate(const QList<ListTemplateColumn>&, const QString&, const QString&, bool) override {
        return false;
    }
    // The fixed answers keep every other report call out of the way. Only the designer call is
    // reported as provided.
    int chooseOutputKind() override { return 2; }
    bool provides(OutputCall call) const override { return call == OutputCall::ReportDesigner; }
    void designTextReport(const QString& text) override { designed << text; }
};

// GERIAL has one column of each kind the restore must convert: an integer identity, text, float,
// integer, bit, date-time and date. It also has a text column with the default 'varsayilan', which
// the empty-value case relies on.
const char* const kTable = "CREATE TABLE GERIAL (ID INTEGER PRIMARY KEY, ADI NVARCHAR(30), TUTAR FLOAT, "
                           "ADET INTEGER, AKTIF BIT, TARIH DATETIME, GUN DATE, NOTLAR NVARCHAR(50) DEFAULT "
                           "'varsayilan')";

} // namespace

// init gives each slot a fresh ViewerFixture with GERIAL created. cleanup drops the report
// services before the fixture, so a DesignerReports living on a slot's stack is never left
// registered.
class TestLog : public QObject {
    Q_OBJECT
    std::unique_ptr<ViewerFixture> fx;

    // Writes one LOG row with the given action, table and key, and the content as ICERIK1. Single
    // quotes are doubled so a value like O'Brien stays one SQL literal. The highest LOGID is
    // returned, which is the row just added.
    int addLog(const QString& action, const QString& table, const QString& content,
               const QString& key = "1") {
        fx->exec(
            QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) "
                           "VALUES ('2026-12-16','10:00:00','ADMIN','%1','%2','%3','BD','%4')")
                .arg(action, table, key, QString(content).replace('\'', "''")));
        return fx->value("SELECT MAX(LOGID) FROM LOG").toInt();
    }
    // Opens the log viewer filtered to one LOGID. A count other than 1 only warns, so the slot's
    // own checks report the failure.
    std::unique_ptr<TFLog> openOn(int logId) {
        auto f = fx->make<TFLog>(QStringLiteral("LOGID=%1").arg(logId));
        if (f->tDBG->RecordCount() != 1) qWarning("the log row is not listed");
        return f;
    }

private slots:
    void init() {
        fx = std::make_unique<ViewerFixture>();
        QVERIFY(fx->exec(QString::fromLatin1(kTable)));
    }
    void cleanup() {
        SetReportServices(nullptr);
        fx.reset();
    }

    // Each listing is a deleted record as "NAME : value" lines ending in \r. column is read back
    // after the restore, and stored is its text as SQLite returns it. For example, "TUTAR : 12,5"
    // with a decimal comma comes back as 12.5.
    void restoreTakesTheListing_data() {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("decimal comma") << "ADI         : a\rTUTAR       : 12,5\r"
                                       << "TUTAR"
                                       << "12.5";
        // A 1 followed by 30 zeros does not fit in 64 bits, so it is stored as a real and reads
        // back as 1.0e+30.
        QTest::newRow("a whole number beyond 64 bits")
            << "ADI : a\rADET        : 1" + QString(30, u'0') + "\r"
            << "ADET"
            << "1.0e+30";
        QTest::newRow("not a number gives 0") << "ADI : a\rADET        : abc\r"
                                              << "ADET"
                                              << "0";
        QTest::newRow("empty value keeps the default") << "ADI : a\rNOTLAR      : \r"
                                                       << "NOTLAR"
                                                       << "varsayilan";
        // This case carries the date 30.12.1899. The expected value keeps that date together with
        // the time.
        QTest::newRow("a time alone") << "ADI : a\rTARIH       : 30.12.1899 14:30:00\r"
                                      << "TARIH"
                                      << "1899-12-30 14:30:00";
        QTest::newRow("a date-time keeps its time") << "ADI : a\rTARIH       : 14.12.2026 09:15:00\r"
                                                    << "TARIH"
                                                    << "2026-12-14 09:15:00";
        QTest::newRow("a date") << "ADI : a\rGUN         : 14.12.2026\r"
                                << "GUN"
                                << "2026-12-14";
        QTest::newRow("a flag") << "ADI : a\rAKTIF       : True\r"
                                << "AKTIF"
                                << "1";
        QTest::newRow("a flag off") << "ADI : a\rAKTIF       : false\r"
                                    << "AKTIF"
                                    << "0";
        // The listed ID 77 is not written, so SQLite assigns the identity; the only row in the
        // empty table gets 1.
        QTest::newRow("no identity written") << "ID          : 77\rADI         : a\r"
                                             << "ID"
                                             << "1";
        // ESKI is not a column of GERIAL, so its line is skipped and the rest still comes back.
        QTest::newRow("a vanished field is skipped") << "ESKI        : x\rADI         : Ali\r"
                                                     << "ADI"
                                                     << "Ali";
        // The NOTLAR value is followed by \r\n and a second "ADI : Veli" line. Only the first ADI
        // line is used.
        QTest::newRow("a repeated name takes its first line")
            << "ADI         : Ali\rNOTLAR      : ilk\r\nADI : Veli\r"
            << "ADI"
            << "Ali";
        QTest::newRow("a quote in a value") << "ADI         : O'Brien\r"
                                            << "ADI"
                                            << "O'Brien";
    }
    // The queued "gizli" answers the system password prompt the restore asks for. A successful
    // restore shows exactly this one information message and leaves exactly one row.
    void restoreTakesTheListing() {
        QFETCH(QString, listing);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        auto f = openOn(addLog("SIL", "GERIAL", listing));
        fx->ui.passwords << "gizli";
        f->btnGeriAl->click();
        QCOMPARE(fx->ui.infos, QStringList{"Silinen kayıt tabloya tekrar eklendi."});
        QCOMPARE(fx->value("SELECT COUNT(*) FROM GERIAL").toInt(), 1);
        QCOMPARE(fx->value(QStringLiteral("SELECT %1 FROM GERIAL").arg(column)).toString(), stored);
    }

    // Build takes the table name, the listing, the field list of GERIAL and the workstation
    // format. LIMIT 0 yields the fields with no rows. Build returns the columns, the values bound
    // in that order and a parameterised statement. Names are matched regardless of case, so "adi :
    // Can" is dropped as well.
    void eachColumnIsNamedOnce() {
        // A memo's own line "ADI : Veli" must not name ADI a second time: SQL Server refuses
        // a column listed twice.
        TDDSet fields;
        fields.setConnection(fx->fsdm->DB);
        fields.setCommandText(QStringLiteral("SELECT * FROM GERIAL LIMIT 0"));
        fields.Open();
        const DeletedRecordRestore::Statement st = DeletedRecordRestore::Build(
            "GERIAL", "ADI         : Ali\rNOTLAR      : ilk\r\nADI : Veli\r\nadi : Can\r", fields,
            Workstation());
        QCOMPARE(st.columns, (QStringList{"ADI", "NOTLAR"}));
        QCOMPARE(st.values, (QVariantList{"Ali", "ilk"}));
        QCOMPARE(st.sql, QStringLiteral(" INSERT INTO [GERIAL]([ADI],[NOTLAR]) VALUES (?,?) "));
    }

    // Deleting through TDDSet writes the SIL audit row itself. Restoring that row must give back
    // the same concatenated text of every column, so decimals, flags, date-times and dates have to
    // survive both directions.
    void deletedRecordComesBackAsItWas() {
        // The listing the dataset itself writes, back through the restore.
        fx->exec("INSERT INTO GERIAL (ID,ADI,TUTAR,ADET,AKTIF,TARIH,GUN,NOTLAR) VALUES "
                 "(5,'Ayşe',1234.75,3,1,'2026-12-14 16:45:10','2026-12-01','not')");
        // A user code is set before the delete; the deletion's LOG row is read next.
        fx->fsdm->DB->eUserCode = QStringLiteral("ADMIN");
        auto rowText = [this] {
            return fx
                ->value("SELECT ADI||'|'||TUTAR||'|'||ADET||'|'||AKTIF||'|'||TARIH||'|'||GUN||'|'||NOTLAR "
                        "FROM GERIAL")
                .toString();
        };
        const QString before = rowText();
        {
            TDDSet ds;
            ds.setConnection(fx->fsdm->DB);
            ds.eTableName = QStringLiteral("GERIAL");
            ds.Open();
            // The dataset goes out of scope before the count, so the table is checked with it
            // closed.
            ds.Delete();
        }
        QCOMPARE(fx->value("SELECT COUNT(*) FROM GERIAL").toInt(), 0);
        auto f = openOn(fx->value("SELECT MAX(LOGID) FROM LOG WHERE ISLEM='SIL'").toInt());
        fx->ui.passwords << "gizli";
        f->btnGeriAl->click();
        QCOMPARE(fx->ui.infos, QStringList{"Silinen kayıt tabloya tekrar eklendi."});
        QCOMPARE(rowText(), before);
    }

    // The listing of a deleted USER row must leave out SIFRESI. After the restore, the user comes
    // back with a non-empty SIFRESI that matches an empty password neither way, so an empty
    // password does not log the restored user in.
    void restoredUserCannotLogInWithoutAPassword() {
        fx->fsdm->DB->eUserCode = QStringLiteral("ADMIN");
        fx->exec("INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI) VALUES ('AHMET','Ahmet','GIZLI',1)");
        {
            TDDSet ds;
            ds.setConnection(fx->fsdm->DB);
            ds.eTableName = QStringLiteral("USER");
            ds.eFilter = QStringLiteral("KODU='AHMET'");
            ds.Open();
            ds.Delete();
        }
        const QString listing = fx->value("SELECT ICERIK1 FROM LOG WHERE ISLEM='SIL'").toString();
        QVERIFY(listing.contains("AHMET"));
        QVERIFY(!listing.contains("SIFRESI"));
        auto f = openOn(fx->value("SELECT MAX(LOGID) FROM LOG WHERE ISLEM='SIL'").toInt());
        fx->ui.passwords << "gizli";
        f->btnGeriAl->click();
        QCOMPARE(fx->ui.infos, QStringList{"Silinen kayıt tabloya tekrar eklendi."});
        QCOMPARE(fx->value("SELECT ADI FROM [USER] WHERE KODU='AHMET'").toString(), QStringLiteral("Ahmet"));
        const UserPasswords::Stored stored = UserPasswords::Read(*fx->fsdm->DB, "AHMET", true);
        QVERIFY(stored.found);
        QVERIFY(!stored.sifresi.isEmpty());
        QVERIFY(!UserPasswords::Matches(stored, QString()));
        QVERIFY(!UserPasswords::VerifierMatches(stored, QString()));
    }

    // A secret deleted while masked: its audit row never held the value (a setting's whole, a
    // connection string's password), so the restore refuses and the table stays without the row.
    void maskedSecretIsNotRestored_data() {
        // table is where the row is deleted, and field is the masked column named in the refusal.
        // rows counts the deleted row, which must be 0 both before and after the restore.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("rows");
        QTest::newRow("password setting") << "CONFIG"
                                          << "VALUESTR"
                                          << "SELECT COUNT(*) FROM CONFIG WHERE KEYNAME='SMTP Password'";
        QTest::newRow("branch's connection string") << "SUBELER"
                                                    << "HOTELCONNSTR"
                                                    << "SELECT COUNT(*) FROM SUBELER WHERE SUBEKODU='ANK'";
    }
    // The CONFIG case deletes through the TFConfig form's ASil action, and the SUBELER case
    // through TDDSet. Either way, the newest SIL row for that table is opened and the restore is
    // refused with the field named.
    void maskedSecretIsNotRestored() {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, rows);
        fx->fsdm->DB->eUserCode = QStringLiteral("ADMIN");
        if (table == "CONFIG") {
            fx->setting("Mail", "SMTP Password", "pw");
            auto config = fx->make<TFConfig>("KEYNAME='SMTP Password'");
            QCOMPARE(config->tDBG->RecordCount(), 1);
            config->action("ASil")->trigger();
        } else {
            fx->exec("INSERT INTO SUBELER (SUBEID,SUBEKODU,HOTELCONNSTR) VALUES (4,'ANK','Data "
                     "Source=a;Password=pw')");
            TDDSet branches;
            branches.setConnection(fx->fsdm->DB);
            branches.eTableName = table;
            branches.eFilter = "SUBEID=4";
            branches.Open();
            branches.Delete();
        }
        QCOMPARE(fx->value(rows).toInt(), 0);
        // Cleared so that any message from the deletion step stays out of the comparison below.
        fx->ui.infos.clear();
        auto f = openOn(
            fx->value(
                  QStringLiteral("SELECT MAX(LOGID) FROM LOG WHERE ISLEM='SIL' AND [TABLE]='%1'").arg(table))
                .toInt());
        fx->ui.passwords << "gizli";
        f->btnGeriAl->click();
        QCOMPARE(
            fx->ui.infos,
            QStringList{"Silinen kaydın gizli değeri LOG'da tutulmaz; kayıt geri alınamaz. Alan : " + field});
        QCOMPARE(fx->value(rows).toInt(), 0);
    }

    // prompts counts the password prompts. It is 0 when the row is no deletion, because that is
    // refused before asking, and 1 otherwise. So the password is asked before the table is looked
    // up: a missing table, a view and a name with ";" all report "Tablo bulunamadı" after one
    // prompt.
    void restoreRefuses_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("passwords");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("prompts");
        QTest::newRow("not a deletion")
            << "YENILE"
            << "GERIAL" << QStringList{"gizli"} << "Sadece Silinen LOG kayıtları için kullanılabilir." << 0;
        QTest::newRow("an unknown table")
            << "SIL"
            << "YOKTABLO" << QStringList{"gizli"} << "Tablo bulunamadı : YOKTABLO" << 1;
        QTest::newRow("a view") << "SIL"
                                << "LOGLISTESI" << QStringList{"gizli"} << "Tablo bulunamadı : LOGLISTESI"
                                << 1;
        QTest::newRow("a name that is no identifier")
            << "SIL"
            << "GERIAL;DELETE" << QStringList{"gizli"} << "Tablo bulunamadı : GERIAL;DELETE" << 1;
        QTest::newRow("a wrong system password")
            << "SIL"
            << "GERIAL" << QStringList{"yanlis"} << "Bu İşlemi Yapmak İçin Yetkiniz Yok !" << 1;
    }
    // After every refusal GERIAL must still have no rows.
    void restoreRefuses() {
        QFETCH(QString, action);
        QFETCH(QString, table);
        QFETCH(QStringList, passwords);
        QFETCH(QString, message);
        QFETCH(int, prompts);
        auto f = openOn(addLog(action, table, "ADI         : Ali\r"));
        fx->ui.passwords = passwords;
        f->btnGeriAl->click();
        QCOMPARE(fx->ui.infos, QStringList{message});
        QCOMPARE(fx->ui.prompts, prompts);
        QCOMPARE(fx->value("SELECT COUNT(*) FROM GERIAL").toInt(), 0);
    }

    // ZORUNLU's ADI is NOT NULL and the listing gives only KOD, so the insert fails. The one
    // message starts with the failure text followed by the database's reason, and the table stays
    // empty.
    void restoreFailureIsReported() {
        fx->exec("CREATE TABLE ZORUNLU (ID INTEGER PRIMARY KEY, ADI NVARCHAR(30) NOT NULL, KOD NVARCHAR(5))");
        auto f = openOn(addLog("SIL", "ZORUNLU", "KOD         : x\r"));
        fx->ui.passwords << "gizli";
        f->btnGeriAl->click();
        QCOMPARE(fx->ui.infos.size(), 1);
        QVERIFY2(fx->ui.infos.first().startsWith("Silinen kayıt tabloya tekrar eklenemedi. Nedeni : "),
                 qPrintable(fx->ui.infos.first()));
        QCOMPARE(fx->value("SELECT COUNT(*) FROM ZORUNLU").toInt(), 0);
    }

    // The add, delete and copy actions are disabled, the grid neither edits nor inserts, and
    // AutoEdit is off. Calling the three handlers directly must leave the dataset browsing and LOG
    // at the two rows added here.
    void logIsReadOnly() {
        addLog("SIL", "GERIAL", "ADI : a\r");
        addLog("EKLE", "GERIAL", "ADI : b\r");
        auto f = fx->make<TFLog>();
        QCOMPARE(f->windowTitle(), QStringLiteral("Log Listesi"));
        QCOMPARE(f->tDBG->RecordCount(), 2);
        for (const char* name : {"AEkle", "ASil", "ACogalt"}) {
            QAction* a = f->action(QLatin1String(name));
            QVERIFY2(!a->isEnabled(), name);
        }
        QVERIFY(!f->DBG->Editing());
        QVERIFY(!f->DBG->Inserting());
        QVERIFY(!f->dsDBG->AutoEdit);
        // Invoked anyway, they do nothing.
        f->AEkleExecute();
        f->ASilExecute();
        f->ACogaltExecute();
        QCOMPARE(f->tDBG->State(), dsBrowse);
        QCOMPARE(fx->value("SELECT COUNT(*) FROM LOG").toInt(), 2);
        QCOMPARE(f->DBG->columnByFieldName("KULLANICI")->Caption(), QStringLiteral("Kullanıcı"));
    }

    // Listing names are padded to one width, so the values line up only in a fixed-pitch font. Six
    // narrow and six wide characters measuring the same shows that.
    void recordPageShowsTheContentFixedPitch() {
        auto f = openOn(addLog("SIL", "GERIAL", "ADI         : Ali\rTUTAR       : 1\r"));
        QVERIFY(f->TSR);
        f->RecordShow();
        QVERIFY(f->DBMICERIK1->isVisible());
        QVERIFY(f->DBMICERIK1->isReadOnly());
        // The names and values line up: every character as wide as any other.
        const QFontMetrics m(f->DBMICERIK1->font());
        QCOMPARE(m.horizontalAdvance(QStringLiteral("iiiiii")),
                 m.horizontalAdvance(QStringLiteral("MMMMMM")));
        QCOMPARE(m.horizontalAdvance(QStringLiteral("......")),
                 m.horizontalAdvance(QStringLiteral("WWWWWW")));
        QCOMPARE(f->DBMICERIK1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(f->DBMICERIK1->toPlainText().contains("ADI         : Ali"));
        QVERIFY(f->btnOnceki && f->btnSonraki);
        // The record page's navigator shows just two tool buttons.
        QCOMPARE(f->findChild<QWidget*>("DBNavigator1")->findChildren<QToolButton*>().size(), 2);
    }

    // Without report services, the menu only informs and asks nothing. With DesignerReports set,
    // the wrong password "xx" sends nothing, while "rp", the setting's value, sends the statement
    // with double quotes turned to single. So SELECT "A" FROM RES becomes SELECT 'A' FROM RES.
    void statementGoesToTheDesignerBehindItsPassword() {
        fx->setting("Sistem", "Rapor Tasarıma Giriş Şifresi", "rp");
        auto f = openOn(addLog("SQL", "RES", "SELECT \"A\" FROM RES"));
        // Not there yet: said so, nothing asked.
        f->mnuSQLRaporTasarimaGonder->trigger();
        QCOMPARE(fx->ui.infos, QStringList{"Rapor tasarımı bu programda henüz yok."});
        QCOMPARE(fx->ui.prompts, 0);
        DesignerReports reports;
        SetReportServices(&reports);
        fx->ui.infos.clear();
        fx->ui.passwords << "xx";
        f->mnuSQLRaporTasarimaGonder->trigger();
        QVERIFY(reports.designed.isEmpty());
        fx->ui.passwords << "rp";
        f->mnuSQLRaporTasarimaGonder->trigger();
        QCOMPARE(reports.designed, QStringList{"SELECT 'A' FROM RES"});

        // Only a statement row goes.
        auto g = openOn(addLog("SIL", "RES", "KNO : 1"));
        g->mnuSQLRaporTasarimaGonder->trigger();
        QCOMPARE(reports.designed.size(), 1);
    }
};

QTEST_MAIN(TestLog)
#include "tst_log.moc"
