// The log-in, password change and database choice dialogs, the user and group forms drawn on the screen, each
// saved as a picture in <build>/screenshots. scripts/screenshot-access runs this under Xvfb.
#include "AccessFixture.h"
#include "Screenshots.h"

#include "AppHome.h"
#include "FormOpeners.h"
#include "MessageBoxes.h"
#include "TApplication.h"
#include "TFDYSec.h"
#include "TFLogin.h"
#include "TFSifreD.h"
#include "TFUser.h"
#include "TFUserGrup.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

#include <memory>
#include <tuple>

using namespace accesstest;

// Each handler runs while its form is shown through the scripted UI, so the picture is taken of a
// live form before the handler answers.
class tst_accessscreens : public QObject {
    Q_OBJECT
    QString dir;

    void save(QWidget* w, const QString& name) {
        // Lets the widget paint before it is grabbed; a null image or a failed save fails the
        // test.
        QTest::qWait(150);
        QImage shot = w->grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(dir + "/" + name));
    }

private slots:
    // Every picture of the run goes to this one folder.
    void initTestCase() { dir = testsupport::ScreenshotFolder(); }

    void dialogs() {
        AccessFixture f;
        // Handlers are looked up by the form's objectName when the form runs modally, so each is
        // set before its form opens.
        f.ui.handlers["FLogin"] = [&](TFormML* form) {
            auto* d = static_cast<TFLogin*>(form);
            d->EUserKodu->setText("ALI");
            // ALI's stored password from the fixture, so the picture shows a filled log-in.
            d->ESifre->setText("KUŞ");
            save(d, "access-login.png");
            return int(mrCancel);
        };
        QPointer<TFLogin> login;
        ShowFormModal(login);
        f.ui.handlers["FSifreD"] = [&](TFormML* form) {
            auto* d = static_cast<TFSifreD*>(form);
            d->EEskiSifre->setText("KUŞ");
            save(d, "access-password-change.png");
            return int(mrCancel);
        };
        QPointer<TFSifreD> change;
        ShowFormModal(change);
        // A second file in DB gives the file page more than one entry to list.
        QVERIFY(QFile::copy(f.db, f.home.path() + "/DB/Sube2.mdb"));
        // Page 0 is the file page and page 1 the server page; page is captured by value, so each
        // handler keeps its own page.
        for (int page : {0, 1}) {
            f.ui.handlers["FDYSec"] = [&, page](TFormML* form) {
                auto* d = static_cast<TFDYSec*>(form);
                d->CBType->setCurrentIndex(page);
                if (page == 1) {
                    d->EServer->setText("127.0.0.1");
                    d->EUser->setText("sa");
                }
                save(d, page == 0 ? "access-dbchoice-file.png" : "access-dbchoice-server.png");
                return int(mrCancel);
            };
            QPointer<TFDYSec> choice;
            ShowFormModal(choice);
        }
        // An Access (Jet) file chosen: the refusal says why, in the box the program shows.
        QFile jet(f.home.path() + "/DB/BOZUK.MDB");
        QVERIFY(jet.open(QIODevice::WriteOnly));
        // Twenty header bytes carrying the Jet text, then 4 KB of zeros: a file that the dialog
        // refuses as an Access (Jet) file.
        jet.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4096, '\0'));
        jet.close();
        f.ui.handlers["FDYSec"] = [&](TFormML* form) {
            auto* d = static_cast<TFDYSec*>(form);
            d->CBType->setCurrentIndex(0);
            const auto items = d->FileListBox1->findItems("BOZUK.MDB", Qt::MatchFixedString);
            if (!items.isEmpty()) d->FileListBox1->setCurrentItem(items.first());
            d->BtnSelect->click();
            // The scripted UI only records the refusal, so here it is drawn in a real message box
            // prepared the way the program prepares its boxes.
            const QStringList shown = f.ui.errors();
            if (shown.isEmpty()) return int(mrCancel);
            QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), MessageBoxText(shown.first()),
                            QMessageBox::Ok);
            PrepareMessageBox(&box);
            box.show();
            QTest::qWait(150);
            const QImage back = d->grab().toImage(), front = box.grab().toImage();
            // The canvas fits both images, with the box drawn 40 pixels in from the form's
            // top-left corner over a dark gray background.
            QImage shot(std::max(back.width(), front.width() + 40),
                        std::max(back.height(), front.height() + 40), QImage::Format_RGB32);
            shot.fill(Qt::darkGray);
            QPainter p(&shot);
            p.drawImage(0, 0, back);
            p.drawImage(40, 40, front);
            p.end();
            box.hide();
            shot.save(dir + "/access-dbchoice-refused.png");
            return int(mrCancel);
        };
        QPointer<TFDYSec> refused;
        ShowFormModal(refused);
        // The save inside the handler is not checked there; the file is also missing when no error
        // was recorded.
        QVERIFY(QFileInfo::exists(dir + "/access-dbchoice-refused.png"));
    }

    // The edit menu of a text field after logging in: Qt's own texts in the session's
    // language (Turkish for ALI, English for AYSE).
    void editMenuByLanguage() {
        // Each user gets a fresh fixture; the passwords are typed in lower case, although the
        // fixture stores them in upper case.
        for (const auto& [code, password, file] : {std::tuple{"ALI", "kuş", "access-edit-menu-tr.png"},
                                                   std::tuple{"AYSE", "gül", "access-edit-menu-en.png"}}) {
            AccessFixture f;
            // Qt starts in Turkish for both users, so the English picture shows the session
            // language taking over after AYSE logs in.
            SetQtLanguage(QStringLiteral("tr"));
            f.ui.handlers["FLogin"] = [&](TFormML* form) {
                auto* login = static_cast<TFLogin*>(form);
                login->activateWindow();
                if (!QTest::qWaitForWindowActive(login)) qWarning("login not active");
                typeText(login->EUserKodu, QString::fromUtf8(code));
                QTest::keyClick(login->EUserKodu, Qt::Key_Return);
                typeText(login->ESifre, QString::fromUtf8(password));
                QTest::keyClick(login->ESifre, Qt::Key_Return);
                // Returns whatever result the form set after the two Return presses.
                return login->ModalResult();
            };
            TFLogin::Run();
            QLineEdit field;
            field.setText(QStringLiteral("Oda 101"));
            field.selectAll();
            field.show();
            QVERIFY(QTest::qWaitForWindowExposed(&field));
            // The standard menu's texts come from Qt's translations for the current language.
            std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
            menu->popup(field.mapToGlobal(QPoint(10, 10)));
            QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
            save(menu.get(), QLatin1String(file));
            menu->hide();
        }
        // Clears the language so later tests do not start in the last user's language.
        SetQtLanguage(QString());
    }

    void userForms() {
        AccessFixture f;
        UserLevel = 7;
        // Branches, stores and AYSE's job, department and branch codes fill the record pictures;
        // the USERD rows give GENEL rights on three forms.
        f.exec("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'MRK','Merkez'),(2,'SHL','Sahil');"
               "INSERT INTO DEPO (DEPOID,DEPOADI,SUBEID) VALUES (1,'Ana Depo',1),(2,'Bar Deposu',2);"
               "UPDATE [USER] SET GOREVI='Resepsiyon',DEPT='Ön Büro',SUBEID=1,SKODU=',MRK,SHL,',DEPOID=1 "
               "WHERE KODU='AYSE';"
               "INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,DETAY,RAPOR) VALUES"
               " ('GENEL','Rehber',1,1,1,0,1,1,1,1,1),('GENEL','Rehber Menu',1,1,1,1,1,1,1,1,1),"
               " ('GENEL','Kullanıcı Tanımları',1,1,0,0,1,0,1,1,1)");
        // The first pass opens each form in mode 0 with no filter; the second opens it in mode 1
        // on AYSE and on the GENEL group.
        for (const char* name : {"list", "record"}) {
            const bool record = QLatin1String(name) == QLatin1String("record");
            // record is captured by reference, but the handler runs during the call below, in the
            // same pass.
            f.ui.handlers["FUser"] = [&](TFormML* form) {
                save(form, record ? "access-user-record.png" : "access-user-list.png");
                return int(mrCancel);
            };
            OpenFormByClassName("TFUser", record ? 1 : 0, record ? "KODU='AYSE'" : QString(), true);
            f.ui.handlers["FUserGrup"] = [&](TFormML* form) {
                save(form, record ? "access-group-record.png" : "access-group-list.png");
                return int(mrCancel);
            };
            OpenFormByClassName("TFUserGrup", record ? 1 : 0, record ? "KODU='GENEL'" : QString(), true);
        }
    }
};

QTEST_MAIN(tst_accessscreens)
#include "tst_accessscreens.moc"
