#pragma once
#include "TextReportData.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

// Rows held in memory: report data that comes from no dataset (tests, benchmarks, rows a
// caller builds itself). Texts follow the workstation format as the datasets' fields do.
class TextReportTable : public TextReportData {
public:
    struct Column {
        QString name;
        DbFieldType type = DbFieldType::String;
    };

    TextReportTable() = default;
    explicit TextReportTable(QList<Column> columns) : m_columns(std::move(columns)) {}

    void addColumn(const QString& name, DbFieldType type) { m_columns.append({name, type}); }
    void addRow(const QVariantList& values) { m_rows.append(values); }
    void reserveRows(qsizetype n) { m_rows.reserve(n); }
    int rowCount() const { return int(m_rows.size()); }
    // The row the cursor is on; rowCount() at the end.
    int currentRow() const { return m_row; }
    // Times the controls were disabled and not enabled again.
    int controlsDisabled() const { return m_disabled; }

    int fieldCount() const override { return int(m_columns.size()); }
    int fieldIndex(const QString& name) const override;
    DbFieldType fieldType(int field) const override { return m_columns.at(field).type; }
    bool isNull(int field) const override { return value(field).isNull(); }
    QString text(int field) const override;
    QVariant value(int field) const override;
    double number(int field) const override;
    void first() override { m_row = 0; }
    void next() override {
        if (m_row < m_rows.size()) ++m_row;
    }
    bool eof() const override { return m_row >= m_rows.size(); }
    void disableControls() override { ++m_disabled; }
    void enableControls() override { --m_disabled; }

    // The text a dataset field of that kind shows for a value.
    static QString ValueText(DbFieldType type, const QVariant& value);

private:
    QList<Column> m_columns;
    QList<QVariantList> m_rows;
    int m_row = 0;
    int m_disabled = 0;
};
