#include "TDBLookupComboBox.h"

#include "Errors.h"
#include "TDataSource.h"
#include "TField.h"
#include "TFieldLink.h"

#include <QKeyEvent>
#include <QSignalBlocker>

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : QComboBox(parent), DataAwareEditor(this) {
    connect(this, &QComboBox::activated, this, [this](int index) {
        // The user's choice; the empty first entry stands for no key.
        const QVariant key = itemData(index);
        if (key == m_key && key.isNull() == m_key.isNull()) return;
        m_key = key;
        emit KeyValueChanged();
    });
    bind();
    fieldLink()->setLookupKey(true);
}

LookupList TDBLookupComboBox::lookupList() const {
    TDataSource* source = DataSource();
    TDataSet* ds = source ? source->DataSet() : nullptr;
    TField* bound = ds && !DataField().isEmpty() ? ds->FindField(DataField()) : nullptr;
    if (bound && bound->Lookup()) return LookupList::of(bound);
    LookupList l;
    l.list = ListSource ? ListSource->DataSet() : nullptr;
    l.keyField = KeyField;
    l.resultField = ListField;
    return l;
}

void TDBLookupComboBox::refreshList() {
    QSignalBlocker block(this);
    lookupList().fill(this);
    showKey();
}

void TDBLookupComboBox::setKeyValue(const QVariant& key) {
    if (key == m_key && key.isNull() == m_key.isNull()) return;
    m_key = key;
    // A key the list does not hold yet (the list was read before the record changed) reads
    // the list again.
    if (!key.isNull() && LookupList::indexOfKey(this, key) == 0) refreshList();
    showKey();
    emit KeyValueChanged();
}

void TDBLookupComboBox::showKey() {
    QSignalBlocker block(this);
    setCurrentIndex(count() ? LookupList::indexOfKey(this, m_key) : -1);
}

void TDBLookupComboBox::showPopup() {
    refreshList();
    QComboBox::showPopup();
}

void TDBLookupComboBox::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (e->key() == Qt::Key_Delete && mods == Qt::NoModifier && !m_key.isNull()) {
        RunGuarded([this] {
            if (clearThroughSource()) return;
            setKeyValue(QVariant());
        });
        return;
    }
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && mods == Qt::NoModifier) {
        showPopup(); // only reached while the list is closed: the open list takes its own keys
        return;
    }
    QComboBox::keyPressEvent(e);
}
