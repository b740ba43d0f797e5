#include "TFGrafik.h"

#include "Dialogs.h"
#include "Errors.h"
#include "ReportColor.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFSDM.h"
#include "TPanel.h"
#include "Translate.h"
#include "UiServices.h"
#include "WorkstationFormat.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLocale>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <numeric>

QPointer<TFGrafik> FGrafik;

namespace {

constexpr quint32 kBarColour = 16744448; // as the chart settings hold it: BGR
constexpr double kPrintMargin = 0.05;    // of the page, on every side

// A date-time value as the field holds it; an invalid one for NULL.
QDateTime dateTimeOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODate);
        return dt.isValid() ? dt : QDateTime(QDate::fromString(v.toString(), Qt::ISODate), QTime(0, 0));
    }
    default:
        return QDateTime();
    }
}

// A field name of the result as an identifier: [name] with "]" doubled, which SQL Server and
// SQLite both read as one name whatever it holds.
QString bracketed(const QString& name) {
    QString t = name;
    t.replace(QLatin1String("]"), QLatin1String("]]"));
    return u'[' + t + u']';
}

double numberOf(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

} // namespace

bool IsChartValueField(const TField* field, const TDataSet* data) {
    switch (field->DataType()) {
    case DbFieldType::Smallint:
    case DbFieldType::Integer:
    case DbFieldType::Word:
    case DbFieldType::Float:
    case DbFieldType::Currency:
    case DbFieldType::AutoInc:
        return true;
    case DbFieldType::Unknown:
        // SQLite declares no type for an expression (a SUM or COUNT of the report): its
        // values tell.
        for (int row = 0; data && row < data->RecordCount(); ++row) {
            const QVariant v = data->valueAt(row, field);
            if (v.isNull()) continue;
            const int t = v.typeId();
            return t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int;
        }
        return false;
    default:
        return false;
    }
}

QString ChartSummarySql(const QString& reportSql, const QString& xField, const QString& yField) {
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString base = reportSql;
    const QRegularExpressionMatch m = orderBy.match(base);
    if (m.hasMatch()) base = base.left(m.capturedStart());
    base = base.trimmed();
    const QString x = bracketed(xField);
    const QString y = bracketed(yField);
    return "SELECT " + x + ",SUM(" + y + ") AS " + y + " FROM (" + base + ") AS TBL1 GROUP BY " + x;
}

TFGrafik::TFGrafik(QWidget* parent) : TFSimple(parent) {
    setObjectName(QStringLiteral("FGrafik"));
    FGrafik = this;
}

TFGrafik::~TFGrafik() {
    if (!m_chart) return; // never created
    // The data module outlives the form: its chart source must not keep the summary query.
    if (FSDM && qOzet && FSDM->dsGrafik->DataSet() == qOzet) FSDM->dsGrafik->setDataSet(FSDM->q);
    // Series out of the chart are the form's; those in it go with the chart.
    clearSeries();
}

