#include "TFieldLink.h"

#include "Errors.h"
#include "TDataSource.h"
#include "TField.h"

#include <QEvent>
#include <QScopedValueRollback>

#include <utility>

namespace {

QMetaMethod ownSlot(const QObject* o, const char* signature) {
    return o->metaObject()->method(o->metaObject()->indexOfSlot(signature));
}

// The control's property of that name, invalid when it has none.
QMetaProperty propertyOf(const QObject* o, const char* name) {
    const QMetaObject* mo = o->metaObject();
    int i = mo->indexOfProperty(name);
    return i < 0 ? QMetaProperty() : mo->property(i);
}

} // namespace

TFieldLink::TFieldLink(QObject* control, TDataSource* source, const QString& dataField,
                       const QByteArray& property)
    : QObject(control), m_control(control), m_dataField(dataField) {
    Q_ASSERT(control);
    m_controlClass = control->metaObject();
    m_property =
        property.isEmpty() ? m_controlClass->userProperty() : propertyOf(control, property.constData());
    if (!m_property.isValid()) {
        qWarning("TFieldLink: %s has no property %s to bind", m_controlClass->className(),
                 property.isEmpty() ? "(user property)" : property.constData());
        m_control = nullptr;
        return;
    }
    const QMetaType type = m_property.metaType();
    // Text the user types is parsed only when it is complete.
    m_typed = type.id() == QMetaType::QString &&
              (propertyOf(control, "readOnly").isValid() || control->property("editable").toBool());
    if (m_property.hasNotifySignal())
        connect(control, m_property.notifySignal(), this, ownSlot(this, "controlChanged()"));
    if (int finished = m_controlClass->indexOfSignal("editingFinished()"); finished >= 0)
        connect(control, m_controlClass->method(finished), this, ownSlot(this, "commit()"));
    control->installEventFilter(this);
    attachSource(source);
}

TFieldLink::~TFieldLink() {
    if (m_source) m_source->removeUpdateHandler(this);
}

void TFieldLink::setDataSource(TDataSource* source) {
    if (source != m_source) attachSource(source);
}

void TFieldLink::attachSource(TDataSource* source) {
    for (const auto& c : std::as_const(m_sourceLinks))
        disconnect(c);
    m_sourceLinks.clear();
    if (m_source) m_source->removeUpdateHandler(this);
    m_source = source;
    if (source && m_control) {
        m_sourceLinks << connect(source, &TDataSource::DataChange, this, &TFieldLink::recordChanged);
        m_sourceLinks << connect(source, &TDataSource::DataSetChanged, this,
                                 [this] { recordChanged(nullptr); });
        m_sourceLinks << connect(source, &TDataSource::StateChange, this, &TFieldLink::updateReadOnly);
        source->addUpdateHandler(this, [this] { UpdateRecord(); });
    }
    load();
}

void TFieldLink::setDataField(const QString& name) {
    m_dataField = name;
    load();
}

TDataSet* TFieldLink::DataSet() const {
    return m_source ? m_source->DataSet() : nullptr;
}

TField* TFieldLink::Field() const {
    // Looked up by name each time: default fields are made anew at every open.
    TDataSet* ds = DataSet();
    if (!ds || m_source->State() == dsInactive || m_dataField.isEmpty()) return nullptr;
    TField* f = ds->FindField(m_dataField);
    if (f && m_lookupKey && f->Lookup()) return ds->FindField(f->KeyFields);
    return f;
}

void TFieldLink::setLookupKey(bool on) {
    m_lookupKey = on;
    load();
}

void TFieldLink::setReadOnly(bool on) {
    m_readOnly = on;
    updateReadOnly();
}

bool TFieldLink::CanModify() const {
    TField* f = Field();
    TDataSet* ds = DataSet();
    if (!f || !ds || !m_control || m_readOnly || f->ReadOnly || f->FieldKind != fkData) return false;
    const TDataSetState s = m_source->State();
    if (s == dsEdit || s == dsInsert) return true;
    return s == dsBrowse && m_source->AutoEdit && ds->CanModify();
}

bool TFieldLink::startEdit() {
    return CanModify() && m_source->Edit();
}

void TFieldLink::recordChanged(TField* field) {
    if (m_writing) return;
    if (field && field != Field()) return;
    load();
}

void TFieldLink::load() {
    m_modified = false;
    if (m_control) {
        const QVariant v = shownValue(Field());
        // Writing an equal value would still move a text cursor or fire the control's signals.
        if (m_property.read(m_control) != v) {
            QScopedValueRollback<bool> loading(m_loading, true);
            m_property.write(m_control, v);
        }
    }
    updateReadOnly();
}

