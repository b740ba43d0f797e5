// The reservations list as a clerk sees it: the caption bar, the date bar, the filter tabs
// under the list and the filter row holding a criterion; a reservation's record page with the
// grid of its guests, and its detail page; saved as pictures in
// <build>/screenshots. scripts/screenshot-listform runs this on a real X server.
#include "ListFormFixture.h"
#include "Screenshots.h"

#include "GridFilterList.h"
#include "GridFilterRow.h"
#include "StdGridView.h"
#include "TDBEdit.h"
#include "TDataSource.h"
#include "TField.h"

#include <QFormLayout>
#include <QTabWidget>

#include <QDateEdit>
#include <QLabel>
#include <QTabBar>

using namespace listformtest;

// Each slot builds its own ListFormFixture, so the two sets of pictures never share rows or forms;
// only dir, filled once in initTestCase, carries from slot to slot.
class tst_ListScreens : public QObject {
    Q_OBJECT
    QString dir;

    // Hands the widget and a bare file name to SaveScreenshot, together with the folder found in
    // initTestCase. QtTest runs initTestCase before any slot, so dir is set whenever a slot calls
    // this.
    void save(QWidget* w, const char* name) { testsupport::SaveScreenshot(w, dir, name); }

private slots:
    void initTestCase() { dir = testsupport::ScreenshotFolder(); }

    void reservationsWithDateBarTabsAndFilterRow() {
        ListFormFixture fx;
        // Adds four reservations whose DURUM is R or G, and a FORMLAR row for FRes whose TABALAN
        // is DURUM and whose TABS holds two tab lines split by CRLF. The UPDATE gives every row
        // still lacking COUTTARIHI a check-out day, so the last column shows a value on each line
        // of the picture.
        fx.exec(QString::fromUtf8(
            "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI,COUTTARIHI) VALUES"
            " (5004,'104','Özge Ümit','R',104,'2024-05-12','2024-05-16'),"
            " (5005,'201','Ece Tan','G',201,'2024-05-14','2024-05-18'),"
            " (5006,'202','İpek Şahin','G',202,'2024-05-10','2024-05-15'),"
            " (5007,'203','Çağ gyp 1.234,50','R',203,'2024-05-20','2024-05-22');"
            "UPDATE RES SET COUTTARIHI='2024-05-19' WHERE COUTTARIHI IS NULL;"
            "INSERT INTO FORMLAR (FORMADI,WSTATE,WIDTH,HEIGHT,LBASLIK,TABALAN,TABS) VALUES"
            " ('FRes',1,1000,560,'Rezervasyonlar','DURUM','&1 R: Rezerve\r\n&2 G: Giriş Yapmış');"));
        auto f = fx.make([](TFRes* r) {
            // Tag 2 starts the date bar on the whole month of the program's day, as dateDefaults
            // in tst_stdlistform checks, so rows with different arrival days stay in the list.
            r->SDTP1->setProperty("Tag", 2);
            // Narrows the list query to these six fields; the caption loop below names exactly
            // these.
            r->tDBG->eColumns = QStringLiteral("KNO, ODANO, MADI1, DURUM, CITARIHI, COUTTARIHI");
        });
        const std::pair<const char*, const char*> labels[] = {{"KNO", "Rez. No"},    {"ODANO", "Oda"},
                                                              {"MADI1", "Misafir"},  {"DURUM", "Durum"},
                                                              {"CITARIHI", "Giriş"}, {"COUTTARIHI", "Çıkış"}};
        // columnByFieldName returns null for a field the grid lacks, and that pair is then skipped
        // instead of dereferenced.
        for (const auto& [field, caption] : labels)
            if (StdGridColumn* col = f->DBG->columnByFieldName(QLatin1String(field)))
                col->setCaption(QString::fromUtf8(caption));
        // Both bars must be visible before the picture is taken, otherwise the saved list would
        // silently lack them.
        QVERIFY(f->TabG->isVisible());
        QVERIFY(f->PStdT->isVisible());
        save(f.get(), "listform-list.png");

        // A criterion in the filter row, then a tab.
        GridFilterList filter;
        // MADI1 LIKE 'E%': the filter row is pictured holding this criterion, and the list keeps
        // only names starting with E.
        GridFilterCriterion c;
        c.FieldName = QStringLiteral("MADI1");
        c.Operator = GridFilterOperator::Like;
        c.Value = QStringLiteral("E%");
        filter.add(c);
        f->DBG->setFilter(filter);
        // Index 0 is the HEPSI tab the form puts ahead of the TABS lines, so index 2 is the second
        // line, DURUM G. Together with the E% criterion only KNO 5005 is left, which the count
        // below checks.
        f->TabG->setCurrentIndex(2);
        QCOMPARE(f->tDBG->RecordCount(), 1);
        save(f.get(), "listform-filtered.png");
    }

