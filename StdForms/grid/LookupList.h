#pragma once
#include <QPointer>
#include <QString>

class QComboBox;
class TDataSet;
class TField;

// Where the list of a lookup comes from: a dataset, the field whose value is the key and the
// field shown for it.
struct LookupList {
    QPointer<TDataSet> list;
    QString keyField;
    QString resultField;

    // The list of a lookup field: its LookupDataSet, LookupKeyFields and LookupResultField.
    static LookupList of(const TField* lookupField);
    // Fills a combo box: an empty entry first, then one per record of the open list (text the
    // result, data the key). Only the empty entry when the list is closed, has no such fields
    // or names several keys.
    void fill(QComboBox* combo) const;
    // The entry of the combo whose key is value; 0 (the empty one) for null or no match.
    static int indexOfKey(const QComboBox* combo, const QVariant& value);
};
