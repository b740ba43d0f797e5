// The SMS dialog's two pages and the lira converter as a clerk sees them, each shown and saved
// as a picture in <build>/screenshots. scripts/screenshot-sms runs this on a real X server.
#include "AppHome.h"
#include "Screenshots.h"
#include "TFSendSMS.h"
#include "TFYTLCevir.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

// Drives each form through create, filling and saving in turn; the screenshots come out in the
// order the test functions run.
class TestSmsScreens : public QObject {
    Q_OBJECT
    QString dir;
    QTemporaryDir home;

    // Shows w, waits until it is exposed plus 150 ms so queued painting lands, then grabs and
    // writes dir/name; a failed QVERIFY here leaves only this helper.
    void save(QWidget* w, const char* name) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::qWait(150);
        QImage shot = w->grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(dir + "/" + name));
    }

private slots:
    void initTestCase() {
        // Points the program home at the temporary folder before any form is built, so no form
        // reads or writes the real one.
        AppHome::set(home.path());
        dir = testsupport::ScreenshotFolder();
    }

    void sendSmsPages() {
        TFSendSMS form;
        // Called before any field below is touched.
        form.create();
        form.resize(460, 380);
        form.Memo1->setPlainText(QStringLiteral("Sayın misafirimiz,\nYılbaşı gecesi için rezervasyonlarımız "
                                                "başlamıştır. İyi günler dileriz."));
        save(&form, "sms-message.png");
        form.EKullanici->setText(QStringLiteral("otel"));
        form.ESifre->setText(QStringLiteral("gizli"));
        form.ESirket->setText(QStringLiteral("OSTREL"));
        form.EKredi->setText(QStringLiteral("1500"));
        form.COriginator->addItems({QStringLiteral("OSTREL"), QStringLiteral("OTEL")});
        form.EGsmNo->setText(QStringLiteral("05321234567"));
        // Page 1 of PageControl1 is the account page, so the second picture differs from the
        // first.
        form.PageControl1->setCurrentIndex(1);
        save(&form, "sms-account.png");
    }

    void liraConverter() {
        TFYTLCevir form;
        form.create();
        form.show();
        form.ETL->setText(QStringLiteral("1234567"));
        form.ETL->setFocus();
        // The handler runs directly, without a click, converting the 1234567 typed into ETL before
        // the grab.
        form.BtncevirClick();
        save(&form, "lira-converter.png");
    }
};

QTEST_MAIN(TestSmsScreens)
#include "tst_smsscreens.moc"