    // The callback fills the record page the way a descendant form would design it. FORMLAR names
    // REZKISI as the detail table keyed on KNO, so the detail page lists the current reservation's
    // guests.
    void recordPageWithItsGridAndDetailPage() {
        ListFormFixture fx;
        fx.exec(QString::fromUtf8(
            "INSERT INTO REZKISI (REZKISIID,KNO,SIRA,MADI,MKARTNO) VALUES (1,5001,1,'Ali Veli','K-1001'),"
            "(2,5001,2,'Zeynep Veli','K-1002'),(3,5001,3,'Mert Veli',NULL),(4,5002,1,'Ayşe Kaya','K-2001');"
            "INSERT INTO FORMLAR (FORMADI,WSTATE,WIDTH,HEIGHT,LBASLIK,KBASLIK,DBASLIK,DETAYTABLO,DETAYKEY,"
            "MASTERKEY) VALUES ('FRes',1,900,520,'Rezervasyonlar','Rezervasyon','Misafirler :MADI1',"
            "'REZKISI','KNO','KNO');"));
        auto f = fx.make([](TFRes* r) {
            r->PStdT->setWindowTitle(QString());
            // Tag 0 leaves the date bar empty, so no date condition hides reservation 5001, whose
            // three guests the detail page counts.
            r->SDTP1->setProperty("Tag", 0);
            // The record page as a descendant designs it: the reservation's fields over the
            // grid of its guests.
            auto* fields = new QWidget(r->Panel3);
            fields->setObjectName(QStringLiteral("PKayit"));
            // The QFormLayout on this widget lays each caption beside its TDBEdit.
            auto* form = new QFormLayout(fields);
            const std::pair<const char*, const char*> edits[] = {
                {"KNO", "Rez. No"}, {"ODANO", "Oda"}, {"MADI1", "Misafir"}, {"DURUM", "Durum"}};
            for (const auto& [field, caption] : edits) {
                auto* e = new TDBEdit(fields);
                // Object names run EKNO, EODANO, EMADI1, EDURUM. Each edit is bound to dsDBG, so
                // it shows the list's current record.
                e->setObjectName(QStringLiteral("E") + QLatin1String(field));
                e->setDataSource(r->dsDBG);
                e->setDataField(QLatin1String(field));
                form->addRow(QString::fromUtf8(caption), e);
            }
            // Position 0 puts the field form above whatever Panel3 already holds; the cast
            // presumes Panel3's layout is a box layout.
            static_cast<QBoxLayout*>(r->Panel3->layout())->insertWidget(0, fields);
            auto* guests = new TDDSet(r);
            guests->eTableName = QStringLiteral("REZKISI");
            // The :KNO parameter is read from the master source set just below, so the guest grid
            // follows the reservation that is current in the list.
            guests->eFilter = QStringLiteral("KNO=:KNO");
            guests->eColumns = QStringLiteral("SIRA, MADI, MKARTNO");
            guests->setDataSource(r->dsDBG);
            auto* source = new TDataSource(r);
            source->setDataSet(guests);
            // RDBD shows the guests through its own TDataSource; the dataset and the source are
            // both parented to the form and go with it.
            r->RDBD->setDataSource(source);
        });
        // RecordShow moves to the record page; its grid must be visible and RecordDataSet open, or
        // the picture shows no guests.
        f->RecordShow();
        QVERIFY(f->cxStdRGrid->isVisible());
        QVERIFY(f->RecordDataSet()->Active());
        save(f.get(), "listform-record.png");

        // Returns to page 0 and calls PCChange as a page switch would, then ADetay must land on
        // TSD. REZKISI holds three guests of 5001, the list's current reservation; the guest of
        // 5002 is not counted.
        f->setActivePage(0);
        f->PCChange();
        f->action("ADetay")->trigger();
        QCOMPARE(f->PC->currentWidget(), f->TSD.data());
        QCOMPARE(f->DetailDataSet()->RecordCount(), 3);
        save(f.get(), "listform-detail.png");
    }
};

QTEST_MAIN(tst_ListScreens)
#include "tst_listscreens.moc"
