/*
 * Reads where a lookup field's choices come from and fills a combo box with them: each entry shows
 * the result field's text and carries the key field's value as its data. indexOfKey then finds the
 * entry for a stored key.
 */
#include "LookupList.h"

#include "TDataSet.h"
#include "TField.h"

#include <QComboBox>

LookupList LookupList::of(const TField* lookupField) {
    LookupList l;
    // A null field gives an empty list with no dataset, so fill later adds only the blank entry.
    if (!lookupField) return l;
    l.list = lookupField->LookupDataSet;
    l.keyField = lookupField->LookupKeyFields;
    l.resultField = lookupField->LookupResultField;
    return l;
}

void LookupList::fill(QComboBox* combo) const {
    combo->clear();
    // The blank entry is always index 0 with null data; indexOfKey relies on this.
    combo->addItem(QString(), QVariant());
    if (!list || !list->Active()) return;
    TField* result = list->FindField(resultField);
    QList<TField*> keys;
    // Key names are separated by ';' and trimmed. Names the dataset does not have are dropped, and
    // the list fills only when exactly one key remains.
    for (const QString& k : keyField.split(u';', Qt::SkipEmptyParts))
        if (TField* kf = list->FindField(k.trimmed())) keys << kf;
    for (int r = 0; result && keys.size() == 1 && r < list->RecordCount(); ++r)
        combo->addItem(result->textFor(list->valueAt(r, result), true), list->valueAt(r, keys.first()));
}

int LookupList::indexOfKey(const QComboBox* combo, const QVariant& value) {
    if (value.isNull()) return 0;
    // Keys compare as strings, and the search starts at 1 to skip the blank entry. The first match
    // wins.
    for (int i = 1; i < combo->count(); ++i)
        if (combo->itemData(i).toString() == value.toString()) return i;
    return 0;
}
