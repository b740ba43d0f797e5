// The script interface as menu commands see it, run through RunMenuScript.
#include "FormOpeners.h"
#include "MenusFixture.h"
#include "QtUiServices.h"
#include "ScriptError.h"
#include "ScriptRunWatch.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace menustest;

namespace {
// A script line that records a mark in TDMENU, read back with marks().
QString mark(const QString& text) {
    // Quotes are doubled because the SQL sits inside a script string literal; text goes in as is,
    // so a caller passes "' + expr + '" to splice a script expression, e.g. mark("row") stores the
    // caption row.
    return QStringLiteral("FSDM.DB.Execute('INSERT INTO TDMENU (FORMADI,CAPTION) VALUES (''MARK'',''%1'')');")
        .arg(text);
}
} // namespace

class tst_menuscript : public QObject {
    Q_OBJECT
    std::unique_ptr<MenusFixture> fx;

    // Counts the MARK rows, then reads them one at a time with LIMIT 1 OFFSET i in MENUID order,
    // so three marks give three queries at offsets 0, 1 and 2.
    QStringList marks() const {
        QStringList out;
        testsupport::ExecSqlite(fx->db, QString()); // nothing; keeps the file closed
        const int n = fx->count(QStringLiteral("FORMADI='MARK'"));
        for (int i = 0; i < n; ++i)
            out << fx->scalar(
                QStringLiteral("SELECT CAPTION FROM TDMENU WHERE FORMADI='MARK' ORDER BY MENUID "
                               "LIMIT 1 OFFSET %1")
                    .arg(i));
        return out;
    }
    // Runs a command as a click would; the text of what reached the boundary, empty when none.
    QString run(const QString& script) {
        // Errors a script catches with try/except never get here; only an exception leaving
        // RunMenuScript is turned into its message.
        try {
            fx->fsdm->RunMenuScript(script);
        } catch (const std::exception& e) {
            return ExceptionMessage(e);
        }
        return {};
    }

private slots:
    // Each test function, and each data row, gets a new fixture, so marks and rows from one case
    // are not seen by the next.
    void init() { fx = std::make_unique<MenusFixture>(); }
    void cleanup() {
        // endlessLoopStopped and dialogLoopStopped lower the watch delay through a static call;
        // setting it back to 2000 here keeps their value from carrying into later tests.
        ScriptRunWatch::SetDelay(2000);
        fx.reset();
    }

