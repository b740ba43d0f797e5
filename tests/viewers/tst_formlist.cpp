// The form definitions on FORMLAR and FORMDETAY of a database made from the template: a new
// row's defaults, the list form's design-open action, the script fields locked behind the
// system password, and the designed controls below the record page.
#include "HelpFixture.h"

#include "FormOpeners.h"
#include "Settings.h"
#include "StdGridView.h"
#include "TDBMemo.h"
#include "TFFormList.h"
#include "TField.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace viewerstest;

// The reservations as a list form whose definition the form list edits.
class TFRezListe : public TFStdDev {
    Q_OBJECT
public:
    // The object name FRes is the name the form list looks up under FORMADI.
    TFRezListe() {
        setObjectName(QStringLiteral("FRes"));
        setWindowTitle(QStringLiteral("Rezervasyonlar"));
    }

protected:
    // Binds the grid to RES, ordered by KNO.
    void buildComponents() override {
        TFStdDev::buildComponents();
        tDBG->eTableName = QStringLiteral("RES");
        tDBG->eOrder = QStringLiteral("KNO");
    }
};

// Opens the form list on the template database with a fresh HelpFixture per test. Dialogs are
// answered through the fixture's UI: the password entry gets `password`, and the form list runs
// the test's checks.
class TestFormList : public QObject {
    Q_OBJECT
    std::unique_ptr<HelpFixture> fx;
    // What the system password dialog is answered with.
    QString password;

    // Runs then while the form list is up; the password dialog takes `password`.
    void whileUp(const std::function<void(TFFormList*)>& then, bool* ran) {
        // Handles each dialog by its type. The password entry posts the text and returns its
        // result. The form list sets *ran and runs then. Everything else, and the form list once
        // then returns, is cancelled.
        fx->ui.onForm = [this, then, ran](QDialog* d) {
            if (auto* entry = qobject_cast<TFSifreGir*>(d)) {
                entry->ESifre->setText(password);
                entry->BtnPostClick();
                return entry->ModalResult();
            }
            if (auto* list = qobject_cast<TFFormList*>(d)) {
                *ran = true;
                then(list);
            }
            return int(mrCancel);
        };
    }
    // Opens TFFormList filtered on FORMADI and fails if it never came up; the name is pasted
    // between quotes, so it must hold no single quote.
    void openOn(const QString& formName, const std::function<void(TFFormList*)>& then) {
        bool ran = false;
        whileUp(then, &ran);
        OpenFormByClassName(QStringLiteral("TFFormList"), 1, "FORMADI='" + formName + "'", true);
        QVERIFY(ran);
    }
    // FRes made and shown as the openers make it: its creation writes its FORMLAR row.
    std::unique_ptr<TFRezListe> makeListForm() {
        auto f = std::make_unique<TFRezListe>();
        f->create();
        f->show();
        // An unexposed window is only warned about, so the checks still run.
        if (!QTest::qWaitForWindowExposed(f.get())) qWarning("form not exposed");
        return f;
    }
    static QString text(TDataSet* ds, const char* field) {
        return ds->FieldByName(QLatin1String(field))->AsString();
    }

private slots:
    // Each test starts with a new fixture and an empty answer for the password dialog.
    void init() {
        fx = std::make_unique<HelpFixture>();
        password.clear();
    }
    void cleanup() { fx.reset(); }

