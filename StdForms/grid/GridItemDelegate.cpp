/*
 * Draws, sizes and edits the grid's cells for a StdGridView, with editors filled from and written
 * to the view's dataset through TField objects. initStyleOption layers the view's content style,
 * the odd or even stripe style and the column's own font and colours onto data rows. paint shifts
 * every cell right by the group indent and draws group footer rows itself. Editing runs
 * createEditor, then setEditorData once, then the key handling in eventFilter, then setModelData.
 * The kChanged property marks the first user change, which puts the data source into edit; only
 * changed editors write back.
 */
#include "GridItemDelegate.h"

#include "DataSetModel.h"
#include "Dialogs.h"
#include "Errors.h"
#include "LookupList.h"
#include "TDataSet.h"
#include "TDataSource.h"
#include "TField.h"
#include "TextLineRoom.h"
#include "UiServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

GridItemDelegate::GridItemDelegate(StdGridView* view) : QStyledItemDelegate(view), m_view(view) {}

void GridItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!m_view) return;
    auto kind = GridProxyModel::RowKind(index.data(GridProxyModel::RowKindRole).toInt());
    // Rows of any kind other than data rows keep the default option.
    if (kind != GridProxyModel::DataRow) return;
    if (const TcxStyle* content = m_view->contentStyle()) option->font = content->Font.resolve(option->font);
    // RecordRowRole is 0-based, so row 0 is record 1 and takes the odd style, and row 3 is record
    // 4 and takes the even style.
    int recordNo = index.data(GridProxyModel::RecordRowRole).toInt() + 1;
    const TcxStyle* stripe = recordNo % 2 == 0 ? m_view->evenStyle() : m_view->oddStyle();
    // resolve keeps what the style font sets and takes the rest from the font so far, so the
    // content style and then the stripe style layer over the default.
    if (stripe) option->font = stripe->Font.resolve(option->font);
    StdGridColumn* column = m_view->columnForSection(index.column());
    if (!column) return;
    if (TField* f = column->Field(); f && f->DataType() == DbFieldType::Boolean) {
        // A flag shows as a tick, as the platform's grid shows it, or as the column's texts.
        QVariant v = m_view->dataSetModel()->valueAt(recordNo - 1, f);
        option->text = column->cellText(f, v);
        // The text gives way to a check box only when the column has no BooleanTexts and the value
        // is not null. A null flag keeps the text from cellText.
        if (!v.isNull() && column->BooleanTexts.isEmpty()) {
            option->text.clear();
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = f->coerce(v).toBool() ? Qt::Checked : Qt::Unchecked;
        }
    }
    // The column's own settings come last and win over the styles. HasFont replaces the whole font
    // instead of resolving it.
    if (column->HasFont) option->font = column->Font;
    if (column->Color.isValid()) option->backgroundBrush = column->Color;
    if (column->TextColor.isValid()) option->palette.setColor(QPalette::Text, column->TextColor);
    if (column->Alignment) option->displayAlignment = column->Alignment;
}

void GridItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& given,
                             const QModelIndex& index) const {
    auto kind = GridProxyModel::RowKind(index.data(GridProxyModel::RowKindRole).toInt());
    QStyleOptionViewItem option = given;
    // Every row kind is shifted by the group indent, matching the editor's shift in
    // updateEditorGeometry.
    if (m_view) option.rect.setLeft(option.rect.left() + m_view->groupIndent(index));
    // A group footer row is drawn entirely here: a tinted band with a top line and its text
    // right-aligned in italics.
    if (kind == GridProxyModel::GroupFooterRow) {
        painter->fillRect(option.rect, option.palette.color(QPalette::AlternateBase));
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topLeft(), option.rect.topRight());
        QString text = index.data().toString();
        if (!text.isEmpty()) {
            QFont f = option.font;
            f.setItalic(true);
            painter->setFont(f);
            painter->setPen(option.palette.color(QPalette::Text));
            painter->drawText(option.rect.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        }
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

QSize GridItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The row is never lower than TextLineRoom gives for the styled font, so a larger column or
    // stripe font makes the row taller.
    size.setHeight(std::max(size.height(), TextLineRoom::centredLineHeight(opt.font)));
    return size;
}

namespace {

// Property set on an editor at its first user change. It gates the single Edit call, validation
// and setModelData.
const char* kChanged = "gridEditorChanged";

// Check boxes and combos are handled by editorValue before this is reached.
QString editorText(QWidget* editor) {
    if (auto* e = qobject_cast<QLineEdit*>(editor)) return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(editor)) return m->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(editor)) return c->currentText();
    return QString();
}

} // namespace

