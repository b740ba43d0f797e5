// The query chart on a real SQLite file, opened by class name as the report query dialog
// opens it: the axis lists, bars for a date-time X field and a pie otherwise, the summary tab
// and its SQL, a result without a value field, and the print to a PDF file.
#include "ChartFixture.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QValueAxis>

using namespace charttest;

namespace {

// Reads the values of the single bar set in bar order. When the series holds anything but exactly
// one set, the list comes back empty, so a comparison fails instead of reading a set that is not
// there.
QList<qreal> barValues(const TFGrafik* f) {
    QList<qreal> out;
    const QList<QBarSet*> sets = f->Series1->barSets();
    if (sets.size() != 1) return out;
    for (int i = 0; i < sets[0]->count(); ++i)
        out << sets[0]->at(i);
    return out;
}

// Bar labels as they read: without the invisible marks that keep equal days apart.
QStringList barLabels(const TFGrafik* f) {
    // The categories are a copy, and the loop edits each entry through the reference, so the axis
    // keeps its marks while the test compares the plain text.
    QStringList out = f->AxisX->categories();
    for (QString& s : out)
        s.remove(QChar(0x200B));
    return out;
}

// Labels come in the series' own order, which the tests expect to be ascending by value.
QStringList sliceLabels(const TFGrafik* f) {
    QStringList out;
    for (const QPieSlice* s : f->Series2->slices())
        out << s->label();
    return out;
}

// Values come in slice order, so a comparison checks the sorting as well as the numbers.
QList<qreal> sliceValues(const TFGrafik* f) {
    QList<qreal> out;
    for (const QPieSlice* s : f->Series2->slices())
        out << s->value();
    return out;
}

// The field is looked up by its visible text. A name that is not listed records a failure with the
// name as its message, but QVERIFY2 only returns from this helper, so the calling test goes on.
void selectX(TFGrafik* f, const QString& name) {
    const int i = f->cbXFields->findText(name);
    QVERIFY2(i >= 0, qPrintable(name));
    f->cbXFields->setCurrentIndex(i);
}

} // namespace

// Each slot builds its own ChartFixture, so every test starts on a fresh SQLite file and data
// module. Each slot ending in _data feeds rows to the slot of the same name.
class TstGrafik : public QObject {
    Q_OBJECT
private slots:
    void opensByClassName();
    void fieldLists_data();
    void fieldLists();
    void chartKind_data();
    void chartKind();
    void barsForDateTime();
    void pieForDate();
    void summarySql_data();
    void summarySql();
    void summaryDropsOrderBy();
    void summaryOfDateTimeKeepsBars();
    void summaryErrorKeepsChart();
    void noValueField();
    void printsLandscapePdf();
    void printRefusedOrCancelled();
};

