/*
 * Tests the translation layer against a SetupDbFixture: Turkish case mapping and folding,
 * form-name aliases, and when Translate leaves text alone. It also covers how LANGSENT and
 * LANGSENTD rows are added, looked up and shared, and how TranslateForm puts stored rows onto
 * captions, item lists, fields and grid views. RecordingProvider checks the text and language pair
 * handed to the web. HttpResponder checks WebTranslator's HTTP request, JSON decoding, time-out
 * and reply cap. The forms TFStdDev and TFTest, and the TGridView component, have object names
 * that match the FORMNAME and COMPNAME of the rows each test adds. A new fixture is built in init
 * and dropped in cleanup.
 */
#include "SetupDbFixture.h"

#include "HttpResponder.h"

#include "Dialogs.h"
#include "TField.h"
#include "TFormML.h"
#include "TranslatableComponent.h"
#include "TranslateForm.h"
#include "TurkishText.h"
#include "WebTranslator.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>

namespace {

class RecordingProvider : public TranslationProvider {
public:
    // Each call is stored as "text|from|to", so a test can compare the exact text and language
    // pair that were sent.
    QStringList calls;
    // The same answer is returned for every input, so a test can tell a web proposal from a stored
    // translation.
    QString answer = QStringLiteral("web answer");
    QString translate(const QString& text, const QString& from, const QString& to) override {
        calls << text + "|" + from + "|" + to;
        return answer;
    }
};

// A standard list form stand-in: its class name is what the shared FSTDDEV rows look for.
} // namespace

// Its object name is FMusteri. In standardFormGetsSharedAndOwnRows it gets rows under FSTDDEV as
// well as under its own FMUSTERI. Label1 has only a shared row, LabelOwn has both, and
// mnuFormCaption takes the form's own caption translation.
class TFStdDev : public TFormML {
    Q_OBJECT
public:
    TFStdDev() { setObjectName(QStringLiteral("FMusteri")); }
    QLabel* Label1 = nullptr;
    QLabel* LabelOwn = nullptr;
    QPushButton* mnuFormCaption = nullptr;

protected:
    void buildComponents() override {
        setWindowTitle(QStringLiteral("Müşteriler"));
        Label1 = new QLabel(QStringLiteral("Adı"), this);
        Label1->setObjectName(QStringLiteral("Label1"));
        LabelOwn = new QLabel(QStringLiteral("Soyadı"), this);
        LabelOwn->setObjectName(QStringLiteral("LabelOwn"));
        mnuFormCaption = new QPushButton(QStringLiteral("Müşteriler"), this);
        mnuFormCaption->setObjectName(QStringLiteral("mnuFormCaption"));
    }
};

// A grid view of our own: bands as its items, and the texts it shows when empty.
class TGridView : public QWidget, public TranslatableComponent {
public:
    using QWidget::QWidget;
    // Two Turkish band captions. gridViews expects them replaced by position from a
    // comma-separated item row.
    QStringList bands{QStringLiteral("Genel"), QStringLiteral("Tutar")};
    QString filterInfo, noData;
    // One translatable item per band. setTranslatableItem indexes bands directly, so i must be
    // below this count.
    int translatableItemCount() const override { return int(bands.size()); }
    void setTranslatableItem(int i, const QString& c) override { bands[i] = c; }
    // Keeps both empty-state texts, so gridViews can read back which of the two the translation
    // set.
    void setEmptyTexts(const QString& f, const QString& n) override {
        filterInfo = f;
        noData = n;
    }
    bool isGridView() const override { return true; }
};

