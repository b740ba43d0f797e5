/*
 * Tests TFormML on a small label form, TFEtiket. It covers the Ctrl+Alt shortcuts that open the
 * translation list and the rights editor filtered to this form, and double-click editing of label
 * captions in caption mode (stored in FORMLAR.ETIKETLER) and in translation mode (stored in
 * LANGSENT and LANGSENTD). It also covers which label classes react to a double-click and how each
 * way of closing frees the form. TFLangSentD and TFYetkiTDev are registered in init, and when
 * shown each records its list's eFilter in a static list that the tests compare. Each test gets a
 * fresh SetupDbFixture, and cleanup flushes deferred deletions before dropping it.
 */
#include "SetupDbFixture.h"

#include "FormOpeners.h"
#include "StdFormInterface.h"
#include "TDDSet.h"
#include "TFSifreGir.h"
#include "TFormML.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabBar>
#include <QtTest>

// Stand-ins for the translation list and the rights editor: they keep the filter the opener
// gave their list.
class TFLangSentD : public TFormML, public StdFormInterface {
    Q_OBJECT
public:
    // The list is a child of the form and is freed with it. FormShow records eFilter, so whatever
    // the opener set before showing is what the test sees.
    TFLangSentD() {
        setObjectName(QStringLiteral("FLangSentD"));
        list = new TDDSet(this);
    }
    TDDSet* ListDataSet() override { return list; }
    TDDSet* list;
    // Static and inline, so a single list per class collects across instances. It outlives each
    // test, which is why init empties it.
    static inline QStringList filters;

protected:
    void FormShow() override { filters << list->eFilter; }
};

class TFYetkiTDev : public TFormML, public StdFormInterface {
    Q_OBJECT
public:
    TFYetkiTDev() {
        setObjectName(QStringLiteral("FYetkiTDev"));
        list = new TDDSet(this);
    }
    TDDSet* ListDataSet() override { return list; }
    TDDSet* list;
    static inline QStringList filters;

protected:
    void FormShow() override { filters << list->eFilter; }
};

// closes counts FormClose calls. Tests use it to show that each close path runs FormClose exactly
// once.
class TFEtiket : public TFormML {
    Q_OBJECT
public:
    TFEtiket() { setObjectName(QStringLiteral("FEtiket")); }
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* cxLabel1 = nullptr;
    QLineEdit* edtAdi = nullptr;
    int closes = 0;

protected:
    void buildComponents() override;
    void FormClose() override {
        ++closes;
        TFormML::FormClose();
    }
};

// Q_OBJECT gives TStaticText and TcxLabel class names of their own. whichLabelsAreHooked shows a
// TStaticText reacting to a double-click while a TcxLabel does not.
class TStaticText : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};
class TcxLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

