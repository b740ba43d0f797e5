// The translation list: collecting a form's captions and item lists into LANGSENT/LANGSENTD
// with the web translation of new texts, applying a translation on all forms, the languages
// it refuses, and its web translation switch.
#include "tst_langfixture.h"

#include "../translation/SetupDbFixture.h"

#include "FormRegistry.h"
#include "QtUiServices.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TFCevir.h"
#include "TFLangSentD2.h"
#include "TField.h"
#include "TranslateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>

using namespace langtest;

namespace {

// A form of the program with the kinds of components that are collected, and some that are
// not.
std::unique_ptr<QWidget> makeForm(const QString& name, const QString& labelCaption = QStringLiteral("Adı")) {
    // The label, button, combo and window title are expected to get rows; mnuRecInfo, the Tag 7
    // label and the unnamed label are the ones collection must skip.
    auto form = std::make_unique<QWidget>();
    form->setObjectName(name);
    form->setWindowTitle(QStringLiteral("Deneme"));
    auto* label = new QLabel(labelCaption, form.get());
    label->setObjectName(QStringLiteral("Label1"));
    auto* button = new QPushButton(QStringLiteral("Kaydet"), form.get());
    button->setObjectName(QStringLiteral("btnKaydet"));
    auto* combo = new QComboBox(form.get());
    combo->setObjectName(QStringLiteral("cbDurum"));
    // The second item has a space, so the item list is sent as Bir,"İki Üç", with quotes around
    // that item only.
    combo->addItems({QStringLiteral("Bir"), QStringLiteral("İki Üç")});
    auto* counter = new QLabel(QStringLiteral("0/0"), form.get());
    counter->setObjectName(QStringLiteral("mnuRecInfo"));
    auto* hidden = new QLabel(QStringLiteral("Gizli"), form.get());
    hidden->setObjectName(QStringLiteral("lblGizli"));
    hidden->setProperty("Tag", 7);
    auto* unnamed = new QLabel(QStringLiteral("Adsız"), form.get());
    // The unnamed label is still owned by the form through its parent; it is never used by name.
    Q_UNUSED(unnamed);
    return form;
}

// LangFixture plus a created translation list, which most cases use to collect forms or to show
// rows.
struct LangSentFixture : LangFixture {
    std::unique_ptr<TFLangSentD> list;
    LangSentFixture() {
        list = std::make_unique<TFLangSentD>();
        // create is called before any case uses the list.
        list->create();
    }
    // The table argument may carry a WHERE clause, as in rows("LANGSENT WHERE
    // FORMNAME='FSTDDEV'"), since it is appended after FROM.
    int rows(const char* table) const { return setupCount(QStringLiteral("SELECT COUNT(*) FROM ") + table); }
    QString translationOf(const QString& form, const QString& comp, int ctype = 0,
                          const QString& lang = QStringLiteral("EN")) const {
        // Form names are matched as stored, in upper case (FDENEME for the form FDeneme); ctype 0
        // is the caption row and 1 the item list. The values are pasted into the SQL text as they
        // are, so they must hold no quote.
        return setupValue("SELECT D.TRANSLATION FROM LANGSENTD D JOIN LANGSENT S ON S.LANGSENTID=D.LANGSENTID"
                          " WHERE S.FORMNAME='" +
                          form + "' AND S.COMPNAME='" + comp + "' AND D.CTYPE=" + QString::number(ctype) +
                          " AND D.LANGCODE='" + lang + "'");
    }
    void addSentence(int id, const char* form, const char* comp, const QString& text,
                     const QString& translation, int ctype = 0, const char* lang = "EN") {
        // Writes one LANGSENT row and one LANGSENTD row. arg fills the lowest free number first:
        // id becomes %1, the five strings %2 to %6, and ctype %7.
        setupExec(QStringLiteral("INSERT INTO LANGSENT VALUES (%1,'%2','%3','%4');"
                                 "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE)"
                                 " VALUES (%1,'%5','%6',%7);")
                      .arg(id)
                      .arg(QLatin1String(form), QLatin1String(comp), text, QLatin1String(lang), translation)
                      .arg(ctype));
    }
};

} // namespace

