#pragma once
#include "DbTypes.h"

#include <QString>
#include <QVariant>

// The rows a text report reads: fields by name and by position, with their kinds, on a cursor
// that walks from the first row to the end. The reports library adapts its datasets to this,
// so the engine runs without widgets or a database.
class TextReportData {
public:
    virtual ~TextReportData() = default;

    virtual int fieldCount() const = 0;
    // The position of the field of that name (case-insensitive); -1 when there is none.
    virtual int fieldIndex(const QString& name) const = 0;
    virtual DbFieldType fieldType(int field) const = 0;

    // Values of the current row.
    virtual bool isNull(int field) const = 0;
    // The field's text as the dataset gives it (empty for null).
    virtual QString text(int field) const = 0;
    virtual QVariant value(int field) const = 0;
    // The value as a number; 0 for null or a value that is no number.
    virtual double number(int field) const { return value(field).toDouble(); }

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;

    // Views that show the data stop following it while the rows are walked.
    virtual void disableControls() {}
    virtual void enableControls() {}
};
