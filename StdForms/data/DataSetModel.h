#pragma once
#include "TDataSource.h"
#include <QAbstractTableModel>

#include <QPointer>

#include <functional>

// A dataset seen as a table model: one row per record of the view, one column per visible
// field. Edits go through the data source (AutoEdit) and are posted at once. A record being
// inserted shows as a row of its own where the dataset will put it; a change of state alone
// never resets the model, so open editors stay open.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(TDataSource* source, QObject* parent = nullptr);

    TDataSource* Source() const { return m_source; }
    TField* fieldAt(int column) const;
    // The stored value of any field of the dataset at a row (grids sort, group and sum by it).
    QVariant valueAt(int row, const TField* field) const;
    // The text a cell shows: stars for a non-empty cell its owner masks (a secret value), else
    // the field's display text. Whatever shows or hands out a cell's text takes it from here.
    QString displayText(int row, const TField* field) const;
    bool cellMasked(int row, const TField* field) const { return CellMasked && CellMasked(row, field); }
    // Names the cells whose values are secret (row of this model); unset: none.
    std::function<bool(int row, const TField* field)> CellMasked;
    static QString MaskedText() { return QStringLiteral("******"); }
    // The row of the dataset's current record (the new one while inserting); -1 when none.
    int currentRow() const;
    // The dataset's row (RecNo - 1) a row of the model shows; -1 for the record being inserted.
    int dataSetRow(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void reset();
    void stateChanged();
    void recordChanged(TField* field);
    TDataSet* dataSet() const;
    QPointer<TDataSource> m_source;
    QList<TField*> m_columns;
    int m_rowCount = 0;
    int m_insertRow = -1; // the model row of a record being inserted
};
