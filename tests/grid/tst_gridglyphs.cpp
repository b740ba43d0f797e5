// Grid rows show whole letters: the dots of İ, Ö and Ü above the capitals, the tails and
// cedillas below the line, at every font the grid is given and after it changes.
#include "GlyphInk.h"
#include "GridFilterRow.h"
#include "GridFixture.h"
#include "GridGroupByBox.h"
#include "GridHeaderView.h"
#include "StdGridColumn.h"

#include <QFontDatabase>

class TestGridGlyphs : public QObject {
    Q_OBJECT
    std::unique_ptr<GridFixture> fx;

    // The grid's picture of the description cell of the first folio row.
    QImage cellPicture() {
        StdGridColumn* c = fx->grid->columnByFieldName("ACIKLAMA");
        const QModelIndex cell = fx->grid->proxy()->index(0, c->section());
        QWidget* vp = fx->grid->viewport();
        return testsupport::Grab(vp, fx->grid->visualRect(cell));
    }
    QString compare(const QFont& font) {
        return testsupport::CompareInk(
            testsupport::InkIn(cellPicture()),
            testsupport::UnclippedInk(testsupport::InkSample(), font, fx->grid->logicalDpiY()));
    }

private slots:
    void init() {
        fx = std::make_unique<GridFixture>();
        testsupport::ExecSqlite(fx->path, "UPDATE FOLYO SET ACIKLAMA = '" + testsupport::InkSample() +
                                              "' WHERE FOLYOID = 1");
        fx->openFolio(QSize(900, 300));
        StdGridColumn* c = fx->grid->columnByFieldName("ACIKLAMA");
        fx->grid->gridHeader()->resizeSection(c->section(), 700);
        // The row under test is not the current one: its text is drawn on the plain base.
        fx->grid->setCurrentIndex(fx->grid->proxy()->index(1, 0));
    }
    void cleanup() { fx.reset(); }

    // Each family the machine has, small to large, set on a grid already shown.
    void wholeLettersAtEveryFont_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("onColumn");
        for (const QString& family : QFontDatabase::families()) {
            if (QFontDatabase::isPrivateFamily(family)) continue;
            for (int points : {8, 9, 10, 12, 14}) {
                const QByteArray tag = (family + " " + QString::number(points)).toUtf8();
                QTest::newRow(tag + " grid") << family << points << false;
            }
            QTest::newRow((family + " 11 column").toUtf8()) << family << 11 << true;
        }
    }
    void wholeLettersAtEveryFont() {
        QFETCH(QString, family);
        QFETCH(int, points);
        QFETCH(bool, onColumn);
        // The grid as it opened, with the application's font.
        QString seen = compare(fx->grid->font());
        QVERIFY2(seen.isEmpty(), qPrintable("default font: " + seen));

        QFont font(family, points);
        if (onColumn) {
            StdGridColumn* c = fx->grid->columnByFieldName("ACIKLAMA");
            c->Font = font;
            c->HasFont = true;
            fx->grid->setFont(QFont(family, 8));
        } else {
            fx->grid->setFont(font);
        }
        QTest::qWait(20);
        seen = compare(font);
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
    }

    // The grid's prompts stand out from their own background as a reader needs (4.5:1), and
    // show whole letters.
    void promptsAreReadable_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("group-by box") << "groupByBox";
        QTest::newRow("filter row") << "filterRow";
        QTest::newRow("no rows") << "noRows";
    }
    void promptsAreReadable() {
        QFETCH(QString, which);
        StdGridView* g = fx->grid.get();
        g->setText(StdGridView::GroupByBoxText, QStringLiteral("Gruplama Alanı"));
        g->setGroupByBoxVisible(true);
        g->setFilterRowVisible(true);
        QWidget* w = nullptr;
        QString text;
        if (which == "groupByBox") {
            w = g->groupByBox();
            text = QStringLiteral("Gruplama Alanı");
        } else if (which == "filterRow") {
            w = g->filterRow();
            text = g->filterRowInfoText();
        } else {
            fx->ds->setFilter(QStringLiteral("ACIKLAMA = 'yok'"));
            fx->ds->setFiltered(true);
            w = g->viewport();
            text = QStringLiteral("<Listelenecek Kayıt Yok>");
        }
        QTest::qWait(50);
        // The filter row's last line is its lower edge.
        const QImage shot =
            testsupport::Grab(w, which == "filterRow" ? w->rect().adjusted(0, 0, 0, -1) : QRect());
        const testsupport::GlyphInk ink = testsupport::InkIn(shot);
        QVERIFY2(!ink.box.isNull(), "the prompt shows nothing");
        const double contrast = testsupport::Contrast(ink.strongest, ink.background);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                                 .arg(ink.strongest.name(), ink.background.name())
                                                 .arg(contrast, 0, 'f', 2)));
        const QString cut =
            testsupport::CompareInk(testsupport::InkIn(shot, ink.box.adjusted(-1, -1, 1, 1)),
                                    testsupport::UnclippedInk(text, w->font(), w->logicalDpiY()));
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }
};

QTEST_MAIN(TestGridGlyphs)
#include "tst_gridglyphs.moc"