void TFGrafik::buildComponents() {
    TFSimple::buildComponents();
    setWindowTitle(QStringLiteral("Grafik"));
    // A window of its own, maximised at show, not the base dialog's fixed size.
    setMinimumSize(484, 384);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(900, 640);

    auto* content = new QVBoxLayout(Panel3);
    content->setContentsMargins(4, 4, 4, 4);
    content->setSpacing(4);

    auto* top = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("X Ekseni"), Panel3);
    Label1->setObjectName(QStringLiteral("Label1"));
    cbXFields = new QComboBox(Panel3);
    cbXFields->setObjectName(QStringLiteral("cbXFields"));
    cbXFields->setMinimumWidth(180);
    Label1->setBuddy(cbXFields);
    tcDetayOzet = new QTabBar(Panel3);
    tcDetayOzet->setObjectName(QStringLiteral("tcDetayOzet"));
    tcDetayOzet->setDocumentMode(true); // flat tabs
    tcDetayOzet->setDrawBase(false);
    tcDetayOzet->addTab(QStringLiteral("DETAY"));
    tcDetayOzet->addTab(QStringLiteral("ÖZET"));
    top->addWidget(Label1);
    top->addWidget(cbXFields);
    top->addSpacing(16);
    top->addWidget(tcDetayOzet);
    top->addStretch();
    content->addLayout(top);

    // The Y box sits on the chart, over its top left corner.
    auto* chartPanel = new TPanel(Panel3);
    chartPanel->setObjectName(QStringLiteral("Panel4"));
    chartPanel->setFrameStyle(QFrame::NoFrame);
    chartPanel->setStyleSheet(QStringLiteral("#Panel4 { background: white; }"));
    auto* chartLayout = new QVBoxLayout(chartPanel);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(0);
    auto* yBar = new QHBoxLayout;
    yBar->setContentsMargins(6, 4, 6, 0);
    Label2 = new QLabel(QStringLiteral("Y Ekseni"), chartPanel);
    Label2->setObjectName(QStringLiteral("Label2"));
    cbYFields = new QComboBox(chartPanel);
    cbYFields->setObjectName(QStringLiteral("cbYFields"));
    cbYFields->setMinimumWidth(180);
    Label2->setBuddy(cbYFields);
    yBar->addWidget(Label2);
    yBar->addWidget(cbYFields);
    yBar->addStretch();
    chartLayout->addLayout(yBar);

    m_chart = new QChart;
    m_chart->setObjectName(QStringLiteral("GChartChart"));
    m_chart->setBackgroundBrush(Qt::white); // white back wall
    m_chart->setBackgroundRoundness(0);
    m_chart->setAnimationOptions(QChart::NoAnimation);
    // Marks and axis numbers in the workstation's form (decimal comma).
    m_chart->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_chart->setLocalizeNumbers(true);
    GChart = new QChartView(m_chart, chartPanel);
    GChart->setObjectName(QStringLiteral("GChart"));
    GChart->setRenderHint(QPainter::Antialiasing);
    chartLayout->addWidget(GChart, 1);
    content->addWidget(chartPanel, 1);

    Series1 = new QBarSeries(this);
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setLabelsVisible(true); // the marks show the value
    Series1->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    Series2 = new QPieSeries(this);
    Series2->setObjectName(QStringLiteral("Series2"));

    AxisX = new QBarCategoryAxis(this);
    AxisX->setObjectName(QStringLiteral("AxisX"));
    AxisX->setTruncateLabels(false); // long labels wrap
    AxisY = new QValueAxis(this);
    AxisY->setObjectName(QStringLiteral("AxisY"));
    m_chart->addAxis(AxisX, Qt::AlignBottom);
    m_chart->addAxis(AxisY, Qt::AlignLeft);
    AxisX->setVisible(false);
    AxisY->setVisible(false);
    m_chart->legend()->hide();

    BtnPost->setText(QStringLiteral("&Grafiği Hazırla"));
    BtnVazgec->setText(QStringLiteral("&Kapat"));
    Report = new QPushButton(QStringLiteral("&Yazdır"), Panel44);
    Report->setObjectName(QStringLiteral("Report"));
    Report->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    Report->setMinimumSize(90, 27);
    Report->setAutoDefault(false);
    Report->setFocusPolicy(Qt::ClickFocus);
    if (auto* buttons = qobject_cast<QHBoxLayout*>(Panel44->layout())) buttons->insertWidget(0, Report);

    qOzet = new TDDSet(this);
    qOzet->setObjectName(QStringLiteral("qOzet"));

    connect(Report, &QPushButton::clicked, this, [this] { RunGuarded([this] { ReportClick(); }); });
    connect(cbXFields, &QComboBox::currentIndexChanged, this,
            [this] { RunGuarded([this] { cbXFieldsChange(); }); });
    connect(cbYFields, &QComboBox::currentIndexChanged, this,
            [this] { RunGuarded([this] { cbYFieldsChange(); }); });
    connect(tcDetayOzet, &QTabBar::currentChanged, this,
            [this] { RunGuarded([this] { tcDetayOzetChange(); }); });
}

void TFGrafik::FormShow() {
    TFSimple::FormShow();
    FillAxisLists();
    setWindowState(windowState() | Qt::WindowMaximized);
    DrawChart();
}

TDataSet* TFGrafik::chartData() const {
    return FSDM ? FSDM->dsGrafik->DataSet() : nullptr;
}

void TFGrafik::FillAxisLists() {
    const QSignalBlocker bx(cbXFields), by(cbYFields);
    cbXFields->clear();
    cbYFields->clear();
    TDataSet* data = chartData();
    if (!data) return;
    for (int i = 0; i < data->FieldCount(); ++i) {
        TField* f = data->Fields(i);
        (IsChartValueField(f, data) ? cbYFields : cbXFields)->addItem(f->FieldName);
    }
    cbXFields->setCurrentIndex(cbXFields->count() ? 0 : -1);
    cbYFields->setCurrentIndex(cbYFields->count() ? 0 : -1);
}

