/*
 * Drives the TL/YTL converter form on a throwaway SQLite data module and checks the text each edit
 * shows after a conversion. init builds a fresh LiraFixture for every test row and cleanup
 * destroys it, so globals, the config cache, the scripted UI and the recorded statements are reset
 * between rows. GUI tests get their form from shownForm, which waits until the window is exposed
 * and active, so the first focus has reached ETL before any key or click arrives. In the data rows
 * the focused edit, not the edit that holds text, chooses which way the conversion runs.
 */
#include "AppHome.h"
#include "FormOpeners.h"
#include "FormRegistry.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TFSDM.h"
#include "TFYTLCevir.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <limits>

// A shared data module on an SQLite file that holds a DOVIZISL with rows of its own (one of
// them the "XXX" row another workstation's converter would have left).
struct LiraFixture {
    // The temporary program folder; data.db lives inside it, and it is declared first so it is
    // destroyed after everything else.
    QTemporaryDir home;
    QString file;
    ScriptedUiServices ui;
    std::unique_ptr<TFSDM> fsdm;
    // Every statement the data module's connection was about to run, appended by WillExecute;
    // touchesNoTable scans it for the table name.
    QStringList statements;
    LiraFixture() {
        // Clears what an earlier test left behind before AppHome is pointed at the new folder.
        ResetGlobals();
        DestroyConfigCache();
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        IsSqlServer = false;
        file = home.path() + "/data.db";
        // Creates the tables and the two DOVIZISL rows before any connection opens, so table() has
        // a baseline the converter must leave as it was.
        testsupport::ExecSqlite(
            file,
            QStringLiteral(
                "CREATE TABLE CONFIG (CONFIGID INTEGER PRIMARY KEY, PROGNAME VARCHAR(50),"
                " SECTIONSTR VARCHAR(200), KEYNAME VARCHAR(200), VALUESTR VARCHAR(200));"
                "CREATE TABLE DOVIZISL (DOVIZISLID INTEGER PRIMARY KEY, TARIH DATETIME, KODU NVARCHAR(5),"
                " KUR1 FLOAT, KUR2 FLOAT, KUR3 FLOAT, KUR4 FLOAT);"
                "INSERT INTO DOVIZISL (TARIH, KODU, KUR1, KUR2) VALUES ('2026-12-16', 'USD', 34.5, 34.7);"
                "INSERT INTO DOVIZISL (TARIH, KODU, KUR1, KUR2) VALUES ('1999-01-01', 'XXX', 5, 0);"));
        // The scripted UI is installed before TFSDM is built, so any message shown from then on is
        // recorded in ui.
        SetUi(&ui);
        fsdm = std::make_unique<TFSDM>();
        fsdm->DB->BeforeConnect = nullptr;
        fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + file);
        // Captures this; the fixture lives behind a unique_ptr, so its address stays the same
        // while the hook is installed.
        fsdm->DB->WillExecute = [this](TMorvaneDB&, const QString& sql) { statements << sql; };
    }
    ~LiraFixture() {
        // The data module goes first, while the config cache and the UI it may still use are in
        // place; the rest is undone in the reverse order of the constructor.
        fsdm.reset();
        DestroyConfigCache();
        SetUi(nullptr);
        ResetGlobals();
    }
    QString table() const {
        // Reads the file directly rather than through fsdm: every row as id:code:rate1:rate2,
        // joined by ';'. Comparing the text before and after shows any change to DOVIZISL.
        return testsupport::SqliteValue(
                   file, "SELECT GROUP_CONCAT(DOVIZISLID || ':' || KODU || ':' || KUR1 || ':' || "
                         "KUR2, ';') FROM DOVIZISL")
            .toString();
    }
};

class TestLira : public QObject {
    Q_OBJECT
    std::unique_ptr<LiraFixture> fx;

    std::unique_ptr<TFYTLCevir> shownForm() {
        auto form = std::make_unique<TFYTLCevir>();
        form->create();
        form->show();
        // A null form makes the caller's QVERIFY(form) fail at once instead of running checks on a
        // window that never appeared.
        if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
        form->activateWindow();
        // The first focus is given on activation; a slow machine may not have got there yet.
        if (!QTest::qWaitForWindowActive(form.get())) return nullptr;
        return form;
    }

private slots:
    void init() { fx = std::make_unique<LiraFixture>(); }
    void cleanup() { fx.reset(); }