void TstGrafik::opensByClassName() {
    ChartFixture fx;
    // openChart runs the query and hands the open form to the lambda, so every check in it runs
    // while the form is shown.
    fx.openChart(QStringLiteral("SELECT TARIH, TUTAR FROM SATIS"), [&](TFGrafik* f) {
        QCOMPARE(FGrafik.data(), f);
        QCOMPARE(f->objectName(), QStringLiteral("FGrafik"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Grafik"));
        QVERIFY(f->windowState().testFlag(Qt::WindowMaximized));
        QCOMPARE(f->BtnPost->text(), QStringLiteral("&Grafiği Hazırla"));
        QCOMPARE(f->BtnVazgec->text(), QStringLiteral("&Kapat"));
        QCOMPARE(f->Report->text(), QStringLiteral("&Yazdır"));
        QCOMPARE(f->tcDetayOzet->count(), 2);
        QCOMPARE(f->tcDetayOzet->tabText(0), QStringLiteral("DETAY"));
        QCOMPARE(f->tcDetayOzet->tabText(1), QStringLiteral("ÖZET"));
        // "Grafiği Hazırla" draws again and keeps the form open.
        f->BtnPost->click();
        // A modal result of 0 means the click did not close the form.
        QCOMPARE(f->ModalResult(), 0);
        QVERIFY(f->isVisible());
        QVERIFY(f->BarActive());
    });
    // Pending deferred deletes are flushed here, so a deleteLater issued when the run ended has
    // taken effect and the FGrafik handle reads empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!FGrafik); // freed after its run
}

// Each row lists the columns of its query that are expected in the X list and in the Y list, in
// select order. Numeric columns go to Y, while date-time, date and text columns go to X.
void TstGrafik::fieldLists_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("x");
    QTest::addColumn<QStringList>("y");
    QTest::newRow("every kind") << "SELECT * FROM SATIS" << QStringList{"TARIH", "GUN", "SEHIR", "NOTLAR"}
                                << QStringList{"SATISID", "TUTAR", "ADET"};
    // An aggregate carries no declared type on SQLite: its numbers make it a value field.
    QTest::newRow("untyped count") << "SELECT SEHIR, COUNT(*) AS SAYI FROM SATIS GROUP BY SEHIR"
                                   << QStringList{"SEHIR"} << QStringList{"SAYI"};
    // With no numeric column the Y list stays empty, and its combo index is checked as -1 below.
    QTest::newRow("no value field") << "SELECT SEHIR, GUN FROM SATIS" << QStringList{"SEHIR", "GUN"}
                                    << QStringList{};
}

void TstGrafik::fieldLists() {
    QFETCH(QString, sql);
    QFETCH(QStringList, x);
    QFETCH(QStringList, y);
    ChartFixture fx;
    fx.openChart(sql, [&](TFGrafik* f) {
        QCOMPARE(comboItems(f->cbXFields), x);
        QCOMPARE(comboItems(f->cbYFields), y);
        // An empty list leaves the combo with no selection, and otherwise the first field is
        // preselected.
        QCOMPARE(f->cbXFields->currentIndex(), x.isEmpty() ? -1 : 0);
        QCOMPARE(f->cbYFields->currentIndex(), y.isEmpty() ? -1 : 0);
    });
}

// Only a date-time X field gives bars. A date-only field such as GUN gives a pie, just as text
// does.
void TstGrafik::chartKind_data() {
    QTest::addColumn<QString>("xField");
    QTest::addColumn<bool>("bars");
    QTest::newRow("date-time") << "TARIH" << true;
    QTest::newRow("date only") << "GUN" << false;
    QTest::newRow("text") << "SEHIR" << false;
}

void TstGrafik::chartKind() {
    QFETCH(QString, xField);
    QFETCH(bool, bars);
    ChartFixture fx;
    // SATIS holds four rows, so whichever series is drawn has four points.
    fx.openChart(QStringLiteral("SELECT SEHIR, GUN, TARIH, TUTAR FROM SATIS"), [&](TFGrafik* f) {
        selectX(f, xField);
        QCOMPARE(f->BarActive(), bars);
        QCOMPARE(f->PieActive(), !bars);
        // Exactly one series is attached, so drawing one kind removes the other from the chart.
        QCOMPARE(f->GChart->chart()->series().size(), 1);
        QCOMPARE(bars ? f->Series1->barSets().value(0)->count() : int(f->Series2->count()), 4);
        // The X axis is shown only with bars and the legend only with the pie, so each check
        // mirrors the other.
        QCOMPARE(f->AxisX->isVisible(), bars);
        QCOMPARE(f->GChart->chart()->legend()->isVisible(), !bars);
    });
}

void TstGrafik::barsForDateTime() {
    ChartFixture fx;
    fx.openChart(QStringLiteral("SELECT TARIH, TUTAR, ADET FROM SATIS"), [&](TFGrafik* f) {
        QVERIFY(f->BarActive());
        // Ascending by date and time; two bars on one day keep a label each.
        QCOMPARE(barValues(f), (QList<qreal>{80, 60, 40, 120.5}));
        // Labels are the day and the Turkish short month name. Equal days are kept apart only by
        // the marks that barLabels strips.
        QCOMPARE(barLabels(f), (QStringList{"15 Oca", "15 Oca", "20 Şub", "05 Mar"}));
        QCOMPARE(f->AxisX->count(), 4);
        QBarSet* set = f->Series1->barSets().value(0);
        QCOMPARE(set->label(), QStringLiteral("Bar"));
        QCOMPARE(set->color(), QColor(0, 128, 255)); // 16744448 read as BGR
        QVERIFY(f->Series1->isLabelsVisible());
        QVERIFY(!f->GChart->chart()->legend()->isVisible());
        // The value axis reaches at least the largest value, 120.5, so the tallest bar fits inside
        // the plot.
        QVERIFY(f->AxisY->max() >= 120.5);

        // Another value field draws the same days with its values.
        f->cbYFields->setCurrentIndex(f->cbYFields->findText(QStringLiteral("ADET")));
        // Choosing another Y field redraws without BtnPost, and the ADET values come in the same
        // date order.
        QCOMPARE(barValues(f), (QList<qreal>{1, 5, 2, 3}));
    });
}

void TstGrafik::pieForDate() {
    ChartFixture fx;
    fx.openChart(QStringLiteral("SELECT GUN, TUTAR FROM SATIS"), [&](TFGrafik* f) {
        QVERIFY(f->PieActive());
        // Ascending by value; the marks show label and percentage.
        QCOMPARE(sliceValues(f), (QList<qreal>{40, 60, 80, 120.5}));
        // A label is the date as dd.MM.yyyy, then the percentage with a Turkish decimal comma and
        // no trailing zero, so 40.10 reads "40,1".
        QCOMPARE(sliceLabels(f), (QStringList{"20.02.2024 13,31 %", "15.01.2024 19,97 %",
                                              "15.01.2024 26,62 %", "05.03.2024 40,1 %"}));
        for (const QPieSlice* s : f->Series2->slices())
            QVERIFY(s->isLabelVisible());
        QLegend* legend = f->GChart->chart()->legend();
        QVERIFY(legend->isVisible());
        QCOMPARE(legend->alignment(), Qt::AlignRight);
        const QList<QLegendMarker*> markers = legend->markers(f->Series2);
        QCOMPARE(markers.size(), 4);
        // A legend marker joins the date and the value with three no-break spaces, and the value
        // uses a comma (120,5).
        QCOMPARE(markers.first()->label(), QStringLiteral("20.02.2024\u00A0\u00A0\u00A040"));
        QCOMPARE(markers.last()->label(), QStringLiteral("05.03.2024\u00A0\u00A0\u00A0120,5"));
    });
}

// The expected SQL wraps the report as derived table TBL1 and sums the bracketed Y field per
// bracketed X field.
void TstGrafik::summarySql_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no order")
        << "SELECT SEHIR, TUTAR FROM SATIS"
        << "SEHIR"
        << "TUTAR"
        << "SELECT [SEHIR],SUM([TUTAR]) AS [TUTAR] FROM (SELECT SEHIR, TUTAR FROM SATIS) "
           "AS TBL1 GROUP BY [SEHIR]";
    // A trailing ORDER BY is cut off whatever its case and spacing, together with the space before
    // it, so the derived table ends at its WHERE clause.
    QTest::newRow("order dropped")
        << "SELECT SEHIR, TUTAR FROM SATIS WHERE TUTAR>0 order  by TUTAR DESC"
        << "SEHIR"
        << "TUTAR"
        << "SELECT [SEHIR],SUM([TUTAR]) AS [TUTAR] FROM (SELECT SEHIR, TUTAR FROM SATIS "
           "WHERE TUTAR>0) AS TBL1 GROUP BY [SEHIR]";
    // Names are bracketed with any ']' doubled, so "TOP] X" becomes [TOP]] X]. The CRLF before
    // ORDER BY goes as well.
    QTest::newRow("odd names")
        << "SELECT [ODA NO], [TOP]] X] FROM T\r\nORDER BY 1"
        << "ODA NO"
        << "TOP] X"
        << "SELECT [ODA NO],SUM([TOP]] X]) AS [TOP]] X] FROM (SELECT [ODA NO], [TOP]] X] "
           "FROM T) AS TBL1 GROUP BY [ODA NO]";
}

