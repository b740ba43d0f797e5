// The program's message, question and input boxes as the clerk meets them: real dialogs, real
// keys, under the application object the programs start with.
#include "Dialogs.h"
#include "TApplication.h"
#include "UiServices.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>

namespace {

// Runs user on the next modal box once it is up, while the call that shows it waits.
void whenBoxShows(std::function<void(QWidget*)> user) {
    // A repeating timer is used, not a one-shot, because the routine under test blocks inside the
    // modal box's own event loop. That loop still delivers this timer's timeouts every 10 ms, and
    // it keeps doing so until a modal widget exists and is visible.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, user] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible()) return;
        // Stopping and deleting the timer before calling user means each whenBoxShows call acts on
        // one box only, never again on a later one.
        timer->stop();
        timer->deleteLater();
        // Making the box the active window lets QApplication::focusWidget() report a widget inside
        // it, which the key clicks sent by user depend on.
        box->activateWindow();
        QApplication::setActiveWindow(box);
        user(box);
    });
    timer->start();
}

// Collects the captions of the visible buttons that have text. They are sorted so that the tests
// compare sets of captions regardless of layout order.
QStringList buttonTexts(QWidget* box) {
    QStringList out;
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (b->isVisible() && !b->text().isEmpty()) out << b->text();
    out.sort();
    return out;
}

// Tab until the button reading caption has the focus (empty: leave the focus where it is).
bool tabTo(QWidget* box, const QString& caption) {
    if (caption.isEmpty()) return true;
    // Focus is checked before each Tab, so a caption that is already focused needs no key. The
    // eight checks bound the search, and the result is false when the caption is never reached,
    // e.g. when the box has no such button.
    for (int i = 0; i < 8; ++i) {
        auto* b = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (b && b->text() == caption) return true;
        // The Tab goes to the focused widget if there is one and to the box otherwise, so the
        // first press still lands when nothing holds focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Tab);
    }
    return false;
}

