// Every path that stores sentences and translations, over a setup database with SQL Server's
// column sizes and unique keys: long texts are stored cut to their columns without an error
// box, and a row another program stored first is taken.
#include "SetupDbFixture.h"

#include "HttpResponder.h"
#include "TFLangSentD.h"
#include "TFormML.h"

#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QtTest>

#include <functional>

namespace {

// The web translation: answers with what reply gives, and runs during() while "waiting".
class StandInProvider : public TranslationProvider {
public:
    // The default reply puts "EN " in front of the text, so the caption "Misafir" comes back as
    // "EN Misafir". collectingTakesAnotherProgramsRow checks that value for Label3; other tests
    // replace reply for their own case.
    std::function<QString(const QString&)> reply = [](const QString& t) { return "EN " + t; };
    // Called with the text before reply is computed, so a test can change the database while that
    // text's translation is pending. When it is left empty, the call is skipped.
    std::function<void(const QString&)> during;
    // Collects every text handed to translate, in the order of the calls.
    QStringList asked;
    QString translate(const QString& text, const QString&, const QString&) override {
        asked << text;
        if (during) during(text);
        return reply(text);
    }
};

// Three labels: Label1's caption is 300 characters, more than the 255 that the LANGSENT column
// keeps after cutting. Label2 and Label3 hold the short captions that the collecting tests follow.
class TFUzun : public TFormML {
    Q_OBJECT
public:
    TFUzun() { setObjectName(QStringLiteral("FUzun")); }
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;

protected:
    void buildComponents() override {
        setWindowTitle(QStringLiteral("Uzun"));
        // 300 'a' characters are 45 more than the sentence column keeps, so the row written for
        // this caption must be the cut one.
        Label1 = new QLabel(QString(300, u'a'), this);
        Label1->setObjectName(QStringLiteral("Label1"));
        Label2 = new QLabel(QStringLiteral("Oda"), this);
        Label2->setObjectName(QStringLiteral("Label2"));
        Label3 = new QLabel(QStringLiteral("Misafir"), this);
        Label3->setObjectName(QStringLiteral("Label3"));
    }
};

// A form with item lists whose items hold blanks and commas.
class TFOda : public TFormML {
    Q_OBJECT
public:
    TFOda() { setObjectName(QStringLiteral("FOda")); }
    QComboBox* cbTip = nullptr;
    QTabBar* tbTip = nullptr;

protected:
    void buildComponents() override {
        setWindowTitle(QStringLiteral("Oda"));
        // One item has a blank, "1,5 Kişilik" has a comma inside it, and Kral is in double quotes.
        // itemListsReadAsWritten checks that each of them comes back as one item at its own index.
        const QStringList items{QStringLiteral("Tek Kişilik"), QStringLiteral("1,5 Kişilik"),
                                QStringLiteral("Çift"), QStringLiteral("\"Kral\" Dairesi")};
        cbTip = new QComboBox(this);
        cbTip->setObjectName(QStringLiteral("cbTip"));
        cbTip->addItems(items);
        tbTip = new QTabBar(this);
        tbTip->setObjectName(QStringLiteral("tbTip"));
        // The tab bar gets the same four items, so both kinds of item list are checked against one
        // expected list.
        for (const QString& item : items)
            tbTip->addTab(item);
    }
};

using Path = std::function<void(SetupDbFixture&)>;

// Creates the form in its constructor, so a lambda gets a ready form in one line. The form is
// destroyed with the wrapper at the end of the lambda's scope.
struct UzunForm {
    TFUzun form;
    UzunForm() { form.create(); }
};

} // namespace

// Path must be a registered meta-type for QTest::addColumn<Path> and QFETCH to carry lambdas as
// row data.
Q_DECLARE_METATYPE(Path)

class TestSentenceRows : public QObject {
    Q_OBJECT
    std::unique_ptr<SetupDbFixture> fx;
    // Registered through SetTranslationProvider in init and reassigned there before that, so every
    // test starts with the default reply, no during and an empty asked list.
    StandInProvider web;

