// Password prompts, the check-list picker, the status line, the creation script runner and
// the date and money helpers.
#include "AppFolders.h"
#include "ProgramDate.h"
#include "RuntimeServices.h"
#include "SchemaFixture.h"
#include "StatusText.h"
#include "TDDSet.h"
#include "TFConfirmMsgForm.h"
#include "TFLCSecim.h"
#include "TFSifreGir.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// What the user does in the password entry: "ok:<text>", "enter:<text>" or "cancel".
ScriptedUiServices::ModalHandler typePassword(const QString& action, QString* caption = nullptr,
                                              QString* heading = nullptr) {
    // The window title and label text are read before typing, and the result returned is whatever
    // the dialog ended with after the scripted button or key.
    return [=](QDialog* d) {
        if (caption) *caption = d->windowTitle();
        if (heading) *heading = d->findChild<QLabel*>("Panel2")->text();
        auto* edit = d->findChild<QLineEdit*>("ESifre");
        // section(':', 1) takes the text after the first colon, so "ok:" types an empty password
        // and "cancel" leaves the entry empty.
        edit->setText(action.section(':', 1));
        if (action.startsWith("ok:"))
            QTest::mouseClick(d->findChild<QPushButton*>("BtnPost"), Qt::LeftButton);
        if (action.startsWith("enter:")) QTest::keyClick(edit, Qt::Key_Return);
        if (action == "cancel") QTest::keyClick(edit, Qt::Key_Escape);
        return d->result();
    };
}

// The exact message that refused() expects in the confirmation form.
const QString kRefusal = QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !");

// Counts the runModal calls the scripted UI recorded for dialogs of this object name; each match
// adds the bool as 0 or 1.
int modalRuns(const ScriptedUiServices& ui, const QString& objectName) {
    int n = 0;
    for (const auto& c : ui.calls())
        n += c.kind == "runModal" && c.text == objectName;
    return n;
}

// The refusal is an information dialog of its own.
bool refused(const ScriptedUiServices& ui) {
    // FConfirmMsgForm is checked for null before its MessageText is read. The refusal counts only
    // when exactly one such dialog ran.
    return modalRuns(ui, "FConfirmMsgForm") == 1 && FConfirmMsgForm &&
           FConfirmMsgForm->MessageText == kRefusal;
}

} // namespace

class TestRuntimeServices : public QObject {
    Q_OBJECT

    void store(SchemaFixture& f, const QString& key, const QString& value) {
        // Written straight into the file, so the row must be stored before start() for the data
        // module to see it.
        f.exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL','Sistem'," +
               QuoteSql(key) + "," + QuoteSql(value) + ")");
    }