// One component of each kind that these tests translate: a caption, a label, a button, a combo
// with index 2 selected, a tab bar named TabTur, a group of radio buttons, a field whose object
// name tDBGADI differs from its FieldName, and two grid views.
class TFTest : public TFormML {
    Q_OBJECT
public:
    TFTest() { setObjectName(QStringLiteral("FTest")); }
    QLabel* Label1 = nullptr;
    QPushButton* btnTamam = nullptr;
    QComboBox* cbTur = nullptr;
    QTabBar* tabs = nullptr;
    QGroupBox* rgSecim = nullptr;
    TField* fAdi = nullptr;
    TGridView* DBG = nullptr;
    TGridView* DBD = nullptr;

protected:
    void buildComponents() override {
        setWindowTitle(QStringLiteral("Deneme"));
        Label1 = new QLabel(QStringLiteral("Adı"), this);
        Label1->setObjectName(QStringLiteral("Label1"));
        btnTamam = new QPushButton(QStringLiteral("Tamam"), this);
        btnTamam->setObjectName(QStringLiteral("btnTamam"));
        cbTur = new QComboBox(this);
        cbTur->setObjectName(QStringLiteral("cbTur"));
        cbTur->addItems({QStringLiteral("Bir"), QStringLiteral("İki"), QStringLiteral("Üç")});
        // Index 2 is selected before translation. translateFormCaptionsAndItems checks that the
        // selection survives the item texts being replaced.
        cbTur->setCurrentIndex(2);
        tabs = new QTabBar(this);
        // Rows are matched by this object name, TabTur, not by the member name tabs.
        tabs->setObjectName(QStringLiteral("TabTur"));
        tabs->addTab(QStringLiteral("Liste"));
        tabs->addTab(QStringLiteral("Kayıt"));
        rgSecim = new QGroupBox(QStringLiteral("Seçim"), this);
        rgSecim->setObjectName(QStringLiteral("rgSecim"));
        new QRadioButton(QStringLiteral("Evet"), rgSecim);
        new QRadioButton(QStringLiteral("Hayır"), rgSecim);
        fAdi = new TStringField(this);
        fAdi->setObjectName(QStringLiteral("tDBGADI"));
        fAdi->FieldName = QStringLiteral("ADI");
        DBG = new TGridView(this);
        DBG->setObjectName(QStringLiteral("DBG"));
        DBD = new TGridView(this);
        DBD->setObjectName(QStringLiteral("DBD"));
    }
};

class TestTranslation : public QObject {
    Q_OBJECT
    std::unique_ptr<SetupDbFixture> fx;

private slots:
    void init() { fx = std::make_unique<SetupDbFixture>(); }
    void cleanup() { fx.reset(); }

