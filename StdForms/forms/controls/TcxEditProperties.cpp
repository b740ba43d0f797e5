/*
 * Keeps a cx editor's list and mask settings and calls OnChanged after every setter, so the owning
 * editor can apply the new value to itself. The list source is held through a guarded pointer, and
 * stored designs reach it through a QObject-typed property. The object is named "Properties" so
 * that it can be found by that name under its control.
 */
#include "TcxEditProperties.h"

#include "TDataSource.h"

TcxEditProperties::TcxEditProperties(QObject* control) : QObject(control) {
    setObjectName(QStringLiteral("Properties"));
}

void TcxEditProperties::setItems(const QStringList& items) {
    m_items = items;
    changed();
}

void TcxEditProperties::setListSource(TDataSource* source) {
    m_listSource = source;
    changed();
}

void TcxEditProperties::setListFieldNames(const QString& names) {
    m_listFields = names;
    changed();
}

void TcxEditProperties::setKeyFieldNames(const QString& names) {
    m_keyFields = names;
    changed();
}

void TcxEditProperties::setEditMask(const QString& mask) {
    m_editMask = mask;
    changed();
}

QObject* TcxEditProperties::listSourceObject() const {
    return m_listSource;
}

// An object that is not a TDataSource arrives here as null, which clears the list source and still
// notifies the editor.
void TcxEditProperties::setListSourceObject(QObject* source) {
    setListSource(qobject_cast<TDataSource*>(source));
}