private slots:
    // Each row holds the stored password, the scripted user action, the expected grant, and
    // whether the prompt is shown at all.
    void passwordCheck_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("asked");
        QTest::newRow("no stored password asks nothing") << ""
                                                         << "" << true << false;
        QTest::newRow("right password") << "k1"
                                        << "ok:k1" << true << true;
        QTest::newRow("right password with Enter") << "k1"
                                                   << "enter:k1" << true << true;
        // K1 against a stored k1 is refused, so the comparison is case-sensitive.
        QTest::newRow("wrong password") << "k1"
                                        << "ok:K1" << false << true;
        QTest::newRow("cancelled") << "k1"
                                   << "cancel" << false << true;
    }
    void passwordCheck() {
        QFETCH(QString, stored);
        QFETCH(QString, action);
        QFETCH(bool, granted);
        QFETCH(bool, asked);
        SchemaFixture f;
        f.copyBuiltTemplate();
        if (!stored.isEmpty()) store(f, "Rapor Tasarıma Giriş Şifresi", stored);
        f.start();
        QString caption, heading;
        f.ui.onModal(typePassword(action, &caption, &heading));
        QCOMPARE(PasswordCheck("Rapor Tasarıma Giriş Şifresi"), granted);
        // With no stored password, PasswordCheck grants access without running FSifreGir.
        QCOMPARE(modalRuns(f.ui, "FSifreGir"), asked ? 1 : 0);
        if (asked) {
            // The caption is the key followed by "Giriniz", and the heading label repeats the same
            // text.
            QCOMPARE(caption, QString("Rapor Tasarıma Giriş Şifresi Giriniz"));
            QCOMPARE(heading, caption);
        }
        // Every denial, cancel included, shows the refusal dialog exactly once, and a grant shows
        // none.
        QCOMPARE(refused(f.ui), !granted);
    }

    void systemPasswordCheck_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("granted");
        // With no system password stored, only an empty entry confirmed with OK is granted.
        // Cancelling or typing anything is refused.
        QTest::newRow("none stored, empty entry") << ""
                                                  << "ok:" << true;
        QTest::newRow("none stored, cancelled") << ""
                                                << "cancel" << false;
        QTest::newRow("none stored, something typed") << ""
                                                      << "ok:x" << false;
        QTest::newRow("right") << "s3cr"
                               << "ok:s3cr" << true;
        QTest::newRow("case differs") << "s3cr"
                                      << "ok:S3CR" << false;
    }
    void systemPasswordCheck() {
        QFETCH(QString, stored);
        QFETCH(QString, action);
        QFETCH(bool, granted);
        SchemaFixture f;
        f.copyBuiltTemplate();
        if (!stored.isEmpty()) store(f, "Sistem Şifresi", stored);
        f.start();
        QString caption;
        f.ui.onModal(typePassword(action, &caption));
        // The caption here is fixed English text, unlike PasswordCheck, whose caption comes from
        // its key.
        QCOMPARE(SystemPasswordCheck(), granted);
        QCOMPARE(caption, QString("Please Enter System Password"));
        QCOMPARE(refused(f.ui), !granted);
        // The dialog's outcome stays readable by the caller.
        QCOMPARE(PasswordDialogOk, action.startsWith("ok:"));
    }

    void passwordDialogClosedOtherwiseIsRefused() {
        SchemaFixture f;
        f.copyBuiltTemplate();
        store(f, "Sistem Şifresi", "");
        f.start();
        PasswordDialogOk = true; // an earlier run's answer
        f.ui.answer(mrOk);       // the dialog ends without its buttons
        // The modal ends with mrOk without the buttons being used. The refusal shows that neither
        // the stale PasswordDialogOk nor that modal result alone grants access.
        QVERIFY(!SystemPasswordCheck());
    }

    void pickFromList_data() {
        // current and result are comma-wrapped code lists. toggle lists the row indexes whose
        // ticks are flipped. confirm picks the button that is clicked. ticked has one 0/1 digit
        // per row as the dialog first shows it.
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("toggle"); // rows whose tick the user flips
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("ticked"); // ticks as shown
        QTest::addColumn<QString>("result");
        // Codes are the text before the first blank: A, AB and C. ",A," ticks only row 0, so AB is
        // not matched by containing A.
        QTest::newRow("A ticked, AB not") << ",A,"
                                          << "" << true << "100"
                                          << ",A,";
        // Flipping row 2 ticks C, and the result lists the ticked codes in list order.
        QTest::newRow("tick one more") << ",A,"
                                       << "2" << true << "100"
                                       << ",A,C,";
        // Clearing the only tick gives an empty string rather than ",,".
        QTest::newRow("nothing ticked gives empty") << ",A,"
                                                    << "0" << true << "100"
                                                    << "";
        // A cancel returns current unchanged even though ticks were flipped.
        QTest::newRow("cancel keeps current") << ",A,"
                                              << "1,2" << false << "100"
                                              << ",A,";
        // Row 3's text "C" has no blank, so its code is the whole text. The result follows list
        // order, not the order of current.
        QTest::newRow("code is the whole text without a blank") << ",C,AB,"
                                                                << "" << true << "011"
                                                                << ",AB,C,";
    }
    void pickFromList() {
        QFETCH(QString, current);
        QFETCH(QString, toggle);
        QFETCH(bool, confirm);
        QFETCH(QString, ticked);
        QFETCH(QString, result);
        SchemaFixture f;
        f.copyBuiltTemplate();
        f.exec("CREATE TABLE LST (N INTEGER, T TEXT)");
        f.exec("INSERT INTO LST VALUES (1,'A Alfa'),(2,'AB Abc'),(3,'C')");
        f.start();
        QString shown;
        f.ui.onModal([&](QDialog* d) {
            auto* chooser = qobject_cast<TFLCSecim*>(d);
            for (int i = 0; i < chooser->CLB->count(); ++i)
                shown += chooser->isChecked(i) ? '1' : '0';
            for (const QString& r : toggle.split(',', Qt::SkipEmptyParts)) {
                QListWidgetItem* item = chooser->CLB->item(r.toInt());
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            }
            // In these rows SB1 confirms the picks and BtnPost cancels them.
            QTest::mouseClick(confirm ? chooser->SB1 : chooser->BtnPost, Qt::LeftButton);
            return chooser->result();
        });
        QCOMPARE(PickFromList("SELECT T FROM LST ORDER BY N", current), result);
        QCOMPARE(shown, ticked);
    }

    void pickListTickAll() {
        TFLCSecim chooser;
        chooser.create();
        chooser.addItem("A", false);
        chooser.addItem("B", true);
        chooser.CBTumu->setChecked(true);
        // CBTumuClick applies the box's state to every row, overriding each row's earlier tick
        // either way.
        chooser.CBTumuClick();
        QVERIFY(chooser.isChecked(0) && chooser.isChecked(1));
        chooser.CBTumu->setChecked(false);
        chooser.CBTumuClick();
        QVERIFY(!chooser.isChecked(0) && !chooser.isChecked(1));
    }

    void pickBranchesOffersOnlyTheUsersBranches() {
        SchemaFixture f;
        f.copyBuiltTemplate();
        f.exec("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'IST','Istanbul'),(2,'ANK','Ankara'),"
               "(3,'IZM','Izmir')");
        f.start();
        // Set after start() so the started module does not overwrite it; ANK is left out of the
        // user's branches.
        UserBranches = ",IST,IZM,";
        QStringList items;
        f.ui.onModal([&](QDialog* d) {
            auto* chooser = qobject_cast<TFLCSecim*>(d);
            for (int i = 0; i < chooser->CLB->count(); ++i)
                items << chooser->CLB->item(i)->text();
            // Cancelling is enough here, because only the offered items are checked. Each item
            // reads as code, a blank, then name.
            return int(mrCancel);
        });
        PickBranches(QString());
        // Sorted, so the order in which branches are offered does not matter.
        items.sort();
        QCOMPARE(items, QStringList({"IST Istanbul", "IZM Izmir"}));
    }

    void statusTextBlanksPanelZeroInForeignLanguage_data() {
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("shown");
        // Only panel 0 is blanked, and only when ForeignLanguage is set. Both the sink and
        // LastStatusText see the blank.
        QTest::newRow("Turkish, panel 0") << false << 0 << "Mesaj";
        QTest::newRow("foreign, panel 0") << true << 0 << "";
        QTest::newRow("foreign, panel 1") << true << 1 << "Mesaj";
    }
    void statusTextBlanksPanelZeroInForeignLanguage() {
        QFETCH(bool, foreign);
        QFETCH(int, panel);
        QFETCH(QString, shown);
        ForeignLanguage = foreign;
        QStringList seen;
        SetStatusSink([&](const QString& t, int) { seen << t; });
        StatusText("Mesaj", panel);
        // The globals are restored before the comparisons, because a failing QCOMPARE returns
        // early and would otherwise leave ForeignLanguage set for later tests.
        SetStatusSink(nullptr);
        ForeignLanguage = false;
        QCOMPARE(LastStatusText(panel), shown);
        QCOMPARE(seen, QStringList{shown});
    }

    void scriptMacros_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("out");
        // OTELADI is replaced by the database name, and DATADIR by the folder passed as the third
        // argument.
        QTest::newRow("database name") << "USE [OTELADI]"
                                       << "GRAND"
                                       << "USE [GRAND]";
        QTest::newRow("both macros") << "FILENAME = N'DATADIR/OTELADI_Data.MDF'"
                                     << "GRAND"
                                     << "FILENAME = N'/srv/DBSQL/GRAND_Data.MDF'";
        QTest::newRow("every occurrence") << "OTELADI OTELADI"
                                          << "X"
                                          << "X X";
        // The inserted name is not scanned again, so a name containing OTELADI is inserted only
        // once.
        QTest::newRow("name holding the macro is inserted once") << "[OTELADI]"
                                                                 << "XOTELADIX"
                                                                 << "[XOTELADIX]";
        // Text inserted for OTELADI is not expanded as the DATADIR macro either.
        QTest::newRow("name holding the other macro") << "OTELADI"
                                                      << "DATADIR"
                                                      << "DATADIR";
    }
    void scriptMacros() {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QFETCH(QString, out);
        QCOMPARE(ReplaceScriptMacros(line, name, "/srv/DBSQL"), out);
    }

    void creationScriptBatches() {
        // Real batches on an SQLite file: GO ends a batch, a last batch without GO is not run,
        // errors of the first 20 lines are also shown.
        SchemaFixture f;
        QString script = f.path("script.sql");
        // OTELADI in the table names becomes H1, giving H1_A, H1_B and H1_C.
        QStringList lines{"CREATE TABLE OTELADI_A (X INTEGER)", "GO", "CREATE TABLE BROKEN (", "GO"};
        // Padding pushes the failing INSERT to the 25th line, past the first 20 lines whose errors
        // also raise a message box.
        while (lines.size() < 24)
            lines << "";
        // H1_B's batch ends with GO and runs, but H1_C has no closing GO and is never run.
        lines << "INSERT INTO NOWHERE VALUES (1)"
              << "GO"
              << "CREATE TABLE OTELADI_B (X INTEGER)"
              << "GO"
              << "CREATE TABLE OTELADI_C (X INTEGER)";
        WriteTextLines(script, lines);
        QString file = f.path("s.db");
        QString err;
        QVERIFY(CreateFileDatabase(file, &err));
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + file);
        QStringList status;
        SetStatusSink([&](const QString& t, int p) {
            if (p == 0) status << t;
        });
        RunCreationScript(script, "H1", db);
        SetStatusSink(nullptr);
        QStringList tables;
        // The count comes from one query, and each name is read by index from a fresh ordered
        // query.
        for (qsizetype i = 0,
                       n = db.Query("SELECT name FROM sqlite_master WHERE name LIKE 'H1_%'").rowCount();
             i < n; ++i)
            tables << db.Query("SELECT name FROM sqlite_master WHERE name LIKE 'H1_%' ORDER BY name")
                          .value(i, 0)
                          .toString();
        QCOMPARE(tables, QStringList({"H1_A", "H1_B"}));
        QCOMPARE(status.size(), 2);
        // The status text puts the command and message on separate parts joined by a carriage
        // return.
        QVERIFY(status[0].startsWith("Error. Command : CREATE TABLE BROKEN (\r Message : "));
        QVERIFY(status[1].contains("NOWHERE"));
        // Only the early failure reaches a message box.
        QStringList shown;
        for (const auto& c : f.ui.calls())
            if (c.kind == "showMessage") shown << c.text;
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].contains("BROKEN"));
    }

    void databaseNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        // Only ASCII letters, digits and underscore are accepted. A blank, a bracket, a path, a
        // non-ASCII letter or an empty name is refused.
        QTest::newRow("letters and digits") << "GRAND2026" << true;
        QTest::newRow("underscore") << "GRAND_OTEL" << true;
        QTest::newRow("blank") << "GRAND OTEL" << false;
        QTest::newRow("bracket") << "X]; DROP DATABASE Y; --" << false;
        QTest::newRow("path") << "../etc" << false;
        QTest::newRow("non-ASCII letter") << "ÇINAR" << false;
        QTest::newRow("empty") << "" << false;
    }
    void databaseNames() {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(IsValidDatabaseName(name), valid);
    }

    void jetDatabaseRefusesUnsafeAndExistingNames() {
        SchemaFixture f;
        f.copyBuiltTemplate();
        f.start();
        f.ui.answerInput("../x");
        CreateJetDatabase();
        // "../x" taken relative to DB would land in the program folder itself, which is where this
        // check looks.
        QVERIFY(!QFileInfo::exists(f.path("x.MDB")));
        // An empty file is enough to count as an existing database.
        QFile(f.path("DB/EXIST.MDB")).open(QIODevice::WriteOnly);
        f.ui.answerInput("EXIST");
        QVERIFY_THROWS_EXCEPTION(EUserError, CreateJetDatabase());
        f.ui.answerInput("YENI");
        // The queued answers are taken in order: the first confirms the creation, the second
        // declines making it the default.
        f.ui.answer(mrOk);     // create
        f.ui.answer(mrCancel); // not the default
        CreateJetDatabase();
        QVERIFY(QFileInfo(f.path("DB/YENI.MDB")).size() > 0);
    }

    void dateBoundaries_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("firstOfMonth");
        QTest::addColumn<QDate>("lastOfMonth");
        QTest::addColumn<QDate>("firstOfYear");
        QTest::addColumn<QDate>("lastOfYear");
        // 2024 is a leap year, so February ends on the 29th. 2100 is divisible by 100 but not by
        // 400, so its February ends on the 28th.
        QTest::newRow("leap February") << QDate(2024, 2, 10) << QDate(2024, 2, 1) << QDate(2024, 2, 29)
                                       << QDate(2024, 1, 1) << QDate(2024, 12, 31);
        QTest::newRow("common February") << QDate(2025, 2, 10) << QDate(2025, 2, 1) << QDate(2025, 2, 28)
                                         << QDate(2025, 1, 1) << QDate(2025, 12, 31);
        QTest::newRow("century not leap") << QDate(2100, 2, 28) << QDate(2100, 2, 1) << QDate(2100, 2, 28)
                                          << QDate(2100, 1, 1) << QDate(2100, 12, 31);
        QTest::newRow("December") << QDate(2026, 12, 31) << QDate(2026, 12, 1) << QDate(2026, 12, 31)
                                  << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    }
    void dateBoundaries() {
        QFETCH(QDate, date);
        QFETCH(QDate, firstOfMonth);
        QFETCH(QDate, lastOfMonth);
        QFETCH(QDate, firstOfYear);
        QFETCH(QDate, lastOfYear);
        QCOMPARE(FirstDayOfMonth(date), firstOfMonth);
        QCOMPARE(LastDayOfMonth(date), lastOfMonth);
        QCOMPARE(FirstDayOfYear(date), firstOfYear);
        QCOMPARE(LastDayOfYear(date), lastOfYear);
    }

    void debitCreditAndSums() {
        SchemaFixture f;
        f.copyBuiltTemplate();
        f.exec("CREATE TABLE HAR (N INTEGER, BORC FLOAT, ALACAK FLOAT)");
        // BORC sums to 60+40+0=100 and ALACAK to 10+20+0=30, giving a balance of 70. The amounts
        // are shown with a decimal comma, two places and TL.
        f.exec("INSERT INTO HAR VALUES (1,60,10),(2,40,20),(3,0,0)");
        f.start();
        TDataSet ds;
        ds.setConnection(f.fsdm->DB);
        ds.setCommandText("SELECT N,BORC,ALACAK FROM HAR ORDER BY N");
        QCOMPARE(DebitCreditText(ds, "BORC", "ALACAK"),
                 QString("Borç :100,00 TL  Alacak :30,00 TL  Bakiye :70,00 TL"));
        // A closed dataset is opened to read it, then left closed.
        QVERIFY(!ds.Active()); // closed as it was
        ds.Open();
        ds.Next();
        // With two fields SumField gives the first sum minus the second, 100-30=70. With one field
        // it gives that field's sum.
        QCOMPARE(SumField(ds, "BORC", "ALACAK"), 70.0);
        QCOMPARE(SumField(ds, "BORC"), 100.0);
        QVERIFY(ds.Active());
        // After the sums the cursor is back on the record it stood on before, N=2, and the dataset
        // is still open.
        QCOMPARE(ds.FieldByName("N")->AsInteger(), 2); // back on its record
    }

    void namesOfTheCurrentDatabase_data() {
        QTest::addColumn<QString>("cs");
        QTest::addColumn<QString>("nameOf");
        QTest::addColumn<QString>("display");
        // An empty connection string gives no name and a fixed display text. A Jet string gives
        // the file name for the name and the full path for display. A server string gives the
        // Initial Catalog for the name and the Data Source host for display.
        QTest::newRow("none") << ""
                              << ""
                              << "No Database Selected";
        QTest::newRow("file")
            << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/h/DB/HOTEL.MDB;Persist Security Info=False"
            << "HOTEL.MDB"
            << "/h/DB/HOTEL.MDB";
        QTest::newRow("server") << "Provider=SQLOLEDB;User ID=sa;Initial Catalog=GRAND;Data Source=127.0.0.1"
                                << "GRAND"
                                << "127.0.0.1";
    }
    void namesOfTheCurrentDatabase() {
        QFETCH(QString, cs);
        QFETCH(QString, nameOf);
        QFETCH(QString, display);
        SchemaFixture f;
        // No start() or DataModuleCreate runs, so both names come from the connection string
        // alone.
        f.fsdm = std::make_unique<TFSDM>();
        f.fsdm->DB->BeforeConnect = nullptr;
        f.fsdm->DB->setConnectionString(cs);
        QCOMPARE(DatabaseNameOf(f.fsdm->DB), nameOf);
        QCOMPARE(DatabaseDisplayName(), display);
    }

    void hostNameAndAddress() {
        QString host, address, error;
        // Needs a resolvable host, and the address is expected in dotted IPv4 form with three
        // dots.
        QVERIFY(HostNameAndIp(host, address, error));
        QVERIFY(!host.isEmpty());
        QCOMPARE(address.count('.'), 3);
    }
};

QTEST_MAIN(TestRuntimeServices)
#include "tst_runtime_services.moc"
