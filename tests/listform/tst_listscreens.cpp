// The reservations list as a clerk sees it: the caption bar, the date bar, the filter tabs
// under the list and the filter row holding a criterion, saved as pictures in
// <build>/screenshots. scripts/screenshot-listform runs this on a real X server.
#include "ListFormFixture.h"

#include "GridFilterList.h"
#include "GridFilterRow.h"
#include "StdGridView.h"
#include "TField.h"

#include <QDateEdit>
#include <QLabel>
#include <QTabBar>

using namespace listformtest;

class tst_ListScreens : public QObject {
    Q_OBJECT
    QString dir;

    void save(QWidget* w, const char* name) {
        QTest::qWait(200);
        QImage shot = w->grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(dir + "/" + name));
    }

private slots:
    void initTestCase() {
        dir = qEnvironmentVariable("OSTREL_BINARY_DIR") + "/screenshots";
        QDir().mkpath(dir);
    }

    void reservationsWithDateBarTabsAndFilterRow() {
        ListFormFixture fx;
        fx.exec(QString::fromUtf8(
            "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI,COUTTARIHI) VALUES"
            " (5004,'104','Deniz Ak','R',104,'2024-05-12','2024-05-16'),"
            " (5005,'201','Ece Tan','G',201,'2024-05-14','2024-05-18'),"
            " (5006,'202','Fırat Er','G',202,'2024-05-10','2024-05-15'),"
            " (5007,'203','Gül Su','R',203,'2024-05-20','2024-05-22');"
            "UPDATE RES SET COUTTARIHI='2024-05-19' WHERE COUTTARIHI IS NULL;"
            "INSERT INTO FORMLAR (FORMADI,WSTATE,WIDTH,HEIGHT,LBASLIK,TABALAN,TABS) VALUES"
            " ('FRes',1,1000,560,'Rezervasyonlar','DURUM','&1 R: Rezerve\r\n&2 G: Giriş Yapmış');"));
        auto f = fx.make([](TFRes* r) {
            r->SDTP1->setProperty("Tag", 2);
            r->tDBG->eColumns = QStringLiteral("KNO, ODANO, MADI1, DURUM, CITARIHI, COUTTARIHI");
        });
        const std::pair<const char*, const char*> labels[] = {{"KNO", "Rez. No"},    {"ODANO", "Oda"},
                                                              {"MADI1", "Misafir"},  {"DURUM", "Durum"},
                                                              {"CITARIHI", "Giriş"}, {"COUTTARIHI", "Çıkış"}};
        for (const auto& [field, caption] : labels)
            if (StdGridColumn* col = f->DBG->columnByFieldName(QLatin1String(field)))
                col->setCaption(QString::fromUtf8(caption));
        QVERIFY(f->TabG->isVisible());
        QVERIFY(f->PStdT->isVisible());
        save(f.get(), "listform-list.png");

        // A criterion in the filter row, then a tab.
        GridFilterList filter;
        GridFilterCriterion c;
        c.FieldName = QStringLiteral("MADI1");
        c.Operator = GridFilterOperator::Like;
        c.Value = QStringLiteral("E%");
        filter.add(c);
        f->DBG->setFilter(filter);
        f->TabG->setCurrentIndex(2);
        QCOMPARE(f->tDBG->RecordCount(), 1);
        save(f.get(), "listform-filtered.png");
    }
};

QTEST_MAIN(tst_ListScreens)
#include "tst_listscreens.moc"