// Each case builds its own fixture; the languageRefused and columnsByLanguage cases run once per
// row of their _data function.
class TestLang : public QObject {
    Q_OBJECT
private slots:
    // The three list and translation classes must be found by class name, and TFLangSentD must
    // report FLangSentD as its instance name.
    void registeredForTheTranslationOpeners() {
        LangFixture fx;
        for (const char* name : {"TFLangSentD", "TFLangSentD2", "TFCevir"})
            QVERIFY2(!FindFormClass(QLatin1String(name)).isNull(), name);
        QCOMPARE(FindFormClass(QStringLiteral("TFLangSentD")).instanceName(), QStringLiteral("FLangSentD"));
    }

    void collectsCaptionsAndItemLists() {
        LangSentFixture fx;
        auto form = makeForm(QStringLiteral("FDeneme"));
        fx.list->CollectForm(form.get());
        // Rows come in LANGSENTID order: the window title under the form's own name, then the
        // label, the button, and the combo with an empty caption.
        QCOMPARE(fx.setupValue("SELECT GROUP_CONCAT(COMPNAME||'='||LANGSENT,';') FROM"
                               " (SELECT * FROM LANGSENT WHERE FORMNAME='FDENEME' ORDER BY LANGSENTID)"),
                 QStringLiteral("FDeneme=Deneme;Label1=Adı;btnKaydet=Kaydet;cbDurum="));
        // mnuRecInfo, Tag 7 and an unnamed component get no row.
        QCOMPARE(fx.rows("LANGSENT WHERE COMPNAME IN ('mnuRecInfo','lblGizli','')"), 0);
        // No reply is scripted, so the expected X is what the fixture's web service answers.
        QCOMPARE(fx.translationOf("FDENEME", "Label1"), QStringLiteral("X"));
        // The combo box: an empty caption row and its item list.
        QCOMPARE(fx.translationOf("FDENEME", "cbDurum"), QString());
        QCOMPARE(fx.translationOf("FDENEME", "cbDurum", 1), QStringLiteral("X"));
        // The combo's items are sent to the service as one comma-separated text.
        QVERIFY(fx.askedTexts().contains(QStringLiteral("Bir,\"İki Üç\"")));
        // The combo's empty caption is never sent for translation.
        QVERIFY(!fx.askedTexts().contains(QString()));
        // Only the EN language gets rows.
        QCOMPARE(fx.rows("LANGSENTD WHERE LANGCODE<>'EN'"), 0);
    }

    // A second run adds nothing where every translation is filled, and replaces the empty ones.
    void collectingTwice() {
        LangSentFixture fx;
        auto form = makeForm(QStringLiteral("FDeneme"));
        fx.list->CollectForm(form.get());
        // Counts after the first run, to compare against the second.
        const int sent = fx.rows("LANGSENT"), trans = fx.rows("LANGSENTD");
        const int asked = int(fx.web.requests().size());
        // The combo's empty caption row stays: its item list is filled.
        fx.list->CollectForm(form.get());
        QCOMPARE(fx.rows("LANGSENT"), sent);
        QCOMPARE(fx.rows("LANGSENTD"), trans);
        QCOMPARE(int(fx.web.requests().size()), asked);

        // Empties Label1's translation to see what a further run does with it.
        fx.setupExec(QStringLiteral("UPDATE LANGSENTD SET TRANSLATION='' WHERE LANGSENTID IN"
                                    " (SELECT LANGSENTID FROM LANGSENT WHERE COMPNAME='Label1')"));
        // The detail row's id is kept to show below that the row is replaced, not updated in
        // place.
        const QString oldId = fx.setupValue("SELECT LANGSENTDID FROM LANGSENTD WHERE LANGSENTID=(SELECT "
                                            "LANGSENTID FROM LANGSENT WHERE COMPNAME='Label1')");
        // Exactly one reply is scripted: status 200 with the text Name.
        fx.web.script({200, ServiceReply("Name")});
        fx.list->CollectForm(form.get());
        QCOMPARE(fx.rows("LANGSENT"), sent);
        QCOMPARE(fx.rows("LANGSENTD"), trans);
        QCOMPARE(fx.translationOf("FDENEME", "Label1"), QStringLiteral("Name"));
        // A new id with an unchanged row count means the empty row was deleted and a new one
        // inserted.
        QVERIFY(fx.setupValue("SELECT LANGSENTDID FROM LANGSENTD WHERE LANGSENTID=(SELECT LANGSENTID FROM"
                              " LANGSENT WHERE COMPNAME='Label1')") != oldId);

        // A failing service leaves the row empty, to be asked again next time.
        fx.setupExec(QStringLiteral("UPDATE LANGSENTD SET TRANSLATION='' WHERE LANGSENTID IN"
                                    " (SELECT LANGSENTID FROM LANGSENT WHERE COMPNAME='Label1')"));
        // The service fails with status 500 this time.
        fx.web.script({500, "down"});
        fx.list->CollectForm(form.get());
        QCOMPARE(fx.translationOf("FDENEME", "Label1"), QString());
        // A failed request neither adds nor drops a row.
        QCOMPARE(fx.rows("LANGSENTD"), trans);
    }

