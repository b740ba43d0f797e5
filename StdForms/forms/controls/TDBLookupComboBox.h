#pragma once
#include "DataAwareEditor.h"
#include "LookupList.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>

// A choice from the records of another dataset, bound to a key: the grid's lookup list as a
// control of its own. Bound to a lookup field it takes that field's list and sets its key
// field; bound to a plain field it lists ListSource's dataset, KeyField the value stored and
// ListField the text shown.
//
// Del empties the key (through the data source, as a change in the control would: an edit
// starts only where AutoEdit and the dataset allow); without a data source it clears the key
// value. Up and Down drop the closed list down.
class TDBLookupComboBox : public QComboBox, public DataAwareEditor {
    Q_OBJECT
    Q_PROPERTY(QVariant KeyValue READ KeyValue WRITE setKeyValue NOTIFY KeyValueChanged USER true)
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
    Q_PROPERTY(QString KeyField MEMBER KeyField)
    Q_PROPERTY(QString ListField MEMBER ListField)
public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr);

    // The list of a combo bound to a plain field.
    QPointer<TDataSource> ListSource;
    QString KeyField;
    QString ListField;

    QVariant KeyValue() const { return m_key; }
    void setKeyValue(const QVariant& key);
    // The list the combo offers now.
    LookupList lookupList() const;
    // Reads the list again from its dataset.
    void refreshList();

    void showPopup() override;

signals:
    void KeyValueChanged();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showKey();
    QVariant m_key;
};
