#pragma once
#include <QObject>
#include <QString>

class DataAwareEditor;
class TDataSource;
class TField;

// The DataBinding of the cx editors: their data source and field under the names the stored
// designs and scripts use (cxDBTextEdit1.DataBinding.DataField). It holds nothing itself: it
// is the editor's field link seen from another side.
class TcxDataBinding : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* DataSource READ dataSourceObject WRITE setDataSourceObject)
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
public:
    TcxDataBinding(DataAwareEditor* editor, QObject* control);

    TDataSource* DataSource() const;
    void setDataSource(TDataSource* source);
    QString DataField() const;
    void setDataField(const QString& name);
    // The field the binding resolves in the open dataset; null when none.
    TField* Field() const;

private:
    QObject* dataSourceObject() const;
    void setDataSourceObject(QObject* source);
    DataAwareEditor* m_editor;
};