    void conversions_data() {
        QTest::addColumn<QString>("tl");
        QTest::addColumn<QString>("ytl");
        QTest::addColumn<bool>("fromTl");
        QTest::addColumn<QString>("tlShown");
        QTest::addColumn<QString>("ytlShown");
        // 9999 TL is 0.009999 YTL, which rounds to two decimals as 0.01 and is shown as ",01" with
        // no leading zero; the TL text gets its thousands dots.
        QTest::newRow("9,999 TL") << "9999"
                                  << "" << true << "9.999"
                                  << ",01";
        // 0.004999 rounds down to zero, and a zero YTL is shown as an empty edit.
        QTest::newRow("4,999 TL") << "4999"
                                  << "" << true << "4.999"
                                  << "";
        QTest::newRow("10,000 TL") << "10000"
                                   << "" << true << "10.000"
                                   << ",01";
        // Typed thousands dots are accepted: 1.234.567 TL is 1.234567 YTL, shown as 1,23.
        QTest::newRow("1,234,567 TL") << "1.234.567"
                                      << "" << true << "1.234.567"
                                      << "1,23";
        // An exact half rounds up: 1.235 YTL becomes 1,24.
        QTest::newRow("1,235,000 TL") << "1235000"
                                      << "" << true << "1.235.000"
                                      << "1,24";
        QTest::newRow("2,147,483,648 TL") << "2147483648"
                                          << "" << true << "2.147.483.648"
                                          << "2.147,48";
        // The largest int64 still converts: 9223372036854.775807 YTL rounds to
        // 9.223.372.036.854,78.
        QTest::newRow("int64 top TL") << "9223372036854775807"
                                      << "" << true << "9.223.372.036.854.775.807"
                                      << "9.223.372.036.854,78";
        // YTL to TL multiplies by 1,000,000: 2,5 gives 2.500.000, and the YTL text stays as typed.
        QTest::newRow("2.5 YTL") << ""
                                 << "2,5" << false << "2.500.000"
                                 << "2,5";
        // 2147,483648 YTL gives 2,147,483,648 TL, past 32 bits, and the YTL text is shown again
        // rounded to 2.147,48.
        QTest::newRow("YTL past 2^31 TL") << ""
                                          << "2147,483648" << false << "2.147.483.648"
                                          << "2.147,48";
        // With EYTL focused and empty, the typed TL is ignored and both edits end up empty.
        QTest::newRow("YTL wins when only TL was typed") << "9999"
                                                         << "" << false << ""
                                                         << "";
    }
    void conversions() {
        QFETCH(QString, tl);
        QFETCH(QString, ytl);
        QFETCH(bool, fromTl);
        QFETCH(QString, tlShown);
        QFETCH(QString, ytlShown);
        auto form = shownForm();
        QVERIFY(form);
        form->ETL->setText(tl);
        form->EYTL->setText(ytl);
        (fromTl ? form->ETL : form->EYTL)->setFocus();
        // Calls the handler directly; the click path is covered by beyondInt64GetsAMessage and
        // enterAndButtonWithEachEditFocused.
        form->BtncevirClick();
        QCOMPARE(form->ETL->text(), tlShown);
        QCOMPARE(form->EYTL->text(), ytlShown);
    }

    void beyondInt64GetsAMessage_data() {
        QTest::addColumn<bool>("fromTl");
        QTest::addColumn<QString>("text");
        // One past the int64 range: 9223372036854775808 is 2^63, and the YTL row times 1,000,000
        // is the same amount.
        QTest::newRow("TL") << true << "9223372036854775808";
        QTest::newRow("YTL") << false << "9223372036854,775808";
    }
    void beyondInt64GetsAMessage() {
        QFETCH(bool, fromTl);
        QFETCH(QString, text);
        auto form = shownForm();
        QVERIFY(form);
        QLineEdit* edit = fromTl ? form->ETL : form->EYTL;
        edit->setText(text);
        edit->setFocus();
        form->Btncevir->click();
        // Exactly one message, and the typed text is left untouched for the user to correct.
        QCOMPARE(fx->ui.texts(), QStringList{"Tutar dönüştürülemeyecek kadar büyük."});
        QCOMPARE(edit->text(), text);
    }

