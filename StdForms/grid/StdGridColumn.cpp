/*
 * One grid column's settings. Every setter that changes a value reports the change back to the
 * owning view, and the field is looked up by name through the view on each call.
 */
#include "StdGridColumn.h"

#include "StdGridView.h"
#include "TField.h"

StdGridColumn::StdGridColumn(StdGridView* view, const QString& fieldName)
    : QObject(view), m_view(view), m_fieldName(fieldName) {}

void StdGridColumn::setFieldName(const QString& name) {
    if (name == m_fieldName) return;
    m_fieldName = name;
    // The view is told only when the name really changes.
    if (m_view) m_view->columnFieldChanged(this);
}

QString StdGridColumn::cellText(const TField* field, const QVariant& value) const {
    if (!field) return QString();
    if (!BooleanTexts.isEmpty() && field->DataType() == DbFieldType::Boolean) {
        if (value.isNull()) return QString();
        // The true value takes the first ';' section and false the second, so "A;B" shows A for
        // true and B for false.
        const int part = field->coerce(value).toBool() ? 0 : 1;
        return BooleanTexts.section(u';', part, part);
    }
    return field->textFor(value, true);
}

TField* StdGridColumn::Field() const {
    // Nothing is cached, so the field is always the one the dataset holds at the time of the call.
    return m_view ? m_view->fieldOf(m_fieldName) : nullptr;
}

QString StdGridColumn::Caption() const {
    if (!m_caption.isEmpty()) return m_caption;
    if (TField* f = Field()) return f->DisplayLabel();
    return m_fieldName;
}

void StdGridColumn::setCaption(const QString& caption) {
    m_caption = caption;
    changed();
}

void StdGridColumn::setWidth(int width) {
    // Widths below 8 are raised to 8, so setWidth(3) stores 8.
    width = std::max(width, 8);
    if (width == m_width) return;
    m_width = width;
    changed();
}

void StdGridColumn::setVisible(bool on) {
    if (on == m_visible) return;
    m_visible = on;
    changed();
}

void StdGridColumn::setBand(int band) {
    if (band == m_band) return;
    m_band = band;
    changed();
}

int StdGridColumn::Index() const {
    return m_view ? m_view->columnIndex(this) : -1;
}

void StdGridColumn::changed() {
    // m_view is a QPointer, so a destroyed view is simply skipped.
    if (m_view) m_view->columnChanged(this);
}