// A box's routine, run as the program calls it; the answer as a number.
int runBox(const QString& routine, const QString& text) {
    // Routines that answer yes or no become 1 or 0. Those that give no answer return 1 once the
    // box closes. messageBox returns its modal result code, which the data rows compare with
    // mrYes, mrNo or mrCancel.
    if (routine == "ConfirmYesNo") return ConfirmYesNo(text) ? 1 : 0;
    if (routine == "ShowInfo") return ShowInfo(text), 1;
    if (routine == "ShowWarning") return ShowWarning(text), 1;
    if (routine == "ShowError") return ShowError(text), 1;
    if (routine == "AskYesNoCancel") return AskYesNoCancel(text) ? 1 : 0;
    if (routine == "messageBox") return Ui().messageBox(text, "Zelto", MsgIcon::Question, mbYesNoCancel);
    if (routine == "messageBox default No")
        return Ui().messageBox(text, "Zelto", MsgIcon::Question, mbYesNo | mbDefaultNo);
    if (routine == "showMessage") return Ui().showMessage(text), 1;
    // value starts as "eski" so the result tells three outcomes apart: 0 for cancelled, 1 for
    // accepted with some other text, and 2 for accepted after the text was replaced with "yeni".
    QString value = "eski";
    if (routine == "inputQuery" || routine == "inputQuery password")
        return Ui().inputQuery("Şifre", text, value, routine.endsWith("password")) ? (value == "yeni" ? 2 : 1)
                                                                                   : 0;
    if (routine == "pickItem") return Ui().pickItem(text, {"Bir", "İki"}, 1);
    // An unknown routine name aborts the whole run instead of returning an answer a row could
    // mistake for a real one.
    qFatal("no box %s", qPrintable(routine));
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    // Enter presses the button that has the focus; the default one takes it only while no
    // button has the focus.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("focus"); // the button tabbed to; empty: none
        QTest::addColumn<int>("answer");
        // The focus captions keep the ampersand of their shortcut, because tabTo compares them
        // with QAbstractButton::text() exactly as it is.
        QTest::newRow("confirmation, Hayır focused") << "ConfirmYesNo"
                                                     << "&Hayır" << 0;
        QTest::newRow("confirmation, Evet by default") << "ConfirmYesNo"
                                                       << "" << 1;
        QTest::newRow("question, Hayır focused") << "AskYesNoCancel"
                                                 << "&Hayır" << 0;
        QTest::newRow("question, Evet by default") << "AskYesNoCancel"
                                                   << "" << 1;
        QTest::newRow("yes/no/cancel, İptal focused") << "messageBox"
                                                      << "&İptal" << int(mrCancel);
        QTest::newRow("yes/no/cancel, Hayır focused") << "messageBox"
                                                      << "&Hayır" << int(mrNo);
        QTest::newRow("default No, Evet focused") << "messageBox default No"
                                                  << "&Evet" << int(mrYes);
        QTest::newRow("default No, by default") << "messageBox default No"
                                                << "" << int(mrNo);
        QTest::newRow("input, İptal focused") << "inputQuery"
                                              << "&İptal" << 0;
        // The expected answer is 2: with no focus caption the lambda types "yeni" into the line
        // edit, and Return there accepts the input.
        QTest::newRow("input, Enter in the text") << "inputQuery"
                                                  << "" << 2;
        QTest::newRow("password, İptal focused") << "inputQuery password"
                                                 << "&İptal" << 0;
    }
    void enterPressesTheFocusedButton() {
        QFETCH(QString, routine);
        QFETCH(QString, focus);
        QFETCH(int, answer);
        bool reached = false;
        whenBoxShows([&](QWidget* box) {
            // Text is typed only when no button is to be focused. selectAll makes the typing
            // replace "eski", and the İptal rows leave the value alone and expect 0.
            if (auto* edit = box->findChild<QLineEdit*>(); edit && focus.isEmpty()) {
                edit->selectAll();
                QTest::keyClicks(edit, "yeni");
            }
            reached = tabTo(box, focus);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
            // A box that ignored the key is closed so the test goes on.
            QTimer::singleShot(200, box, [box] { static_cast<QDialog*>(box)->reject(); });
        });
        const int got = runBox(routine, "2 Adet Seçili Kayıt Silinecektir. Emin misiniz ?");
        // reached is checked here, after the routine returns, because a failing QVERIFY inside the
        // lambda would only return from the lambda.
        QVERIFY2(reached, qPrintable(focus));
        QCOMPARE(got, answer);
    }

    // Qt's standard dialogs speak Turkish: the application object loaded Qt's translations.
    void standardDialogsSpeakTurkish() {
        QStringList shown;
        whenBoxShows([&](QWidget* box) {
            shown = buttonTexts(box);
            static_cast<QDialog*>(box)->reject();
        });
        // The open-file dialog is Qt's own. The lambda rejects it at once, so the routine's result
        // is not used.
        Ui().openFileName("Dosya", QDir::tempPath(), "Metin (*.txt)");
        QVERIFY2(shown.contains("İptal"), qPrintable(shown.join('|')));
        QVERIFY2(!shown.contains("Cancel") && !shown.contains("&Open"), qPrintable(shown.join('|')));
    }

    // Every button of the program's boxes is Turkish, also where Qt's own translations are
    // missing.
    void buttonsSpeakTurkish_data() {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("ShowInfo") << "ShowInfo" << QStringList{"&Evet"};
        QTest::newRow("ConfirmYesNo") << "ConfirmYesNo" << QStringList{"&Evet", "&Hayır"};
        QTest::newRow("ShowWarning") << "ShowWarning" << QStringList{"&Tamam"};
        QTest::newRow("ShowError") << "ShowError" << QStringList{"&Tamam"};
        QTest::newRow("AskYesNoCancel") << "AskYesNoCancel" << QStringList{"&Evet", "&Hayır", "&İptal"};
        QTest::newRow("a script's ShowMessage") << "showMessage" << QStringList{"&Tamam"};
        QTest::newRow("the SMS password") << "inputQuery password" << QStringList{"&Tamam", "&İptal"};
        QTest::newRow("a choice from a list") << "pickItem" << QStringList{"&Tamam", "&İptal"};
    }
    void buttonsSpeakTurkish() {
        QFETCH(QString, routine);
        QFETCH(QStringList, buttons);
        // The first pass runs with the translators the application installed. The second pass
        // removes every one of them, so the program's boxes must produce Turkish captions without
        // Qt's translations.
        for (const bool qtTranslations : {true, false}) {
            // Translators are found as children of qApp. removeTranslator does not delete them, so
            // the second pass still finds the same list and the loop below can reinstall them.
            const QList<QTranslator*> loaded = qApp->findChildren<QTranslator*>();
            QVERIFY(!loaded.isEmpty());
            if (!qtTranslations)
                for (QTranslator* t : loaded)
                    qApp->removeTranslator(t);
            QStringList shown;
            whenBoxShows([&](QWidget* box) {
                shown = buttonTexts(box);
                static_cast<QDialog*>(box)->reject();
            });
            runBox(routine, "Mesaj");
            QCOMPARE(shown, buttons);
        }
        // The translators are reinstalled because every row's first pass verifies they are
        // present.
        for (QTranslator* t : qApp->findChildren<QTranslator*>())
            qApp->installTranslator(t);
    }

    // A text's lines end with CR LF, LF or a lone CR (a lock server's reply): every box shows
    // them as lines.
    void linesBreakOnCrLfAndCr_data() {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("lineEnd");
        // Seven routines times three line ends give 21 rows.
        for (const char* routine : {"ShowInfo", "ConfirmYesNo", "ShowWarning", "ShowError", "AskYesNoCancel",
                                    "showMessage", "inputQuery"})
            for (const auto& [name, end] : {std::pair{"CR", "\r"}, {"LF", "\n"}, {"CR LF", "\r\n"}})
                QTest::newRow(qPrintable(QString("%1, %2").arg(routine, name))) << routine << end;
    }
    void linesBreakOnCrLfAndCr() {
        QFETCH(QString, routine);
        QFETCH(QString, lineEnd);
        QStringList lines;
        whenBoxShows([&](QWidget* box) {
            for (QLabel* l : box->findChildren<QLabel*>())
                if (l->text().contains("Oda")) lines = l->text().split('\n');
            static_cast<QDialog*>(box)->reject();
        });
        runBox(routine, "Oda : 101" + lineEnd + "Çıkış : 02.05.2024" + lineEnd + "Kart : 2");
        QCOMPARE(lines, (QStringList{"Oda : 101", "Çıkış : 02.05.2024", "Kart : 2"}));
    }
};

int main(int argc, char** argv) {
    // TApplication is built before qExec, so every test runs under the application object the
    // program itself starts with.
    TApplication app(argc, argv);
    TestDialogs t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_dialogs.moc"
