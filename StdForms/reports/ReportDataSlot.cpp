/*
 * Binds a named slot to a dataset and keeps one DataSetReportData over it. The data is rebuilt
 * when another dataset is set, and dropped once the guarded dataset pointer reads null.
 */
#include "ReportDataSlot.h"

#include "DataSetReportData.h"
#include "TDataSet.h"

ReportDataSlot::ReportDataSlot(const QString& name, QObject* owner) : QObject(owner), UserName(name) {
    setObjectName(name);
}

ReportDataSlot::~ReportDataSlot() = default;

void ReportDataSlot::setDataSet(TDataSet* dataSet) {
    if (m_dataSet == dataSet && m_data) return;
    m_dataSet = dataSet;
    m_data.reset(dataSet ? new DataSetReportData(dataSet) : nullptr);
}

DataSetReportData* ReportDataSlot::reportData() {
    // A dataset deleted under the slot leaves it unbound.
    if (!m_dataSet) m_data.reset();
    return m_data.get();
}

BandReportData* ReportDataSlot::data() {
    return reportData();
}
