// The framework's dialogs in an English session: each shows the English sentence of the
// Turkish text it was handed, stores nothing under the English sentence, and asks the
// translator once when translations are to be confirmed.
#include "SetupDbFixture.h"

#include "Dialogs.h"
#include "SqlDialect.h"
#include "TFHelp.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <functional>

namespace {

// The user: the message form is shown for real (it translates when shown) and what its label
// says is kept; message boxes are kept by the scripted user.
class ShowingUi : public ScriptedUiServices {
public:
    // Every text the user saw, in order: the message form's label when it runs, and each message
    // box text.
    QStringList shown;
    // The message form is shown, read and hidden rather than run modally, so its label is captured
    // after showing has done its work. mrOk is returned without using up a scripted modal answer;
    // any other dialog goes to the scripted behaviour.
    int runModal(QDialog* dialog) override {
        if (auto* msg = qobject_cast<TFConfirmMsgForm*>(dialog)) {
            msg->show();
            shown << msg->LblMsg->text();
            msg->hide();
            return mrOk;
        }
        return ScriptedUiServices::runModal(dialog);
    }
    // Records the text first, then lets the base pick the scripted button result.
    int messageBox(const QString& text, const QString& caption, MsgIcon icon, unsigned buttons) override {
        shown << text;
        return ScriptedUiServices::messageBox(text, caption, icon, buttons);
    }
    // Counts only inputQuery entries in the base's call log, so message boxes and modal runs are
    // not counted.
    int questions() const {
        int n = 0;
        for (const auto& c : calls())
            if (c.kind == QLatin1String("inputQuery")) ++n;
        return n;
    }
};

using Drive = std::function<void(const QString& turkish)>;

// Opens the help window on 'FRes' and waits for it to be active so key sequences reach it. It then
// runs the action, and closes and deletes the window. If the window never becomes active, only a
// warning is logged and the action still runs.
void driveHelp(const std::function<void(TFHelp*)>& action) {
    auto* help = new TFHelp;
    help->setAttribute(Qt::WA_DeleteOnClose);
    help->ShowHelp(QStringLiteral("FRes"));
    help->activateWindow();
    if (!QTest::qWaitForWindowActive(help)) qWarning("help window not active");
    action(help);
    help->close();
    delete help;
}

} // namespace

// Lets QTest::addColumn<Drive> and QFETCH carry the std::function through the data table.
Q_DECLARE_METATYPE(Drive)

class TestDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<SetupDbFixture> fx;
    // Lives as long as the test object, while the fixture is rebuilt for each test.
    ShowingUi ui;