bool TFGrafik::BarActive() const {
    return Series1->chart() == m_chart;
}

bool TFGrafik::PieActive() const {
    return Series2->chart() == m_chart;
}

void TFGrafik::clearSeries() {
    for (QAbstractSeries* s :
         {static_cast<QAbstractSeries*>(Series1), static_cast<QAbstractSeries*>(Series2)}) {
        if (s->chart() != m_chart) continue;
        m_chart->removeSeries(s);
        s->setParent(this); // back from the chart
    }
    Series1->clear();
    Series2->clear();
    AxisX->clear();
}

void TFGrafik::DrawChart() {
    // Both series inactive; the chart shows nothing until one is filled.
    clearSeries();
    AxisX->setVisible(false);
    AxisY->setVisible(false);
    m_chart->legend()->hide();
    TDataSet* data = chartData();
    TField* x = nullptr;
    TField* y = nullptr;
    if (data && data->Active()) {
        x = data->FindField(cbXFields->currentText());
        y = data->FindField(cbYFields->currentText());
    }
    // Without a value field there is nothing to draw.
    if (y && !cbYFields->currentText().isEmpty()) {
        if (x && x->DataType() == DbFieldType::DateTime)
            drawBars(data, x, y);
        else
            drawPie(data, x, y);
    }
    GChart->viewport()->update();
}

void TFGrafik::drawBars(TDataSet* data, TField* x, TField* y) {
    struct Point {
        QDateTime x;
        double y;
    };
    const int rows = data->RecordCount();
    std::vector<Point> points;
    points.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row)
        points.push_back({dateTimeOf(data->valueAt(row, x)), numberOf(data->valueAt(row, y))});
    // X ascending; a missing date comes first, as the platform's zero date did.
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
        if (!a.x.isValid() || !b.x.isValid()) return !a.x.isValid() && b.x.isValid();
        return a.x < b.x;
    });

    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    QStringList labels;
    labels.reserve(rows);
    QList<qreal> values;
    values.reserve(rows);
    QHash<QString, int> seen;
    double low = 0, high = 0;
    for (const Point& p : points) {
        QString label = p.x.isValid() ? turkish.toString(p.x, QStringLiteral("dd MMM")) : QString();
        // A category axis keeps one label per text: the same day again gets an invisible
        // difference, so every bar keeps its own label.
        if (int& n = seen[label]; n++) label += QString(n - 1, QChar(0x200B));
        labels << label;
        values << p.y;
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }

    auto* set = new QBarSet(QStringLiteral("Bar"));
    set->setColor(ReportColor::toQColor(kBarColour));
    set->setLabelColor(Qt::black);
    set->append(values);
    Series1->append(set);
    AxisX->append(labels);
    // Room above the highest bar for its mark.
    const double span = high - low;
    AxisY->setRange(low < 0 ? low - span * 0.1 : 0, high > 0 ? high + span * 0.1 : (span > 0 ? 0 : 1));
    AxisY->applyNiceNumbers();
    m_chart->addSeries(Series1);
    Series1->attachAxis(AxisX);
    Series1->attachAxis(AxisY);
    AxisX->setVisible(true);
    AxisY->setVisible(true);
    m_chart->legend()->hide();
}

void TFGrafik::drawPie(TDataSet* data, TField* x, TField* y) {
    struct Point {
        QString label;
        double value;
    };
    const int rows = data->RecordCount();
    std::vector<Point> points;
    points.reserve(size_t(rows));
    double total = 0;
    for (int row = 0; row < rows; ++row) {
        const double v = numberOf(data->valueAt(row, y));
        points.push_back({x ? x->textFor(data->valueAt(row, x), true) : QString(), v});
        total += std::abs(v);
    }
    // Pie values ascending.
    std::stable_sort(points.begin(), points.end(),
                     [](const Point& a, const Point& b) { return a.value < b.value; });

    const WorkstationFormat& fmt = Workstation();
    QList<QPieSlice*> slices;
    slices.reserve(rows);
    QStringList legendTexts;
    legendTexts.reserve(rows);
    for (const Point& p : points) {
        const double percent = total > 0 ? std::round(std::abs(p.value) / total * 10000.0) / 100.0 : 0.0;
        auto* slice = new QPieSlice(p.label + u' ' + fmt.floatText(percent) + QStringLiteral(" %"), p.value);
        slice->setLabelVisible(true); // marks: label and percentage
        slices << slice;
        // Non-breaking, so the legend keeps the gap before the value.
        legendTexts << p.label + QString(3, QChar(0x00A0)) + fmt.floatText(p.value);
    }
    Series2->append(slices);
    m_chart->addSeries(Series2);
    // The legend names each slice with its value on the right.
    QLegend* legend = m_chart->legend();
    legend->setAlignment(Qt::AlignRight);
    const QList<QLegendMarker*> markers = legend->markers(Series2);
    for (qsizetype i = 0; i < markers.size() && i < legendTexts.size(); ++i)
        markers[i]->setLabel(legendTexts[i]);
    legend->show();
}