    // answers lists the Confirm results the fixture hands out in order; marks is the expected mark
    // captions in order; error is a text the boundary message must contain, empty when none may
    // arrive.
    void interface_data() {
        QTest::addColumn<QString>("setupSql");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QString>("error");
        // Reopens the shared query on RES ordered by KNO, so rows come in a fixed order for every
        // row that uses it.
        const QString openQ = QStringLiteral(
            "FSDM.q.Close; FSDM.q.CommandText := 'SELECT KNO, MADI1 AS ADI FROM RES ORDER BY KNO'; "
            "FSDM.q.Open;");
        // Next moves from the first row to the second before the name is read, so the mark holds
        // the second guest, Ayşe Kaya.
        QTest::newRow("field read") << QString()
                                    << openQ + "FSDM.q.Next; " +
                                           mark("' + FSDM.q.FieldByName('ADI').Value + '")
                                    << QList<int>{} << QStringList{"Ayşe Kaya"} << QString();
        // Three rows give marks 5001, 5002 and 5003, then RecordCount adds 3.
        QTest::newRow("loop over q") << QString()
                                     << openQ + "while not FSDM.q.Eof do begin " +
                                            mark("' + IntToStr(FSDM.q.FieldByName('KNO').Value) + '") +
                                            " FSDM.q.Next; end; " +
                                            mark("' + IntToStr(FSDM.q.RecordCount) + '")
                                     << QList<int>{} << QStringList{"5001", "5002", "5003", "3"} << QString();
        QTest::newRow("execute") << QString() << mark("row") << QList<int>{} << QStringList{"row"}
                                 << QString();
        // The assignment to an unknown field raises before "not caught" is marked, and the except
        // branch marks "caught".
        QTest::newRow("unknown field caught")
            << QString()
            << openQ + "try FSDM.q.FieldByName('YOK').Value := 1; " + mark("not caught") + " except " +
                   mark("caught") + " end;"
            << QList<int>{} << QStringList{"caught"} << QString();
        // Without try the error leaves the script, its message names the field YOK, and "went on"
        // is never marked.
        QTest::newRow("unknown field uncaught")
            << QString() << openQ + "FSDM.q.FieldByName('YOK').Value := 1; " + mark("went on") << QList<int>{}
            << QStringList{} << QStringLiteral("YOK");
        // chopped(1) drops the trailing semicolon of the first mark, since a semicolon before else
        // would break the if statement.
        const QString confirm = "if Confirm('Devam?') then " + mark("yes").chopped(1) + " else " + mark("no");
        QTest::newRow("confirm yes") << QString() << confirm << QList<int>{mrOk} << QStringList{"yes"}
                                     << QString();
        QTest::newRow("confirm no") << QString() << confirm << QList<int>{mrNo} << QStringList{"no"}
                                    << QString();
        // mrCancel counts as a refusal, so the else branch marks "no".
        QTest::newRow("confirm closed")
            << QString() << confirm << QList<int>{mrCancel} << QStringList{"no"} << QString();
        // With no report runner set, RaporHazirla raises an error the script can catch; the next
        // rows show that the same error left uncaught names the routine and the file.
        QTest::newRow("report without runner caught")
            << QString() << "try RaporHazirla('GELIR.RPR'); except " + mark("caught") + " end;"
            << QList<int>{} << QStringList{"caught"} << QString();
        QTest::newRow("report without runner shown")
            << QString() << QStringLiteral("RaporHazirla('GELIR.RPR');") << QList<int>{} << QStringList{}
            << QStringLiteral("RaporHazirla: 'GELIR.RPR'");
        QTest::newRow("band report without runner shown")
            << QString() << QStringLiteral("FRYazdir('LISTE.FR3', FSDM.q);") << QList<int>{} << QStringList{}
            << QStringLiteral("FRYazdir: 'LISTE.FR3'");
        // inherited outside a method does nothing, and the run goes on to mark "after".
        QTest::newRow("inherited does nothing") << QString() << "inherited; " + mark("after") << QList<int>{}
                                                << QStringList{"after"} << QString();
        // The connection string holds the password: scripts neither read nor change it.
        QTest::newRow("connection string read")
            << QString()
            << "try " + mark("' + FSDM.DB.ConnectionString + '") + " except " + mark("refused") + " end;"
            << QList<int>{} << QStringList{"refused"} << QString();
        // Writing the connection string fails with an error naming the property; interface checks
        // afterwards that the string is unchanged.
        QTest::newRow("connection string written")
            << QString()
            << QStringLiteral("FSDM.DB.ConnectionString := 'Provider=SQLite;Data Source=/tmp/x.db';")
            << QList<int>{} << QStringList{} << QStringLiteral("ConnectionString");
        // "or True" makes the branch run whatever Connected returns, so reading it works and "on"
        // is marked; the write that follows fails naming Connected.
        QTest::newRow("connected read-only")
            << QString() << "if FSDM.DB.Connected or True then " + mark("on") + " FSDM.DB.Connected := False;"
            << QList<int>{} << QStringList{"on"} << QStringLiteral("Connected");
        // interface later checks that CommandTimeout is still 90 after the refused write.
        QTest::newRow("connection timeout hidden")
            << QString() << QStringLiteral("FSDM.DB.CommandTimeout := 0;") << QList<int>{} << QStringList{}
            << QStringLiteral("CommandTimeout");
    }
    // Each row is checked on five points: the boundary error (or none), the marks in order, the
    // unchanged connection string, CommandTimeout at 90, and every queued Confirm answer having
    // been taken.
    void interface() {
        QFETCH(QString, script);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, marks);
        QFETCH(QString, error);
        fx->ui.confirms = answers;
        // Read before the run so a change made by the script shows up in the comparison below.
        const QString connection = fx->fsdm->DB->ConnectionString();
        const QString got = run(script);
        if (error.isEmpty())
            QCOMPARE(got, QString());
        else
            QVERIFY2(got.contains(error), qPrintable(got));
        QCOMPARE(this->marks(), marks);
        QCOMPARE(fx->fsdm->DB->ConnectionString(), connection);
        QCOMPARE(fx->fsdm->DB->CommandTimeout, 90);
        // Zero left means the script asked Confirm at least as often as answers were queued.
        QCOMPARE(fx->ui.confirms.size(), 0);
    }

    // A command of the kind hotels keep: the guests read from RES into an array of records,
    // their names into a sorted list, nights and an amount worked out, each line marked by a
    // routine inside the routine that reports.
    void libraryRoutinesInACommand() {
        // Three more guests join the three fixture rows; checkin dates of 10, 20 and 29 June give
        // 20, 10 and 1 days to 30 June, and Max lifts the 1 to 2.
        fx->exec(QString::fromUtf8("INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI) VALUES"
                                   " (5004,'104','Şule Ak','R',104,'2024-06-10'),"
                                   " (5005,'105','Çetin Er','R',105,'2024-06-20'),"
                                   " (5006,'106','İpek Su','R',106,'2024-06-29');"));
        // Rates alternate by index, so the amount is 60·1250.5 + 46·990 + 28·1250.5 + 20·990 +
        // 10·1250.5 + 2·990 = 189869, printed as 189.869,00; names come out in Turkish
        // alphabetical order, and StringReplace strips the quotes CommaText puts around names that
        // contain spaces.
        const QString script = QString::fromUtf8(
            "type TGuest = record No: Integer; Name: string; Nights: Integer; end;\n"
            "const Rates: array[0..1] of Double = (1250.5, 990);\n"
            "var names, q; guests: array of TGuest; i: Integer; amount: Double;\n"
            "procedure Report;\n"
            "  procedure Mark(const s: string);\n"
            "  begin\n"
            "    FSDM.DB.Execute('INSERT INTO TDMENU (FORMADI,CAPTION) VALUES (''MARK'',' + QuotedStr(s) + "
            "')');\n"
            "  end;\n"
            "begin\n"
            "  for i := Low(guests) to High(guests) do\n"
            "    Mark(Format('%d %s %d', [guests[i].No, AnsiUpperCase(guests[i].Name), guests[i].Nights]));\n"
            "  Mark(StringReplace(names.CommaText, '\"', '', [rfReplaceAll]));\n"
            "  Mark(FormatFloat('#,##0.00', amount));\n"
            "end;\n"
            "begin\n"
            "  q := FSDM.q as TDDSet;\n"
            "  q.Close; q.CommandText := 'SELECT KNO, MADI1, CITARIHI FROM RES ORDER BY KNO'; q.Open;\n"
            "  names := TStringList.Create;\n"
            "  names.Sorted := True;\n"
            "  amount := 0;\n"
            "  while not q.Eof do begin\n"
            "    SetLength(guests, Length(guests) + 1);\n"
            "    i := High(guests);\n"
            "    guests[i].No := q.FieldByName('KNO').Value;\n"
            "    guests[i].Name := q.FieldByName('MADI1').Value;\n"
            "    guests[i].Nights := Max(2, DaysBetween(q.FieldByName('CITARIHI').Value, EncodeDate(2024, 6, "
            "30)));\n"
            "    amount := amount + guests[i].Nights * Rates[i mod 2];\n"
            "    names.Add(guests[i].Name);\n"
            "    q.Next;\n"
            "  end;\n"
            "  Report;\n"
            "  names.Free;\n"
            "end.");
        QCOMPARE(run(script), QString());
        QCOMPARE(marks(),
                 (QStringList{QString::fromUtf8("5001 ALİ VELİ 60"), QString::fromUtf8("5002 AYŞE KAYA 46"),
                              QString::fromUtf8("5003 CAN DEMİR 28"), QString::fromUtf8("5004 ŞULE AK 20"),
                              QString::fromUtf8("5005 ÇETİN ER 10"), QString::fromUtf8("5006 İPEK SU 2"),
                              QString::fromUtf8("Ali Veli,Ayşe Kaya,Can Demir,Çetin Er,İpek Su,Şule Ak"),
                              QStringLiteral("189.869,00")}));
    }

    // Edit, a field assignment and Post must reach the RES table, which the test reads directly
    // rather than through the script.
    void fieldWrittenIsStored() {
        const QString got =
            run(QStringLiteral("FSDM.q.Close; FSDM.q.CommandText := 'SELECT * FROM RES WHERE KNO=5002'; "
                               "FSDM.q.Open; FSDM.q.Edit; "
                               "FSDM.q.FieldByName('MADI1').Value := 'Zeynep Ak'; FSDM.q.Post;"));
        QCOMPARE(got, QString());
        QCOMPARE(fx->scalar(QStringLiteral("SELECT MADI1 FROM RES WHERE KNO=5002")),
                 QStringLiteral("Zeynep Ak"));
    }

    // The fake runner records each call, so the expected entries show that RaporHazirla and
    // FRYazdir reach it and that FRYazdir passes on the dataset it was given, q2.
    void reportsThroughTheRunner() {
        FakeReports reports;
        SetScriptReportRunner(&reports);
        QCOMPARE(run(QStringLiteral("RaporHazirla('GELIR.RPR'); FRYazdir('LISTE.FR3', FSDM.q2);")),
                 QString());
        QCOMPARE(reports.runs, (QStringList{"rpr:GELIR.RPR|1.0", "fr3:LISTE.FR3|q2"}));
    }

    // TFMenuProbe::made counts probe forms built; it stays at 2 after the FYok call, so a missing
    // class builds nothing.
    void formRoutine() {
        fx->exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CLASSNAME) VALUES ('FMenuProbe',NULL);"
                                "INSERT INTO FORMLAR (FORMADI,CLASSNAME) VALUES ('FYok','TFYok');"));
        int page = -1;
        QString shown;
        fx->ui.onForm = [&](QDialog* d) {
            shown = d->objectName();
            // OpenPage is where the probe keeps the mode passed as FCSR's second argument, checked
            // as 0 and then 2 below.
            if (auto* p = dynamic_cast<TFMenuProbe*>(d)) page = p->OpenPage;
            return int(mrCancel);
        };
        // NULL CLASSNAME: "T" and the form name, modally, in the mode given.
        QCOMPARE(run(QStringLiteral("FCSR('FMenuProbe', 0);")), QString());
        QCOMPARE(TFMenuProbe::made, 1);
        QCOMPARE(shown, QStringLiteral("FMenuProbe"));
        QCOMPARE(page, 0);
        QCOMPARE(run(QStringLiteral("FCSR('FMenuProbe', 2);")), QString());
        QCOMPARE(page, 2);
        // A class the program does not have: named, nothing opened.
        const QString err = run(QStringLiteral("FCSR('FYok', 0);"));
        QVERIFY2(err.contains(QLatin1String("TFYok")), qPrintable(err));
        QCOMPARE(TFMenuProbe::made, 2);
        // Caught like any other run-time error.
        QCOMPARE(run("try FCSR('FYok', 0); except " + mark("caught") + " end;"), QString());
        QCOMPARE(marks(), QStringList{"caught"});
    }

    // A row naming TFStdDev with a table opens a generic form on RES that is still open after the
    // command returns, so the test finds it by name and deletes it.
    void formRoutineGenericAndMissing() {
        fx->exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CLASSNAME,ETABLENAME,CAPTION) VALUES "
                                "('FResGen','TFStdDev','RES','Gen');"));
        QCOMPARE(run(QStringLiteral("FCSR('FResGen', 0);")), QString());
        QWidget* open = FindOpenForm(QStringLiteral("FResGen"));
        QVERIFY(open);
        QVERIFY(qobject_cast<TFStdDev*>(open));
        QCOMPARE(TFMenuProbe::made, 0);
        delete open;
        // No row: the generic opener asks for the form to be defined.
        run(QStringLiteral("FCSR('FHicYok', 0);"));
        QVERIFY2(fx->shownMessages().join('\n').contains(QLatin1String("FHicYok")),
                 qPrintable(fx->shownMessages().join('\n')));
        QVERIFY(!FindOpenForm(QStringLiteral("FHicYok")));
    }

    // The shared module's components keep their names, so every later command still finds
    // FSDM.q and reaches the dataset it names, not another one renamed to it.
    void hostNamesReadOnly_data() {
        // Each row tries to rename a host component by another route: directly, by taking q's
        // name, through objectName, inside with, on the data module itself, and inside try.
        QTest::addColumn<QString>("rename");
        QTest::newRow("query renamed") << QStringLiteral("FSDM.q.Name := 'zz';");
        QTest::newRow("user dataset takes q's name") << QStringLiteral("FSDM.tUser.Name := 'q';");
        QTest::newRow("through objectName") << QStringLiteral("FSDM.q.objectName := 'zz';");
        QTest::newRow("in a with block") << QStringLiteral("with FSDM.q do Name := 'zz';");
        QTest::newRow("data module") << QStringLiteral("FSDM.Name := 'zz';");
        QTest::newRow("caught by the script") << QStringLiteral("try FSDM.tUser.Name := 'q'; except end;");
    }
    void hostNamesReadOnly() {
        QFETCH(QString, rename);
        TFSDM* m = fx->fsdm.get();
        const QString error = run(rename);
        // The try row swallows the error inside the script, so only the other rows must report "is
        // read-only to scripts".
        if (!rename.startsWith(QLatin1String("try")))
            QVERIFY2(error.contains(QLatin1String("is read-only to scripts")), qPrintable(error));
        QCOMPARE(m->objectName(), QStringLiteral("FSDM"));
        QCOMPARE(m->q->objectName(), QStringLiteral("q"));
        QCOMPARE(m->tUser->objectName(), QStringLiteral("tUser"));
        const QString userSql = m->tUser->CommandText();
        // After the rename attempt, a new command must still reach the real q: three RES rows give
        // the mark "3", and tUser's unchanged CommandText shows the query did not land on tUser.
        QCOMPARE(
            run(QStringLiteral("FSDM.q.Close; FSDM.q.CommandText := 'SELECT KNO FROM RES'; FSDM.q.Open; ") +
                mark("' + IntToStr(FSDM.q.RecordCount) + '")),
            QString());
        QCOMPARE(marks(), QStringList{"3"});
        QCOMPARE(m->tUser->CommandText(), userSql);
        // What the script made is its own to name.
        QCOMPARE(run("var l: TStringList; begin l := TStringList.Create; l.Name := 'mine'; " +
                     mark("' + l.Name + '") + " l.Free; end."),
                 QString());
        QCOMPARE(marks(), (QStringList{"3", "mine"}));
    }

    void commandsShareNothing() {
        // Both runs mark "1": n starts anew in each command instead of counting up to 2 across
        // them.
        const QString script = "var n: Integer; begin n := n + 1; " + mark("' + IntToStr(n) + '") + " end.";
        QCOMPARE(run(script), QString());
        QCOMPARE(run(script), QString());
        QCOMPARE(marks(), (QStringList{"1", "1"}));
        // A routine of one command is unknown to the next.
        QCOMPARE(run(QStringLiteral("procedure P; begin end; begin P; end.")), QString());
        // P is declared only in the previous command, so calling it here must give an error.
        QVERIFY(!run(QStringLiteral("P;")).isEmpty());
    }

    void endlessLoopStopped() {
        // A lower delay makes the stop box appear soon after the endless loop starts; the poll
        // clicks its btnDurdur button once.
        ScriptRunWatch::SetDelay(50);
        bool pressed = false;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            if (QMessageBox* box = ScriptRunWatch::ActiveBox())
                if (auto* stop = box->findChild<QPushButton*>(QStringLiteral("btnDurdur"));
                    stop && !pressed) {
                    pressed = true;
                    stop->click();
                }
        });
        poll.start();
        // Stopping is not reported as an error at the boundary, and the loop never reaches the
        // "after" mark.
        QCOMPARE(run("while True do begin end; " + mark("after")), QString());
        QVERIFY(pressed);
        QCOMPARE(marks(), QStringList{});
        // QTRY_VERIFY keeps checking until the stop box is gone or the wait runs out.
        QTRY_VERIFY(!ScriptRunWatch::ActiveBox());
    }

    // A loop that shows a dialog each time (a forgotten q.Next): with the program's real dialogs
    // the clerk presses OK on each one until the stop box can be reached, then presses "Durdur".
    void dialogLoopStopped_data() {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("ShowMessage") << "ShowMessage(FSDM.q.FieldByName('ADI').Value)";
        QTest::newRow("MessageDlg")
            << "MessageDlg(FSDM.q.FieldByName('ADI').Value, mtConfirmation, [mbYes, mbNo], 0)";
        QTest::newRow("InputBox") << "InputBox('Misafir', 'Adı:', FSDM.q.FieldByName('ADI').Value)";
    }
    // Real dialogs are used so that the script's own modal dialogs stack over the stop box; the
    // loop never calls Next, so one dialog opens for the first row on every pass.
    void dialogLoopStopped() {
        QFETCH(QString, dialog);
        QtUiServices real;
        // SetUi(nullptr) after the run takes the real services out again.
        SetUi(&real);
        ScriptRunWatch::SetDelay(100);
        int answered = 0, answeredAtStop = -1;
        bool gaveUp = false;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, [&] {
            QMessageBox* stopBox = ScriptRunWatch::ActiveBox();
            QWidget* modal = QApplication::activeModalWidget();
            // The stop box is clicked once, at the first poll where it is visible and the active
            // modal widget is the box itself or one of its parents, or at once after giving up;
            // answeredAtStop records how many dialogs were accepted by then.
            if (stopBox && stopBox->isVisible() && answeredAtStop < 0) {
                // Qt lets a window take input when no modal window is up but it and its own.
                bool reachable = false;
                for (QWidget* w = stopBox; w; w = w->parentWidget())
                    reachable = reachable || w == modal;
                if (reachable || gaveUp) {
                    answeredAtStop = answered;
                    QTest::mouseClick(stopBox->findChild<QPushButton*>(QStringLiteral("btnDurdur")),
                                      Qt::LeftButton);
                    return;
                }
            }
            // Otherwise any other visible modal dialog is accepted, in the way the clerk presses
            // OK; the stop box itself is never accepted here.
            if (auto* d = qobject_cast<QDialog*>(modal); d && d != stopBox && d->isVisible()) {
                // Past this many the box is out of reach: stop the run from outside.
                if (++answered > 100) gaveUp = true;
                d->accept();
            }
        });
        poll.start();
        const QString error = run(
            "FSDM.q.Close; FSDM.q.CommandText := 'SELECT MADI1 AS ADI FROM RES ORDER BY KNO'; FSDM.q.Open; "
            "while not FSDM.q.Eof do " +
            dialog + "; " + mark("after"));
        poll.stop();
        SetUi(nullptr);
        QCOMPARE(error, QString());
        // Getting past 100 dialogs means the box was never reachable on its own, and the test
        // fails here even though the run was stopped.
        QVERIFY2(!gaveUp, "the stop box could not be reached above the script's dialogs");
        QVERIFY(answeredAtStop >= 0);
        // No dialog of the run opened after the stop; the script ended there.
        QCOMPARE(answered, answeredAtStop);
        QCOMPARE(marks(), QStringList{});
        QTRY_VERIFY(!ScriptRunWatch::ActiveBox());
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(tst_menuscript)
#include "tst_menuscript.moc"