private slots:
    // The fixture constructor installs its own RecordingUi through SetUi, so ShowingUi must be
    // installed after the fixture is built. The two clears drop what the previous test recorded.
    void init() {
        fx = std::make_unique<SetupDbFixture>();
        ui.clear();
        ui.shown.clear();
        SetUi(&ui);
    }
    // The fixture destructor calls SetUi(nullptr), which detaches ShowingUi as well.
    void cleanup() { fx.reset(); }

    // Rows cover the four dialog functions given raw Turkish text, the same four given text the
    // caller translated first, and two help window paths. The help rows ignore the passed text,
    // because the window raises its own message. The notes row expects a second sentence.
    void everyEntryPointTranslatesOnce_data() {
        QTest::addColumn<QString>("turkish");
        QTest::addColumn<Drive>("drive");
        const QString saving = QStringLiteral("Değişiklikler Kaydedilecektir; Emin misiniz ?");
        const QString notes =
            QStringLiteral("Kullanıcı Notlarında Yaptığınız Değişiklikler Kaydedilecektir; Emin misiniz ?");
        // Each Drive receives the turkish column and shows it in its own way.
        QTest::newRow("ShowInfo") << saving << Drive([](const QString& t) { ShowInfo(t); });
        QTest::newRow("ConfirmYesNo") << saving << Drive([](const QString& t) { ConfirmYesNo(t); });
        QTest::newRow("ShowWarning") << saving << Drive([](const QString& t) { ShowWarning(t); });
        QTest::newRow("ShowError") << saving << Drive([](const QString& t) { ShowError(t); });
        QTest::newRow("translated by the caller, ShowInfo")
            << saving << Drive([](const QString& t) { ShowInfo(TranslatedText(Translate(t))); });
        QTest::newRow("translated by the caller, ConfirmYesNo")
            << saving << Drive([](const QString& t) { ConfirmYesNo(TranslatedText(Translate(t))); });
        QTest::newRow("translated by the caller, ShowWarning")
            << saving << Drive([](const QString& t) { ShowWarning(TranslatedText(Translate(t))); });
        QTest::newRow("translated by the caller, ShowError")
            << saving << Drive([](const QString& t) { ShowError(TranslatedText(Translate(t))); });
        // Triggers YazilabilirYap1 and then presses Ctrl+S. This row expects the saving sentence.
        QTest::newRow("help window, Ctrl+S") << saving << Drive([](const QString&) {
            driveHelp([](TFHelp* help) {
                help->YazilabilirYap1->trigger();
                QTest::keySequence(help, QKeySequence(Qt::CTRL | Qt::Key_S));
            });
        });
        // Types into KullaniciText on the notes tab and clicks BtnClose. This row expects the
        // notes sentence.
        QTest::newRow("help window, closing with notes") << notes << Drive([](const QString&) {
            driveHelp([](TFHelp* help) {
                help->PageControl1->setCurrentWidget(help->TSNotes);
                help->KullaniciText->setFocus();
                QTest::keyClicks(help->KullaniciText, QStringLiteral("Kahvalti 7de"));
                QTest::mouseClick(help->BtnClose, Qt::LeftButton);
            });
        });
    }
    void everyEntryPointTranslatesOnce() {
        QFETCH(QString, turkish);
        QFETCH(Drive, drive);
        const QString english = QStringLiteral("Changes will be saved; are you sure?");
        // The source is stored in its TranslationKey form, the same form the check below uses for
        // the English sentence.
        fx->addSentence(7, QString(), QString(), TranslationKey(turkish), english);
        // With this setting at 1 the translator is asked through inputQuery. Two answers are
        // queued so a second question would still be answered and would show up in questions() as
        // 2 instead of stalling the test.
        WriteConfig(QStringLiteral("LANG"), QStringLiteral("Textlerin Tercumesini Onaylat"),
                    QStringLiteral("1"));
        ui.answerInput(english);
        ui.answerInput(english);
        drive(turkish);
        // On failure, the message lists everything shown, joined by ' | '.
        QVERIFY2(ui.shown.contains(english), qPrintable(ui.shown.join(" | ")));
        // The English sentence never becomes a source of its own, and the translator is asked
        // about the Turkish one, once.
        QCOMPARE(fx->setup("SELECT * FROM LANGSENT WHERE LANGSENT=" + QuoteSql(TranslationKey(english)))
                     .rowCount(),
                 0);
        QCOMPARE(ui.questions(), 1);
    }

    // The translator's double-click correction of the help window's question lands on the
    // Turkish sentence, and the dialog shows the correction from then on.
    void doubleClickCorrectsTheSentenceShown() {
        const QString turkish = QStringLiteral("Değişiklikler Kaydedilecektir; Emin misiniz ?");
        // Seeded with a short translation, so the first display shows 'Changes saved?'.
        fx->addSentence(7, QString(), QString(), TranslationKey(turkish), QStringLiteral("Changes saved?"));
        // The Ctrl+S save question runs the message form once through runModal, which records its
        // label.
        driveHelp([](TFHelp* help) {
            help->YazilabilirYap1->trigger();
            QTest::keySequence(help, QKeySequence(Qt::CTRL | Qt::Key_S));
        });
        QCOMPARE(ui.shown, QStringList{QStringLiteral("Changes saved?")});
        // Queued before the double-click, which asks for the correction through inputQuery.
        ui.answerInput(QStringLiteral("Changes will be saved; are you sure?"));
        // The label has to be visible to receive the double-click.
        FConfirmMsgForm->show();
        QTest::mouseDClick(FConfirmMsgForm->LblMsg, Qt::LeftButton);
        FConfirmMsgForm->hide();
        QCOMPARE(ui.questions(), 1);
        // The correction replaced the translation of sentence 7 in place: there is still one
        // LANGSENTD row, now holding the new text.
        QCOMPARE(fx->setup("SELECT TRANSLATION FROM LANGSENTD WHERE LANGSENTID=7").value(0, 0).toString(),
                 QStringLiteral("Changes will be saved; are you sure?"));
        QCOMPARE(fx->count("LANGSENTD"), 1);
        ui.shown.clear();
        // A later ShowInfo of the same Turkish text shows the correction.
        ShowInfo(turkish);
        QCOMPARE(ui.shown, QStringList{QStringLiteral("Changes will be saved; are you sure?")});
    }
};

// Creates the application object and runs each private slot, with init before and cleanup after
// each test.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
