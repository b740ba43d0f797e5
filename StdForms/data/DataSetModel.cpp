/*
 * Shows a dataset, reached through a TDataSource, as a Qt table: one column per visible field and
 * one row per record. While a record is being inserted, an extra row stands at its position. The
 * source's signals drive the model: a new dataset resets it, and a state change adds, keeps or
 * removes the insert row or refreshes the current row. A data change refreshes one cell. Edits
 * from a view move the dataset to the row, start an edit through the source, set the field and
 * post at once, and cancel when that fails.
 */
#include "DataSetModel.h"

#include "Errors.h"
#include "TDataSource.h"
#include "UiServices.h"

DataSetModel::DataSetModel(TDataSource* source, QObject* parent)
    : QAbstractTableModel(parent), m_source(source) {
    connect(source, &TDataSource::DataSetChanged, this, &DataSetModel::reset);
    connect(source, &TDataSource::StateChange, this, &DataSetModel::stateChanged);
    connect(source, &TDataSource::DataChange, this, &DataSetModel::recordChanged);
    reset();
}

TDataSet* DataSetModel::dataSet() const {
    return m_source ? m_source->DataSet() : nullptr;
}

void DataSetModel::reset() {
    beginResetModel();
    m_columns.clear();
    m_rowCount = 0;
    // -1 means there is no insert row.
    m_insertRow = -1;
    if (TDataSet* ds = dataSet(); ds && m_source->State() != dsInactive) {
        for (int i = 0; i < ds->FieldCount(); ++i)
            if (ds->Fields(i)->Visible) m_columns << ds->Fields(i);
        m_insertRow = ds->InsertPosition();
        // The insert row comes on top: 10 records while inserting give 11 rows.
        m_rowCount = ds->RecordCount() + (m_insertRow >= 0 ? 1 : 0);
    }
    endResetModel();
}

void DataSetModel::stateChanged() {
    TDataSet* ds = dataSet();
    const bool active = ds && m_source->State() != dsInactive;
    // Empty columns stand for inactive, so a switch between active and inactive, either way,
    // rebuilds everything.
    if (active == m_columns.isEmpty()) {
        reset();
        return;
    }
    // With the controls disabled the views hear once, when they are enabled again.
    if (!active || ds->ControlsDisabled()) return;
    const int inserting = ds->InsertPosition();
    if (inserting >= 0 && m_insertRow < 0) {
        // If the records changed without notice, the counts differ and a reset replaces the row
        // insertion.
        if (m_rowCount != ds->RecordCount()) {
            reset();
            return;
        }
        beginInsertRows(QModelIndex(), inserting, inserting);
        m_insertRow = inserting;
        ++m_rowCount;
        endInsertRows();
    } else if (inserting < 0 && m_insertRow >= 0) {
        const int row = m_insertRow;
        // The record count grew by one, so the insert was posted.
        if (ds->RecordCount() == m_rowCount) {
            // Posted: the new record is a row of the dataset now, where it was shown.
            m_insertRow = -1;
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        } else if (ds->RecordCount() == m_rowCount - 1) {
            beginRemoveRows(QModelIndex(), row, row);
            m_insertRow = -1;
            --m_rowCount;
            endRemoveRows();
        } else {
            reset();
        }
    } else if (int row = currentRow(); row >= 0 && row < m_rowCount) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

int DataSetModel::dataSetRow(int row) const {
    // Maps view rows to dataset rows around the insert row: with it at 3, rows 0–2 stay, 3 gives
    // -1 (no stored row) and 4 gives dataset row 3.
    if (m_insertRow < 0 || row < m_insertRow) return row;
    return row == m_insertRow ? -1 : row - 1;
}

void DataSetModel::recordChanged(TField* field) {
    TDataSet* ds = dataSet();
    if (!ds || m_columns.isEmpty()) return;
    int row = currentRow();
    if (row < 0 || row >= rowCount()) return;
    // A null field refreshes the whole row; a field that is not shown is ignored.
    int col = field ? int(m_columns.indexOf(field)) : -1;
    if (field && col < 0) return;
    emit dataChanged(index(row, col < 0 ? 0 : col), index(row, col < 0 ? columnCount() - 1 : col));
}

TField* DataSetModel::fieldAt(int column) const {
    // QList::value gives nullptr for a column out of range.
    return m_columns.value(column);
}

QString DataSetModel::displayText(int row, const TField* field) const {
    if (!field) return QString();
    const QString text = field->textFor(valueAt(row, field), true);
    // An empty secret stays empty: that none is set is no secret.
    return !text.isEmpty() && cellMasked(row, field) ? MaskedText() : text;
}

QVariant DataSetModel::valueAt(int row, const TField* field) const {
    TDataSet* ds = dataSet();
    if (!ds || !field || row < 0 || row >= m_rowCount) return QVariant();
    // The insert row shows the field's current, unposted value.
    if (row == m_insertRow) return field->Value();
    return ds->valueAt(dataSetRow(row), field);
}

int DataSetModel::currentRow() const {
    TDataSet* ds = dataSet();
    if (!ds || m_columns.isEmpty() || !ds->Active()) return -1;
    if (m_insertRow >= 0) return m_insertRow;
    // RecNo counts from 1, the view from 0.
    return ds->RecNo() - 1;
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || m_columns.isEmpty()) return 0;
    return m_rowCount;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    TDataSet* ds = dataSet();
    TField* f = fieldAt(index.column());
    if (!ds || !f || !index.isValid()) return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), f);
    case Qt::EditRole:
        // The edit role gets the unformatted text, for the editor to change.
        return f->textFor(valueAt(index.row(), f), false);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::Alignment((f->IsNumeric() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    default:
        return QVariant();
    }
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TDataSet* ds = dataSet();
    TField* f = fieldAt(index.column());
    if (role != Qt::EditRole || !ds || !f || !index.isValid()) return false;
    bool ok = false;
    RunGuarded([&] {
        // RecNo counts from 1, hence +1; for the insert row the dataset is already on it.
        if (index.row() != m_insertRow) ds->setRecNo(dataSetRow(index.row()) + 1);
        // With AutoEdit off or the dataset not editable, nothing changes and false is returned.
        if (!m_source->Edit()) return;
        try {
            // Text goes through setAsString so the field converts it by its own type.
            if (value.typeId() == QMetaType::QString)
                f->setAsString(value.toString());
            else
                f->setValue(value);
            ds->Post();
        } catch (...) {
            // Cancel leaves the failed edit, and the error is rethrown to RunGuarded.
            ds->Cancel();
            throw;
        }
        ok = true;
    });
    return ok;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        if (TField* f = fieldAt(section)) return f->DisplayLabel();
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    TDataSet* ds = dataSet();
    TField* f = fieldAt(index.column());
    // Only data fields are editable, and only when AutoEdit is on and neither the dataset nor the
    // field forbids changes.
    if (ds && f && m_source->AutoEdit && ds->CanModify() && !f->ReadOnly && f->FieldKind == fkData)
        fl |= Qt::ItemIsEditable;
    return fl;
}
