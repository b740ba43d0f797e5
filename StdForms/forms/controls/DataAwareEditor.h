#pragma once
#include "DataAwareControl.h"

#include <QByteArray>
#include <QString>

class TField;
class TFieldLink;

// What the data-aware editors share: one field link binding a property of the editor to a
// field of a data source, and their side of DataAwareControl (rights switch their enabling).
// An editor calls bind() at the end of its constructor, once its own class is complete, so the
// link sees the editor's real class and properties.
class DataAwareEditor : public DataAwareControl {
public:
    TDataSource* DataSource() const override;
    void setDataSource(TDataSource* source);
    QString DataField() const;
    void setDataField(const QString& name);
    // The bound field of the open dataset (for a lookup combo, the lookup's key field).
    TField* Field() const;
    bool ReadOnly() const;
    void setReadOnly(bool on);
    TFieldLink* fieldLink() const { return m_link; }

    QWidget* controlWidget() override { return m_self; }
    void setDataChangeAllowed(bool on) override;
    bool dataChangeAllowed() const override;

protected:
    explicit DataAwareEditor(QWidget* self) : m_self(self) {}
    void bind(const QByteArray& property = QByteArray());
    // Del on a combo: with a data source the field is emptied through it (an edit started
    // only where AutoEdit and the dataset allow); false when there is none.
    bool clearThroughSource();

private:
    QWidget* m_self;
    TFieldLink* m_link = nullptr;
};
