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
    // The inverse of FromControl for a control that exists: every column the row has (place,
    // size, caption, binding by the names of the form's components, list items, lookup
    // fields) put back on the control; parent and visibility are the caller's.
    void ApplyTo(QWidget* control, QWidget* form) const;
    // SIRALAMA holds the place in the tab order counted from 1; 0 (or less) is no place.
    static int StoredTabPlace(int tabOrder) { return tabOrder < 0 ? 0 : tabOrder + 1; }
    // The place in the tab order a row gives (counted from 0); -1 for none.
    static int TabPlace(const FormDesignRow& row) { return row.integer(QStringLiteral("SIRALAMA")) - 1; }
    // Row r of a FORMDETAY result.
    static FormDesignRow FromResult(const DbResult& rows, qsizetype r);
    // Stores the columns it has into the current record of a FORMDETAY dataset.
    void WriteTo(TDataSet* dataSet) const;

    // The width of a text column of FORMDETAY; 0 for a column that is no text.
    static int ColumnWidth(const QString& column);
    // The first column whose text is longer than its width in the dataset (or the table);
    // empty when all fit.
    QString TooLongColumn(const TDataSet* dataSet) const;

    // Whether a control of the form may have a row: not the form, its design root (Panel3),
    // a part Qt makes inside a composite (qt_...), nor anything without a name or parent. The
    // save writes rows only for these and the loader applies only these.
    static bool Storable(const QWidget* control, const QWidget* form);
    // The same for a row's name that names no control yet (one the loader would make).
    static bool StorableName(const QString& name, const QWidget* form);

    // Whether a control has a caption of its own to store (buttons, labels, check boxes,
    // panels, groups), as against a text that is its data.
    static bool HasOwnCaption(const QObject* control);
    // Whether a class publishes a property of that name (run-time type information).
    static bool HasPublishedProperty(const QObject* object, const char* name);
};