void TFGrafik::BtnPostClick() {
    // Draws again; the form stays open.
    DrawChart();
}

void TFGrafik::cbXFieldsChange() {
    DrawChart();
}

void TFGrafik::cbYFieldsChange() {
    DrawChart();
}

void TFGrafik::showDetailTab() {
    const QSignalBlocker block(tcDetayOzet);
    tcDetayOzet->setCurrentIndex(0);
    if (FSDM) FSDM->dsGrafik->setDataSet(FSDM->q);
}

void TFGrafik::tcDetayOzetChange() {
    if (!FSDM) return;
    if (tcDetayOzet->currentIndex() == 1) {
        const QString x = cbXFields->currentText();
        const QString y = cbYFields->currentText();
        // A SUM needs a value field and a GROUP BY a field to group by: without one the
        // statement would only fail.
        if (y.isEmpty() || x.isEmpty()) {
            showDetailTab();
            DrawChart();
            ShowInfo(y.isEmpty() ? QStringLiteral("Özet için sayısal bir alan (Y Ekseni) gerekir.")
                                 : QStringLiteral("Özet için bir X Ekseni alanı gerekir."));
            return;
        }
        qOzet->Close();
        qOzet->setConnection(FSDM->q->Connection() ? FSDM->q->Connection() : FSDM->DB.data());
        qOzet->setCommandText(ChartSummarySql(FSDM->q->CommandText(), x, y));
        try {
            qOzet->Open();
        } catch (...) {
            // The user hears of it; the chart stays as it was.
            showDetailTab();
            throw;
        }
        FSDM->dsGrafik->setDataSet(qOzet);
    } else {
        FSDM->dsGrafik->setDataSet(FSDM->q);
    }
    DrawChart();
}

void TFGrafik::ReportClick() {
    if (!ConfirmYesNo(QStringLiteral("Grafik Yazdırılacaktır. Emin misiniz ?"))) return;
    PrinterChoice choice;
    choice.landscape = true;
    if (!Ui().printerSetup(choice)) return;
    PrintChart(choice);
}

void TFGrafik::PrintChart(const PrinterChoice& choice) {
    QPrinter printer(QPrinter::HighResolution);
    if (!choice.outputFileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.outputFileName);
    } else if (!choice.printerName.isEmpty()) {
        printer.setPrinterName(choice.printerName);
    }
    printer.setDocName(windowTitle());
    // Landscape whatever the printer was set to: this printer object is the job's own, so
    // the printer's own orientation is left as it was.
    printer.setPageOrientation(QPageLayout::Landscape);
    const QSizeF page = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    printer.setPageMargins(QMarginsF(page.width() * kPrintMargin, page.height() * kPrintMargin,
                                     page.width() * kPrintMargin, page.height() * kPrintMargin),
                           QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer))
        throw EUserError(QStringLiteral("Yazıcı açılamadı: %1").arg(printer.printerName()));
    const QRect target = printer.pageLayout().paintRectPixels(printer.resolution());
    // The chart is laid out again in the page's proportions, then drawn to fill it, and gets
    // its window's shape back afterwards.
    const QSizeF shown = m_chart->size();
    const double width = std::max<double>(shown.width(), 600);
    m_chart->resize(width, width * target.height() / std::max(1, target.width()));
    if (QGraphicsLayout* layout = m_chart->layout()) layout->activate();
    GChart->scene()->render(&painter, QRectF(0, 0, target.width(), target.height()),
                            QRectF(m_chart->pos(), m_chart->size()), Qt::KeepAspectRatio);
    m_chart->resize(shown);
    if (QGraphicsLayout* layout = m_chart->layout()) layout->activate();
    painter.end();
}
