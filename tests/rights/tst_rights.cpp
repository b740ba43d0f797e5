/*
 * Unit tests for the rights checks and the form openers, run against a fixture database given
 * USERD, KALEM and extra FORMLAR columns in init. The rights functions are called directly for
 * caption matching, row values, level fallbacks and query failure. Small forms then go through
 * OpenForm, ShowFormModal and OpenFormForSelect, whose modal runs are answered by the fixture's ui
 * hooks. The tests check refusal texts, opening modes and their filters, freshly made modal
 * instances, tab reuse under a main window, selection keys and opening by FORMLAR name. Globals
 * such as UserLevel, RightsActive and MdiTabs are set by each test before it opens anything.
 */
#include "SetupDbFixture.h"

#include "FormOpeners.h"
#include "Rights.h"
#include "StatusText.h"
#include "StdFormInterface.h"
#include "TDDSet.h"
#include "TFormML.h"

#include <QLabel>
#include <QMainWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

// Small forms of the kinds the openers tell apart.
class TFAyar : public TFormML {
    Q_OBJECT
public:
    // Opened at level 0 with no rights row and no message (see
    // showFormModalLeavesHelperDialogsAlone).
    TFAyar() {
        setObjectName(QStringLiteral("FAyar"));
        setWindowTitle(QStringLiteral("Ayarlar"));
    }
};

// Shaped like TFAyar, yet refusalTexts shows ShowFormModal refusing it at level 0 under its
// caption "Basit Pencere".
class TFSimple : public TFormML {
    Q_OBJECT
public:
    TFSimple() {
        setObjectName(QStringLiteral("FSimple"));
        setWindowTitle(QStringLiteral("Basit Pencere"));
    }
};

// The class info marks a required user level of 5; userFormNeedsLevelFive shows level 4 refused
// with an EUserError.
class TFUser : public TFormML {
    Q_OBJECT
    Q_CLASSINFO("RequiredUserLevel", "5")
public:
    TFUser() {
        setObjectName(QStringLiteral("FUser"));
        setWindowTitle(QStringLiteral("Kullanıcılar"));
    }
};

// A standard list form on the table KALEM: a page control PC and a list dataset.
class TFStdDev : public TFormML, public StdFormInterface {
    Q_OBJECT
public:
    // The three pages are indexed 0 to 2, the pages OpenPage names: 0 for the list, 1 for a record
    // (also for a new one) and 2 for the detail page. Panel3 sits on page 1.
    TFStdDev() {
        setObjectName(QStringLiteral("FStdDev"));
        setWindowTitle(QStringLiteral("Kalemler"));
        list = new TDDSet(this);
        list->setObjectName(QStringLiteral("tDBG"));
        list->eTableName = QStringLiteral("KALEM");
        PC = new QTabWidget(this);
        PC->setObjectName(QStringLiteral("PC"));
        PC->addTab(new QWidget, QStringLiteral("Liste"));
        PC->addTab(new QWidget, QStringLiteral("Kayit"));
        PC->addTab(new QWidget, QStringLiteral("Detay"));
        Panel3 = new QWidget(PC->widget(1));
        Panel3->setObjectName(QStringLiteral("Panel3"));
    }
    // The openers reach the list through this to set its filter and state.
    TDDSet* ListDataSet() override { return list; }
    // The select action: the first field of the current record is the chosen key.
    void ASec() {
        SelectedKey = list->Fields(0)->AsString();
        SelectMode = false;
        RecordSelected = true;
        setModalResult(mrChosen);
    }
    TDDSet* list;
    QTabWidget* PC;
    QWidget* Panel3;
    // Stays -1 until the form is shown; openFormByNameRights reads it to see what Panel3 held at
    // show time.
    int labelsOnShow = -1;

protected:
    // Labels are counted before anything else runs, and the list is opened only when the opener
    // has not opened it already.
    void FormShow() override {
        RecordSelected = false;
        labelsOnShow = int(Panel3->findChildren<QLabel*>().size());
        if (!list->Active()) list->Open();
    }
};

// Same list form under another object name and caption, so two different forms can hold tabs at
// once.
class TFKalem : public TFStdDev {
    Q_OBJECT
public:
    TFKalem() {
        setObjectName(QStringLiteral("FKalem"));
        setWindowTitle(QStringLiteral("Stok Kalemleri"));
    }
};

