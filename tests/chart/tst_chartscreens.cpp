// The query chart as a clerk sees it: bars over the sale dates and a pie of the cities' sums,
// each saved as a picture in <build>/screenshots. scripts/screenshot-chart runs this on a real
// X server.
#include "ChartFixture.h"

#include <QTabBar>

using namespace charttest;

class TstChartScreens : public QObject {
    Q_OBJECT
    QString dir;

    void save(QWidget* w, const char* name) {
        QTest::qWait(200);
        const QImage shot = w->grab().toImage();
        QVERIFY(!shot.isNull());
        // Something is drawn besides the white chart and the panels.
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 7)
            for (int x = 0; x < shot.width(); x += 7)
                colours.insert(shot.pixel(x, y));
        QVERIFY(colours.size() > 3);
        QVERIFY(shot.save(dir + u'/' + QLatin1String(name)));
    }

private slots:
    void initTestCase() {
        dir = qEnvironmentVariable("OSTREL_BINARY_DIR") + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
    }

    void bars() {
        ChartFixture fx;
        fx.openChart(QStringLiteral("SELECT TARIH, SEHIR, TUTAR, ADET FROM SATIS"), [&](TFGrafik* f) {
            QVERIFY(f->BarActive());
            save(f, "chart-bar.png");
            // The printed page beside it; the script turns it into a picture.
            PrinterChoice pdf;
            pdf.outputFileName = dir + QStringLiteral("/chart-print.pdf");
            QFile::remove(pdf.outputFileName);
            f->PrintChart(pdf);
            QVERIFY(QFile::exists(pdf.outputFileName));
        });
    }

    void pie() {
        ChartFixture fx;
        fx.openChart(QStringLiteral("SELECT SEHIR, TUTAR FROM SATIS ORDER BY SEHIR"), [&](TFGrafik* f) {
            f->tcDetayOzet->setCurrentIndex(1);
            QVERIFY(f->PieActive());
            save(f, "chart-pie.png");
        });
    }
};

QTEST_MAIN(TstChartScreens)
#include "tst_chartscreens.moc"