QWidget* GridItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    StdGridView* view = m_view;
    StdGridColumn* column = view ? view->columnForSection(index.column()) : nullptr;
    TField* f = column ? column->Field() : nullptr;
    // Returning no editor leaves a cell without a field uneditable.
    if (!f) return nullptr;
    QWidget* editor = nullptr;
    // The first change starts the edit of the record (AutoEdit); merely opening an editor
    // leaves the dataset browsing.
    auto changed = [view](QWidget* w) {
        // Later changes return at once, so Edit is called at most once per editor.
        if (w->property(kChanged).toBool()) return;
        w->setProperty(kChanged, true);
        RunGuarded([view] {
            if (view && view->DataSource()) view->DataSource()->Edit();
        });
    };
    switch (view->editorKind(column, false)) {
    case GridEditorKind::CheckBox: {
        auto* box = new QCheckBox(parent);
        box->setAutoFillBackground(true);
        connect(box, &QCheckBox::toggled, box, [box, changed] { changed(box); });
        editor = box;
        break;
    }
    case GridEditorKind::Memo: {
        auto* memo = new QPlainTextEdit(parent);
        memo->setTabChangesFocus(true);
        connect(memo, &QPlainTextEdit::textChanged, memo, [memo, changed] {
            // setPlainText in setEditorData also emits textChanged. The loaded flag is set only
            // after filling, so that filling does not count as a change.
            if (memo->property("gridEditorLoaded").toBool()) changed(memo);
        });
        editor = memo;
        break;
    }
    case GridEditorKind::LookupCombo: {
        auto* combo = new QComboBox(parent);
        LookupList::of(f).fill(combo);
        // activated fires only on a user choice, so setCurrentIndex during loading does not start
        // an edit.
        connect(combo, &QComboBox::activated, combo, [combo, changed] { changed(combo); });
        editor = combo;
        break;
    }
    default: {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        // The length limit applies only to plain stored text; numeric, date and time fields and
        // fields of other kinds are not limited by Size.
        if (f->Size > 0 && !f->IsNumeric() && f->FieldKind == fkData &&
            f->DataType() != DbFieldType::DateTime && f->DataType() != DbFieldType::Date)
            line->setMaxLength(f->Size);
        if (!column->EditMask.isEmpty()) line->setInputMask(column->EditMask);
        if (f->IsNumeric()) line->setAlignment(Qt::AlignRight);
        if (column->EllipsisButton) {
            QAction* more = line->addAction(QIcon(), QLineEdit::TrailingPosition);
            more->setObjectName(QStringLiteral("ellipsis"));
            more->setText(QStringLiteral("..."));
            connect(more, &QAction::triggered, view,
                    [view, column] { emit view->ellipsisButtonClicked(column); });
        }
        // textEdited fires only for typing, not for setText, so loading the text is not a change.
        connect(line, &QLineEdit::textEdited, line, [line, changed] { changed(line); });
        editor = line;
    }
    }
    editor->setObjectName(QStringLiteral("cellEditor"));
    return editor;
}

void GridItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // Only the editor's first filling: later changes of the record must not overwrite what is
    // being typed.
    if (editor->property("gridEditorLoaded").toBool()) return;
    StdGridColumn* column = m_view ? m_view->columnForSection(index.column()) : nullptr;
    TField* f = column ? column->Field() : nullptr;
    if (!f) return;
    // recordRow maps the proxy index, which may sit under groups, to the dataset model's row.
    int row = m_view->proxy()->recordRow(index);
    QVariant value = m_view->dataSetModel()->valueAt(row, f);
    if (auto* box = qobject_cast<QCheckBox*>(editor)) {
        QSignalBlocker block(box);
        box->setChecked(value.toBool());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        QVariant key;
        // A combo is positioned by the key field's value, not by the shown text.
        if (TField* kf = m_view->fieldOf(f->KeyFields)) key = m_view->dataSetModel()->valueAt(row, kf);
        combo->setCurrentIndex(LookupList::indexOfKey(combo, key));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
        memo->setPlainText(f->textFor(value, false));
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(f->textFor(value, false));
    }
    editor->setProperty("gridEditorLoaded", true);
}

