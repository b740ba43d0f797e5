// The query chart on 10,000 report rows with a date-time X field, from opening the form to its
// first painted chart, against the same bar chart at the same size filled by a plain loop over
// the same dataset. Prints both times and their ratio (goal: at most 1.5).
#include "BenchDatabase.h"
#include "BenchRatio.h"
#include "BenchTiming.h"
#include "FormOpeners.h"
#include "FormRegistry.h"
#include "ReportsLibrary.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFGrafik.h"
#include "TFSDM.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHash>
#include <QPixmap>
#include <QTemporaryDir>
#include <QValueAxis>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using benchtiming::bestSeconds;

constexpr int kRows = 10000;

// The chart form is painted once and closed.
class ChartUi : public ScriptedUiServices {
public:
    QSize chartSize;
    int runModal(QDialog* dialog) override {
        auto* form = qobject_cast<TFGrafik*>(dialog);
        if (!form) return mrOk;
        form->show();
        benchmark::DoNotOptimize(form->GChart->grab());
        chartSize = form->GChart->size();
        form->hide();
        return mrCancel;
    }
};

// The same chart drawn straight: one loop over the rows into a bar set and its labels, with
// the settings the form uses (value marks, a label per bar, white back), but no form, no field
// lists and no sorting.
void plainChart(TDataSet* data, const QSize& size) {
    QChartView view;
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundBrush(Qt::white);
    chart->legend()->hide();
    view.setChart(chart);
    view.resize(size);
    auto* series = new QBarSeries;
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    auto* set = new QBarSet(QStringLiteral("Bar"));
    set->setColor(QColor(0, 128, 255));
    auto* axisX = new QBarCategoryAxis;
    auto* axisY = new QValueAxis;
    TField* x = data->FieldByName(QStringLiteral("TARIH"));
    TField* y = data->FieldByName(QStringLiteral("TUTAR"));
    QStringList labels;
    QHash<QString, int> seen;
    double high = 0;
    for (data->First(); !data->Eof(); data->Next()) {
        // The axis keeps one label per text: repeats get an invisible difference.
        QString label = x->AsDateTime().toString(QStringLiteral("dd MMM"));
        if (int& n = seen[label]; n++) label += QString(n - 1, QChar(0x200B));
        labels << label;
        set->append(y->AsFloat());
        high = std::max(high, y->AsFloat());
    }
    series->append(set);
    axisX->append(labels);
    axisY->setRange(0, high * 1.1);
    chart->addSeries(series);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
    view.show();
    benchmark::DoNotOptimize(view.grab());
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString file = benchdb::MakeHomeDatabase(tmp);
    if (file.isEmpty()) return 1;
    RightsActive = false;
    ChartUi ui;
    SetUi(&ui);
    TFSDM fsdm;
    benchdb::Connect(fsdm, file);
    // Dates out of order, so the chart has to sort them.
    fsdm.DB->Execute(
        QStringLiteral("CREATE TABLE SATIS (SATISID INTEGER PRIMARY KEY, TARIH DATETIME, TUTAR FLOAT);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1)"
                       " INSERT INTO SATIS SELECT i, strftime('%Y-%m-%d %H:%M:%S', '2000-01-01', '+' || "
                       "((i*7919) % %1) || ' hours'),"
                       " (i*37) % 1000 FROM n")
            .arg(kRows));
    RegisterReportsLibrary();
    WriteConfig(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("0"));
    fsdm.q->setCommandText(QStringLiteral("SELECT TARIH, TUTAR FROM SATIS"));
    fsdm.q->Open();
    if (fsdm.q->RecordCount() != kRows) {
        std::fprintf(stderr, "expected %d rows, got %d\n", kRows, fsdm.q->RecordCount());
        return 1;
    }
    fsdm.dsGrafik->setDataSet(fsdm.q);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    const TFormClass chartClass = FindFormClass(QStringLiteral("TFGrafik"));
    const double grafik = bestSeconds([&] {
        QPointer<QWidget> form;
        ShowFormModal(chartClass, form, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    const QSize size = ui.chartSize;
    if (!size.isValid()) {
        std::fprintf(stderr, "the chart form did not open\n");
        return 1;
    }
    const double plain = bestSeconds([&] { plainChart(fsdm.q, size); });
    std::printf("rows: %d, chart %dx%d\nplain loop chart: %.1f ms\nTFGrafik open to first paint: %.1f ms\n",
                kRows, size.width(), size.height(), plain * 1000, grafik * 1000);
    benchratio::Print("TFGrafik open to first paint / plain loop chart", grafik / plain, 1.5);
    SetUi(nullptr);
    return 0;
}
