/*
 * Draws and edits the settings grid's value cells so that secret rows never show their value.
 * masked() is true only for a cell in the VALUESTR column whose row TFConfig::rowMasked reports as
 * masked. Painting a masked cell shows stars, and opening its editor clears the editor and sets
 * password echo.
 */
#include "ConfigValueDelegate.h"

#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TFConfig.h"
#include "TField.h"

#include <QLineEdit>

ConfigValueDelegate::ConfigValueDelegate(StdGridView* view, TFConfig* form)
    : GridItemDelegate(view), m_grid(view), m_form(form) {}

bool ConfigValueDelegate::masked(const QModelIndex& index) const {
    if (!m_grid || !m_form) return false;
    // The section is mapped to the grid's column and the proxy index to the list's row, so moved,
    // hidden or sorted columns still find VALUESTR and the right record.
    StdGridColumn* column = m_grid->columnForSection(index.column());
    TField* f = column ? column->Field() : nullptr;
    if (!f || f->FieldName.compare(QLatin1String("VALUESTR"), Qt::CaseInsensitive) != 0) return false;
    return m_form->rowMasked(m_grid->proxy()->recordRow(index));
}

void ConfigValueDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // The flag is read before the base call. When an editor is loaded again, it is left as the
    // base filled it and not cleared a second time.
    const bool first = !editor->property("gridEditorLoaded").toBool();
    GridItemDelegate::setEditorData(editor, index);
    if (!first || !masked(index)) return;
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // Cleared without the edited signal: the record stays unchanged until the user types.
        line->clear();
        line->setEchoMode(QLineEdit::Password);
    }
}

void ConfigValueDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    GridItemDelegate::initStyleOption(option, index);
    // An empty value stays empty, so an unset secret is drawn blank rather than as stars.
    if (masked(index) && !option->text.isEmpty()) option->text = QStringLiteral("******");
}