    // Adds the messageBox entries in ui.calls() to the entries in ui.infos. A path that shows
    // either kind of message therefore fails the zero check.
    qsizetype errorBoxes() const {
        qsizetype n = 0;
        for (const auto& c : fx->ui.calls())
            if (c.kind == QLatin1String("messageBox")) ++n;
        return n + fx->ui.infos.size();
    }
    // Reads MAX(length(column)) from row 0, column 0. For example, Label1's 300 'a' stored cut
    // reads back as 255. An empty table gives NULL, which toInt turns into 0.
    int longest(const char* column, const char* table) {
        return fx
            ->setup(QStringLiteral("SELECT MAX(length(%1)) FROM %2")
                        .arg(QLatin1String(column), QLatin1String(table)))
            .value(0, 0)
            .toInt();
    }

private slots:
    // Every test gets a new fixture, and cleanup drops it again, so rows written by one case are
    // not seen by the next.
    void init() {
        fx = std::make_unique<SetupDbFixture>();
        // The translation list is a standard list form: it keeps its row in the program's own
        // FORMLAR.
        QString db;
        // The template database is copied into the fixture's home directory and DB is pointed at
        // the copy, where the list form's FORMLAR row is found. If the copy fails, QVERIFY ends
        // the test there.
        QVERIFY(testsupport::CopyTemplateDatabase(fx->home.path(), &db));
        fx->dm->DB->setConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db);
        // Global switches are set again for every test, so a value changed by one case does not
        // carry over into the next.
        RightsActive = false;
        // Assigning a new value resets reply, during and asked. The object keeps the same address,
        // which is the one handed to SetTranslationProvider on the next line.
        web = StandInProvider();
        SetTranslationProvider(&web);
        // With this setting at "1", every new sentence is also sent to the provider, so each
        // storing path gets a web reply.
        WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"), QStringLiteral("1"));
    }
    void cleanup() {
        // Destroys objects whose deletion was posted during the test, while the fixture still
        // exists, before the fixture itself is reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fx.reset();
    }

    // Each row runs one storing path. sentence and translation are the longest LANGSENT and
    // TRANSLATION lengths expected afterwards. 255 and 500 are the lengths that over-long texts
    // are cut to, while 200 and 5 are short sentences that are stored whole.
    void longTextsAreStoredCut_data() {
        QTest::addColumn<Path>("path");
        QTest::addColumn<int>("sentence");
        QTest::addColumn<int>("translation");
        QTest::newRow("web translation of a message over 500")
            << Path([](SetupDbFixture&) { QCOMPARE(Translate(QString(200, u'b')).size(), 500); }) << 200
            << 500;
        // With confirmation switched on, the typed 600 'c' becomes the stored translation, cut to
        // 500. The sentence "Tamam" is 5 characters long.
        QTest::newRow("confirmed message translation over 500") << Path([](SetupDbFixture& f) {
            WriteConfig(QStringLiteral("LANG"), QStringLiteral("Textlerin Tercumesini Onaylat"),
                        QStringLiteral("1"));
            f.ui.answerInput(QString(600, u'c'));
            Translate(QStringLiteral("Tamam"));
        }) << 5 << 500;
        // With the label setting on, a double-click on the 300-character Label1 asks for a
        // translation. The typed 600 'd' is stored as 500 characters, and the caption as 255.
        QTest::newRow("label caption over 255, translation typed over 500") << Path([](SetupDbFixture& f) {
            WriteConfig(QStringLiteral("Language"), QStringLiteral("Etikete DblClick Ile Translation Gir"),
                        QStringLiteral("1"));
            TFUzun form;
            form.create();
            f.ui.answerInput(QString(600, u'd'));
            QTest::mouseDClick(form.Label1, Qt::LeftButton);
        }) << 255 << 500;
        // Collecting the form stores every caption. Label1's 300 characters are cut to 255, and
        // each web reply to 500.
        QTest::newRow("collecting a caption over 255") << Path([](SetupDbFixture&) {
            TFUzun form;
            form.create();
            TFLangSentD list;
            list.create();
            list.CollectForm(&form);
        }) << 255 << 500;
    }
    void longTextsAreStoredCut() {
        QFETCH(Path, path);
        QFETCH(int, sentence);
        QFETCH(int, translation);
        // Every path that reaches the web gets 600 characters back, which is 100 more than the
        // translation column keeps.
        web.reply = [](const QString&) { return QString(600, u'x'); };
        path(*fx);
        // No cut text may raise a message box or an info, whichever path stored it.
        QCOMPARE(errorBoxes(), 0);
        QCOMPARE(longest("LANGSENT", "LANGSENT"), sentence);
        QCOMPARE(longest("TRANSLATION", "LANGSENTD"), translation);
    }

    // Another program stores the row of the caption being collected while the web translation
    // is awaited: its row is kept, and the captions after it are collected all the same.
    void collectingTakesAnotherProgramsRow() {
        TFUzun form;
        form.create();
        TFLangSentD list;
        list.create();
        // When "Oda" (Label2's caption) is sent to the web, Label2's LANGSENT row already exists.
        // Writing a LANGSENTD row for it straight into the setup file acts as another program
        // storing that row first.
        web.during = [this](const QString& text) {
            if (text != QLatin1String("Oda")) return;
            const QString id =
                fx->setup("SELECT LANGSENTID FROM LANGSENT WHERE COMPNAME='Label2'").value(0, 0).toString();
            ExecSqlite(fx->setupPath,
                       qPrintable("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (" +
                                  id + ",'en','Room (other)',0)"));
        };
        // Collection must keep "Room (other)" for Label2 without an error box and then go on to
        // Label3.
        list.CollectForm(&form);
        QCOMPARE(errorBoxes(), 0);
        QCOMPARE(
            fx->setup("SELECT D.TRANSLATION FROM LANGSENTD D JOIN LANGSENT S ON S.LANGSENTID=D.LANGSENTID"
                      " WHERE S.COMPNAME='Label2'")
                .value(0, 0)
                .toString(),
            QStringLiteral("Room (other)"));
        // Label3 still gets the default "EN " reply, which shows that collection did not stop at
        // the clash over Label2.
        QCOMPARE(
            fx->setup("SELECT D.TRANSLATION FROM LANGSENTD D JOIN LANGSENT S ON S.LANGSENTID=D.LANGSENTID"
                      " WHERE S.COMPNAME='Label3'")
                .value(0, 0)
                .toString(),
            QStringLiteral("EN Misafir"));
    }

    // Collected in Turkish, translated by the service quotes and all, and shown in English:
    // every item reads as translated, unquoted and whole, on its own place.
    void itemListsReadAsWritten() {
        // Replaces the Turkish words wherever they occur in the text it is sent, so it works
        // whether items arrive one by one or joined. The quotes around Kral are kept and are part
        // of the expected item.
        web.reply = [](QString t) {
            return t.replace(QStringLiteral("Tek Kişilik"), QStringLiteral("Single room"))
                .replace(QStringLiteral("1,5 Kişilik"), QStringLiteral("1,5 persons"))
                .replace(QStringLiteral("Çift"), QStringLiteral("Double"))
                .replace(QStringLiteral("Kral"), QStringLiteral("King"))
                .replace(QStringLiteral("Dairesi"), QStringLiteral("suite"));
        };
        {
            // This block destroys the Turkish form and the list before the English form is
            // created, so the English form is built only from the stored rows.
            TFOda turkish;
            turkish.create();
            TFLangSentD list;
            list.create();
            list.CollectForm(&turkish);
        }
        TFOda english;
        english.create();
        // After show() the items are read as the form then presents them. The expected list is the
        // web replies, with the quotes kept.
        english.show();
        const QStringList expected{QStringLiteral("Single room"), QStringLiteral("1,5 persons"),
                                   QStringLiteral("Double"), QStringLiteral("\"King\" suite")};
        QStringList combo, tabs;
        for (int i = 0; i < english.cbTip->count(); ++i)
            combo << english.cbTip->itemText(i);
        for (int i = 0; i < english.tbTip->count(); ++i)
            tabs << english.tbTip->tabText(i);
        QCOMPARE(combo, expected);
        QCOMPARE(tabs, expected);
        // The clerk picks "Double": the third item, as in Turkish.
        english.cbTip->setFocus();
        // From index 0, two Down keys end on index 2. "Double" at index 2 therefore stands where
        // "Çift" stood in the Turkish list.
        english.cbTip->setCurrentIndex(0);
        QTest::keyClick(english.cbTip, Qt::Key_Down);
        QTest::keyClick(english.cbTip, Qt::Key_Down);
        QCOMPARE(english.cbTip->currentText(), QStringLiteral("Double"));
        QCOMPARE(english.cbTip->currentIndex(), 2);
    }

    // A web service that takes the request and never answers is waited for once: the other
    // captions of the run, and the next messages, are not sent to it; the log says so once.
    void silentServiceIsAskedOnce_data() {
        QTest::addColumn<Path>("path");
        // Four new messages each come back unchanged, because no answer arrives. Only the first of
        // them may reach the server.
        QTest::newRow("new messages") << Path([](SetupDbFixture&) {
            for (const char* text : {"Bir", "İki", "Üç", "Dört"})
                QCOMPARE(Translate(QString::fromUtf8(text)), QString::fromUtf8(text));
        });
        // Collecting the form sends each caption. After the first wait, the remaining captions
        // must not open a new request.
        QTest::newRow("collecting a form's captions") << Path([](SetupDbFixture&) {
            UzunForm f;
            TFLangSentD list;
            list.create();
            list.CollectForm(&f.form);
        });
        QTest::newRow("the label's translation mode, then a message") << Path([](SetupDbFixture& fx) {
            WriteConfig(QStringLiteral("Language"), QStringLiteral("Etikete DblClick Ile Translation Gir"),
                        QStringLiteral("1"));
            UzunForm f;
            // A cancel is queued before each double-click, so each label's prompt for a
            // translation is answered by cancelling.
            fx.ui.answerInputCancel();
            QTest::mouseDClick(f.form.Label2, Qt::LeftButton);
            fx.ui.answerInputCancel();
            QTest::mouseDClick(f.form.Label3, Qt::LeftButton);
            // After the two label double-clicks, a plain message also comes back untranslated, and
            // no further request is made.
            QCOMPARE(Translate(QStringLiteral("Bir")), QStringLiteral("Bir"));
        });
    }
    void silentServiceIsAskedOnce() {
        QFETCH(Path, path);
        // A responder that accepts the request and gives no answer; webServiceThatNeverAnswers
        // shows translate returning empty against the same setup.
        testsupport::HttpResponder server({200, QByteArray(), true});
        server.startListening();
        SetTranslationProvider(nullptr);
        WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Translation Service Address"),
                    server.baseUrl());
        // A timeout of "1" keeps the single wait short, so the test does not run for long.
        WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Translation Service Timeout"),
                    QStringLiteral("1"));
        path(*fx);
        // Exactly one request, however many texts the path tried to translate.
        QCOMPARE(server.requests().size(), 1);
        // The log file must name the missing answer exactly once, not once per text.
        QFile log(fx->home.path() + "/Errors/ErrorLog.Txt");
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(
            QString::fromUtf8(log.readAll()).count(QStringLiteral("Web translation service did not answer")),
            1);
        // The responder's thread is asked to stop and is waited for before the object is
        // destroyed.
        server.requestInterruption();
        server.wait();
    }
};

QTEST_MAIN(TestSentenceRows)
#include "tst_sentencerows.moc"
