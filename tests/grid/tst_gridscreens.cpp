// The grid's parts as a clerk sees them: filter row, grouping with footers, the filter
// builder and the print preview, each shown and saved as a picture in <build>/screenshots.
// scripts/screenshot-grid runs this on a real X server.
#include "GridFilterBuilder.h"
#include "GridFilterRow.h"
#include "GridFixture.h"
#include "GridPrintLink.h"
#include "GridPrintPreview.h"
#include "Screenshots.h"

#include <QLineEdit>
#include <QTreeWidget>

class TestGridScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<GridFixture> fx;
    QString dir;

    // Waits 150 ms so pending paints settle before grabbing. It fails if the grab is empty or the
    // PNG cannot be written to the screenshot folder.
    void save(QWidget* w, const char* name) {
        QTest::qWait(150);
        QImage shot = w->grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(dir + "/" + name));
    }
    // Captions are converted with fromUtf8 because the literals hold Turkish letters. bestFitAll
    // runs last so widths fit the new captions, and NOTLAR is hidden.
    void captions() {
        const std::pair<const char*, const char*> labels[] = {
            {"FOLYOID", "Folyo No"}, {"KNO", "Rez. No"}, {"ACIKLAMA", "Açıklama"}, {"TUTAR", "Tutar"},
            {"ADET", "Adet"},        {"TARIH", "Tarih"}, {"ODENDI", "Ödendi"},     {"MISAFIR", "Misafir"}};
        for (const auto& [field, caption] : labels)
            fx->grid->columnByFieldName(field)->setCaption(QString::fromUtf8(caption));
        fx->grid->columnByFieldName("NOTLAR")->setVisible(false);
        fx->grid->bestFitAll();
    }

private slots:
    void initTestCase() { dir = testsupport::ScreenshotFolder(); }
    void init() {
        fx = std::make_unique<GridFixture>();
        // The values of rows 7 to 40 are derived from i. For i=7 they are KNO 1+7%6=2, items[2]
        // Minibar, TUTAR 12.5*(0+1)=12.5, ADET 1+7%4=4, day 1+7%28=8 padded to 08, and ODENDI 1.
        // Every fifth i has amount 1250.10. Each row ends with a comma, and the last one (i=40)
        // ends with a semicolon.
        QString sql = "INSERT INTO FOLYO (FOLYOID, KNO, ACIKLAMA, TUTAR, ADET, TARIH, ODENDI) VALUES ";
        const char* items[] = {"Oda", "Bar", "Minibar", "Restoran", "Çamaşırhane"};
        for (int i = 7; i <= 40; ++i)
            sql += QString("(%1, %2, '%3', %4, %5, '2024-05-%6 00:00:00', %7)%8")
                       .arg(i)
                       .arg(1 + i % 6)
                       .arg(QString::fromUtf8(items[i % 5]))
                       .arg(i % 5 == 0 ? 1250.10 : 12.5 * (i % 7 + 1))
                       .arg(1 + i % 4)
                       .arg(1 + i % 28, 2, 10, QChar('0'))
                       .arg(i % 2)
                       .arg(i < 40 ? "," : ";");
        testsupport::ExecSqlite(fx->path, sql);
        fx->openFolio(QSize(900, 520));
        fx->grid->setWindowTitle("Folyo");
        captions();
    }
    void cleanup() { fx.reset(); }

    void filterRow() {
        fx->grid->setFilterRowVisible(true);
        // Server mode is turned off before typing, and the filter is then applied to the rows held
        // in the view.
        fx->grid->setServerMode(false);
        fx->grid->setFocus();
        fx->grid->filterRow()->enter(fx->grid->columnByFieldName("ACIKLAMA"));
        auto* line = qobject_cast<QLineEdit*>(fx->grid->filterRow()->editor());
        QVERIFY(line);
        QTest::keyClicks(line, "Oda");
        // Return applies the ACIKLAMA text. The ADET value below is only typed, so the picture
        // shows an editor still open.
        QTest::keyClick(line, Qt::Key_Return);
        fx->grid->filterRow()->enter(fx->grid->columnByFieldName("ADET"));
        QTest::keyClicks(fx->grid->filterRow()->editor(), "2");
        // Checks that the combined filter leaves rows visible, so the picture is not an empty
        // grid.
        QVERIFY(fx->grid->proxy()->recordCount() > 0);
        save(fx->grid.get(), "grid-filter-row.png");
    }

    void grouping() {
        fx->grid->setGroupByBoxVisible(true);
        fx->grid->setFooterVisible(true);
        fx->grid->setGroupFootersVisible(true);
        fx->grid->setSummary(fx->grid->columnByFieldName("TUTAR"), GridSummaryKind::Sum);
        fx->grid->setSummary(fx->grid->columnByFieldName("ADET"), GridSummaryKind::Count);
        fx->grid->groupByColumn(fx->grid->columnByFieldName("ACIKLAMA"));
        fx->grid->groupByColumn(fx->grid->columnByFieldName("ODENDI"));
        // Collapsing the first top group shows both collapsed and expanded groups in one picture.
        fx->grid->setGroupExpanded(fx->topGroup(0), false);
        fx->grid->bestFitAll();
        fx->ds->Locate("FOLYOID", 8);
        save(fx->grid.get(), "grid-grouping.png");
    }

    void builder() {
        GridFilterList f;
        // The tree is: ACIKLAMA like "Oda%" OR a NotAnd group. That group holds TUTAR between 10
        // and 100 and a blank test on TARIH, so the builder must draw a nested group and a
        // two-value operator.
        f.Operator = GridFilterList::Or;
        GridFilterCriterion a;
        a.FieldName = "ACIKLAMA";
        a.Operator = GridFilterOperator::Like;
        a.Value = "Oda%";
        f.add(a);
        GridFilterList& g = f.addGroup(GridFilterList::NotAnd);
        GridFilterCriterion b;
        b.FieldName = "TUTAR";
        b.Operator = GridFilterOperator::Between;
        b.Value = 10.0;
        b.Value2 = 100.0;
        g.add(b);
        GridFilterCriterion c;
        c.FieldName = "TARIH";
        c.BlankTest = true;
        g.add(c);
        fx->grid->setFilter(f);
        // The flag proves that the callback actually ran; without it a builder that never opened
        // would pass silently.
        bool shown = false;
        fx->ui.onModal([&](QDialog* d) {
            d->show();
            shown = QTest::qWaitForWindowExposed(d);
            save(d, "grid-filter-builder.png");
            return int(mrCancel);
        });
        fx->grid->showFilterBuilder();
        QVERIFY(shown);
    }

    void printPreview() {
        GridPrintLink link;
        link.setComponent(fx->grid.get());
        link.ReportTitle = "Folyo Listesi";
        link.PageHeaderText = "Morvane Ostrel";
        bool shown = false;
        fx->ui.onModal([&](QDialog* d) {
            auto* preview = qobject_cast<GridPrintPreview*>(d);
            if (!preview) return int(mrCancel);
            preview->resize(900, 800);
            preview->show();
            shown = QTest::qWaitForWindowExposed(preview);
            // An extra 300 ms on top of save's own wait, so the preview has painted before it is
            // grabbed.
            QTest::qWait(300);
            save(preview, "grid-print-preview.png");
            return int(mrCancel);
        });
        link.preview();
        QVERIFY(shown);
    }
};

QTEST_MAIN(TestGridScreens)
#include "tst_gridscreens.moc"
