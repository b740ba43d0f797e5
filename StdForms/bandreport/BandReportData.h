#pragma once
#include <QString>
#include <QVariant>

// The rows a data band walks: fields by name, values of the current row, a forward cursor.
// The reports library adapts its datasets to this; tests use rows in memory. A detail slot's
// rows follow its master by themselves (a dataset with a master link): the engine calls first()
// on it for every master row.
class BandReportData {
public:
    virtual ~BandReportData() = default;

    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    // The position of the field of that name, in any case; -1 when there is none.
    virtual int fieldIndex(const QString& name) const {
        for (int i = 0; i < fieldCount(); ++i)
            if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    // A value of the current row; an invalid QVariant for null.
    virtual QVariant value(int field) const = 0;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
};
