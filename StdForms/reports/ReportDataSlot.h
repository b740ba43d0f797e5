#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class BandReportData;
class DataSetReportData;
class TDataSet;

// A data slot of a band-report host form (frDB .. frDB6): the dataset bound to it and that
// dataset's rows as the engine reads them.
class ReportDataSlot : public QObject {
    Q_OBJECT
public:
    // name is both the component's name and the slot name the design's data bands use.
    ReportDataSlot(const QString& name, QObject* owner);
    ~ReportDataSlot() override;

    QString UserName;

    TDataSet* DataSet() const { return m_dataSet; }
    void setDataSet(TDataSet* dataSet);
    // The rows of the bound dataset; null while none is bound (or it is gone).
    BandReportData* data();
    DataSetReportData* reportData();

private:
    QPointer<TDataSet> m_dataSet;
    std::unique_ptr<DataSetReportData> m_data;
};
