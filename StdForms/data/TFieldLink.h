#pragma once
#include <QByteArray>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QString>

class TDataSet;
#include "TDataSource.h"
class TField;

// Binds one property of a control (its user property unless another is named) to a field
// of a data source's dataset, the way a data-aware control is bound: the control shows the
// current record's value and follows scrolling, state changes and other writers; a change the
// user makes starts an edit through the data source and is stored into the field.
//
// Typed text (a string property of a control that takes typing: line edits, text editors,
// editable combo boxes) is stored when the control commits it (editingFinished, focus out)
// or when the dataset posts, since half-typed text need not be a value yet; any other change
// (a check box, a date, a choice) is stored at once. Controls cannot change the value while
// the field cannot be changed (no record, a read-only dataset or field, AutoEdit off outside
// an edit, the link's own ReadOnly): a "readOnly" property of the control is set meanwhile,
// and a change made anyway is put back.
//
// Without a data source the link leaves the control's value alone.
//
// Works on any QObject through its meta-object, so it needs no widget library; the link is a
// child of the control and ends with it.
class TFieldLink : public QObject {
    Q_OBJECT
public:
    TFieldLink(QObject* control, TDataSource* source, const QString& dataField,
               const QByteArray& property = QByteArray());
    ~TFieldLink() override;

    QObject* Control() const { return m_control; }
    QByteArray PropertyName() const { return QByteArray(m_property.name()); }
    TDataSource* DataSource() const { return m_source; }
    void setDataSource(TDataSource* source);
    QString DataField() const { return m_dataField; }
    void setDataField(const QString& name);
    // The field of that name in the open dataset; null while there is none. With LookupKey on,
    // a lookup field stands for its key field: the control shows and sets the key.
    TField* Field() const;
    bool LookupKey() const { return m_lookupKey; }
    void setLookupKey(bool on);
    TDataSet* DataSet() const;

    // The control's own read-only switch, on top of what the dataset allows.
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    // True when a change made in the control can be stored now or through a new edit.
    bool CanModify() const;
    // The control holds a value not stored in the field yet.
    bool Modified() const { return m_modified; }
    // Stores a held value into the field; raises EUserError for text that is no value (the
    // value stays held).
    void UpdateRecord();
    // Shows the field's value again, dropping a held one.
    void Reset();
    // Empties the field as a change in the control would: through an edit the data source may
    // start (AutoEdit, read-only). False, and nothing changed, when the field cannot change.
    bool ClearField();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void controlChanged();
    void commit();

private:
    void attachSource(TDataSource* source);
    void recordChanged(TField* field);
    bool startEdit();
    void load();
    void updateReadOnly();
    bool focused() const;
    QVariant shownValue(TField* f) const;
    void store(TField* f, const QVariant& value);
    bool nullValue(const QVariant& value) const;
    QVariant minimumValue() const;

    QPointer<QObject> m_control;
    QPointer<TDataSource> m_source;
    QList<QMetaObject::Connection> m_sourceLinks;
    const QMetaObject* m_controlClass = nullptr;
    QMetaProperty m_property;
    QString m_dataField;
    bool m_typed = false; // the value is written on commit, not per change
    bool m_readOnly = false;
    bool m_lookupKey = false;
    bool m_modified = false;
    bool m_loading = false; // the link itself writes the control
    bool m_writing = false; // the link itself writes the field or starts the edit
};