void TstGrafik::summarySql() {
    QFETCH(QString, report);
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QString, expected);
    // ChartSummarySql only builds text, so these rows need no database.
    QCOMPARE(ChartSummarySql(report, x, y), expected);
}

void TstGrafik::summaryDropsOrderBy() {
    ChartFixture fx;
    const QString report = QStringLiteral("SELECT SEHIR, TUTAR FROM SATIS ORDER BY TUTAR DESC");
    fx.openChart(report, [&](TFGrafik* f) {
        QVERIFY(f->PieActive());
        // Switching to the summary tab runs the summary query on qOzet and points the module's
        // dsGrafik at it.
        f->tcDetayOzet->setCurrentIndex(1);
        QCOMPARE(
            f->qOzet->CommandText(),
            QStringLiteral("SELECT [SEHIR],SUM([TUTAR]) AS [TUTAR] FROM (SELECT SEHIR, TUTAR FROM SATIS) AS "
                           "TBL1 GROUP BY [SEHIR]"));
        QCOMPARE(fx.fsdm->dsGrafik->DataSet(), f->qOzet);
        // No message box was shown, so the summary query ran without error.
        QVERIFY(fx.ui.calls().isEmpty());
        // One slice per city with its sum, ascending.
        QCOMPARE(sliceValues(f), (QList<qreal>{60, 80, 160.5}));
        QVERIFY(sliceLabels(f).last().startsWith(QStringLiteral("İzmir ")));

        // Back on the detail tab, dsGrafik returns to the module's own query, whose text was never
        // changed.
        f->tcDetayOzet->setCurrentIndex(0);
        QCOMPARE(fx.fsdm->dsGrafik->DataSet(), fx.fsdm->q);
        QCOMPARE(sliceValues(f), (QList<qreal>{40, 60, 80, 120.5}));
        QCOMPARE(fx.fsdm->q->CommandText(), report);
        // Closed on the summary: the module's chart source does not keep the form's query.
        f->tcDetayOzet->setCurrentIndex(1);
        QCOMPARE(fx.fsdm->dsGrafik->DataSet(), f->qOzet);
    });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Once the form is deleted, dsGrafik points at q again, even though the form was left on its
    // summary tab.
    QCOMPARE(fx.fsdm->dsGrafik->DataSet(), fx.fsdm->q);
}