    // Two forms with one caption: the second takes the first one's translation.
    void sharedCaptionAsksOnce() {
        LangSentFixture fx;
        auto first = makeForm(QStringLiteral("FBir"), QStringLiteral("Misafir Adı"));
        auto second = makeForm(QStringLiteral("FIki"), QStringLiteral("Misafir Adı"));
        // Every request gets this reply, however many are sent.
        fx.web.setDefaultReply({200, ServiceReply("Guest Name")});
        fx.list->CollectForm(first.get());
        fx.list->CollectForm(second.get());
        // Both forms share the label caption and the window title, and each is sent to the service
        // once; the second form takes the stored translation.
        QCOMPARE(fx.askedTexts().count(QStringLiteral("Misafir Adı")), 1);
        QCOMPARE(fx.askedTexts().count(QStringLiteral("Deneme")), 1);
        QCOMPARE(fx.translationOf("FBIR", "Label1"), QStringLiteral("Guest Name"));
        QCOMPARE(fx.translationOf("FIKI", "Label1"), QStringLiteral("Guest Name"));
    }

    // The standard list form is collected once per language as FSTDDEV, and a list form's
    // components find their rows there.
    void standardFormRows() {
        LangSentFixture fx;
        // Web translation is turned off, so collecting the standard form sends no requests.
        fx.setConfig("Use Google Translation", QStringLiteral("0"));
        fx.list->CollectStdForm();
        const int rows = fx.rows("LANGSENT WHERE FORMNAME='FSTDDEV'");
        // The standard list form yields more than ten caption rows, all under FSTDDEV.
        QVERIFY(rows > 10);
        QCOMPARE(fx.rows("LANGSENT WHERE FORMNAME='FSTDDEV' AND COMPNAME='AEkle'"), 1);
        QCOMPARE(fx.rows("LANGSENT WHERE COMPNAME='mnuRecInfo'"), 0);
        QCOMPARE(fx.rows("LANGSENT WHERE FORMNAME<>'FSTDDEV'"), 0);
        const int trans = fx.rows("LANGSENTD");
        // A second run finds every row and adds no detail rows.
        fx.list->CollectStdForm();
        QCOMPARE(fx.rows("LANGSENTD"), trans);
        // The translation list itself is a list form: its shared components are not doubled.
        fx.list->CollectForm(fx.list.get());
        QCOMPARE(fx.rows("LANGSENT WHERE FORMNAME='FLANGSENTD' AND COMPNAME='AEkle'"), 0);
        QCOMPARE(fx.rows("LANGSENT WHERE FORMNAME='FLANGSENTD' AND COMPNAME='Tercumeet1'"), 1);
    }

