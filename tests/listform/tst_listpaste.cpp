// Pasting rows of tab-separated text from the clipboard into the reservations list: by
// header names or by the visible columns, behind the paste password and the add right.
#include "ListFormFixture.h"

#include "Settings.h"
#include "StdGridView.h"
#include "TField.h"

#include <QAction>
#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>

using namespace listformtest;

// Each test builds its own fixture and form, puts the text on the system clipboard, scripts the
// password answer and the header question through fx.ui, triggers the paste and then reads RES
// back from the database file.
class tst_ListPaste : public QObject {
    Q_OBJECT

    static QStringList names(const ListFormFixture& fx) {
        // Reads RES through its own connection to the fixture's database file, not through the
        // form's dataset, so only what was written to the file counts. Each row becomes
        // "KNO|MADI1|ODANO", for example "6001|Deniz Ak|201", and an empty room gives a trailing
        // bar, as in "6007|Jale|". Only keys above 6000 are read, the range every pasted row in
        // these tests uses.
        QStringList out;
        DbResult r;
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + fx.db);
        r = db.Query(QStringLiteral("SELECT KNO, MADI1, ODANO FROM RES WHERE KNO > 6000 ORDER BY KNO"));
        for (qsizetype i = 0; i < r.rowCount(); ++i)
            out << r.value(i, 0).toString() + "|" + r.value(i, 1).toString() + "|" + r.value(i, 2).toString();
        return out;
    }

    // The list shows KNO, MADI1 and ODANO in that order.
    static std::unique_ptr<TFRes> form(ListFormFixture& fx) {
        auto f = fx.make([](TFRes* r) {
            r->SDTP1->setProperty("Tag", 0);
            // When a paste goes by columns, the n-th value of a line lands in the n-th visible
            // column, so this order decides the field: "6001\tDeniz Ak\t201" fills KNO, MADI1 and
            // ODANO.
            r->tDBG->eColumns = QStringLiteral("KNO, MADI1, ODANO");
        });
        return f;
    }

