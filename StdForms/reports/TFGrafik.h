#pragma once
#include "TFSimple.h"

#include <QPointer>

class QBarCategoryAxis;
class QBarSeries;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPieSeries;
class QTabBar;
class QValueAxis;
class TDataSet;
class TDDSet;
class TField;
struct PrinterChoice;

// The chart of a report query: bars over the X field when it is a date-time field, otherwise
// a pie, with the values of the chosen numeric Y field. The "ÖZET" tab sums the Y field per X
// value with a GROUP BY over the report's SQL. The data comes from FSDM->dsGrafik, which the
// opener points at FSDM->q before ShowFormModal(page 0).
class TFGrafik : public TFSimple {
    Q_OBJECT
public:
    explicit TFGrafik(QWidget* parent = nullptr);
    ~TFGrafik() override;

    QLabel* Label1 = nullptr; // "X Ekseni"
    QComboBox* cbXFields = nullptr;
    QLabel* Label2 = nullptr; // "Y Ekseni"
    QComboBox* cbYFields = nullptr;
    QTabBar* tcDetayOzet = nullptr; // "DETAY" (0), "ÖZET" (1)
    QChartView* GChart = nullptr;
    QBarSeries* Series1 = nullptr; // active for a date-time X field
    QPieSeries* Series2 = nullptr; // active otherwise
    QBarCategoryAxis* AxisX = nullptr;
    QValueAxis* AxisY = nullptr;
    QPushButton* Report = nullptr; // "&Yazdır"
    TDDSet* qOzet = nullptr;

    // Fills cbXFields with the non-numeric fields of the chart's dataset and cbYFields with
    // the numeric ones, in field order; both select their first item.
    void FillAxisLists();
    // Draws the chart's dataset again with the chosen fields.
    void DrawChart();
    // Whether a series is in the chart now.
    bool BarActive() const;
    bool PieActive() const;
    // The chart on the chosen printer (or PDF file): landscape, 5 % margins on every side.
    void PrintChart(const PrinterChoice& choice);

    void BtnPostClick() override;
    void cbXFieldsChange();
    void cbYFieldsChange();
    void tcDetayOzetChange();
    void ReportClick();

protected:
    void buildComponents() override;
    void FormShow() override;

private:
    TDataSet* chartData() const;
    void clearSeries();
    void drawBars(TDataSet* data, TField* x, TField* y);
    void drawPie(TDataSet* data, TField* x, TField* y);
    // Back to the detail rows without drawing (a summary that could not be made).
    void showDetailTab();

    QChart* m_chart = nullptr;
};

// Numeric fields go to the Y axis list; every other field is an X candidate.
bool IsChartValueField(const TField* field, const TDataSet* data);
// The summary of the report SQL per X value: its ORDER BY (which a derived table may not
// have) cut off, the names bracketed as both SQL Server and SQLite read them.
QString ChartSummarySql(const QString& reportSql, const QString& xField, const QString& yField);

extern QPointer<TFGrafik> FGrafik;