// Lists FORMLAR and only records the filter it is shown with; its FormShow does not call the base
// one, so its list is never opened.
class TFFormList : public TFStdDev {
    Q_OBJECT
public:
    TFFormList() {
        setObjectName(QStringLiteral("FFormList"));
        setWindowTitle(QStringLiteral("Formlar"));
        list->eTableName = QStringLiteral("FORMLAR");
    }
    // Shared by all instances and cleared in init, so each test sees only its own showings.
    static inline QStringList filters;

protected:
    void FormShow() override { filters << list->eFilter; }
};

class TestRights : public QObject {
    Q_OBJECT
    std::unique_ptr<SetupDbFixture> fx;

    void exec(const QString& sql) { fx->dm->DB->Execute(sql); }
    // Values are bound as parameters, so a caption with any characters is stored exactly as given.
    void grant(const QString& code, const QString& form, int liste, int yenile, int sec) {
        fx->dm->DB->Execute(
            QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,YENILE,SEC) VALUES (?,?,?,?,?)"),
            {code, form, liste, yenile, sec});
    }
    // Texts the user was shown: message dialogs and message boxes.
    QStringList infos() const {
        QStringList out = fx->ui.infos;
        for (const auto& c : fx->ui.calls())
            if (c.kind == QLatin1String("messageBox")) out << c.text;
        return out;
    }
    // Runs pending deleteLater requests so QPointers to freed forms read null.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    // USERD is made here with BIT columns plus DETAY and RAPOR. KALEM holds 5 'Vida' and 6
    // 'Somun'. FORMLAR gets the E* columns the by-name openings read. Every test starts at level 1
    // with rights on under code RESEPSIYON.
    void init() {
        fx = std::make_unique<SetupDbFixture>();
        IsSqlServer = false;
        LanguageCode = QStringLiteral("tr");
        ForeignLanguage = false;
        exec(QStringLiteral(
            "CREATE TABLE USERD (USERDID INTEGER PRIMARY KEY, USERID INTEGER, FGRUBU NVARCHAR(15),"
            " KODU NVARCHAR(15), FORM NVARCHAR(50), LISTE BIT, EKLE BIT, YENILE BIT, SIL BIT, SEC BIT,"
            " COGALT BIT, YAZDIR BIT, DETAY BIT, RAPOR BIT)"));
        exec(QStringLiteral("CREATE TABLE KALEM (KALEMID INTEGER PRIMARY KEY, ADI NVARCHAR(30))"));
        exec(QStringLiteral("INSERT INTO KALEM VALUES (5,'Vida'),(6,'Somun')"));
        exec(QStringLiteral("ALTER TABLE FORMLAR ADD ETABLENAME NVARCHAR(50)"));
        exec(QStringLiteral("ALTER TABLE FORMLAR ADD EFILTER NVARCHAR(250)"));
        exec(QStringLiteral("ALTER TABLE FORMLAR ADD ECOLUMNS NVARCHAR(250)"));
        exec(QStringLiteral("ALTER TABLE FORMLAR ADD EORDER NVARCHAR(250)"));
        fx->dm->RightsCode = QStringLiteral("RESEPSIYON");
        UserLevel = 1;
        RightsActive = true;
        RegisterFormClass<TFStdDev>();
        RegisterFormClass<TFFormList>();
        TFFormList::filters.clear();
    }
    // The second flush runs deletions posted while the fixture was being torn down.
    void cleanup() {
        flushDeletes();
        SetMainForm(nullptr);
        fx.reset();
        flushDeletes();
    }

    // Matching ignores case and folds Turkish letters on either side ("DOVIZ KURLARI" finds "Döviz
    // Kurları"), but it does not match a different caption or the caption's " Menu" row.
    void captionMatching_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("found");
        QTest::newRow("same") << "Döviz Kurları"
                              << "Döviz Kurları" << true;
        QTest::newRow("Ö for ö") << "Döviz Kurları"
                                 << "DÖVİZ KURLARI" << true;
        QTest::newRow("folded caption") << "Döviz Kurları"
                                        << "doviz kurlari" << true;
        QTest::newRow("folded row") << "DOVIZ KURLARI"
                                    << "Döviz Kurları" << true;
        QTest::newRow("dotted and dotless") << "Şifre İşlemleri"
                                            << "şifre işlemleri" << true;
        QTest::newRow("other form") << "Döviz Kurları"
                                    << "Döviz İşlemleri" << false;
        QTest::newRow("menu row") << "Döviz Kurları Menu"
                                  << "Döviz Kurları" << false;
    }
    void captionMatching() {
        QFETCH(QString, stored);
        QFETCH(QString, caption);
        QFETCH(bool, found);
        grant(QStringLiteral("RESEPSIYON"), stored, 1, 0, 0);
        QCOMPARE(FindRightsRow(QStringLiteral("RESEPSIYON"), caption).found, found);
        // The same caption under another code never finds the row.
        QVERIFY(!FindRightsRow(QStringLiteral("MUHASEBE"), caption).found);
    }

    // A row decides each right by its own column: 1 and -1 grant, 0 and NULL refuse. With no row
    // the level decides: 0 grants nothing, 1 only the list right, 3 all three. The empty code with
    // a granting row refuses the list right yet grants refresh and select.
    void rightsTests_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("row"); // LISTE,YENILE,SEC of the form row; empty: no row
        QTest::addColumn<bool>("list");
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<bool>("select");
        QTest::newRow("row LISTE 0 at level 7") << "R" << 7 << "0,0,0" << false << false << false;
        QTest::newRow("SQL Server true") << "R" << 0 << "1,1,1" << true << true << true;
        QTest::newRow("Access true") << "R" << 0 << "-1,-1,-1" << true << true << true;
        QTest::newRow("NULL refuses") << "R" << 7 << "NULL,NULL,NULL" << false << false << false;
        QTest::newRow("one right only") << "R" << 7 << "0,1,0" << false << true << false;
        QTest::newRow("no row, level 0") << "R" << 0 << "" << false << false << false;
        QTest::newRow("no row, level 1") << "R" << 1 << "" << true << false << false;
        QTest::newRow("no row, level 3") << "R" << 3 << "" << true << true << true;
        QTest::newRow("empty code with a row") << "" << 7 << "1,1,1" << false << true << true;
    }
    void rightsTests() {
        QFETCH(QString, code);
        QFETCH(int, level);
        QFETCH(QString, row);
        QFETCH(bool, list);
        QFETCH(bool, refresh);
        QFETCH(bool, select);
        UserLevel = level;
        if (!row.isEmpty())
            exec("INSERT INTO USERD (KODU,FORM,LISTE,YENILE,SEC) VALUES ('" + code + "','Kalemler'," + row +
                 ")");
        QCOMPARE(HasListRight(code, QStringLiteral("Kalemler")), list);
        QCOMPARE(HasRefreshRight(code, QStringLiteral("Kalemler")), refresh);
        QCOMPARE(HasSelectRight(code, QStringLiteral("Kalemler")), select);
    }

    // With USERD dropped even level 7 gets no right, and the failed query is reported to the user.
    void failedQueryRefuses() {
        exec(QStringLiteral("DROP TABLE USERD"));
        UserLevel = 7;
        QVERIFY(!HasListRight(QStringLiteral("R"), QStringLiteral("Kalemler")));
        QVERIFY(!HasRefreshRight(QStringLiteral("R"), QStringLiteral("Kalemler")));
        QVERIFY(!HasSelectRight(QStringLiteral("R"), QStringLiteral("Kalemler")));
        QVERIFY(infos().first().startsWith(QStringLiteral("Query Calismadi : ")));
    }

    // Each check leaves its own text in status slot 0, naming the code, the caption and the right
    // checked.
    void statusTexts() {
        HasListRight(QStringLiteral("R"), QStringLiteral("Kalemler"));
        QCOMPARE(LastStatusText(0),
                 QStringLiteral("R İçin Kalemler Formunda Listeleme Yetkisi Kontrol Edildi"));
        HasRefreshRight(QStringLiteral("R"), QStringLiteral("Kalemler"));
        QCOMPARE(LastStatusText(0),
                 QStringLiteral("R İçin Kalemler Formunda Yenileme Yetkisi Kontrol Edildi"));
    }

    // Both parts bracketed and joined with AND, so "A=1 OR B=2" with "C=3" keeps its OR inside; an
    // empty part leaves the other unchanged, without brackets.
    void combineFilters_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("combined");
        QTest::newRow("both") << "A=1 OR B=2"
                              << "C=3"
                              << "(A=1 OR B=2) AND (C=3)";
        QTest::newRow("first empty") << ""
                                     << "C=3"
                                     << "C=3";
        QTest::newRow("second empty") << "A=1"
                                      << ""
                                      << "A=1";
    }
    void combineFilters() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, combined);
        QCOMPARE(CombineFilters(first, second), combined);
    }

    // OpenForm's text uses Turkish letters while ShowFormModal's and OpenFormForSelect's spell the
    // same words without them. A CustomNoRightsMessage replaces the text for any opener.
    void refusalTexts_data() {
        QTest::addColumn<int>("opener"); // 0 OpenForm, 1 ShowFormModal, 2 OpenFormForSelect
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("text");
        QTest::newRow("OpenForm")
            << 0 << ""
            << "RESEPSIYON Kodlu Grup veya Kullanıcının Kalemler Formunu Açma Yetkisi Yok";
        QTest::newRow("ShowFormModal")
            << 1 << ""
            << "RESEPSIYON Kodlu Grup veya Kullanicinin Basit Pencere Formunu Acma Yetkisi Yok";
        QTest::newRow("OpenFormForSelect")
            << 2 << ""
            << "RESEPSIYON Kodlu Grup veya Kullanicinin Kalemler Formunu Acma Yetkisi Yok";
        QTest::newRow("custom") << 0 << "Yöneticinize başvurunuz."
                                << "Yöneticinize başvurunuz.";
    }
    // At level 0 with no row every opener refuses. It returns 0, hands back no form, leaves
    // nothing open after the flush and never reaches a modal run.
    void refusalTexts() {
        QFETCH(int, opener);
        QFETCH(QString, custom);
        QFETCH(QString, text);
        CustomNoRightsMessage = custom;
        UserLevel = 0;
        QPointer<QWidget> form;
        int r = -1;
        if (opener == 0) r = OpenForm(FormClassOf<TFStdDev>(), form, 0, QString(), true);
        if (opener == 1) r = ShowFormModal(FormClassOf<TFSimple>(), form, 0);
        if (opener == 2) r = OpenFormForSelect(FormClassOf<TFStdDev>(), form);
        QCOMPARE(r, 0);
        QCOMPARE(infos(), QStringList{text});
        QVERIFY(!form);
        flushDeletes();
        QVERIFY(!FindOpenForm(QStringLiteral("FStdDev")));
        for (const auto& c : fx->ui.calls())
            QVERIFY(c.kind != QLatin1String("runModal"));
    }

    // A helper dialog of no base form (a chooser inside another form's action) has no rights
    // of its own.
    void showFormModalLeavesHelperDialogsAlone() {
        UserLevel = 0;
        QPointer<QWidget> form;
        // The result the fixture gives the modal run; the opener returns it unchanged.
        fx->ui.answer(mrOk);
        QCOMPARE(ShowFormModal(FormClassOf<TFAyar>(), form, 0), int(mrOk));
        QVERIFY(!form);
        QVERIFY(infos().isEmpty());
    }

    // The level refusal comes as an exception even with rights on. At level 5 with rights off the
    // form runs and its mrCancel result comes back.
    void userFormNeedsLevelFive() {
        UserLevel = 4;
        QPointer<QWidget> form;
        try {
            ShowFormModal(FormClassOf<TFUser>(), form, 0);
            QFAIL("no exception");
        } catch (const EUserError& e) {
            QCOMPARE(e.message(), QStringLiteral("Yetki Seviyeniz 4 ten büyük olmalıdır"));
        }
        QVERIFY(!form);
        UserLevel = 5;
        RightsActive = false;
        QCOMPARE(ShowFormModal(FormClassOf<TFUser>(), form, 0), int(mrCancel));
    }

    // Mode -1 ignores the filter and opens a new record with eFilter "1=0". Mode 0 keeps the
    // form's own condition and adds any filter through CombineFilters. Mode 1 edits the record
    // found, or opens a new one with a message. Mode 2 browses on the detail page.
    void openFormModes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("eFilter");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("openPage");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        QTest::newRow("new record") << -1 << "KALEMID=5"
                                    << "1=0" << int(dsInsert) << 1 << none;
        QTest::newRow("list") << 0 << ""
                              << "ADI LIKE 'V%' OR ADI IS NULL" << int(dsBrowse) << 0 << none;
        QTest::newRow("list with filter")
            << 0 << "KALEMID=6"
            << "(ADI LIKE 'V%' OR ADI IS NULL) AND (KALEMID=6)" << int(dsBrowse) << 0 << none;
        QTest::newRow("record found")
            << 1 << "KALEMID=5"
            << "(ADI LIKE 'V%' OR ADI IS NULL) AND (KALEMID=5)" << int(dsEdit) << 1 << none;
        QTest::newRow("record missing")
            << 1 << "KALEMID=6"
            << "(ADI LIKE 'V%' OR ADI IS NULL) AND (KALEMID=6)" << int(dsInsert) << 1
            << QStringList{"Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"};
        QTest::newRow("detail page") << 2 << "KALEMID=5"
                                     << "(ADI LIKE 'V%' OR ADI IS NULL) AND (KALEMID=5)" << int(dsBrowse) << 2
                                     << none;
    }
    void openFormModes() {
        QFETCH(int, mode);
        QFETCH(QString, filter);
        QFETCH(QString, eFilter);
        QFETCH(int, state);
        QFETCH(int, openPage);
        QFETCH(QStringList, messages);
        // Level 3 with no row grants list, refresh and select, so only the modes are under test.
        UserLevel = 3;
        BranchId = QStringLiteral("4");
        struct Seen {
            QString eFilter;
            int state = -1, page = -1;
            bool modal = false;
            int records = -1;
        } seen;
        // The dataset's filter and state, the page and the modal flag are taken while the form is
        // running modally, since the form is freed before OpenForm returns.
        fx->ui.onModal([&](QDialog* d) {
            auto* f = static_cast<TFKalem*>(d);
            seen = {f->list->eFilter, int(f->list->State()), f->OpenPage, f->ShownModal,
                    f->list->RecordCount()};
            return int(mrOk);
        });
        QPointer<QWidget> form;
        // The form's own condition, with an OR that must stay inside its brackets.
        struct Preset : TFKalem {
            Preset() { list->eFilter = QStringLiteral("ADI LIKE 'V%' OR ADI IS NULL"); }
        };
        // Registered under "TFKalem" but built as Preset, so the form starts with an OR condition
        // that has to be bracketed when a filter is added.
        TFormClass kalem{QStringLiteral("TFKalem"), [] {
                             QWidget* f = new Preset;
                             CompleteFormCreation(f);
                             return f;
                         }};
        QCOMPARE(OpenForm(kalem, form, mode, filter, true), int(mrOk));
        QCOMPARE(seen.eFilter, eFilter);
        QCOMPARE(seen.state, state);
        QCOMPARE(seen.page, openPage);
        QVERIFY(seen.modal);
        QCOMPARE(infos(), messages);
        // BranchId "4" gives this branch filter; with BranchId cleared the next opening sets " 1=1
        // ".
        QCOMPARE(BranchFilter, QStringLiteral(" (SUBEID=04 OR SUBEID IS NULL OR SUBEID=0) "));
        QVERIFY(!form);
        BranchId.clear();
        OpenForm(kalem, form, 0, QString(), true);
        QCOMPARE(BranchFilter, QStringLiteral(" 1=1 "));
    }

    // A record opening whose list dataset knows a column the table lacks: the table is repaired
    // through the statement routine (its action log line shows it) and the record is edited.
    void openFormOnRecordRepairsTheTable() {
        RightsActive = false;
        SqlActionLog = true;
        struct Priced : TFKalem {
            Priced() {
                auto add = [this](TField* f, const char* name) {
                    f->FieldName = QString::fromLatin1(name);
                    f->setDataSet(list);
                };
                add(new TIntegerField(list), "KALEMID");
                auto* adi = new TStringField(list);
                adi->Size = 30;
                add(adi, "ADI");
                add(new TFloatField(list), "FIYAT");
            }
        };
        TFormClass priced{QStringLiteral("TFKalem"), [] {
                              QWidget* f = new Priced;
                              CompleteFormCreation(f);
                              return f;
                          }};
        int state = -1;
        QString name;
        fx->ui.onModal([&](QDialog* d) {
            auto* f = static_cast<TFKalem*>(d);
            state = int(f->list->State());
            name = f->list->FieldByName(QStringLiteral("ADI"))->AsString();
            return int(mrOk);
        });
        QPointer<QWidget> form;
        QCOMPARE(OpenForm(priced, form, 1, QStringLiteral("KALEMID=5"), true), int(mrOk));
        // Logging is switched off before the checks, so only the opening's statements are in the
        // log.
        SqlActionLog = false;
        QCOMPARE(state, int(dsEdit));
        QCOMPARE(name, QStringLiteral("Vida"));
        QVERIFY(infos().isEmpty());
        QCOMPARE(
            fx->dm->DB->Query(QStringLiteral("SELECT group_concat(name) FROM pragma_table_info('KALEM')"))
                .value(0, 0)
                .toString(),
            QStringLiteral("KALEMID,ADI,FIYAT"));
        QString log;
        // Every file under the fixture's Actions folder is read, since the log file name is not
        // fixed here.
        for (const QFileInfo& fi : QDir(fx->home.path() + "/Actions").entryInfoList(QDir::Files)) {
            QFile file(fi.filePath());
            if (file.open(QIODevice::ReadOnly)) log += QString::fromUtf8(file.readAll());
        }
        QVERIFY2(log.contains(QStringLiteral("\"ALTER TABLE [KALEM] ADD [FIYAT] FLOAT \"")), qPrintable(log));
    }

    // Each modal opening makes its own instance. One opened from inside a running instance of the
    // same class is a new object, the running one stays the open form under its name, and both are
    // freed once their runs end.
    void modalOpeningAlwaysMakesAFreshInstance() {
        RightsActive = false;
        QPointer<QWidget> first;
        QPointer<QWidget> inner;
        QPointer<QWidget> innerForm;
        bool survived = false;
        // The outer hook swaps in an inner one before opening the same class again, so the nested
        // run is answered separately.
        fx->ui.onModal([&](QDialog* d) {
            first = d;
            // The running form opens its own class again: it must survive the call.
            fx->ui.onModal([&](QDialog* d2) {
                inner = d2;
                return int(mrCancel);
            });
            OpenForm(FormClassOf<TFStdDev>(), innerForm, 0, QString(), true);
            // Still the open instance under its own name, not marked for freeing.
            survived = FindOpenForm(QStringLiteral("FStdDev")) == first;
            return int(mrOk);
        });
        QPointer<QWidget> form;
        QCOMPARE(OpenForm(FormClassOf<TFStdDev>(), form, 0, QString(), true), int(mrOk));
        QVERIFY(survived);
        QVERIFY(first && inner);
        QVERIFY(first != inner);
        // Modal openings never hand the form back through the QPointer argument.
        QVERIFY(!form && !innerForm);
        flushDeletes();
        QVERIFY(!first && !inner);
        QVERIFY(!FindOpenForm(QStringLiteral("FStdDev")));

        // A hidden instance left open is replaced.
        auto* stale = new TFStdDev;
        QPointer<QWidget> staleGuard = stale;
        OpenForm(FormClassOf<TFStdDev>(), form, 0, QString(), true);
        flushDeletes();
        QVERIFY(!staleGuard);
    }

    // An exception from the modal run passes out of OpenForm unchanged, and the form is still
    // freed.
    void modalRunFailingFreesTheForm() {
        RightsActive = false;
        QPointer<QWidget> seen;
        fx->ui.onModal([&](QDialog* d) -> int {
            seen = d;
            throw EUserError(QStringLiteral("Kayıt kilitli"));
        });
        QPointer<QWidget> form;
        try {
            OpenForm(FormClassOf<TFStdDev>(), form, 0, QString(), true);
            QFAIL("no exception");
        } catch (const EUserError& e) {
            QCOMPARE(e.message(), QStringLiteral("Kayıt kilitli"));
        }
        QVERIFY(!form);
        flushDeletes();
        QVERIFY(!seen);
    }

    // With tabs off the opening runs modally even though the last argument asks for a non-modal
    // one.
    void withoutTabsEveryOpeningIsModal() {
        MdiTabs = false;
        RightsActive = false;
        fx->ui.answer(mrOk);
        QPointer<QWidget> form;
        QCOMPARE(OpenForm(FormClassOf<TFAyar>(), form, 0, QString(), false), int(mrOk));
        QCOMPARE(fx->ui.calls().last().kind, QStringLiteral("runModal"));
        QVERIFY(!form);
        // Class lookup ignores case, and an unknown name gives a null entry.
        QCOMPARE(FindFormClass(QStringLiteral("tfstddev")).className, QStringLiteral("TFStdDev"));
        QVERIFY(FindFormClass(QStringLiteral("TFYok")).isNull());
    }

    // With a main form and tabs on, an opening is non-modal and returns 0. The form is shown and a
    // "PCForms" bar, 25 high, gets a tab with the caption as text and the object name as data.
    void tabsAreReusedAndRemoved() {
        QMainWindow main;
        SetMainForm(&main);
        MdiTabs = true;
        RightsActive = false;
        QPointer<QWidget> form;
        QCOMPARE(OpenForm(FormClassOf<TFStdDev>(), form, 0, QString(), false), 0);
        QPointer<QWidget> first = form;
        QVERIFY(first && first->isVisible());
        QTabBar* bar = FormTabs();
        QVERIFY(bar);
        QCOMPARE(bar->objectName(), QStringLiteral("PCForms"));
        QCOMPARE(bar->height(), 25);
        QCOMPARE(bar->count(), 1);
        QCOMPARE(bar->tabText(0), QStringLiteral("Kalemler"));
        QCOMPARE(bar->tabData(0).toString(), QStringLiteral("FStdDev"));
        QVERIFY(!static_cast<TFStdDev*>(first.data())->ShownModal);

        QPointer<QWidget> other;
        OpenForm(FormClassOf<TFKalem>(), other, 0, QString(), false);
        QCOMPARE(bar->count(), 2);
        QCOMPARE(bar->currentIndex(), 1);

        // Again: the open instance comes forward, its tab becomes active, nothing is made.
        first->showMinimized();
        QPointer<QWidget> again;
        QCOMPARE(OpenForm(FormClassOf<TFStdDev>(), again, 0, QString(), false), 0);
        QCOMPARE(bar->count(), 2);
        QCOMPARE(bar->currentIndex(), 0);
        QVERIFY(!first->isMinimized());
        QCOMPARE(QApplication::topLevelWidgets().count(first.data()), 1);

        // Closing the last tabbed form empties the bar.
        first->close();
        other->close();
        QCOMPARE(bar->count(), 0);
        QCOMPARE(bar->currentIndex(), -1);
        flushDeletes();
        QVERIFY(!first && !other);
    }

    void tabOfAGoneFormIsDroppedWhenSelected() {
        QMainWindow main;
        SetMainForm(&main);
        // A second call gives back the same bar rather than a new one.
        QTabBar* bar = EnsureFormTabs();
        QCOMPARE(EnsureFormTabs(), bar);
        {
            // Signals are blocked while the tabs are built, so selecting tabs happens only in the
            // steps below.
            QSignalBlocker quiet(bar);
            bar->addTab(QStringLiteral("Eski"));
            bar->setTabData(0, QStringLiteral("FGone"));
            bar->addTab(QStringLiteral("Kalemler"));
            bar->setTabData(1, QStringLiteral("FStdDev"));
        }
        auto* live = new TFStdDev;
        live->create();
        bar->setCurrentIndex(1);
        QVERIFY(live->isVisible());
        // Selecting a tab whose object name matches no open form removes that tab, leaving only
        // the live form's tab.
        bar->setCurrentIndex(0);
        QCOMPARE(bar->count(), 1);
        QCOMPARE(bar->tabData(0).toString(), QStringLiteral("FStdDev"));
        FreeForm(live);
    }

    void selectReturns99WithTheKey() {
        UserLevel = 1;
        fx->ui.onModal([](QDialog* d) {
            auto* f = static_cast<TFStdDev*>(d);
            // QVERIFY and QCOMPARE return void on failure, which the int-returning outer lambda
            // cannot do, so they run in an inner lambda called at once.
            [&] {
                QVERIFY(f->SelectMode);
                QCOMPARE(f->OpenPage, 0);
                QCOMPARE(f->PC->currentIndex(), 0);
                QCOMPARE(f->list->eFilter, QStringLiteral("ADI='Somun'"));
            }();
            f->list->First();
            f->ASec();
            return f->ModalResult();
        });
        QPointer<QWidget> form;
        // A leftover key shows that a selection overwrites it and a cancel clears it.
        SelectedKey = QStringLiteral("old");
        QCOMPARE(OpenFormForSelect(FormClassOf<TFStdDev>(), form, QStringLiteral("ADI='Somun'")),
                 int(mrChosen));
        QCOMPARE(SelectedKey, QStringLiteral("6"));
        QVERIFY(!form);

        // Cancelled: the form's own result, the key cleared.
        fx->ui.onModal([](QDialog*) { return int(mrCancel); });
        QCOMPARE(OpenFormForSelect(FormClassOf<TFStdDev>(), form), int(mrCancel));
        QCOMPARE(SelectedKey, QString());
    }

    // Level 1 with no row grants only the list right, so mode 0 opens. Mode 1 and mode 2 with
    // rights on are refused, while mode 2 opens with rights off.
    void openFormByNameRights_data() {
        QTest::addColumn<bool>("rights");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("opens");
        QTest::newRow("mode 0") << true << 0 << true;
        QTest::newRow("mode 1") << true << 1 << false; // level 1: no refresh or select right
        QTest::newRow("mode 2, rights on") << true << 2 << false;
        QTest::newRow("mode 2, rights off") << false << 2 << true;
    }
    void openFormByNameRights() {
        QFETCH(bool, rights);
        QFETCH(int, mode);
        QFETCH(bool, opens);
        QMainWindow main;
        SetMainForm(&main);
        RightsActive = rights;
        // The FORMLAR row supplies the table, filter, columns and order that the opened list
        // dataset takes over.
        exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,ETABLENAME,EFILTER,ECOLUMNS,EORDER) VALUES "
                            "('KALEM LISTESI','Kalem Listesi','KALEM','KALEMID>0','KALEMID,ADI','ADI')"));
        OpenFormByName(QStringLiteral("KALEM LISTESI"), mode, true);
        QCOMPARE(GenericFormName, QStringLiteral("KALEM"));
        auto* form = qobject_cast<TFStdDev*>(FindOpenForm(QStringLiteral("KALEM LISTESI")));
        QCOMPARE(form != nullptr, opens);
        if (!opens) {
            // A by-name refusal uses its own text, built on the FORMLAR name.
            QCOMPARE(infos(), QStringList{"KALEM LISTESI Adlı Formu Açma Yetkiniz Yok"});
            return;
        }
        QCOMPARE(form->OpenPage, mode);
        QVERIFY(!form->ShownModal);
        QCOMPARE(form->list->eTableName, QStringLiteral("KALEM"));
        QCOMPARE(form->list->eFilter, QStringLiteral("KALEMID>0"));
        QCOMPARE(form->list->eColumns, QStringLiteral("KALEMID,ADI"));
        QCOMPARE(form->list->eOrder, QStringLiteral("ADI"));
        QCOMPARE(form->labelsOnShow, 1);                           // the keeper label was there at the show
        QCOMPARE(form->Panel3->findChildren<QLabel*>().size(), 0); // and is gone afterwards
        QTabBar* bar = FormTabs();
        QCOMPARE(bar->count(), 1);
        // The tab's data is the FORMLAR name, the same key FindOpenForm uses for this form.
        QCOMPARE(bar->tabData(0).toString(), QStringLiteral("KALEM LISTESI"));
        // Asked again: the same form and tab.
        OpenFormByName(QStringLiteral("KALEM LISTESI"), mode, true);
        QCOMPARE(bar->count(), 1);
        QCOMPARE(FindOpenForm(QStringLiteral("KALEM LISTESI")), form);
        FreeForm(form);
    }

    void openFormByNameWithoutRow() {
        QMainWindow main;
        SetMainForm(&main);
        RightsActive = false;
        // A name with no FORMLAR row first shows a message naming it, then opens the forms list
        // filtered to that name, which TFFormList::filters records.
        OpenFormByName(QStringLiteral("YOK FORM"), 0, false);
        QCOMPARE(fx->ui.calls().first().kind, QStringLiteral("showMessage"));
        QCOMPARE(fx->ui.calls().first().text,
                 QStringLiteral("Form Adını Tanımlamayı Unutmayınız! Form Adı : YOK FORM"));
        QCOMPARE(TFFormList::filters, QStringList{"FORMADI='YOK FORM'"});
        QVERIFY(!FindOpenForm(QStringLiteral("YOK FORM")));
    }
};

QTEST_MAIN(TestRights)
#include "tst_rights.moc"
