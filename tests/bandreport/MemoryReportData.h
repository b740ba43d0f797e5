#pragma once
#include "BandReportData.h"

#include <QList>
#include <QStringList>
#include <QVariant>

// Rows in memory for the band-report tests. A detail set linked to a master shows the rows
// whose detail field equals the master's current value of its master field, as a dataset with
// a master link does.
class MemoryReportData : public BandReportData {
public:
    MemoryReportData(QStringList fields, QList<QVariantList> rows)
        : m_fields(std::move(fields)), m_rows(std::move(rows)) {}

    void linkMaster(const MemoryReportData* master, const QString& masterField, const QString& detailField) {
        m_master = master;
        m_masterField = master->fieldIndex(masterField);
        m_detailField = fieldIndex(detailField);
    }

    int fieldCount() const override { return int(m_fields.size()); }
    QString fieldName(int field) const override { return m_fields.value(field); }
    QVariant value(int field) const override {
        if (eof() || field < 0 || field >= fieldCount()) return {};
        return m_rows[m_visible[m_pos]].value(field);
    }
    void first() override {
        ++firstCalls;
        m_visible.clear();
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_master &&
                (m_master->eof() || m_rows[i].value(m_detailField) != m_master->value(m_masterField)))
                continue;
            m_visible << i;
        }
        m_pos = 0;
    }
    void next() override { ++m_pos; }
    bool eof() const override { return m_pos >= m_visible.size(); }

    int firstCalls = 0;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    QList<int> m_visible;
    qsizetype m_pos = 0;
    const MemoryReportData* m_master = nullptr;
    int m_masterField = -1;
    int m_detailField = -1;
};
