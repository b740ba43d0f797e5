// The help window with a form's manual text and notes, and a manual page with its picture,
// as a clerk sees them; saved as pictures in <build>/screenshots. scripts/screenshot-help runs
// this on a real X server.
#include "HelpFixture.h"
#include "Screenshots.h"

#include "FormHelp.h"
#include "FormOpeners.h"
#include "TDBImage.h"
#include "TFHelp.h"
#include "TFManual.h"

#include <QClipboard>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace viewerstest;

// Each private slot is a QtTest case; initTestCase runs first and sets dir, and each case builds
// its own HelpFixture so their files and rows do not carry over.
class TestHelpScreens : public QObject {
    Q_OBJECT
    QString dir;

    // Every picture goes into the folder read once in initTestCase, under the given file name.
    void save(QWidget* w, const char* name) { testsupport::SaveScreenshot(w, dir, name); }

private slots:
    // Runs before both cases, so save always has a folder to write to.
    void initTestCase() { dir = testsupport::ScreenshotFolder(); }

    void helpWindow() {
        HelpFixture fx;
        // The form's manual text and its notes are stored under keys built from the form's object
        // name FRes, one plain and one with the Ek ending.
        fx.writeBytes("Help/FRes", QString("Rezervasyonlar\r\n\r\nF2 : Yeni rezervasyon\r\nF3 : Düzelt\r\n"
                                           "Ctrl+Del : Seçili kayıtları sil\r\n")
                                       .toUtf8());
        fx.writeBytes("Help/FResEk", QString("Grup rezervasyonlarında önce acenteyi seçin.\r\n").toUtf8());
        QWidget form;
        // The object name must match the FRes keys written above, or the window would find no text
        // to show.
        form.setObjectName(QStringLiteral("FRes"));
        ShowFormHelp(&form);
        // The help window is looked up among open forms by its instance name FHelp; if it was not
        // opened, the cast gives null and QVERIFY ends the case.
        auto* help = qobject_cast<TFHelp*>(FindOpenForm(QStringLiteral("FHelp")));
        QVERIFY(help);
        help->resize(520, 360);
        // Waiting for the window to be exposed keeps the first picture from being taken before the
        // window is drawn.
        QVERIFY(QTest::qWaitForWindowExposed(help));
        save(help, "help-manual.png");
        // The second picture shows the notes tab; the first was taken on the tab the window opened
        // on.
        help->PageControl1->setCurrentWidget(help->TSNotes);
        save(help, "help-notes.png");
    }

    void manualPage() {
        HelpFixture fx;
        fx.exec(QStringLiteral("INSERT INTO MANUAL (KONUID,KONUNO,KONU,SAYFANO,METIN) VALUES"
                               " (1,'01','Kart basımı',12,'Odayı seçip kart sayısını girin.')"));
        // A picture is drawn and put on the clipboard, so the manual's paste button has something
        // to paste.
        QImage picture(240, 140, QImage::Format_RGB32);
        picture.fill(QColor(230, 240, 255));
        {
            QPainter p(&picture);
            p.setPen(QPen(QColor(0, 0, 128), 3));
            p.drawRect(20, 20, 200, 100);
            p.drawText(QRect(20, 20, 200, 100), Qt::AlignCenter, QStringLiteral("Kart"));
        }
        QGuiApplication::clipboard()->setImage(picture);
        bool ran = false;
        // The fixture's UI hands each dialog to this hook; only a TFManual is used, and returning
        // mrCancel is the dialog's result for every dialog.
        fx.ui.onForm = [&](QDialog* d) {
            if (auto* f = qobject_cast<TFManual*>(d)) {
                ran = true;
                f->resize(820, 560);
                // The picture tab is selected before pasting so the pasted image is on screen in
                // the first picture.
                f->PCSayfa->setCurrentWidget(f->TSResim);
                f->BtnHafizadanAl->click();
                save(f, "manual-picture.png");
                f->PCSayfa->setCurrentWidget(f->TSMetin);
                save(f, "manual-text.png");
            }
            return int(mrCancel);
        };
        // Opens the manual form on the KONUID=1 row inserted above.
        OpenFormByClassName(QStringLiteral("TFManual"), 1, QStringLiteral("KONUID=1"), true);
        // Fails if the hook never received a TFManual.
        QVERIFY(ran);
        // Clearing the clipboard keeps the picture from reaching later tests.
        QGuiApplication::clipboard()->clear();
    }
};

// Builds the application object and runs the private slots in the order they are declared.
QTEST_MAIN(TestHelpScreens)
#include "tst_helpscreens.moc"