QVariant GridItemDelegate::editorValue(QWidget* editor, const TField* field) {
    if (auto* box = qobject_cast<QCheckBox*>(editor)) return QVariant(box->isChecked());
    if (auto* combo = qobject_cast<QComboBox*>(editor)) return combo->currentData();
    const QString text = editorText(editor);
    // Empty is allowed: the field becomes blank.
    if (text.trimmed().isEmpty()) return QVariant();
    // Text types take the text unchanged, spaces included. Any other type goes through parseText,
    // and validate relies on it throwing EUserError for text it cannot take.
    if (field->DataType() == DbFieldType::String || field->DataType() == DbFieldType::WideString ||
        field->DataType() == DbFieldType::Memo)
        return text;
    return field->parseText(text);
}

// Runs the same conversion as setModelData and discards the value. Only EUserError is caught.
bool GridItemDelegate::validate(QWidget* editor, const TField* field, QString* message) {
    try {
        editorValue(editor, field);
        return true;
    } catch (const EUserError& e) {
        if (message) *message = e.message();
        return false;
    }
}

void GridItemDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    // Unchanged editors write nothing, so opening and leaving a cell leaves the record as it was.
    if (!m_view || !editor->property(kChanged).toBool()) return;
    StdGridColumn* column = m_view->columnForSection(index.column());
    TField* f = column ? column->Field() : nullptr;
    TDataSet* ds = m_view->dataSet();
    if (!f || !ds) return;
    RunGuarded([&] {
        DataSetModel* model = m_view->dataSetModel();
        int row = m_view->proxy()->recordRow(index);
        // The editor belongs to the current record; a stray one moves the dataset first.
        if (row != model->currentRow() && model->dataSetRow(row) >= 0)
            ds->setRecNo(model->dataSetRow(row) + 1);
        // If Edit fails, the editor's value is dropped.
        if (!m_view->DataSource()->Edit()) return;
        QVariant value = editorValue(editor, f);
        if (f->FieldKind == fkLookup) {
            // A lookup sets its key: the looked-up text follows from it.
            ds->FieldByName(f->KeyFields)->setValue(value);
            return;
        }
        f->setValue(value);
    });
}

void GridItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    QStyleOptionViewItem shifted = option;
    if (m_view) shifted.rect.setLeft(shifted.rect.left() + m_view->groupIndent(index));
    QStyledItemDelegate::updateEditorGeometry(editor, shifted, index);
    if (qobject_cast<QPlainTextEdit*>(editor)) {
        // A memo opens downwards, four lines high.
        QRect r = shifted.rect;
        // The height is four rows or 60 pixels, whichever is larger; a 20-pixel row gives 80.
        r.setHeight(std::max(r.height() * 4, 60));
        editor->setGeometry(r);
    }
}

bool GridItemDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    // Only key presses are handled here. Focus changes and all other events keep the base class's
    // handling.
    if (!editor || !m_view || event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(object, event);
    auto* k = static_cast<QKeyEvent*>(event);
    StdGridColumn* column = m_view->focusedColumn();
    TField* f = column ? column->Field() : nullptr;
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        auto* memo = qobject_cast<QPlainTextEdit*>(editor);
        if (memo && (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
            return false; // a line break
        // Enter posts the cell into the record; text the field cannot take stays to be mended.
        QString message;
        // Validation runs only for changed editors. An untouched editor just closes, and
        // commitData then writes nothing because setModelData checks kChanged.
        if (f && editor->property(kChanged).toBool() && !validate(editor, f, &message)) {
            RunGuarded([&] { ShowWarning(message); });
            return true;
        }
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Memos and combos keep Up and Down for their own text or list, and Alt with an arrow is
        // also left to the editor.
        if (qobject_cast<QPlainTextEdit*>(editor) || qobject_cast<QComboBox*>(editor)) break;
        if (k->modifiers() & Qt::AltModifier) break;
        // Moving on posts the cell, then the view moves (which posts the record).
        QString message;
        if (f && editor->property(kChanged).toBool() && !validate(editor, f, &message)) {
            RunGuarded([&] { ShowWarning(message); });
            return true;
        }
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        // After the editor closes, a copy of the key is sent to the view so it moves as if the
        // arrow had been pressed there. The original event is consumed.
        QKeyEvent again(QEvent::KeyPress, k->key(), k->modifiers());
        QCoreApplication::sendEvent(m_view, &again);
        return true;
    }
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
