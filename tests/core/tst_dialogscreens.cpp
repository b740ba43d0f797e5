// The program's message, question and input boxes and the lira converter drawn on the screen,
// each saved as a picture in <build>/screenshots. scripts/screenshot-dialogs runs this under
// Xvfb.
#include "Dialogs.h"
#include "Screenshots.h"
#include "TApplication.h"
#include "TFYTLCevir.h"
#include "UiServices.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

class TestDialogScreens : public QObject {
    Q_OBJECT
    QString dir;

    // Saves the next modal box as name once it is up, after prepare, and closes it.
    void saveBox(const char* name, std::function<void(QWidget*)> prepare = {}) {
        auto* timer = new QTimer;
        timer->setInterval(20);
        connect(timer, &QTimer::timeout, [this, timer, name, prepare] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            QApplication::setActiveWindow(box);
            if (prepare) prepare(box);
            testsupport::SaveScreenshot(box, dir, name);
            static_cast<QDialog*>(box)->reject();
        });
        timer->start();
    }

private slots:
    void initTestCase() { dir = testsupport::ScreenshotFolder(); }

    void boxes() {
        // A lock server's read result: its lines end with a lone CR.
        const QString read = "Oda : 101\rGiriş : 01.05.2024\rÇıkış : 02.05.2024\rKart No : 2";
        saveBox("dialogs-info-cr-lines.png");
        ShowInfo(read);
        saveBox("dialogs-confirm-no-focused.png",
                [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); });
        ConfirmYesNo("2 Adet Seçili Kayıt Silinecektir. Emin misiniz ?");
        saveBox("dialogs-question.png",
                [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); });
        AskYesNoCancel("2 Adet Seçili Kayıt Silinecektir. Emin misiniz ? ");
        saveBox("dialogs-warning-crlf.png");
        ShowWarning("Kart yazılamadı.\r\nKartı okuyucudan alıp yeniden takınız.");
        saveBox("dialogs-script-showmessage.png");
        Ui().showMessage("Betikten mesaj\rikinci satır");
        QString password;
        saveBox("dialogs-sms-password.png");
        Ui().inputQuery("Şifre", "Şifre", password, true);
        QTemporaryDir folder;
        QFile(folder.filePath("Rapor.txt")).open(QIODevice::WriteOnly);
        saveBox("dialogs-file.png");
        Ui().openFileName("Dosya Aç", folder.path(), "Metin (*.txt)");
    }

    void liraConverter() {
        TFYTLCevir f;
        f.create();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        testsupport::SaveScreenshot(&f, dir, "dialogs-lira-converter.png");
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TestDialogScreens t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_dialogscreens.moc"
