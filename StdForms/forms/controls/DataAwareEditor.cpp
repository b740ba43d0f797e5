/*
 * Forwards a data-aware widget's source, field and read-only settings to the TFieldLink that bind
 * creates; before bind, the getters return null, empty or false and the setters do nothing.
 * Permission to change data is the widget's own enabled state.
 */
#include "DataAwareEditor.h"

#include "TFieldLink.h"

#include <QWidget>

void DataAwareEditor::bind(const QByteArray& property) {
    m_link = new TFieldLink(m_self, nullptr, QString(), property);
}

TDataSource* DataAwareEditor::DataSource() const {
    return m_link ? m_link->DataSource() : nullptr;
}

void DataAwareEditor::setDataSource(TDataSource* source) {
    if (m_link) m_link->setDataSource(source);
}

QString DataAwareEditor::DataField() const {
    return m_link ? m_link->DataField() : QString();
}

void DataAwareEditor::setDataField(const QString& name) {
    if (m_link) m_link->setDataField(name);
}

TField* DataAwareEditor::Field() const {
    return m_link ? m_link->Field() : nullptr;
}

bool DataAwareEditor::ReadOnly() const {
    return m_link && m_link->ReadOnly();
}

void DataAwareEditor::setReadOnly(bool on) {
    if (m_link) m_link->setReadOnly(on);
}

void DataAwareEditor::setDataChangeAllowed(bool on) {
    m_self->setEnabled(on);
}

bool DataAwareEditor::dataChangeAllowed() const {
    return m_self->isEnabled();
}

// Returns false without doing anything when there is no link or no source; otherwise the link
// clears the field and the result is true.
bool DataAwareEditor::clearThroughSource() {
    if (!m_link || !m_link->DataSource()) return false;
    m_link->ClearField();
    return true;
}