private slots:
    // Each row gives the clipboard text, whether the header question is answered yes, and the RES
    // rows expected afterwards in key order.
    void paste_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("headers");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("by columns, CR LF, final break adds no line")
            << "6001\tDeniz Ak\t201\r\n6002\tEce Tan\t202\r\n"
            << false << QStringList{"6001|Deniz Ak|201", "6002|Ece Tan|202"};
        QTest::newRow("by header names in another order, LF")
            << "ODANO\tKNO\tMADI1\n301\t6003\tFırat Er\n302\t6004\tGül Su" << true
            << QStringList{"6003|Fırat Er|301", "6004|Gül Su|302"};
        QTest::newRow("CR only") << "6005\tHale\t1\r6006\tİpek\t2" << false
                                 << QStringList{"6005|Hale|1", "6006|İpek|2"};
        QTest::newRow("fewer values than columns: the rest empty")
            << "6007\tJale" << false << QStringList{"6007|Jale|"};
        QTest::newRow("value cut to 100") << "6008\t" + QString(130, u'K') + "\t9" << false
                                          << QStringList{"6008|" + QString(100, u'K') + "|9"};
        // A cut piece must not shorten the rest of the line.
        QTest::newRow("long value keeps the values after it")
            << "6016\t" + QString(1200, u'M') + "\t12" << false
            << QStringList{"6016|" + QString(100, u'M') + "|12"};
        // Headers are answered yes and no data line follows the header line, so RES gains no row
        // above 6000.
        QTest::newRow("column names on one line append nothing") << "KNO\tMADI1" << true << QStringList{};
        // As a spreadsheet copies a block: an empty line in it, quoted cells holding a TAB, a
        // line break or quotes.
        QTest::newRow("an empty line is skipped, the next row kept")
            << "6017\tKaan\t3\r\n\r\n6018\tLeyla\t4\r\n"
            << false << QStringList{"6017|Kaan|3", "6018|Leyla|4"};
        QTest::newRow("a line of empty cells is skipped")
            << "6019\tMine\t5\n\t\t\n6020\tNil\t6" << false << QStringList{"6019|Mine|5", "6020|Nil|6"};
        QTest::newRow("a quoted cell with a line break stays one row")
            << "6021\t\"Oya\nKara\"\t7\r\n6022\tPelin\t8" << false
            << QStringList{"6021|Oya\nKara|7", "6022|Pelin|8"};
        QTest::newRow("a quoted cell with a TAB and quotes")
            << "6023\t\"Rıza \"\"Usta\"\"\tBey\"\t9" << false << QStringList{"6023|Rıza \"Usta\"\tBey|9"};
        QTest::newRow("headers, then quoted cells with CR LF inside")
            << "KNO\tMADI1\tODANO\r\n6024\t\"Sena\r\nTok\"\t10\r\n"
            << true << QStringList{"6024|Sena\r\nTok|10"};
        // Three real values followed by 60 extra pieces make 63 pieces on one line. The pieces
        // past 50 are dropped, and the three columns take the first three values, so the extras
        // add nothing and raise no error.
        QStringList many{"6009", "Lale", "5"};
        for (int i = 0; i < 60; ++i)
            many << QStringLiteral("x");
        QTest::newRow("pieces past 50 are dropped")
            << many.join(u'\t') << false << QStringList{"6009|Lale|5"};
    }
    void paste() {
        QFETCH(QString, clipboard);
        QFETCH(bool, headers);
        QFETCH(QStringList, rows);
        ListFormFixture fx;
        auto f = form(fx);
        // The by-columns rows expect exactly three visible columns; with any other count the
        // values would shift to other fields.
        QCOMPARE(f->DBG->visibleColumns().size(), 3);
        QGuiApplication::clipboard()->setText(clipboard);
        // 691 is the answer to the password prompt. passwordFromTheSettings shows it is accepted
        // only while the settings hold no password of their own.
        fx.ui.answerInput(QStringLiteral("691"));
        // The only confirm answers the header question: mrOk reads the first line as field names,
        // mrCancel reads it as data.
        fx.ui.confirms = {headers ? int(mrOk) : int(mrCancel)};
        f->mnuListeyiClipboardYapistir->trigger();
        QCOMPARE(names(fx), rows);
        // The password was asked masked, with the translated prompt under the program's name.
        QCOMPARE(fx.ui.calls().first().kind, QStringLiteral("inputQuery"));
        QCOMPARE(fx.ui.calls().first().caption, QStringLiteral("Zelto"));
        QCOMPARE(fx.ui.calls().first().text, QStringLiteral("excelden bilgi aktarma şifresi"));
        // The header question is the first message the paste shows, after the password prompt.
        QCOMPARE(fx.ui.infos.value(0), QStringLiteral("İlk satırda kolon başlıkları var mı?"));
        // The paste ends in browse state, so no inserted row is left pending on the dataset.
        QCOMPARE(f->tDBG->State(), dsBrowse);
    }

    // An empty stored value writes nothing, so the default password applies. A stored password
    // replaces the default, which is then refused.
    void passwordFromTheSettings_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");
        QTest::newRow("default accepted") << QString() << "691" << 1;
        QTest::newRow("default refused") << QString() << "692" << 0;
        QTest::newRow("own password") << "gizli"
                                      << "gizli" << 1;
        QTest::newRow("old default no longer") << "gizli"
                                               << "691" << 0;
    }
    void passwordFromTheSettings() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, rows);
        ListFormFixture fx;
        if (!stored.isEmpty()) WriteConfig("Sistem", "Excelden Bilgi Aktarma Şifresi", stored);
        auto f = form(fx);
        QGuiApplication::clipboard()->setText(QStringLiteral("6010\tMert\t7"));
        fx.ui.answerInput(typed);
        // The one line is data, so the header question is answered no.
        fx.ui.confirms = {int(mrCancel)};
        f->mnuListeyiClipboardYapistir->trigger();
        QCOMPARE(names(fx).size(), rows);
        // A wrong password ends the action without a message.
        if (!rows) QVERIFY(fx.ui.infos.isEmpty());
    }

    // Each row removes one condition: either the add right, or inserts on the list's dataset (only
    // modifications are allowed).
    void needsTheAddRight_data() {
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("insert");
        QTest::newRow("no add right") << false << true;
        QTest::newRow("no inserts on the list") << true << false;
    }
    void needsTheAddRight() {
        QFETCH(bool, right);
        QFETCH(bool, insert);
        ListFormFixture fx;
        auto f = form(fx);
        f->GrantedRights[TFStdDev::RightAdd] = right;
        if (!insert) f->tDBG->eAllowedUpdateKinds = TDataSet::ukModify;
        f->updateActions();
        QVERIFY(!f->mnuListeyiClipboardYapistir->isEnabled());
        QVERIFY(!f->action("AEkle")->isEnabled());
        QGuiApplication::clipboard()->setText(QStringLiteral("6011\tNur\t8"));
        fx.ui.answerInput(QStringLiteral("691"));
        // The handler is called directly, past the disabled menu item, so the handler must itself
        // check and stop before it prompts for the password.
        f->mnuListeyiClipboardYapistirClick();
        QVERIFY(names(fx).isEmpty());
        QVERIFY(fx.ui.calls().isEmpty()); // not even the password is asked
    }

    // "beş" is no number for KNO, so the second line fails. The first row stays in RES, and the
    // third line is never stored.
    void failingLineStopsAndKeepsEarlierOnes() {
        ListFormFixture fx;
        auto f = form(fx);
        QGuiApplication::clipboard()->setText(
            QStringLiteral("6012\tOya\t1\r\nbeş\tPelin\t2\r\n6014\tRana\t3"));
        fx.ui.answerInput(QStringLiteral("691"));
        fx.ui.confirms = {int(mrCancel)};
        RunGuarded([&] { f->mnuListeyiClipboardYapistirClick(); });
        QCOMPARE(names(fx), (QStringList{"6012|Oya|1"}));
        // The failed line leaves the dataset in insert state; cancelling it keeps that row out of
        // the file when the fixture closes.
        QCOMPARE(f->tDBG->State(), dsInsert);
        f->tDBG->Cancel();
    }

    // YOKALAN is not a field of the list. With headers accepted, the paste throws before any row
    // reaches RES.
    void unknownHeaderStops() {
        ListFormFixture fx;
        auto f = form(fx);
        QGuiApplication::clipboard()->setText(QStringLiteral("KNO\tYOKALAN\n6015\tx"));
        fx.ui.answerInput(QStringLiteral("691"));
        fx.ui.confirms = {int(mrOk)};
        QVERIFY_THROWS_EXCEPTION(std::exception, f->mnuListeyiClipboardYapistirClick());
        f->tDBG->Cancel();
        QVERIFY(names(fx).isEmpty());
    }
};

QTEST_MAIN(tst_ListPaste)
#include "tst_listpaste.moc"