void TstGrafik::summaryOfDateTimeKeepsBars() {
    ChartFixture fx;
    fx.openChart(
        QStringLiteral("SELECT TARIH, TUTAR FROM SATIS UNION ALL SELECT TARIH, 1 FROM SATIS WHERE SATISID=3"),
        [&](TFGrafik* f) {
            // UNION ALL adds a second row for SATISID 3 with the value 1, so the detail shows five
            // bars.
            QCOMPARE(barValues(f).size(), 5);
            f->tcDetayOzet->setCurrentIndex(1);
            QVERIFY(f->BarActive());
            // The summary groups by TARIH, so the added row joins its twin: 40 + 1 = 41. The two
            // 15 January rows stay apart because their times differ.
            QCOMPARE(barValues(f), (QList<qreal>{80, 60, 41, 120.5}));
            QCOMPARE(barLabels(f), (QStringList{"15 Oca", "15 Oca", "20 Şub", "05 Mar"}));
        });
}

void TstGrafik::summaryErrorKeepsChart() {
    ChartFixture fx;
    // Runs as it is, but not inside a derived table.
    fx.openChart(QStringLiteral("SELECT SEHIR, TUTAR FROM SATIS;"), [&](TFGrafik* f) {
        QVERIFY(f->PieActive());
        f->tcDetayOzet->setCurrentIndex(1);
        // The failing summary raises one message box, then the form goes back to the detail tab
        // with its chart and data source unchanged.
        QCOMPARE(fx.ui.calls().size(), 1);
        QCOMPARE(fx.ui.calls().first().kind, QStringLiteral("messageBox"));
        QCOMPARE(f->tcDetayOzet->currentIndex(), 0);
        QCOMPARE(fx.fsdm->dsGrafik->DataSet(), fx.fsdm->q);
        QVERIFY(f->PieActive());
        QCOMPARE(sliceValues(f), (QList<qreal>{40, 60, 80, 120.5}));
    });
}

void TstGrafik::noValueField() {
    ChartFixture fx;
    fx.openChart(QStringLiteral("SELECT SEHIR, TARIH FROM SATIS ORDER BY SEHIR"), [&](TFGrafik* f) {
        QCOMPARE(f->cbYFields->count(), 0);
        // Nothing to draw: both series stay out of the chart, whatever X is.
        for (const QString& x : {QStringLiteral("TARIH"), QStringLiteral("SEHIR")}) {
            selectX(f, x);
            // BtnPost is pressed as well as the X change, so a forced redraw also draws nothing
            // without a Y field.
            f->BtnPost->click();
            QVERIFY(!f->BarActive());
            QVERIFY(!f->PieActive());
            QVERIFY(f->GChart->chart()->series().isEmpty());
        }
        // The summary says why instead of sending a SUM of nothing.
        fx.statements.clear();
        f->tcDetayOzet->setCurrentIndex(1);
        QVERIFY2(fx.statementsWith(QStringLiteral("SUM(")).isEmpty(), qPrintable(fx.statements.join('\n')));
        // The explanation is recorded in ui.infos, which calls() does not count, so the check
        // below can still expect an empty call list.
        QCOMPARE(fx.ui.infos, QStringList{QStringLiteral("Özet için sayısal bir alan (Y Ekseni) gerekir.")});
        QVERIFY(!f->qOzet->Active());
        QCOMPARE(f->tcDetayOzet->currentIndex(), 0);
        QCOMPARE(fx.fsdm->dsGrafik->DataSet(), fx.fsdm->q);
        QVERIFY(fx.ui.calls().isEmpty()); // no error box
    });
}