void TFieldLink::Reset() {
    load();
}

bool TFieldLink::ClearField() {
    TField* f = Field();
    if (!f || !m_control) return false;
    bool cleared = false;
    {
        QScopedValueRollback<bool> writing(m_writing, true);
        if (startEdit()) {
            if (TField* now = Field()) {
                now->Clear();
                cleared = true;
            }
        }
    }
    load();
    return cleared;
}

void TFieldLink::updateReadOnly() {
    if (!m_control) return;
    QMetaProperty ro = propertyOf(m_control, "readOnly");
    if (ro.isWritable()) ro.write(m_control, !CanModify());
}

bool TFieldLink::focused() const {
    return m_control && m_control->property("focus").toBool();
}

QVariant TFieldLink::minimumValue() const {
    switch (m_property.metaType().id()) {
    case QMetaType::QDate:
        return m_control->property("minimumDate");
    case QMetaType::QDateTime:
        return m_control->property("minimumDateTime");
    case QMetaType::QTime:
        return m_control->property("minimumTime");
    default:
        return m_control->property("minimum");
    }
}

bool TFieldLink::nullValue(const QVariant& value) const {
    // A spin or date box cannot be empty: its minimum shown as the special text stands for null.
    if (m_property.metaType().id() == QMetaType::QString) return false;
    if (m_control->property("specialValueText").toString().isEmpty()) return false;
    const QVariant min = minimumValue();
    return min.isValid() && value == min;
}

QVariant TFieldLink::shownValue(TField* f) const {
    const QMetaType type = m_property.metaType();
    const bool none = !f || f->IsNull();
    switch (type.id()) {
    case QMetaType::QString:
        if (!f) return QString();
        // The edit form while the user can type into the control, the display form otherwise.
        return focused() && CanModify() ? f->Text() : f->DisplayText();
    case QMetaType::Bool:
        return !none && f->AsBoolean();
    case QMetaType::QDate:
        return none ? minimumValue() : QVariant(f->AsDateTime().date());
    case QMetaType::QDateTime:
        return none ? minimumValue() : QVariant(f->AsDateTime());
    case QMetaType::QTime:
        return none ? minimumValue() : QVariant(f->AsDateTime().time());
    case QMetaType::QVariant:
        // The value as the field holds it (a lookup key, say); null stays null.
        return none ? QVariant() : f->Value();
    default: {
        if (none) {
            QVariant min = minimumValue();
            return min.isValid() ? min : QVariant(type);
        }
        QVariant v = f->Value();
        return v.convert(type) ? v : QVariant(type);
    }
    }
}

void TFieldLink::store(TField* f, const QVariant& value) {
    if (nullValue(value))
        f->Clear();
    else if (m_property.metaType().id() == QMetaType::QString)
        f->setAsString(value.toString()); // in the workstation's form, as typed
    else
        f->setValue(value);
}

void TFieldLink::controlChanged() {
    // Without a data source the control is nobody's: its value is its own.
    if (m_loading || m_writing || !m_control || !m_source) return;
    RunGuarded([this] {
        bool editing = false;
        try {
            // The edit's own notice must not put the old value back over the user's.
            QScopedValueRollback<bool> writing(m_writing, true);
            editing = startEdit();
        } catch (...) {
            load();
            throw;
        }
        if (!editing) {
            load(); // nothing may change here: the control shows the field again
            return;
        }
        m_modified = true;
        if (m_typed) return;
        try {
            UpdateRecord();
        } catch (...) {
            load();
            throw;
        }
    });
}

void TFieldLink::UpdateRecord() {
    if (!m_modified || !m_control) return;
    {
        QScopedValueRollback<bool> writing(m_writing, true);
        if (TField* f = Field(); f && startEdit()) store(f, m_property.read(m_control));
    }
    // Shows the value as the field keeps it (a number typed "10,50" reads "10,5"); a value
    // that cannot be stored (the dataset went read-only meanwhile) is dropped.
    load();
}

void TFieldLink::commit() {
    if (m_modified) RunGuarded([this] { UpdateRecord(); });
}

bool TFieldLink::eventFilter(QObject* watched, QEvent* event) {
    // A widget being destroyed gets a last focus-out while only its base class is left.
    if (watched != m_control || watched->metaObject() != m_controlClass || !m_source) return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (!m_modified) load(); // the edit form
        break;
    case QEvent::FocusOut:
        commit();
        if (!m_modified) load(); // the display form
        break;
    default:
        break;
    }
    return false;
}