    void enterAndButtonWithEachEditFocused_data() {
        QTest::addColumn<bool>("enter");
        QTest::addColumn<bool>("fromTl");
        QTest::newRow("Enter in ETL") << true << true;
        QTest::newRow("Enter in EYTL") << true << false;
        QTest::newRow("button, ETL focused") << false << true;
        QTest::newRow("button, EYTL focused") << false << false;
    }
    void enterAndButtonWithEachEditFocused() {
        QFETCH(bool, enter);
        QFETCH(bool, fromTl);
        auto form = shownForm();
        QVERIFY(form);
        // The form gives the first focus to ETL on its own.
        QCOMPARE(form->focusWidget(), form->ETL);
        form->ETL->setText(QStringLiteral("1235000"));
        form->EYTL->setText(QStringLiteral("3"));
        QLineEdit* edit = fromTl ? form->ETL : form->EYTL;
        edit->setFocus();
        if (enter)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            QTest::mouseClick(form->Btncevir, Qt::LeftButton);
        // Neither Enter nor the button moves the focus or closes the form.
        QCOMPARE(form->focusWidget(), edit);
        QVERIFY(form->isVisible());
        // From ETL, 1235000 gives 1,24 YTL; from EYTL, 3 gives 3.000.000 TL. Either way the other
        // edit's typed text is overwritten.
        QCOMPARE(form->ETL->text(), fromTl ? QStringLiteral("1.235.000") : QStringLiteral("3.000.000"));
        QCOMPARE(form->EYTL->text(), fromTl ? QStringLiteral("1,24") : QStringLiteral("3"));
        // After a conversion the whole text of the focused edit is selected, so the next amount
        // can be typed straight over it.
        QCOMPARE(edit->selectedText(), edit->text());
    }

    // The title is not cut: the window holds it in a bold title-bar font with room left for
    // the icon, three buttons and the padding of a title bar, each about 24 pixels.
    void windowHoldsItsTitle() {
        auto form = shownForm();
        QVERIFY(form);
        QFont bold = QApplication::font();
        bold.setBold(true);
        // Five slots of 24 pixels, 120 in all, added to the bold width of the title.
        QVERIFY2(form->width() >= QFontMetrics(bold).horizontalAdvance(form->windowTitle()) + 5 * 24,
                 qPrintable(QString::number(form->width())));
    }

    void closeButtonCloses() {
        auto form = shownForm();
        QVERIFY(form);
        QCOMPARE(form->BitBtn1->text(), QStringLiteral("&Kapat"));
        form->BitBtn1->click();
        // The Kapat button's click leaves ModalResult at 2.
        QCOMPARE(form->ModalResult(), 2);
    }

    // Opens the converter the way the program does, through the form registry and ShowFormModal,
    // with the scripted UI running the hook inside the modal call.
    void touchesNoTable() {
        const QString before = fx->table();
        RegisterFormClass<TFYTLCevir>();
        int modal = -1;
        fx->ui.onModal([&](QDialog* d) {
            auto* form = qobject_cast<TFYTLCevir*>(d);
            // Any other dialog is answered with 2 and nothing else is done.
            if (!form) return 2;
            form->ETL->setText(QStringLiteral("1234567"));
            form->ETL->setFocus();
            form->BtncevirClick();
            // Set only after the converter has run, so the check below proves the hook saw this
            // form.
            modal = 1;
            return 2;
        });
        QPointer<QWidget> w;
        ShowFormModal(FindFormClass(QStringLiteral("TFYTLCevir")), w);
        QCOMPARE(modal, 1);
        QCOMPARE(fx->table(), before);
        // The statement check also catches reads, which the table comparison above cannot see.
        for (const QString& sql : fx->statements)
            QVERIFY2(!sql.contains(QLatin1String("DOVIZISL"), Qt::CaseInsensitive), qPrintable(sql));
        // The class is unregistered so it does not stay in the registry for later tests.
        UnregisterFormClass(QStringLiteral("TFYTLCevir"));
    }

    void integerSteps() {
        // TlToYtl returns hundredths of YTL: -1,235,000 TL gives -123, so a negative half (-123.5)
        // goes toward zero, while 1,235,000 gives 1,24 in the conversions rows.
        QCOMPARE(TFYTLCevir::TlToYtl(-1235000), qint64(-123));
        // The int64 minimum converts without overflow, and its fraction is dropped toward zero as
        // well.
        QCOMPARE(TFYTLCevir::TlToYtl(std::numeric_limits<qint64>::min()), qint64(-922337203685477));
        // With no decimals, 1,5 rounds to 2.
        QCOMPARE(TFYTLCevir::ParseAmount(QStringLiteral("1,5"), 0), std::optional<qint64>(2));
        bool invalid = false;
        // A lone comma is no number: no value is returned and invalid is set.
        QVERIFY(!TFYTLCevir::ParseAmount(QStringLiteral(","), 2, &invalid));
        QVERIFY(invalid);
    }
};

QTEST_MAIN(TestLira)
#include "tst_lira.moc"