    // Each row gives the Turkish upper case, the Turkish lower case, and the folded upper case, in
    // which Turkish letters become plain ASCII capitals.
    void turkishCase_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("folded");
        // Turkish upper case maps i to İ, and lower case maps İ to i. Folding then turns both into
        // I.
        QTest::newRow("dotted i") << "iİ"
                                  << "İİ"
                                  << "ii"
                                  << "II";
        QTest::newRow("dotless i") << "ıI"
                                   << "II"
                                   << "ıı"
                                   << "II";
        QTest::newRow("all twelve") << "çÇşŞıİğĞüÜöÖ"
                                    << "ÇÇŞŞIİĞĞÜÜÖÖ"
                                    << "ççşşıiğğüüöö"
                                    << "CCSSIIGGUUOO";
        QTest::newRow("word") << "Döviz Kurları"
                              << "DÖVİZ KURLARI"
                              << "döviz kurları"
                              << "DOVIZ KURLARI";
        // é is not one of the twelve Turkish letters, so folding upper-cases it to É but does not
        // strip its accent.
        QTest::newRow("ascii and others") << "Kayıt No: 7é"
                                          << "KAYIT NO: 7É"
                                          << "kayıt no: 7é"
                                          << "KAYIT NO: 7É";
    }
    void turkishCase() {
        QFETCH(QString, text);
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QFETCH(QString, folded);
        QCOMPARE(TurkishUpper(text), upper);
        QCOMPARE(TurkishLower(text), lower);
        QCOMPARE(FoldedUpper(text), folded);
        // Folding the lower-cased text gives the same key as folding the original, so a look-up
        // finds the row whatever case the caller used.
        QCOMPARE(FoldedUpper(TurkishLower(text)), folded);
    }

    // AsciiUpper maps only a to z. That is why "fVirarir" ends in R with a plain I, where
    // TurkishUpper would give İ.
    void identifiersUpperCaseAscii() {
        // Form names and language codes are identifiers: i stays I, never İ.
        QCOMPARE(AsciiUpper(QStringLiteral("fVirarir")), QStringLiteral("FVIRARIR"));
        QCOMPARE(AsciiUpper(QStringLiteral("tr")), QStringLiteral("TR"));
    }

    // FVirariB and FVIRARI1 are stored as FVIRARIR. FVirari3 is stored that way only when
    // withVirari3 is true and keeps its own name otherwise. Any other name is just upper-cased.
    void formNameAliases_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withVirari3");
        QTest::addColumn<QString>("stored");
        QTest::newRow("FVirariB") << "FVirariB" << false << "FVIRARIR";
        QTest::newRow("FVIRARI1") << "FVIRARI1" << false << "FVIRARIR";
        QTest::newRow("FVirari3 in TranslateForm") << "FVirari3" << true << "FVIRARIR";
        QTest::newRow("FVirari3 in the list") << "FVirari3" << false << "FVIRARI3";
        QTest::newRow("other") << "FConfig" << true << "FCONFIG";
    }
    void formNameAliases() {
        QFETCH(QString, name);
        QFETCH(bool, withVirari3);
        QFETCH(QString, stored);
        QCOMPARE(TranslationFormName(name, withVirari3), stored);
    }

    // All three spellings of tr count as Turkish, and so does an empty code.
    void turkishCodesLeaveTextAlone_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("tr") << "tr";
        QTest::newRow("TR") << "TR";
        QTest::newRow("Tr") << "Tr";
        QTest::newRow("empty") << "";
    }
    void turkishCodesLeaveTextAlone() {
        QFETCH(QString, code);
        LanguageCode = code;
        QCOMPARE(Translate(QStringLiteral("Kayıt bulunamadı")), QStringLiteral("Kayıt bulunamadı"));
        // No LANGSENT row is written either: Turkish text is neither translated nor recorded.
        QCOMPARE(fx->count("LANGSENT"), 0);
    }

    void fileDatabaseLeavesTextAlone() {
        // With IsSqlServer false, Translate returns the text and writes no row, just as it does
        // for a Turkish code.
        IsSqlServer = false;
        QCOMPARE(Translate(QStringLiteral("Kayıt bulunamadı")), QStringLiteral("Kayıt bulunamadı"));
        QCOMPARE(fx->count("LANGSENT"), 0);
    }

    void newSentenceIsAddedOnce() {
        const QString text = QStringLiteral("Kayıt bulunamadı");
        QCOMPARE(Translate(text), text);
        QCOMPARE(Translate(text), text);
        // The second call finds the row that the first call added. The key is the folded text
        // "KAYIT BULUNAMADI", and there is one en row in LANGSENTD with an empty translation.
        DbResult sent = fx->setup("SELECT LANGSENTID,FORMNAME,COMPNAME,LANGSENT FROM LANGSENT");
        QCOMPARE(sent.rowCount(), 1);
        QCOMPARE(sent.value(0, 3).toString(), QStringLiteral("KAYIT BULUNAMADI"));
        DbResult trans = fx->setup("SELECT LANGSENTID,LANGCODE,TRANSLATION FROM LANGSENTD");
        QCOMPARE(trans.rowCount(), 1);
        // The translation row is linked to its sentence by LANGSENTID.
        QCOMPARE(trans.value(0, 0).toLongLong(), sent.value(0, 0).toLongLong());
        QCOMPARE(trans.value(0, 1).toString(), QStringLiteral("en"));
        QCOMPARE(trans.value(0, 2).toString(), QString());
    }

    void storedTranslationIsUsed() {
        // Empty form and component names make this a message row. Its key is the folded text.
        fx->addSentence(7, QString(), QString(), QStringLiteral("DOVIZ KURLARI"),
                        QStringLiteral("Exchange rates"));
        // Any case and spelling of the Turkish letters finds the one row.
        QCOMPARE(Translate(QStringLiteral("Döviz Kurları")), QStringLiteral("Exchange rates"));
        QCOMPARE(Translate(QStringLiteral("DÖVİZ KURLARI")), QStringLiteral("Exchange rates"));
        QCOMPARE(Translate(QStringLiteral("doviz kurlari")), QStringLiteral("Exchange rates"));
        QCOMPARE(fx->count("LANGSENT"), 1);
        // For "de" the en row does not apply, and the text comes back unchanged.
        LanguageCode = QStringLiteral("de");
        QCOMPARE(Translate(QStringLiteral("Döviz Kurları")), QStringLiteral("Döviz Kurları"));
    }

    // A sentence id is read from the setup database and goes back into it bound: whatever
    // the column holds cannot turn into SQL.
    void sentenceIdIsNotSqlText_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("condition") << "0 OR 1=1";
        QTest::newRow("second statement") << "0; DELETE FROM LANGSENTD";
    }
    void sentenceIdIsNotSqlText() {
        QFETCH(QString, id);
        fx->addSentence(8, QString(), QString(), QStringLiteral("DOVIZ KURLARI"),
                        QStringLiteral("Exchange rates"));
        // The id is bound as a value, so the SQL-like text is stored as plain data in LANGSENTID.
        fx->dm->DBSetup->Execute(
            "INSERT INTO LANGSENT (LANGSENTID,FORMNAME,COMPNAME,LANGSENT) VALUES (?,'','',?)",
            {id, QStringLiteral("KAYDET")});
        // "Kaydet" folds to KAYDET and finds that row. Its id text then goes into the new
        // LANGSENTD row as a bound value.
        QCOMPARE(Translate(QStringLiteral("Kaydet")), QStringLiteral("Kaydet"));
        DbResult trans = fx->setup("SELECT LANGSENTID,TRANSLATION FROM LANGSENTD ORDER BY LANGSENTDID");
        // Two rows: the earlier "Exchange rates" row is still there because no DELETE ran, and the
        // new row carries the id text unchanged.
        QCOMPARE(trans.rowCount(), 2);
        QCOMPARE(trans.value(0, 1).toString(), QStringLiteral("Exchange rates"));
        QCOMPARE(trans.value(1, 0).toString(), id);
        // The first sentence is still found afterwards, so no condition text widened or changed
        // any statement.
        QCOMPARE(Translate(QStringLiteral("Döviz Kurları")), QStringLiteral("Exchange rates"));
    }

    void longTextsShareTheirFirst255Characters() {
        const QString head = QString(255, u'a');
        // Two 300-character texts that differ only after character 255. Both are cut and folded to
        // the same 255 'A', so there is one sentence row and one translation row.
        Translate(head + QString(45, u'b'));
        Translate(head + QString(45, u'c'));
        DbResult sent = fx->setup("SELECT LANGSENT FROM LANGSENT");
        QCOMPARE(sent.rowCount(), 1);
        QCOMPARE(sent.value(0, 0).toString(), QString(255, u'A'));
        QCOMPARE(fx->count("LANGSENTD"), 1);
    }

    void webTranslationProposesTheFirstTranslation() {
        RecordingProvider web;
        SetTranslationProvider(&web);
        WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"), QStringLiteral("1"));
        LanguageCode = QStringLiteral("EN");
        // & and % are removed before sending, so "Fiş & Fatura %" goes out as "Fiş  Fatura " with
        // two blanks and a trailing blank. The pair is lower-cased to tr|en, while LANGCODE is
        // stored as "EN".
        QCOMPARE(Translate(QStringLiteral("Fiş & Fatura %")), QStringLiteral("web answer"));
        QCOMPARE(web.calls, QStringList{QStringLiteral("Fiş  Fatura |tr|en")});
        QCOMPARE(fx->setup("SELECT TRANSLATION,LANGCODE FROM LANGSENTD").value(0, 1).toString(),
                 QStringLiteral("EN"));
    }

    void webTranslate_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("calls");
        // With the setting at "0", WebTranslate returns empty and never calls the provider.
        QTest::newRow("off") << "0"
                             << "Tamam"
                             << "" << 0;
        QTest::newRow("on") << "1"
                            << "Tamam"
                            << "web answer" << 1;
        // Once & and % are removed, nothing is left, so the provider is not called even with the
        // setting on.
        QTest::newRow("only marks") << "1"
                                    << "&%&"
                                    << "" << 0;
    }
    void webTranslate() {
        QFETCH(QString, setting);
        QFETCH(QString, text);
        QFETCH(QString, result);
        QFETCH(int, calls);
        RecordingProvider web;
        SetTranslationProvider(&web);
        WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"), setting);
        QCOMPARE(WebTranslate(text, QStringLiteral("DE")), result);
        QCOMPARE(int(web.calls.size()), calls);
    }

    void confirmedTranslationIsStored() {
        fx->addSentence(3, QString(), QString(), QStringLiteral("TAMAM"), QStringLiteral("Ok"));
        WriteConfig(QStringLiteral("LANG"), QStringLiteral("Textlerin Tercumesini Onaylat"),
                    QStringLiteral("1"));
        // The queued answer "OK" is what Translate returns and stores, replacing the earlier "Ok".
        fx->ui.answerInput(QStringLiteral("OK"));
        QCOMPARE(Translate(QStringLiteral("Tamam")), QStringLiteral("OK"));
        // The prompt names the language code, and its text is the untranslated sentence.
        QCOMPARE(fx->ui.calls().last().caption, QStringLiteral("Please Enter en Translation :"));
        QCOMPARE(fx->ui.calls().last().text, QStringLiteral("Tamam"));
        QCOMPARE(fx->setup("SELECT TRANSLATION FROM LANGSENTD").value(0, 0).toString(), QStringLiteral("OK"));
    }

    // The translator double-clicks the message of the confirmation dialog to correct its
    // translation; the confirming switch is on only for that one translation.
    void confirmDialogDoubleClickConfirmsTranslation() {
        fx->addSentence(3, QString(), QString(), QStringLiteral("TAMAM"), QStringLiteral("Ok"));
        TFConfirmMsgForm form;
        form.create();
        form.MessageText = QStringLiteral("Tamam");
        form.show();
        // When shown, the dialog translates MessageText to the stored "Ok" without asking.
        QCOMPARE(form.LblMsg->text(), QStringLiteral("Ok"));
        // Earlier calls are cleared, so only the calls caused by the double-click are counted
        // below.
        fx->ui.clear();
        fx->ui.answerInput(QStringLiteral("OK"));
        // The double-click asks exactly once, updates the label and writes the answer to row 3.
        QTest::mouseDClick(form.LblMsg, Qt::LeftButton);
        QCOMPARE(form.LblMsg->text(), QStringLiteral("OK"));
        QCOMPARE(fx->ui.calls().size(), 1);
        QCOMPARE(fx->ui.calls()[0].kind, QStringLiteral("inputQuery"));
        QCOMPARE(fx->ui.calls()[0].caption, QStringLiteral("Please Enter en Translation :"));
        QCOMPARE(fx->ui.calls()[0].text, QStringLiteral("Tamam"));
        QCOMPARE(fx->setup("SELECT TRANSLATION FROM LANGSENTD WHERE LANGSENTID=3").value(0, 0).toString(),
                 QStringLiteral("OK"));
        // Dropping the cache makes ReadConfig read the stored setting. "0" shows the switch was
        // written back off, and "x" would come back if the setting were missing.
        DestroyConfigCache();
        QCOMPARE(ReadConfig(QStringLiteral("LANG"), QStringLiteral("Textlerin Tercumesini Onaylat"),
                            QStringLiteral("x")),
                 QStringLiteral("0"));
        // Shown again, the text is translated without a question.
        fx->ui.clear();
        form.hide();
        // Shown again, the dialog uses the stored "OK" without asking, because the switch is off.
        form.show();
        QCOMPARE(form.LblMsg->text(), QStringLiteral("OK"));
        QVERIFY(fx->ui.calls().isEmpty());
    }

    void secondWorkstationAddingTheSameSentence() {
        // Another workstation stores the sentence between this one's look-up and its insert.
        auto own = fx->dm->DBSetup->WillExecute;
        bool done = false;
        fx->dm->DBSetup->WillExecute = [&](TMorvaneDB& c, const QString& sql) {
            // done limits the interference to the first LANGSENT insert only.
            if (!done && sql.startsWith(QLatin1String("INSERT INTO LANGSENT "))) {
                done = true;
                // Row 900 holds the folded key "YENI CUMLE" with an en translation, so this
                // program's own insert meets an existing key. Translate must then use that row
                // without a message or a second row.
                ExecSqlite(fx->setupPath, "INSERT INTO LANGSENT VALUES (900,'','','YENI CUMLE');"
                                          "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION) "
                                          "VALUES (900,'en','New sentence');");
            }
            if (own) own(c, sql);
        };
        QCOMPARE(Translate(QStringLiteral("Yeni cümle")), QStringLiteral("New sentence"));
        QVERIFY(done);
        QCOMPARE(fx->count("LANGSENT"), 1);
        QCOMPARE(fx->count("LANGSENTD"), 1);
        QCOMPARE(fx->ui.calls().size(), 0);
    }

    void unreachableSetupDatabaseMeansNoTranslation() {
        // The connection string points at a file that does not exist, so the setup database cannot
        // be reached.
        fx->dm->DBSetup->setConnectionString("Provider=SQLOLEDB;Data Source=" + fx->home.path() +
                                             "/missing.db");
        QCOMPARE(Translate(QStringLiteral("Tamam")), QStringLiteral("Tamam"));
        // The statement count after the first failure. No later call may run another statement.
        const qint64 tried = fx->dm->DBSetup->StatementCount();
        QCOMPARE(Translate(QStringLiteral("İptal")), QStringLiteral("İptal"));
        QVERIFY(SetupDbUnavailable());
        TFTest form;
        form.create();
        // TranslateForm must leave the database alone as well once SetupDbUnavailable is set,
        // which the unchanged count shows.
        TranslateForm(&form);
        QCOMPARE(fx->dm->DBSetup->StatementCount(), tried);
        QCOMPARE(fx->ui.calls().size(), 0); // logged, not shown
        QFile log(fx->home.path() + "/Errors/ErrorLog.Txt");
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The failure is logged once, not once for each call that found the database unavailable.
        QCOMPARE(QString::fromUtf8(log.readAll()).count(QStringLiteral("Setup database unavailable")), 1);
    }

    void failingSetupQueryIsShownUntranslatedOnce() {
        // The error display translates its own text: that must not come back here.
        fx->setupExec(QStringLiteral("DROP TABLE LANGSENTD"));
        // The query fails on the dropped table: one message naming LANGSENTD is shown, and the
        // database is not marked unavailable.
        QCOMPARE(Translate(QStringLiteral("Tamam")), QStringLiteral("Tamam"));
        QCOMPARE(fx->ui.calls().size(), 1);
        QVERIFY(fx->ui.calls().first().text.contains(QStringLiteral("LANGSENTD")));
        QVERIFY(!SetupDbUnavailable());
    }

    void serviceCallingDialogsDoesNotRecurse() {
        struct Noisy : TranslationService {
            int depth = 0;
            // Shows an info while it translates. depth stays 1 and the info keeps its Turkish
            // text, so showing it did not pass through the service again.
            QString translate(const QString& t) override {
                ++depth;
                ShowInfo(QStringLiteral("inner ") + t);
                return "EN:" + t;
            }
        } noisy;
        // The service set here answers Translate itself, with "EN:" in front of the text.
        SetTranslationService(&noisy);
        QCOMPARE(Translate(QStringLiteral("Tamam")), QStringLiteral("EN:Tamam"));
        QCOMPARE(noisy.depth, 1);
        QCOMPARE(fx->ui.infos, QStringList{QStringLiteral("inner Tamam")});
    }

    void languageNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("turkish");
        // "Turkish" is accepted in full upper case, but not in lower case, as the row further down
        // shows.
        QTest::newRow("Turkish") << "Turkish" << true;
        QTest::newRow("TURKISH") << "TURKISH" << true;
        QTest::newRow("Türkçe") << "Türkçe" << true;
        QTest::newRow("TÜRKİYE") << "TÜRKİYE" << true;
        QTest::newRow("lower case") << "turkish" << false;
        QTest::newRow("English") << "English (United States)" << false;
    }
    void languageNames() {
        QFETCH(QString, name);
        QFETCH(bool, turkish);
        QCOMPARE(IsTurkishLanguageName(name), turkish);
        // Whatever name the system reports, it is at most 50 characters long.
        QVERIFY(SystemLanguageName().size() <= 50);
    }

    void translateFormCaptionsAndItems() {
        fx->addSentence(1, "FTEST", "FTest", "Deneme", "Trial");
        fx->addSentence(2, "FTEST", "Label1", "Adı", "Name");
        fx->addSentence(3, "FTEST", "btnTamam", "Tamam", "OK");
        // With fewer translations than items, the extra item stays untranslated: "One,Two" for
        // three items leaves "Üç". More translations than items add nothing: the tab and radio
        // counts stay 2.
        fx->addSentence(4, "FTEST", "cbTur", "Bir,İki,Üç", "One,Two", 1);
        fx->addSentence(5, "FTEST", "TabTur", "Liste,Kayıt", "List,Record,Extra,More", 1);
        fx->addSentence(6, "FTEST", "rgSecim", "Evet,Hayır", "Yes,No,Maybe", 1);
        fx->addSentence(7, "FTEST", "tDBGADI", "Adı", "Given name");
        // The lblGone row has no component on the form, and the FOTHER row belongs to another
        // form. Both are passed over without any message.
        fx->addSentence(8, "FTEST", "lblGone", "Yok", "Gone");
        fx->addSentence(9, "FOTHER", "Label1", "Adı", "Other form");
        TFTest form;
        form.create();
        TranslateForm(&form, QStringLiteral("xx"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Trial"));
        QCOMPARE(form.Label1->text(), QStringLiteral("Name"));
        QCOMPARE(form.btnTamam->text(), QStringLiteral("OK"));
        QCOMPARE(form.cbTur->itemText(0), QStringLiteral("One"));
        QCOMPARE(form.cbTur->itemText(1), QStringLiteral("Two"));
        QCOMPARE(form.cbTur->itemText(2), QStringLiteral("Üç"));
        QCOMPARE(form.cbTur->count(), 3);
        // Replacing the item texts keeps the selection at index 2.
        QCOMPARE(form.cbTur->currentIndex(), 2);
        QCOMPARE(form.tabs->count(), 2);
        QCOMPARE(form.tabs->tabText(1), QStringLiteral("Record"));
        auto radios = form.rgSecim->findChildren<QRadioButton*>();
        QCOMPARE(radios.size(), 2);
        QCOMPARE(radios[0]->text(), QStringLiteral("Yes"));
        QCOMPARE(radios[1]->text(), QStringLiteral("No"));
        // The field's row is found by its object name tDBGADI and sets its DisplayLabel.
        QCOMPARE(form.fAdi->DisplayLabel(), QStringLiteral("Given name"));
        QCOMPARE(fx->ui.calls().size(), 0);
    }

    void gridViews() {
        fx->addSentence(1, "FTEST", "DBG", "Genel,Tutar", "General,Amount", 1);
        // DBD's row has an empty translation, so its empty-state texts are translated instead. The
        // filter text comes from message row 3 and is shown in angle brackets. The no-data text
        // has no row, so it stays Turkish, also in brackets.
        fx->addSentence(2, "FTEST", "DBD", "", "");
        fx->addSentence(3, "", "", "FILTRELEMEK ICIN BURAYI KULLANINIZ", "Type here to filter");
        TFTest form;
        form.create();
        TranslateForm(&form);
        QCOMPARE(form.DBG->bands, (QStringList{"General", "Amount"}));
        // DBG's band row applies, and its filter text is left empty.
        QCOMPARE(form.DBG->filterInfo, QString());
        // No translation for the view itself: its empty-state texts are translated instead.
        QCOMPARE(form.DBD->filterInfo, QStringLiteral("<Type here to filter>"));
        QCOMPARE(form.DBD->noData, QStringLiteral("<Listelenecek Kayıt Yok>"));
    }

    void emptyFormCaptionTranslationKeepsTheCaption() {
        // A row with an empty translation does not blank the caption: "Deneme" stays.
        fx->addSentence(1, "FTEST", "FTest", "Deneme", "");
        TFTest form;
        form.create();
        TranslateForm(&form);
        QCOMPARE(form.windowTitle(), QStringLiteral("Deneme"));
    }

    void translateFormOnlyForAForeignLanguage() {
        fx->addSentence(2, "FTEST", "Label1", "Adı", "Name");
        // With ForeignLanguage false nothing is translated. With a file database nothing is
        // translated either, even for a foreign language.
        ForeignLanguage = false;
        TFTest form;
        form.create();
        TranslateForm(&form);
        QCOMPARE(form.Label1->text(), QStringLiteral("Adı"));
        ForeignLanguage = true;
        IsSqlServer = false;
        TranslateForm(&form);
        QCOMPARE(form.Label1->text(), QStringLiteral("Adı"));
    }

    void standardFormGetsSharedAndOwnRows() {
        fx->addSentence(1, "FSTDDEV", "Label1", "Adı", "Name (shared)");
        fx->addSentence(2, "FSTDDEV", "LabelOwn", "Soyadı", "Surname (shared)");
        fx->addSentence(3, "FMUSTERI", "LabelOwn", "Soyadı", "Surname");
        fx->addSentence(4, "FMUSTERI", "FMusteri", "Müşteriler", "Customers");
        TFStdDev form;
        form.create();
        // LabelOwn takes the FMUSTERI row over the shared one, and Label1 falls back to the shared
        // FSTDDEV row. The FMusteri row sets both the title and mnuFormCaption.
        TranslateForm(&form);
        QCOMPARE(form.Label1->text(), QStringLiteral("Name (shared)"));
        QCOMPARE(form.LabelOwn->text(), QStringLiteral("Surname"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Customers"));
        QCOMPARE(form.mnuFormCaption->text(), QStringLiteral("Customers"));
        // Other forms do not see the shared rows.
        TFTest plain;
        plain.create();
        // A form of another class sees no FSTDDEV rows, so its Label1 stays "Adı".
        TranslateForm(&plain);
        QCOMPARE(plain.Label1->text(), QStringLiteral("Adı"));
    }

    void formShowTranslates() {
        fx->addSentence(2, "FTEST", "Label1", "Adı", "Name");
        TFTest form;
        form.create();
        // Showing the form is enough to translate it, without a direct call to TranslateForm.
        form.show();
        QCOMPARE(form.Label1->text(), QStringLiteral("Name"));
    }

    void georgianGetsItsFont() {
        LanguageCode = QStringLiteral("ka");
        TFTest form;
        form.create();
        TranslateForm(&form);
        // For "ka" the font AcadNusx is set on the form and its children and is also written to
        // the Font section of the settings.
        QCOMPARE(KaFontName(), QStringLiteral("AcadNusx"));
        QCOMPARE(form.font().family(), QStringLiteral("AcadNusx"));
        QCOMPARE(form.Label1->font().family(), QStringLiteral("AcadNusx"));
        QCOMPARE(ReadConfig(QStringLiteral("Font"), QStringLiteral("ka language Font Name"), QString()),
                 QStringLiteral("AcadNusx"));
    }

    void webServiceAnswers() {
        testsupport::HttpResponder server(
            {200,
             R"({"responseData": {"translatedText":"Good \u0026amp; &quot;day&quot;"}, "responseDetails": null, "responseStatus": 200})",
             false, "text/javascript; charset=utf-8"});
        server.startListening();
        WebTranslator web;
        web.setAddress(server.baseUrl());
        web.setTimeoutMs(5000);
        QCOMPARE(web.translate(QStringLiteral("İyi günler"), QStringLiteral("tr"), QStringLiteral("en")),
                 QStringLiteral("Good & \"day\""));
        server.stop();
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().at(0).method, QByteArray("GET"));
        QCOMPARE(server.requests().at(0).body, QByteArray());
        const QString request = QString::fromUtf8(server.requests().at(0).head);
        // A GET with no body. q is the UTF-8 text percent-encoded, with İ as %C4%B0, ü as %C3%BC
        // and the blank as %20. langpair is tr|en with | encoded as %7C.
        QVERIFY2(
            request.startsWith(QStringLiteral(
                "GET /ajax/services/language/translate?v=1.0&q=%C4%B0yi%20g%C3%BCnler&langpair=tr%7Cen ")),
            qPrintable(request));
        // Both request headers must be sent exactly as written here.
        QVERIFY(request.contains(QStringLiteral("User-Agent: Mozilla/3.0 (compatible; Indy Library)")));
        QVERIFY(request.contains(QStringLiteral("Accept: text/html, */*")));
    }

    void webServiceThatNeverAnswers() {
        testsupport::HttpResponder server({200, QByteArray(), true});
        server.startListening();
        WebTranslator web;
        web.setAddress(server.baseUrl());
        // After the 300 ms wait, translate gives an empty string while the responder is still
        // silent.
        web.setTimeoutMs(300);
        QCOMPARE(web.translate(QStringLiteral("Tamam"), QStringLiteral("tr"), QStringLiteral("en")),
                 QString());
        server.requestInterruption();
        server.wait();
    }

    // A reply that never ends, or announces more than a translation can be, is cut off at
    // the cap with its reason, long before the time-out.
    void webServiceFloodingReply_data() {
        QTest::addColumn<bool>("endless");
        QTest::newRow("endless") << true;
        QTest::newRow("a length above the cap") << false;
    }
    void webServiceFloodingReply() {
        QFETCH(bool, endless);
        testsupport::HttpResponder::Reply reply{
            200, endless ? QByteArray("{\"translatedText\":\"x") : QByteArray(4 << 20, 'x'), false};
        reply.endless = endless;
        testsupport::HttpResponder server(reply);
        server.startListening();
        WebTranslator web;
        web.setAddress(server.baseUrl());
        // The 60-second timeout is far longer than the test takes, so an error that comes back in
        // time comes from the size cap.
        web.setTimeoutMs(60000);
        // request returns both an error and a translation, so the reason can be checked. translate
        // returns only the text.
        const WebTranslator::Outcome out =
            web.request(QStringLiteral("Tamam"), QStringLiteral("tr"), QStringLiteral("en"));
        QCOMPARE(out.error, QStringLiteral("Çeviri servisinin cevabı çok büyük (en çok 256 KB); okunmadı."));
        QCOMPARE(out.translation, QString());
        server.stop();
    }

    // What the service escapes in JSON reaches the proposal decoded, whatever the escape.
    void webServiceEscapesDecoded_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("proposal");
        // The reply's text as the service sends it: one escape of each kind.
        const auto reply = [](const char* text) {
            return QByteArray("{\"responseData\": {\"translatedText\":\"") + text +
                   "\"}, \"responseDetails\": null, \"responseStatus\": 200}";
        };
        QTest::newRow("unicode escape") << reply("G\\u00fcn ayd\\u0131n") << QStringLiteral("Gün aydın");
        QTest::newRow("escaped quote and brace")
            << reply("say \\\"hi\\\"}, ok") << QStringLiteral("say \"hi\"}, ok");
        QTest::newRow("escaped slash and backslash") << reply("a\\/b \\\\ c") << QStringLiteral("a/b \\ c");
        QTest::newRow("line break and tab") << reply("a\\nb\\tc") << QStringLiteral("a\nb\tc");
        QTest::newRow("surrogate pair") << reply("x \\ud83d\\ude00") << QStringLiteral("x \U0001F600");
        QTest::newRow("entities once, after JSON")
            << reply("a &lt;b&gt; &#39;c&#39; \\u0026amp;lt;") << QStringLiteral("a <b> 'c' &lt;");
        // A reply without translatedText, and a reply cut off before its JSON ends, both give an
        // empty proposal.
        QTest::newRow("no field") << QByteArray("{\"responseData\": null, \"responseStatus\": 400}")
                                  << QString();
        QTest::newRow("not JSON") << QByteArray("{\"responseData\": {\"translatedText\":\"half\"},")
                                  << QString();
    }
    void webServiceEscapesDecoded() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, proposal);
        testsupport::HttpResponder server({200, reply, false, "text/javascript; charset=utf-8"});
        server.startListening();
        WebTranslator web;
        web.setAddress(server.baseUrl());
        web.setTimeoutMs(5000);
        const WebTranslator::Outcome out =
            web.request(QStringLiteral("Günaydın"), QStringLiteral("tr"), QStringLiteral("en"));
        server.stop();
        QCOMPARE(out.translation, proposal);
        // failed() is true exactly when the decoded proposal is empty.
        QCOMPARE(out.failed(), proposal.isEmpty());
    }

    void webServiceNotConfigured() {
        WebTranslator web;
        // With no address set, translate returns an empty string.
        QCOMPARE(web.translate(QStringLiteral("Tamam"), QStringLiteral("tr"), QStringLiteral("en")),
                 QString());
    }
};

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