    // The translation list renames the standard form's "Ç&oğalt": collected, that button gets
    // a row of the list's own, and an English list reads its translation, not "Clone".
    void changedSharedCaptionGetsItsOwnRow() {
        LangSentFixture fx;
        fx.setConfig("Use Google Translation", QStringLiteral("0"));
        fx.list->CollectStdForm();
        // The standard form's ACogalt is given the English text Clone, so it can be told apart
        // from the list's own translation.
        fx.setupExec(
            QStringLiteral("UPDATE LANGSENTD SET TRANSLATION='Clone' WHERE LANGSENTID IN (SELECT LANGSENTID"
                           " FROM LANGSENT WHERE FORMNAME='FSTDDEV' AND COMPNAME='ACogalt')"));
        // Web translation is turned back on, so the list's renamed caption is sent and gets the
        // default reply.
        fx.setConfig("Use Google Translation", QStringLiteral("1"));
        fx.web.setDefaultReply({200, ServiceReply("Translate on all forms")});
        fx.list->CollectForm(fx.list.get());
        QCOMPARE(
            fx.setupValue("SELECT LANGSENT FROM LANGSENT WHERE FORMNAME='FLANGSENTD' AND COMPNAME='ACogalt'"),
            QStringLiteral("&Tüm Formlarda Çevir"));
        QCOMPARE(fx.translationOf("FLANGSENTD", "ACogalt"), QStringLiteral("Translate on all forms"));
        QCOMPARE(fx.translationOf("FSTDDEV", "ACogalt"), QStringLiteral("Clone"));
        // Components that keep the shared caption still get no row of their own.
        QCOMPARE(fx.rows("LANGSENT WHERE FORMNAME='FLANGSENTD' AND COMPNAME='AEkle'"), 0);
        // With IsSqlServer set, a new English list is expected to show the FLANGSENTD translation
        // on its ACogalt action; the guard resets the flag even when a QCOMPARE ends the case
        // early.
        IsSqlServer = true;
        auto back = qScopeGuard([] { IsSqlServer = false; });
        TFLangSentD english;
        english.create();
        english.show();
        QCOMPARE(english.action(QStringLiteral("ACogalt"))->text(), QStringLiteral("Translate on all forms"));
    }

    // Ctrl+Alt+L on a form opens the list on that form's rows; "Tercüme et" collects the
    // standard list form and the form, and the list shows the form's rows.
    void tercumeEtOnTheFormBeingTranslated() {
        LangFixture fx;
        fx.setConfig("Use Google Translation", QStringLiteral("0"));
        auto form = makeForm(QStringLiteral("FDeneme"));
        QString opened;
        int shownRows = -1;
        // Any other dialog is cancelled; for the list, Tercüme et is triggered and the number of
        // rows it then shows is recorded.
        fx.ui.onForm = [&](QDialog* d) {
            auto* list = qobject_cast<TFLangSentD*>(d);
            if (!list) return int(mrCancel);
            opened = QString::fromLatin1(list->metaObject()->className());
            list->Tercumeet1->trigger();
            shownRows = list->tDBG->RecordCount();
            return int(mrOk);
        };
        // On SQL Server: the setup database's stand-in takes the SQL Server text (counters).
        TMorvaneDB::SetBackendFactory([](const TMorvaneDB&) -> std::unique_ptr<DbBackend> {
            return std::make_unique<SqlServerTextOnSqlite>();
        });
        // Restores the flag, the connection and the factory if ShowFormTranslations throws;
        // otherwise it is dismissed below.
        auto back = qScopeGuard([&] {
            IsSqlServer = false;
            fx.fsdm->DBSetup->Close();
            TMorvaneDB::SetBackendFactory(nullptr);
        });
        // Closing first makes the next use of DBSetup reopen it through the new factory.
        fx.fsdm->DBSetup->Close();
        IsSqlServer = true;
        ShowFormTranslations(form.get());
        back.dismiss();
        // Everything is put back by hand before the checks, so the counts below are read through
        // the normal backend.
        IsSqlServer = false;
        fx.fsdm->DBSetup->Close();
        TMorvaneDB::SetBackendFactory(nullptr);
        // No message was shown.
        QCOMPARE(fx.ui.texts().join(" | "), QString());
        QCOMPARE(opened, QStringLiteral("TFLangSentD"));
        QVERIFY(fx.setupCount(QStringLiteral("SELECT COUNT(*) FROM LANGSENT WHERE FORMNAME='FSTDDEV'")) > 10);
        const int own =
            fx.setupCount(QStringLiteral("SELECT COUNT(*) FROM LANGSENTD WHERE LANGSENTID IN (SELECT "
                                         "LANGSENTID FROM LANGSENT WHERE FORMNAME='FDENEME')"));
        // Five detail rows: the window title, the label, the button, the combo's empty caption row
        // and its item list row.
        QCOMPARE(own, 5);
        // The list showed exactly the form's rows.
        QCOMPARE(shownRows, own);
    }

