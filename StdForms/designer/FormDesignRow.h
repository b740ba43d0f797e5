#pragma once
#include <QHash>
#include <QString>
#include <QVariant>

class QObject;
class QWidget;
class TDataSet;
struct DbResult;

// One FORMDETAY row as the designer sees it: what a control stores and what a stored row
// gives back. The one mapping between controls and rows; the store writes what FromControl
// gives, the loader reads what FromResult gives.
struct FormDesignRow {
    // Columns by upper-case name; a column the control does not set is absent (an update
    // keeps its stored value, an insert leaves it NULL).
    QHash<QString, QVariant> values;

    QVariant value(const QString& column) const { return values.value(column); }
    QString text(const QString& column) const { return values.value(column).toString(); }
    int integer(const QString& column) const { return values.value(column).toInt(); }
    bool has(const QString& column) const { return values.contains(column); }

    // The row a control writes on the form of that name.
    static FormDesignRow FromControl(const QWidget* control, const QString& formName);
    // Row r of a FORMDETAY result.
    static FormDesignRow FromResult(const DbResult& rows, qsizetype r);
    // Stores the columns it has into the current record of a FORMDETAY dataset.
    void WriteTo(TDataSet* dataSet) const;

    // The width of a text column of FORMDETAY; 0 for a column that is no text.
    static int ColumnWidth(const QString& column);
    // The first column whose text is longer than its width in the dataset (or the table);
    // empty when all fit.
    QString TooLongColumn(const TDataSet* dataSet) const;

    // Whether a control has a caption of its own to store (buttons, labels, check boxes,
    // panels, groups), as against a text that is its data.
    static bool HasOwnCaption(const QObject* control);
    // Whether a class publishes a property of that name (run-time type information).
    static bool HasPublishedProperty(const QObject* object, const char* name);
};