    // Pairs StdRecordCount text with the MAXKAYIT a new row must get: blanks around a number are
    // ignored, and empty or non-numeric text gives 1000.
    void newRowDefaults_data() {
        QTest::addColumn<QString>("recordCount");
        QTest::addColumn<int>("maxRecords");
        QTest::newRow("a count") << "250" << 250;
        QTest::newRow("with blanks") << " 300 " << 300;
        QTest::newRow("empty") << "" << 1000;
        QTest::newRow("no number") << "hepsi" << 1000;
    }
    void newRowDefaults() {
        QFETCH(QString, recordCount);
        QFETCH(int, maxRecords);
        StdRecordCount = recordCount;
        // No FORMLAR row is named FYok, so the list opens in insert state with the defaults
        // checked here.
        openOn(QStringLiteral("FYok"), [&](TFFormList* f) {
            QCOMPARE(f->windowTitle(), QString("Form Listesi"));
            TDataSet* ds = f->tDBG;
            QCOMPARE(ds->State(), dsInsert);
            QCOMPARE(text(ds, "CLASSNAME"), QString("TFStdDev"));
            QCOMPARE(ds->FieldByName("MAXKAYIT")->Value(), QVariant(qlonglong(maxRecords)));
            QCOMPARE(ds->FieldByName("TASARIMAKTIF")->AsInteger(), 1);
            ds->FieldByName("FORMADI")->setAsString(QStringLiteral("FYok"));
            ds->Post();
        });
        // The only message box is the notice that a new record will be opened.
        QCOMPARE(fx->boxes(), QStringList{"Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"});
        // MAXKAYIT must be stored as an integer, not text; with " 300 " the row reads
        // integer:300:TFStdDev:1.
        QCOMPARE(fx->scalar("SELECT typeof(MAXKAYIT) || ':' || MAXKAYIT || ':' || CLASSNAME || ':' ||"
                            " TASARIMAKTIF FROM FORMLAR WHERE FORMADI='FYok'"),
                 QString("integer:%1:TFStdDev:1").arg(maxRecords));
    }

