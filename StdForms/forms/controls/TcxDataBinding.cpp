/*
 * Gives a cx control a DataBinding child object. Every data source, field name and field call on
 * it goes straight to the control's DataAwareEditor.
 */
#include "TcxDataBinding.h"

#include "DataAwareEditor.h"
#include "TDataSource.h"

TcxDataBinding::TcxDataBinding(DataAwareEditor* editor, QObject* control)
    : QObject(control), m_editor(editor) {
    setObjectName(QStringLiteral("DataBinding"));
}

TDataSource* TcxDataBinding::DataSource() const {
    return m_editor->DataSource();
}

void TcxDataBinding::setDataSource(TDataSource* source) {
    m_editor->setDataSource(source);
}

QString TcxDataBinding::DataField() const {
    return m_editor->DataField();
}

void TcxDataBinding::setDataField(const QString& name) {
    m_editor->setDataField(name);
}

TField* TcxDataBinding::Field() const {
    return m_editor->Field();
}

QObject* TcxDataBinding::dataSourceObject() const {
    return DataSource();
}

void TcxDataBinding::setDataSourceObject(QObject* source) {
    // qobject_cast turns anything that is not a TDataSource into null, and that null is passed on
    // as the source.
    setDataSource(qobject_cast<TDataSource*>(source));
}
