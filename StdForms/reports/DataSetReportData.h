#pragma once
#include "BandReportData.h"
#include "TextReportData.h"

#include <QPointer>

#include <vector>

class TDataSet;

// A dataset as the rows of a text report and of a band report. A closed dataset has no fields
// and no rows. Fields without a declared kind (expressions on SQLite) take the kind of their
// first value that is not null, as the file database's own driver types them. A band report
// walks a detail dataset linked to its master as the master moves; controls are never disabled
// through the band interface, since that would stop the detail following.
class DataSetReportData : public TextReportData, public BandReportData {
public:
    explicit DataSetReportData(TDataSet* dataSet);

    TDataSet* dataSet() const { return m_ds; }

    int fieldCount() const override;
    int fieldIndex(const QString& name) const override;
    QString fieldName(int field) const override;
    DbFieldType fieldType(int field) const override;
    bool isNull(int field) const override;
    QString text(int field) const override;
    QVariant value(int field) const override;
    double number(int field) const override;
    void first() override;
    void next() override;
    bool eof() const override;
    void disableControls() override;
    void enableControls() override;

private:
    bool active() const;
    QPointer<TDataSet> m_ds;
    mutable std::vector<int> m_kinds; // DbFieldType per field, -1 until asked
};