    void languageRefused_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        // Only lower-case tr gets the Turkish message; the comparison is case-sensitive, so TR is
        // handled like an empty language.
        QTest::newRow("tr") << QStringLiteral("tr") << QStringLiteral("Türkçe olduğu için çevrilmez.");
        QTest::newRow("TR") << QStringLiteral("TR") << QStringLiteral("Lütfen Önce Bir Dil Seçiniz.");
        QTest::newRow("empty") << QString() << QStringLiteral("Lütfen Önce Bir Dil Seçiniz.");
    }
    void languageRefused() {
        QFETCH(QString, language);
        QFETCH(QString, message);
        LangSentFixture fx;
        LanguageCode = language;
        // ForeignLanguage follows the same case-sensitive test, so TR counts as foreign.
        ForeignLanguage = language != QLatin1String("tr");
        // Both handlers raise the same error before writing a row or sending a request.
        QCOMPARE(UserErrorOf([&] { fx.list->TercumeEtClick(); }), message);
        QCOMPARE(UserErrorOf([&] { fx.list->DataModuleTercumeEtClick(); }), message);
        QCOMPARE(fx.rows("LANGSENT"), 0);
        QVERIFY(fx.web.requests().isEmpty());
    }

    void dataModuleCaptions() {
        LangSentFixture fx;
        fx.setConfig("Use Google Translation", QStringLiteral("0"));
        // The module's parent is the fixture's data module, so it is freed with the fixture.
        auto* module = new QObject(fx.fsdm.get());
        module->setObjectName(QStringLiteral("DMProgram"));
        auto* ds = new TDDSet(module);
        ds->setObjectName(QStringLiteral("tOda"));
        TField* f = CreateField(DbFieldType::WideString, module);
        f->setObjectName(QStringLiteral("tOdaADI"));
        f->FieldName = QStringLiteral("ADI");
        f->setDisplayLabel(QStringLiteral("Oda Adı"));
        // A field with Tag 7 is skipped, and the data set itself gets no row, so only tOdaADI's
        // display label is collected, under the module name in upper case.
        TField* seven = CreateField(DbFieldType::WideString, module);
        seven->setObjectName(QStringLiteral("tOdaKOD"));
        seven->setProperty("Tag", 7);
        fx.list->CollectDataModule(module);
        QCOMPARE(fx.setupValue("SELECT GROUP_CONCAT(FORMNAME||'.'||COMPNAME||'='||LANGSENT) FROM LANGSENT"),
                 QStringLiteral("DMPROGRAM.tOdaADI=Oda Adı"));
        // A data module yields caption rows only, never an item list.
        QCOMPARE(fx.rows("LANGSENTD WHERE CTYPE<>0"), 0);
    }

    // "&Tüm Formlarda Çevir": the current row's translation goes to every caption row of the
    // same text in the same language, nowhere else.
    void translateOnAllForms() {
        LangSentFixture fx;
        // Rows 2 and 6 differ from row 1 only in translation or letter case; row 3 is an item
        // list, row 4 another language and row 5 another text.
        fx.addSentence(1, "FBIR", "Label1", QStringLiteral("Adı"), QStringLiteral("Name"));
        fx.addSentence(2, "FIKI", "Label2", QStringLiteral("Adı"), QString());
        fx.addSentence(3, "FUC", "cbAdi", QStringLiteral("Adı"), QStringLiteral("A,B"), 1);
        fx.addSentence(4, "FDORT", "Label4", QStringLiteral("Adı"), QString(), 0, "DE");
        fx.addSentence(5, "FBES", "Label5", QStringLiteral("Soyadı"), QString());
        fx.addSentence(6, "FALTI", "Label6", QStringLiteral("adı"), QString());
        fx.list->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.list.get()));
        TDDSet* rows = fx.list->tDBG;
        QVERIFY(rows->Active());
        QCOMPARE(rows->RecordCount(), 6);
        QVERIFY(rows->Locate(QStringLiteral("LANGSENTID"), 1));
        QCOMPARE(rows->FieldByName(QStringLiteral("CAPTION"))->AsString(), QStringLiteral("Adı"));
        QCOMPARE(rows->FieldByName(QStringLiteral("FORMNAME"))->AsString(), QStringLiteral("FBIR"));
        const int recNo = rows->RecNo();

        // Declined: nothing changes.
        fx.ui.confirms << mrNo;
        fx.list->action(QStringLiteral("ACogalt"))->trigger();
        QCOMPARE(fx.ui.infos.value(0), QStringLiteral("Tüm Formlarda Adı  Çevrilecektir. Onaylayınız"));
        QCOMPARE(fx.translationOf("FIKI", "Label2"), QString());

        fx.ui.confirms << mrOk;
        fx.list->action(QStringLiteral("ACogalt"))->trigger();
        // Only caption rows of the same text in EN are filled: row 2 and the lower-case row 6.
        QCOMPARE(fx.translationOf("FIKI", "Label2"), QStringLiteral("Name"));
        QCOMPARE(fx.translationOf("FUC", "cbAdi", 1), QStringLiteral("A,B"));
        QCOMPARE(fx.translationOf("FDORT", "Label4", 0, QStringLiteral("DE")), QString());
        QCOMPARE(fx.translationOf("FBES", "Label5"), QString());
        // The sentence is found as the server's Turkish case-insensitive collation finds it.
        QCOMPARE(fx.translationOf("FALTI", "Label6"), QStringLiteral("Name"));
        QCOMPARE(fx.rows("LANGSENT"), 6);
        // The list stays on the row it was on when the action ran.
        QCOMPARE(rows->RecNo(), recNo);
        QCOMPARE(fx.list->action(QStringLiteral("ACogalt"))->text(), QStringLiteral("&Tüm Formlarda Çevir"));

        // A row without a translation is refused.
        QVERIFY(rows->Locate(QStringLiteral("LANGSENTID"), 5));
        QCOMPARE(UserErrorOf([&] { fx.list->TumFormlardaCevirExecute(); }),
                 QStringLiteral("Çevirisi yapılmamış. Önce çevirisini giriniz."));
    }

    void columnsByLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("english");
        // For EN the ENTRANSLATION column is hidden and the form, component and caption columns
        // are shown; for any other language it is the reverse.
        QTest::newRow("EN") << QStringLiteral("EN") << false;
        QTest::newRow("de") << QStringLiteral("de") << true;
    }
    void columnsByLanguage() {
        QFETCH(QString, language);
        QFETCH(bool, english);
        LangSentFixture fx;
        LanguageCode = language;
        fx.addSentence(1, "FBIR", "Label1", QStringLiteral("Adı"), QStringLiteral("Name"));
        fx.addSentence(2, "FBIR", "Label2", QStringLiteral("Soyadı"), QStringLiteral("Nachname"), 0, "de");
        fx.list->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.list.get()));
        StdGridView* grid = fx.list->DBG;
        QCOMPARE(grid->columnByFieldName(QStringLiteral("ENTRANSLATION"))->Visible(), english);
        for (const char* f : {"FORMNAME", "COMPNAME", "CAPTION"})
            QCOMPARE(grid->columnByFieldName(QLatin1String(f))->Visible(), !english);
        QVERIFY(fx.list->tDBG->Locate(QStringLiteral("LANGSENTID"), 2));
        // Row 2 has only a de translation, so its ENTRANSLATION is empty, while row 1 shows its EN
        // text.
        QCOMPARE(fx.list->tDBG->FieldByName(QStringLiteral("ENTRANSLATION"))->AsString(), QString());
        QVERIFY(fx.list->tDBG->Locate(QStringLiteral("LANGSENTID"), 1));
        QCOMPARE(fx.list->tDBG->FieldByName(QStringLiteral("ENTRANSLATION"))->AsString(),
                 QStringLiteral("Name"));
    }

    // The web translation dialog shown while a modal window runs (the translation list, a
    // message) takes the clicks at once: its Close closes it, and the modal window goes on.
    void translateDialogOverAModalWindowCloses() {
        LangFixture fx;
        // The real Qt UI is used so the dialog runs a real modal loop; the guard puts the
        // fixture's UI back.
        QtUiServices real;
        SetUi(&real);
        auto restore = qScopeGuard([&] { SetUi(&fx.ui); });
        QDialog modal;
        modal.setObjectName(QStringLiteral("FModal"));
        bool closed = false;
        QString translated;
        // The timer fires once the modal loop below is running; its guard closes the modal window
        // on every way out, so runModal returns even when a check fails.
        QTimer::singleShot(0, [&] {
            auto end = qScopeGuard([&] { modal.done(QDialog::Rejected); });
            QVERIFY(QApplication::activeModalWidget() == &modal);
            // WebTranslate returns while FCevir stays on screen, so the close button is clicked
            // afterwards.
            translated = WebTranslate(QStringLiteral("Oda"), QStringLiteral("EN"));
            QVERIFY(FCevir && QTest::qWaitForWindowExposed(FCevir.data()));
            // A click as the window system brings it, which a blocked window never gets.
            QTest::mouseClick(FCevir->windowHandle(), Qt::LeftButton, {},
                              FCevir->btnKapat->mapTo(FCevir.data(), FCevir->btnKapat->rect().center()));
            // Polls the event loop until the window is hidden.
            QTRY_VERIFY(!FCevir->isVisible());
            closed = true;
        });
        // The result is the Rejected passed to done in the timer.
        QCOMPARE(real.runModal(&modal), int(QDialog::Rejected));
        QCOMPARE(translated, QStringLiteral("X"));
        QVERIFY(closed);
    }

    void webTranslationSwitch() {
        LangSentFixture fx;
        fx.list->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.list.get()));
        // The box starts checked; one click must write 0 both to the read configuration and to the
        // CONFIG table.
        QVERIFY(fx.list->cbGoogle->isChecked());
        fx.list->cbGoogle->click();
        QCOMPARE(ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"),
                            QStringLiteral("?")),
                 QStringLiteral("0"));
        QCOMPARE(testsupport::SqliteValue(fx.db, QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE"
                                                                " KEYNAME='Use Google Translation'"))
                     .toString(),
                 QStringLiteral("0"));
        // The picture beside it toggles the box.
        QTest::mouseClick(fx.list->imgGoogle, Qt::LeftButton);
        QVERIFY(fx.list->cbGoogle->isChecked());
        QCOMPARE(ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"),
                            QStringLiteral("?")),
                 QStringLiteral("1"));
    }

    void secondListForGeorgian() {
        LangSentFixture fx;
        // Georgian is shown in the second list, whose grid DBGEng uses Arial.
        LanguageCode = QStringLiteral("ka");
        fx.addSentence(1, "FBIR", "Label1", QStringLiteral("Adı"), QStringLiteral("სახელი"), 0, "ka");
        auto list = std::make_unique<TFLangSentD2>();
        list->create();
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QVERIFY(list->DBGEng);
        QCOMPARE(list->DBGEng->font().family(), QStringLiteral("Arial"));
        QStringList shown;
        QHeaderView* header = list->DBGEng->horizontalHeader();
        // Headers are read in visual order, mapped to their model column, and hidden columns are
        // skipped.
        for (int v = 0; v < header->count(); ++v)
            if (const int i = header->logicalIndex(v); !list->DBGEng->isColumnHidden(i))
                shown << list->DBGEng->model()->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(shown, QStringList({"Language", "Form Name", "Comp Name", "Caption"}));
        // The single row is the ka sentence added above.
        QCOMPARE(list->DBGEng->model()->rowCount(), 1);
    }
};

// Builds the application object and runs the private slots in the order they are declared.
QTEST_MAIN(TestLang)
#include "tst_lang.moc"
