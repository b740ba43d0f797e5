// The report query dialog as the user sees it: the conditions page with a date row, a value
// row, the branch row and a sort, and the design page with the report file; saved as pictures
// in <build>/screenshots. scripts/screenshot-reportquery runs this on a real X server.
#include "ReportQueryFixture.h"
#include "Screenshots.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace reportquerytest;

class TestReportQueryScreens : public QObject {
    Q_OBJECT
    QString dir;

    void save(QWidget* w, const char* name) { testsupport::SaveScreenshot(w, dir, name); }

private slots:
    void initTestCase() { dir = testsupport::ScreenshotFolder(); }

    void bothPages() {
        ReportQueryFixture f;
        QVERIFY(f.ok());
        f.fsdm->DB->eSUBEID = "1";
        QVERIFY(f.writeReport("REZLISTE.RPR", {"SELECT R.KNO AS REZNO, R.ODANO, R.MADI1, R.CITARIHI FROM RES "
                                               "R WHERE R.SUBEID=SUBEID ORDER BY R.KNO",
                                               "0", "              REZERVASYON LISTESI", "",
                                               "Rez.No  Oda   Misafir               Giriş",
                                               "------  ----  --------------------  ----------",
                                               "{[REZNO:N][ODANO][MADI1               ][CITARIHI:D]}"}));
        auto d = f.dialog("REZLISTE.RPR");
        d->resize(680, 600);
        d->show();
        d->TableCB[1]->setEditText("CITARIHI");
        d->EDeger[1]->setText("12.05.2009");
        d->EDegerS[1]->setText("14.05.2009");
        d->findChild<QLabel*>("EDeger1adi")->setText(QString::fromUtf8("12.05.2009 Salı"));
        d->findChild<QLabel*>("Edeger1sadi")->setText(QString::fromUtf8("14.05.2009 Perşembe"));
        d->TableCB[2]->setEditText("ODANO");
        d->EDeger[2]->setText("101");
        d->OrderByEdit->setEditText("MADI1");
        d->EkWhere->setText("AND R.DURUM=\"R\"");
        save(d.get(), "reportquery-conditions.png");
        d->PC->setCurrentIndex(1);
        d->setWindowState(Qt::WindowNoState);
        d->resize(680, 600);
        save(d.get(), "reportquery-design.png");
    }
};

QTEST_MAIN(TestReportQueryScreens)
#include "tst_reportquery_screens.moc"