    // FRes's design-open action brings up the form list on the one row that making FRes wrote.
    void listFormOpensItsOwnDefinition() {
        auto form = makeListForm();
        bool ran = false;
        whileUp(
            [&](TFFormList* f) {
                QCOMPARE(f->PC->currentWidget(), f->TSR.data());
                QCOMPARE(f->tDBG->RecordCount(), 1);
                QCOMPARE(text(f->tDBG, "FORMADI"), QString("FRes"));
                QCOMPARE(f->findChild<QLineEdit*>("DBEFORMADI")->text(), QString("FRes"));
                QCOMPARE(f->findChild<QLabel*>("LFORMADI")->text(), QString("Formun Adı"));
            },
            &ran);
        form->AFormTasAcExecute();
        QVERIFY(ran);
        // A wrong system password opens nothing.
        WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), QStringLiteral("gizli"));
        ran = false;
        password = QStringLiteral("yanlış");
        form->AFormTasAcExecute();
        QVERIFY(!ran);
    }

    void scriptFieldsLockedUntilTheSystemPassword() {
        auto form = makeListForm();
        fx->exec(QStringLiteral("UPDATE FORMLAR SET FSCRIPT='begin end.', SCRIPTEVENTS='DBG.OnClick=Tikla' "
                                "WHERE FORMADI='FRes'"));
        WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), QStringLiteral("gizli"));
        password = QStringLiteral("gizli"); // for the list's own opening
        bool ran = false;
        whileUp(
            [&](TFFormList* f) {
                TDataSet* ds = f->tDBG;
                QCOMPARE(ds->State(), dsEdit);
                QCOMPARE(f->PCKodlar->tabText(0), QString("Kodlar"));
                QCOMPARE(f->PCKodlar->tabText(1), QString("Metodlar"));
                // Typing into each locked memo and tabbing away must leave both fields unchanged.
                for (TDBMemo* memo : {f->DBMFSCRIPT, f->DBMSCRIPTEVENTS}) {
                    QVERIFY(memo->isReadOnly());
                    f->PCKodlar->setCurrentWidget(memo->parentWidget());
                    memo->setFocus();
                    QTest::keyClicks(memo, QStringLiteral("x"));
                    QTest::keyClick(memo, Qt::Key_Tab);
                }
                QCOMPARE(text(ds, "FSCRIPT"), QString("begin end."));
                QCOMPARE(text(ds, "SCRIPTEVENTS"), QString("DBG.OnClick=Tikla"));
                QVERIFY(ds->FieldByName("FSCRIPT")->ReadOnly);
                // The other texts are not locked.
                QVERIFY(!f->DBMRDBDDIZAYN->isReadOnly());

                // A wrong answer to the unlock button leaves the scripts locked.
                password = QStringLiteral("yanlış");
                QTest::mouseClick(f->BtnKodKilidi, Qt::LeftButton);
                QVERIFY(!f->ScriptsUnlocked());
                QVERIFY(f->DBMFSCRIPT->isReadOnly());

                password = QStringLiteral("gizli");
                QTest::mouseClick(f->BtnKodKilidi, Qt::LeftButton);
                QVERIFY(f->ScriptsUnlocked());
                // After unlocking, a semicolon is typed at the end of each memo, giving the values
                // the final SELECT expects: "begin end.;" and "DBG.OnClick=Tikla;".
                for (TDBMemo* memo : {f->DBMFSCRIPT, f->DBMSCRIPTEVENTS}) {
                    QVERIFY(!memo->isReadOnly());
                    f->PCKodlar->setCurrentWidget(memo->parentWidget());
                    memo->setFocus();
                    memo->moveCursor(QTextCursor::End);
                    QTest::keyClicks(memo, QStringLiteral(";"));
                    QTest::keyClick(memo, Qt::Key_Tab);
                }
                ds->Post();
            },
            &ran);
        OpenFormByClassName(QStringLiteral("TFFormList"), 1, QStringLiteral("FORMADI='FRes'"), true);
        QVERIFY(ran);
        QCOMPARE(fx->scalar("SELECT FSCRIPT || '|' || SCRIPTEVENTS FROM FORMLAR WHERE FORMADI='FRes'"),
                 QString("begin end.;|DBG.OnClick=Tikla;"));
    }

    // The list's SQL, table, columns and class and the designed controls run or bind for
    // everyone: typed into, they stay as they were until "Kodları Düzenle" is passed.
    void listSqlAndControlsLockedUntilTheSystemPassword() {
        auto form = makeListForm();
        fx->exec(QStringLiteral(
            "UPDATE FORMLAR SET TABSQL='SELECT 1', EFILTER='KNO>0', ETABLENAME='RES', ECOLUMNS='KNO',"
            " CLASSNAME='TFStdDev' WHERE FORMADI='FRes';"
            "INSERT INTO FORMDETAY (FORMDETAYID,FORMADI,OBJEADI,CLASSNAME,UST,SOL) VALUES"
            " (1,'FRes','eKno','TcxDBTextEdit',10,120)"));
        WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), QStringLiteral("gizli"));
        password = QStringLiteral("gizli"); // for the list's own opening
        // The five FORMLAR fields that must not change until unlocked; after unlocking, each gets
        // one x typed at its end.
        const char* const locked[] = {"TABSQL", "EFILTER", "ETABLENAME", "ECOLUMNS", "CLASSNAME"};
        bool ran = false;
        whileUp(
            [&](TFFormList* f) {
                f->activateWindow();
                if (!QTest::qWaitForWindowActive(f)) qWarning("form list not active");
                TDataSet* ds = f->tDBG;
                // Finds the field's DBE editor, types x at its end and tabs away so that the edit
                // reaches the field.
                auto typeInto = [&](const char* field) {
                    auto* e = f->findChild<QLineEdit*>(QStringLiteral("DBE") + QLatin1String(field));
                    QVERIFY(e);
                    e->setFocus();
                    e->end(false);
                    QTest::keyClicks(e, QStringLiteral("x"));
                    QTest::keyClick(e, Qt::Key_Tab);
                };
                // The designed controls: no cell takes a key.
                QTest::mouseClick(f->PFormDetay, Qt::LeftButton);
                QVERIFY(!f->RDBD->Editing());
                // Tries to edit OBJEADI of the first control through F2. If no cell editor opens,
                // nothing is typed, and a pending change is posted either way.
                auto typeIntoControl = [&] {
                    f->RDBD->setFocus();
                    f->RDBD->focusRecord(0, f->RDBD->columnByFieldName("OBJEADI"));
                    QTest::keyClick(f->RDBD.data(), Qt::Key_F2);
                    if (QWidget* cell = f->RDBD->cellEditor()) {
                        QTest::keyClick(cell, Qt::Key_End);
                        QTest::keyClicks(cell, QStringLiteral("x"));
                        QTest::keyClick(cell, Qt::Key_Return);
                    }
                    if (f->tFormDetay->State() != dsBrowse) f->tFormDetay->Post();
                };
                typeIntoControl();
                QCOMPARE(text(f->tFormDetay, "OBJEADI"), QString("eKno"));
                QVERIFY(!f->tFormDetay->CanModify());
                for (const char* field : locked) {
                    typeInto(field);
                    QVERIFY2(ds->FieldByName(QLatin1String(field))->ReadOnly, field);
                }
                QCOMPARE(text(ds, "TABSQL") + "|" + text(ds, "EFILTER") + "|" + text(ds, "ETABLENAME") + "|" +
                             text(ds, "ECOLUMNS") + "|" + text(ds, "CLASSNAME"),
                         QString("SELECT 1|KNO>0|RES|KNO|TFStdDev"));
                // The other settings are not locked.
                typeInto("LBASLIK");
                // LBASLIK held "Rezervasyonlar", so the one typed x gives "Rezervasyonlarx".
                QCOMPARE(text(ds, "LBASLIK"), QString("Rezervasyonlarx"));

                // The unlock asks for the password, answered with gizli; after that the locked
                // fields and the control name each take their x.
                QTest::mouseClick(f->BtnKodKilidi, Qt::LeftButton);
                QVERIFY(f->ScriptsUnlocked());
                for (const char* field : locked)
                    typeInto(field);
                ds->Post();
                QVERIFY(f->RDBD->Editing());
                typeIntoControl();
            },
            &ran);
        OpenFormByClassName(QStringLiteral("TFFormList"), 1, QStringLiteral("FORMADI='FRes'"), true);
        QVERIFY(ran);
        QCOMPARE(
            fx->scalar("SELECT TABSQL || '|' || EFILTER || '|' || ETABLENAME || '|' || ECOLUMNS || '|' ||"
                       " CLASSNAME FROM FORMLAR WHERE FORMADI='FRes'"),
            QString("SELECT 1x|KNO>0x|RESx|KNOx|TFStdDevx"));
        QCOMPARE(fx->scalar("SELECT OBJEADI FROM FORMDETAY WHERE FORMDETAYID=1"), QString("eKnox"));
    }

    // Only FRes's two control rows may be shown; FKasa's row is there to show the filter on
    // FORMADI.
    void designedControlsBelowTheRecordPage() {
        auto form = makeListForm();
        fx->exec(QStringLiteral(
            "INSERT INTO FORMDETAY (FORMDETAYID,FORMADI,OBJEADI,CLASSNAME,UST,SOL) VALUES"
            " (1,'FRes','eKno','TcxDBTextEdit',10,120), (2,'FRes','eMadi','TcxDBTextEdit',40,120),"
            " (3,'FKasa','eTutar','TcxDBCurrencyEdit',10,10)"));
        openOn(QStringLiteral("FRes"), [&](TFFormList* f) {
            // The control table opens only when its page is clicked, and its grid stays hidden
            // until then.
            QVERIFY(!f->tFormDetay->Active());
            QVERIFY(f->cxStdRGrid->isHidden());
            QTest::mouseClick(f->PFormDetay, Qt::LeftButton);
            QVERIFY(f->tFormDetay->Active());
            QCOMPARE(f->RDBD->DataSource(), f->dsFormDetay);
            QVERIFY(f->cxStdRGrid->isVisible());
            QCOMPARE(f->tFormDetay->RecordCount(), 2);
            QStringList names;
            for (f->tFormDetay->First(); !f->tFormDetay->Eof(); f->tFormDetay->Next())
                names << text(f->tFormDetay, "OBJEADI");
            QCOMPARE(names, (QStringList{"eKno", "eMadi"}));
            // Locked until "Kodları Düzenle" is passed (an empty system password passes).
            QVERIFY(!f->RDBD->Editing());
            QTest::mouseClick(f->BtnKodKilidi, Qt::LeftButton);
            QVERIFY(f->RDBD->Editing());
            // A new control row belongs to the form shown.
            f->tFormDetay->Append();
            QCOMPARE(text(f->tFormDetay, "FORMADI"), QString("FRes"));
            f->tFormDetay->Cancel();
        });
    }

    // Opening the list on SQLite must issue no ALTER COLUMN TABSQL; every statement the fixture
    // recorded is checked.
    void groupSqlWidenedOnSqlServerOnly() {
        openOn(QStringLiteral("FYok"), [](TFFormList*) {});
        for (const QString& sql : std::as_const(fx->statements))
            QVERIFY2(!sql.contains(QLatin1String("ALTER COLUMN TABSQL")), qPrintable(sql));
    }
};

QTEST_MAIN(TestFormList)
#include "tst_formlist.moc"