void TstGrafik::printsLandscapePdf() {
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // A missing tool fails the test rather than skipping it.
    if (pdfinfo.isEmpty() || pdftoppm.isEmpty()) QFAIL("poppler-utils missing: run scripts/install-deps");
    ChartFixture fx;
    const QString pdf = fx.home.path() + QStringLiteral("/grafik.pdf");
    PrinterChoice choice;
    choice.outputFileName = pdf;
    // The printer dialog is scripted to answer with a file output, so the print lands in the
    // temporary folder as a PDF.
    fx.ui.answerPrinter(choice);
    fx.openChart(QStringLiteral("SELECT TARIH, TUTAR FROM SATIS"), [&](TFGrafik* f) { f->Report->click(); });
    // The question is asked once before the printer is chosen.
    QCOMPARE(fx.ui.infos, QStringList{QStringLiteral("Grafik Yazdırılacaktır. Emin misiniz ?")});
    QVERIFY(QFile::exists(pdf));

    QProcess info;
    info.start(pdfinfo, {pdf});
    QVERIFY(info.waitForFinished(60000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // The chart fits on exactly one page.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(text));
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(text);
    QVERIFY2(size.hasMatch(), qPrintable(text));
    // Width above height in points means a landscape page.
    QVERIFY2(size.captured(1).toDouble() > size.captured(2).toDouble(), qPrintable(text)); // landscape

    // The chart stays inside margins of 5 % of the page: the outer band is blank paper,
    // and something is drawn just inside it.
    QProcess raster;
    // The page is rendered at 40 dpi, and -singlefile names the output page.png with no page
    // number.
    raster.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), pdf, fx.home.path() + QStringLiteral("/page")});
    QVERIFY(raster.waitForFinished(60000));
    QImage page(fx.home.path() + QStringLiteral("/page.png"));
    QVERIFY(!page.isNull());
    QVERIFY(page.width() > page.height());
    // Counts the pixels darker than gray 200 in the half-open rectangle from (x0, y0) to (x1, y1).
    auto inkIn = [&](int x0, int y0, int x1, int y1) {
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (qGray(page.pixel(x, y)) < 200) ++ink;
        return ink;
    };
    const int w = page.width(), h = page.height();
    // The checked band is 4.5 % of each side, a little inside the 5 % margin. For a page 460
    // pixels wide, mx = int(20.7) = 20.
    const int mx = int(w * 0.045), my = int(h * 0.045);
    QCOMPARE(inkIn(0, 0, w, my), 0);
    QCOMPARE(inkIn(0, h - my, w, h), 0);
    QCOMPARE(inkIn(0, 0, mx, h), 0);
    QCOMPARE(inkIn(w - mx, 0, w, h), 0);
    // More than 100 dark pixels inside the band show that the chart was actually drawn.
    QVERIFY(inkIn(mx, my, w - mx, h - my) > 100);
}

void TstGrafik::printRefusedOrCancelled() {
    ChartFixture fx;
    const QString pdf = fx.home.path() + QStringLiteral("/grafik.pdf");
    PrinterChoice choice;
    choice.outputFileName = pdf;
    fx.ui.answerPrinter(choice);
    // The queued mrNo answers the first confirmation, the one asked at the first click.
    fx.ui.confirms << mrNo;
    fx.openChart(QStringLiteral("SELECT TARIH, TUTAR FROM SATIS"), [&](TFGrafik* f) {
        // No at the question: no printer is asked for.
        f->Report->click();
        // With No, the printer setup is never asked for, so no call is recorded.
        QVERIFY(fx.ui.calls().isEmpty());
        QVERIFY(!QFile::exists(pdf));
        // Yes, then the printer choice cancelled: nothing printed either.
        fx.ui.clear();
        fx.ui.answerPrinterCancel();
        f->Report->click();
        // The single recorded call is the printer setup, so nothing was sent after it.
        QCOMPARE(fx.ui.calls().size(), 1);
        QCOMPARE(fx.ui.calls().first().kind, QStringLiteral("printerSetup"));
        QVERIFY(!QFile::exists(pdf));
    });
}

// QTEST_MAIN creates the application object that the widgets and charts need.
QTEST_MAIN(TstGrafik)
#include "tst_grafik.moc"