// The window title 'Etiketler' is what the rights filter and RightsFormCaption carry. The label
// texts are the captions that double-click editing starts from.
void TFEtiket::buildComponents() {
    setWindowTitle(QStringLiteral("Etiketler"));
    Label1 = new QLabel(QStringLiteral("Adı"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Soyadı"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    StaticText1 = new TStaticText(QStringLiteral("Not"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    cxLabel1 = new TcxLabel(QStringLiteral("Başka"), this);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    edtAdi = new QLineEdit(this);
    edtAdi->setObjectName(QStringLiteral("edtAdi"));
}

class TestFormML : public QObject {
    Q_OBJECT
    std::unique_ptr<SetupDbFixture> fx;

    // Reads FEtiket's stored caption string from FORMLAR on the main database.
    QString etiketler() {
        return fx->dm->DB->Query(QStringLiteral("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI='FEtiket'"))
            .value(0, 0)
            .toString();
    }
    static void doubleClick(QWidget* w) { QTest::mouseDClick(w, Qt::LeftButton); }

private slots:
    // The static filter lists are emptied here because they outlive each test. Both editor classes
    // are registered so the shortcuts can open them.
    void init() {
        fx = std::make_unique<SetupDbFixture>();
        RightsActive = false;
        TFLangSentD::filters.clear();
        TFYetkiTDev::filters.clear();
        RegisterFormClass<TFLangSentD>();
        RegisterFormClass<TFYetkiTDev>();
    }
    // Forms closed with caFree are deleted later. Flushing those deletions first lets them run
    // while the fixture's database and UI still exist.
    void cleanup() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fx.reset();
    }

    // Only Ctrl+Alt+L opens the translation list and only Ctrl+Alt+Y the rights editor. Adding
    // Shift, or dropping Ctrl or Alt, opens nothing. The translation filter names the form in
    // upper case (FETIKET) and the session language 'en'. The rights filter names the window title
    // and the title plus ' Menu'.
    void shortcuts_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("password"); // scripted answer; "-" cancels
        QTest::addColumn<QStringList>("translations");
        QTest::addColumn<QStringList>("rights");
        const int ctrlAlt = int(Qt::ControlModifier | Qt::AltModifier);
        const QString tr =
            QStringLiteral("LANGSENTID IN (SELECT LANGSENTID FROM LANGSENT WHERE (FORMNAME='FETIKET')) "
                           "AND LANGCODE='en'");
        const QString rights = QStringLiteral("(FORM='Etiketler' OR FORM='Etiketler Menu')");
        QTest::newRow("Ctrl+Alt+L") << int(Qt::Key_L) << ctrlAlt << "" << QStringList{tr} << QStringList{};
        QTest::newRow("Ctrl+Alt+Shift+L")
            << int(Qt::Key_L) << (ctrlAlt | int(Qt::ShiftModifier)) << "" << QStringList{} << QStringList{};
        QTest::newRow("Ctrl+L") << int(Qt::Key_L) << int(Qt::ControlModifier) << "" << QStringList{}
                                << QStringList{};
        QTest::newRow("Ctrl+Alt+Y") << int(Qt::Key_Y) << ctrlAlt << "" << QStringList{}
                                    << QStringList{rights};
        // Cancelling the password dialog leaves the rights editor unopened, so no filter is
        // recorded.
        QTest::newRow("Ctrl+Alt+Y cancelled")
            << int(Qt::Key_Y) << ctrlAlt << "-" << QStringList{} << QStringList{};
        QTest::newRow("Alt+Y") << int(Qt::Key_Y) << int(Qt::AltModifier) << "" << QStringList{}
                               << QStringList{};
    }
    void shortcuts() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, password);
        QFETCH(QStringList, translations);
        QFETCH(QStringList, rights);
        // The system password dialog: confirmed with the (empty) password, or cancelled.
        fx->ui.onModal([password](QDialog* d) {
            auto* entry = qobject_cast<TFSifreGir*>(d);
            if (!entry) return int(mrCancel);
            if (password == QLatin1String("-"))
                entry->BtnVazgecClick();
            else
                entry->BtnPostClick();
            return entry->ModalResult();
        });
        TFEtiket form;
        form.create();
        form.show();
        // Sent to a line edit, which would otherwise keep the key for itself.
        QTest::keyClick(form.edtAdi, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(TFLangSentD::filters, translations);
        QCOMPARE(TFYetkiTDev::filters, rights);
        // When the rights editor opens, the form's caption is also published in RightsFormCaption.
        if (!rights.isEmpty()) QCOMPARE(RightsFormCaption, QStringLiteral("Etiketler"));
    }

    void translationsListNeedsSqlServer() {
        // With IsSqlServer false, Ctrl+Alt+L opens no translation list.
        IsSqlServer = false;
        TFEtiket form;
        form.create();
        form.show();
        QTest::keyClick(form.edtAdi, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(TFLangSentD::filters.isEmpty());
    }

    // With language TR, a double-click edits the caption itself. The answer becomes the label
    // text, and the old entry is removed up to, but not including, its ';', with the new entry
    // appended. So 'Label1=Ad;Label2=Soyad;' becomes ';Label2=Soyad;Label1=İsim;'.
    void captionModeReplacesTheStoredEntry() {
        LanguageCode = QStringLiteral("TR");
        ForeignLanguage = true;
        fx->dm->DB->Execute(QStringLiteral(
            "INSERT INTO FORMLAR (FORMADI,ETIKETLER) VALUES ('FEtiket','Label1=Ad;Label2=Soyad;')"));
        TFEtiket form;
        form.create();
        form.show();
        fx->ui.answerInput(QStringLiteral("İsim"));
        doubleClick(form.Label1);
        QCOMPARE(form.Label1->text(), QStringLiteral("İsim"));
        QCOMPARE(etiketler(), QStringLiteral(";Label2=Soyad;Label1=İsim;"));
        // The question offers the on-screen caption 'Adı', not the stored 'Ad'.
        QCOMPARE(fx->ui.calls().last().text, QStringLiteral("Adı"));
        // Caption mode writes nothing to the setup database.
        QCOMPARE(fx->count("LANGSENT"), 0);
    }

    // 'xLabel1=X;' contains 'Label1=' but is kept, because only an entry at the start or right
    // after a ';' counts. Removing 'Label1=Ad' leaves its ';', which gives
    // 'xLabel1=X;;Label1=İsim;'.
    void captionModeFindsAnEntryOnlyAtItsStart() {
        LanguageCode = QStringLiteral("TR");
        fx->dm->DB->Execute(QStringLiteral(
            "INSERT INTO FORMLAR (FORMADI,ETIKETLER) VALUES ('FEtiket','xLabel1=X;Label1=Ad;')"));
        TFEtiket form;
        form.create();
        form.show();
        fx->ui.answerInput(QStringLiteral("İsim"));
        doubleClick(form.Label1);
        QCOMPARE(etiketler(), QStringLiteral("xLabel1=X;;Label1=İsim;"));
    }

    // An empty answer or a cancel leaves both the label and the stored string unchanged. 'tr'
    // counts as Turkish. With the setting at 0, even 'en' uses caption mode and rewrites
    // ETIKETLER.
    void captionModeCases_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty answer") << "TR"
                                      << "1"
                                      << ""
                                      << "Adı"
                                      << "Label1=Ad;";
        QTest::newRow("cancelled") << "TR"
                                   << "1"
                                   << "-"
                                   << "Adı"
                                   << "Label1=Ad;";
        // The program's own code is lower case: any case of TR is Turkish.
        QTest::newRow("tr in lower case") << "tr"
                                          << "1"
                                          << "İsim"
                                          << "İsim"
                                          << ";Label1=İsim;";
        QTest::newRow("setting 0, foreign language") << "en"
                                                     << "0"
                                                     << "Name"
                                                     << "Name"
                                                     << ";Label1=Name;";
    }
    void captionModeCases() {
        QFETCH(QString, language);
        QFETCH(QString, setting);
        QFETCH(QString, answer);
        QFETCH(QString, label);
        QFETCH(QString, stored);
        LanguageCode = language;
        WriteConfig(QStringLiteral("Language"), QStringLiteral("Etikete DblClick Ile Translation Gir"),
                    setting);
        fx->dm->DB->Execute(
            QStringLiteral("INSERT INTO FORMLAR (FORMADI,ETIKETLER) VALUES ('FEtiket','Label1=Ad;')"));
        TFEtiket form;
        form.create();
        // '-' scripts a cancelled input instead of an answer.
        if (answer == QLatin1String("-"))
            fx->ui.answerInputCancel();
        else
            fx->ui.answerInput(answer);
        doubleClick(form.Label1);
        QCOMPARE(form.Label1->text(), label);
        QCOMPARE(etiketler(), stored);
        // Whatever the outcome, the last UI call is the caption question, titled 'Yeni Etiket'.
        QCOMPARE(fx->ui.calls().last().kind, QStringLiteral("inputQuery"));
        QCOMPARE(fx->ui.calls().last().caption, QStringLiteral("Yeni Etiket"));
    }

    // With no FORMLAR row for FEtiket, only the on-screen caption changes and no row is created.
    void captionModeWithoutFormRowChangesTheScreenOnly() {
        LanguageCode = QStringLiteral("TR");
        TFEtiket form;
        form.create();
        fx->ui.answerInput(QStringLiteral("İsim"));
        doubleClick(form.Label1);
        QCOMPARE(form.Label1->text(), QStringLiteral("İsim"));
        QCOMPARE(fx->dm->DB->Query(QStringLiteral("SELECT * FROM FORMLAR")).rowCount(), 0);
    }

    // Language 'de' with no setting written takes the translation path. The question caption is
    // the language code plus ' Translation'. The source row stores the upper-case form name, the
    // component name and the Turkish caption, and its translation row shares its LANGSENTID.
    void translationModeStoresTheTranslation() {
        // A foreign language with the default setting: the translation path runs.
        LanguageCode = QStringLiteral("de");
        // Clearing the flag the fixture set does not stop the translation path from running.
        ForeignLanguage = false;
        TFEtiket form;
        form.create();
        fx->ui.answerInput(QStringLiteral("Name"));
        doubleClick(form.Label1);
        QCOMPARE(form.Label1->text(), QStringLiteral("Name"));
        QCOMPARE(fx->ui.calls().last().caption, QStringLiteral("de Translation"));
        DbResult sent =
            fx->setup(QStringLiteral("SELECT LANGSENTID,FORMNAME,COMPNAME,LANGSENT FROM LANGSENT"));
        QCOMPARE(sent.rowCount(), 1);
        QCOMPARE(sent.value(0, 1).toString(), QStringLiteral("FETIKET"));
        QCOMPARE(sent.value(0, 2).toString(), QStringLiteral("Label1"));
        QCOMPARE(sent.value(0, 3).toString(), QStringLiteral("Adı"));
        DbResult trans = fx->setup(QStringLiteral("SELECT LANGSENTID,LANGCODE,TRANSLATION FROM LANGSENTD"));
        QCOMPARE(trans.rowCount(), 1);
        QCOMPARE(trans.value(0, 0).toLongLong(), sent.value(0, 0).toLongLong());
        QCOMPARE(trans.value(0, 1).toString(), QStringLiteral("de"));
        QCOMPARE(trans.value(0, 2).toString(), QStringLiteral("Name"));

        // A second change edits the same row.
        fx->ui.answerInput(QStringLiteral("First name"));
        // A second edit of the same label reuses the source row and overwrites its translation.
        doubleClick(form.Label1);
        QCOMPARE(fx->count("LANGSENT"), 1);
        QCOMPARE(fx->setup(QStringLiteral("SELECT TRANSLATION FROM LANGSENTD")).value(0, 0).toString(),
                 QStringLiteral("First name"));
    }

    void translationModeUnchangedStoresNothing() {
        // With 'en' and the default setting the translation path runs. An answer equal to the
        // current caption counts as no change, so neither table gets a row.
        LanguageCode = QStringLiteral("en");
        TFEtiket form;
        form.create();
        fx->ui.answerInput(QStringLiteral("Adı"));
        doubleClick(form.Label1);
        QCOMPARE(form.Label1->text(), QStringLiteral("Adı"));
        QCOMPARE(fx->count("LANGSENT"), 0);
        QCOMPARE(fx->count("LANGSENTD"), 0);
    }

    // Only labels of hooked classes that exist when create() runs react. StaticText1 asks and
    // changes, while cxLabel1 (a TcxLabel) and a QLabel added after create() cause no UI call at
    // all.
    void whichLabelsAreHooked() {
        LanguageCode = QStringLiteral("TR");
        TFEtiket form;
        form.create();
        auto* late = new QLabel(QStringLiteral("Sonra"), &form);
        fx->ui.answerInput(QStringLiteral("Yeni"));
        doubleClick(form.StaticText1);
        QCOMPARE(form.StaticText1->text(), QStringLiteral("Yeni"));
        const int asked = int(fx->ui.calls().size());
        doubleClick(form.cxLabel1);
        doubleClick(late);
        QCOMPARE(int(fx->ui.calls().size()), asked);
    }

    // With MdiTabs on and a main form set, OpenForm adds a tab. Closing runs FormClose once,
    // removes the tab so none is current (-1), and schedules deletion, which the flush completes.
    void closeFreesTheFormAndRemovesItsTab() {
        QMainWindow main;
        SetMainForm(&main);
        MdiTabs = true;
        QPointer<QWidget> w;
        OpenForm(FormClassOf<TFEtiket>(), w, 0, QString(), false);
        QPointer<TFEtiket> form = qobject_cast<TFEtiket*>(w.data());
        QVERIFY(form);
        QTabBar* bar = FormTabs();
        QCOMPARE(bar->count(), 1);
        form->close();
        QCOMPARE(form->closes, 1);
        QCOMPARE(bar->count(), 0);
        QCOMPARE(bar->currentIndex(), -1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form);
        // The main window is local, so it is unset before it goes out of scope.
        SetMainForm(nullptr);
    }

    void closeFreesAlsoWithoutTab_data() {
        QTest::addColumn<int>("path"); // 0 close(), 1 modal result, 2 Esc
        QTest::newRow("close") << 0;
        QTest::newRow("modal result") << 1;
        QTest::newRow("reject") << 2;
    }
    // Without a tab, each way of ending the form (close(), setting a modal result, Esc on the line
    // edit) runs FormClose once, sets CloseAction to caFree, and leaves the form deleted once
    // deferred deletions are flushed.
    void closeFreesAlsoWithoutTab() {
        QFETCH(int, path);
        QPointer<TFEtiket> form = new TFEtiket;
        form->create();
        form->show();
        if (path == 0) form->close();
        if (path == 1) form->setModalResult(mrOk);
        if (path == 2) QTest::keyClick(form->edtAdi, Qt::Key_Escape);
        QCOMPARE(form->closes, 1);
        QCOMPARE(form->CloseAction, caFree);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form);
    }

    // ShowModal returns the result the modal handler set, mrChosen, even though the form is then
    // closed and deleted. The guard shows that the form is gone after the flush.
    void modalRunKeepsItsResult() {
        TFEtiket* form = new TFEtiket;
        QPointer<TFEtiket> guard = form;
        fx->ui.onModal([](QDialog* d) {
            static_cast<TFormML*>(d)->setModalResult(mrChosen);
            return static_cast<TFormML*>(d)->ModalResult();
        });
        QCOMPARE(form->ShowModal(), int(mrChosen));
        QCOMPARE(form->closes, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
    }
};

// Each slot runs with init and cleanup around it. The moc include that follows supplies the
// meta-objects of this file's Q_OBJECT classes.
QTEST_MAIN(TestFormML)
#include "tst_formml.moc"
