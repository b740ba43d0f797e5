// Pictures of the settings list opened from the key-card window and of the log viewer's record
// page, written to <build>/screenshots. scripts/screenshot-config runs this on a real X server.
#include "Screenshots.h"
#include "tst_config_fixture.h"

#include "DbParameters.h"
#include "GridSummary.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TFConfig.h"
#include "TFLog.h"
#include "TFOstrel.h"

#include <QImage>
#include <QPainter>
#include <QToolButton>

using namespace viewerstest;

// Saves pictures of the config list and the log record page. Each test builds its own
// ViewerFixture, and a picture that cannot be made or written fails the test.
class TestConfigScreens : public QObject {
    Q_OBJECT
    QString dir;

    // Fails on an empty grab or a failed write; the name is joined to the folder taken in
    // initTestCase.
    void save(const QImage& shot, const char* name) {
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(dir + "/" + name));
    }

private slots:
    void initTestCase() { dir = testsupport::ScreenshotFolder(); }

    void settingsFromTheKeyCardWindow() {
        ViewerFixture fx;
        fx.exec("DELETE FROM RES");
        fx.setting("Kapi Kilit", "Cevap Bekleme Suresi (ms)", "30000");
        fx.setting("Sistem", "Kapi Kilit Kart Turu", "kart");
        TFOstrel window;
        window.create();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Written after the window is shown but before the click, so the list finds these
        // per-computer rows.
        fx.setting(ComputerName() + "-Kapi Kilit", "Enter Ekle", "1");
        fx.setting(ComputerName() + "-Kapi Kilit", "Yonetici Sifre", "1234");
        bool shown = false;
        // Handles the config list when it comes up: it is resized, given 200 ms to paint, and
        // drawn over a grab of the window.
        fx.ui.onForm = [&](QDialog* d) {
            auto* f = qobject_cast<TFConfig*>(d);
            if (!f) return int(mrCancel);
            f->resize(900, 480);
            QTest::qWait(200);
            // The list over its window, as the clerk sees it.
            QImage back = window.grab().toImage();
            QImage front = f->grab().toImage();
            // The canvas fits both pictures, with the list 60 pixels in from the window's corner.
            // An 800x600 window and the 900x480 list give max(800, 960) by max(600, 540), that is
            // 960x600.
            QImage shot(std::max(back.width(), front.width() + 60),
                        std::max(back.height(), front.height() + 60), QImage::Format_RGB32);
            // Dark grey fills whatever neither picture covers.
            shot.fill(Qt::darkGray);
            QPainter p(&shot);
            p.drawImage(0, 0, back);
            p.drawImage(60, 60, front);
            p.end();
            save(shot, "config-keycard.png");
            shown = true;
            f->close();
            return int(mrCancel);
        };
        QTest::mouseClick(window.SpeedButton1, Qt::LeftButton);
        // Fails if the click brought up no TFConfig.
        QVERIFY(shown);
        window.close();
    }

    // The footer and the group footers under the values, "En Büyük": the mask, as the cells.
    void settingsFooterMasked() {
        ViewerFixture fx;
        // Only the rows added below are shown, because the filter takes CONFIGIDs above the
        // largest one present before the insert.
        const QString from = fx.value("SELECT MAX(CONFIGID) FROM CONFIG").toString();
        fx.exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                "('HOTEL','Sms','SMS Şifre','sms-7731'),('HOTEL','Sms','SMS Kullanici','otel'),"
                "('HOTEL','Kapi Kart','Server Port','3015'),('HOTEL','Kapi Kart','Login Sifre','9586')");
        auto f = fx.make<TFConfig>("CONFIGID > " + from);
        f->resize(900, 420);
        StdGridView* grid = f->DBG.data();
        // Shows the maximum of VALUESTR in the footer and in each SECTIONSTR group's footer, so
        // the picture shows what those summaries display for the masked values.
        grid->setFooterVisible(true);
        grid->setGroupFootersVisible(true);
        grid->setSummary(grid->columnByFieldName("VALUESTR"), GridSummaryKind::Max);
        grid->groupByColumn(grid->columnByFieldName("SECTIONSTR"));
        QTest::qWait(200);
        save(f->grab().toImage(), "config-footer.png");
    }

    void logRecordPage() {
        ViewerFixture fx;
        fx.exec("INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) VALUES "
                "('2026-12-16','14:20:05','ADMIN','SIL','RES','5001','BD','KNO         : 5001\rODANO       : "
                "101\rMADI1       : Ali Veli\rDURUM       : R\rCITARIHI    : 14.12.2026\rCISAATI     : "
                "14.12.2026 14:00:00\rCOUTTARIHI  : 16.12.2026\r')");
        auto f = fx.make<TFLog>("KAYITNO='5001' AND [TABLOADI]='RES'");
        f->resize(900, 600);
        // Switches to the record page before the grab.
        f->RecordShow();
        QTest::qWait(200);
        save(f->grab().toImage(), "log-record.png");
    }
};

QTEST_MAIN(TestConfigScreens)
#include "tst_config_screens.moc"
