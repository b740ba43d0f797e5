/*
 * Paints and edits the grid's filter row, with one cell per visible column showing the AND-root
 * criterion of that column's field. Entering a cell opens a single editor over it: a tri-state
 * check box, a lookup combo or a line edit. apply turns the editor's content into a criterion and
 * writes it into the view's filter through setRowCriterion and setFilter. The event filter maps
 * keys to apply, revert, move and leaveToRows, and applies when focus leaves the row. m_busy keeps
 * that focus-out handling out while apply itself runs.
 */
#include "GridFilterRow.h"

#include "Dialogs.h"
#include "Errors.h"
#include "GridHeaderView.h"
#include "PromptColor.h"
#include "SqlDialect.h"
#include "StdGridView.h"
#include "TDataSet.h"
#include "TField.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>

namespace {

// Text-like editors on fields that are not numeric, date, time or boolean, or that have no field,
// filter by LIKE instead of parsing. A masked editor on a date field still parses.
bool isTextKind(const TField* f, GridEditorKind kind) {
    if (kind == GridEditorKind::Text || kind == GridEditorKind::MaskedText ||
        kind == GridEditorKind::LookupCombo)
        return !f || !(f->IsNumeric() || f->DataType() == DbFieldType::Date ||
                       f->DataType() == DbFieldType::DateTime || f->DataType() == DbFieldType::Time ||
                       f->DataType() == DbFieldType::Boolean);
    return false;
}

// Any other editor gives empty text.
QString editorText(QWidget* editor) {
    if (auto* e = qobject_cast<QLineEdit*>(editor)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(editor)) return c->currentText();
    return QString();
}

} // namespace

GridFilterRow::GridFilterRow(StdGridView* view) : QWidget(view), m_view(view) {
    setObjectName(QStringLiteral("filterRow"));
    setFocusPolicy(Qt::StrongFocus);
}

// The cell follows the header section's viewport position and size, so it tracks scrolling and
// resizing.
QRect GridFilterRow::cellRect(StdGridColumn* column) const {
    GridHeaderView* h = m_view->gridHeader();
    return QRect(h->sectionViewportPosition(column->section()), 0, h->sectionSize(column->section()),
                 height());
}

// Shows only what the row itself can edit, so blank tests and ranges show nothing. A LIKE value
// loses one trailing %, so a stored 'AB%' shows as 'AB'.
QString GridFilterRow::cellText(StdGridColumn* column) const {
    if (!m_view) return QString();
    const GridFilterCriterion* c = m_view->filter().rowCriterion(column->FieldName());
    if (!c || c->BlankTest || c->isRange()) return QString();
    TField* f = column->Field();
    if (c->Operator == GridFilterOperator::Like) {
        QString v = c->Value.toString();
        if (v.endsWith(u'%')) v.chop(1);
        return v;
    }
    const QString value = GridFilterCriterion::valueText(c->Value, f);
    // Operators other than Equal are prefixed, so the cell reads e.g. ">= 10" and can be edited
    // back.
    if (c->Operator != GridFilterOperator::Equal) return c->operatorText() + u' ' + value;
    return value;
}

void GridFilterRow::paintEvent(QPaintEvent*) {
    if (!m_view) return;
    QPainter p(this);
    const QColor back(0xFC, 0xFD, 0xC8);
    p.fillRect(rect(), back);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, height() - 1, width(), height() - 1);
    // With no filter at all and no editor open, the whole row shows the view's hint text instead
    // of cells.
    if (m_view->filter().isEmpty() && !m_editor) {
        p.setPen(PromptColor(palette(), back));
        p.drawText(rect().adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   m_view->filterRowInfoText());
        return;
    }
    for (StdGridColumn* c : m_view->visibleColumns()) {
        QRect r = cellRect(c);
        p.setPen(palette().color(QPalette::Midlight));
        p.drawLine(r.right(), 0, r.right(), height());
        QString t = cellText(c);
        if (t.isEmpty()) continue;
        p.setPen(palette().color(QPalette::Text));
        TField* f = c->Field();
        Qt::Alignment a = f && f->IsNumeric() ? Qt::AlignRight : Qt::AlignLeft;
        p.drawText(r.adjusted(3, 0, -3, 0), a | Qt::AlignVCenter, t);
    }
}

void GridFilterRow::mousePressEvent(QMouseEvent* e) {
    if (!m_view) return;
    GridHeaderView* h = m_view->gridHeader();
    // A click past the last section gives no column, and enter then falls back to the focused
    // column or the first one.
    StdGridColumn* c = m_view->columnForSection(h->logicalIndexAt(int(e->position().x())));
    enter(c);
}

void GridFilterRow::enter(StdGridColumn* column) {
    if (!m_view) return;
    QList<StdGridColumn*> shown = m_view->visibleColumns();
    if (!column || !shown.contains(column)) column = m_view->focusedColumn();
    if (!column || !shown.contains(column)) column = shown.value(0);
    if (!column) return;
    // Clicking the open cell only refocuses it. Switching cells applies the open one first and
    // stays put when its text is rejected.
    if (m_editor && column == m_column) {
        m_editor->setFocus();
        return;
    }
    if (m_editor && !apply()) return;
    openEditor(column);
}

void GridFilterRow::openEditor(StdGridColumn* column) {
    // The old editor is closed before m_column and m_editor are replaced.
    closeEditor();
    m_column = column;
    TField* f = column->Field();
    GridEditorKind kind = m_view->editorKind(column, true);
    QWidget* editor = nullptr;
    const GridFilterCriterion* c = m_view->filter().rowCriterion(column->FieldName());
    if (kind == GridEditorKind::CheckBox) {
        auto* box = new QCheckBox(this);
        box->setTristate(true);
        // Partially checked stands for no criterion, whether there is no row criterion or its
        // value is null.
        box->setCheckState(!c || c->Value.isNull() ? Qt::PartiallyChecked
                           : c->Value.toBool()     ? Qt::Checked
                                                   : Qt::Unchecked);
        // A check box applies on each state change instead of waiting for Enter or for focus to
        // leave.
        connect(box, &QCheckBox::stateChanged, this, [this] { RunGuarded([this] { apply(); }); });
        editor = box;
    } else if (kind == GridEditorKind::LookupCombo && f && f->LookupDataSet && f->LookupDataSet->Active()) {
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        combo->addItem(QString());
        TDataSet* lookup = f->LookupDataSet;
        if (TField* result = lookup->FindField(f->LookupResultField)) {
            QStringList seen;
            for (int r = 0; r < lookup->RecordCount(); ++r) {
                QString t = result->textFor(lookup->valueAt(r, result), true);
                if (!seen.contains(t)) seen << t;
            }
            seen.sort(Qt::CaseInsensitive);
            combo->addItems(seen);
        }
        combo->setCurrentText(cellText(column));
        editor = combo;
    } else {
        auto* line = new QLineEdit(this);
        line->setFrame(false);
        line->setText(cellText(column));
        if (f && f->IsNumeric()) line->setAlignment(Qt::AlignRight);
        editor = line;
    }
    editor->setObjectName(QStringLiteral("filterEditor"));
    editor->installEventFilter(this);
    // The combo's own line edit receives keys and focus, so it is filtered too. eventFilter
    // therefore also accepts objects whose parent is the editor.
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
    m_editor = editor;
    editor->setGeometry(cellRect(column).adjusted(1, 1, -1, -2));
    editor->show();
    editor->setFocus();
    // Selecting all lets typing replace the criterion shown.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
    update();
}

void GridFilterRow::closeEditor() {
    if (!m_editor) return;
    // m_editor is cleared before the widget is hidden, so events raised while hiding find no
    // editor and cannot apply again. deleteLater defers the delete past the current event.
    QWidget* e = m_editor;
    m_editor = nullptr;
    e->removeEventFilter(this);
    e->hide();
    e->deleteLater();
    update();
}

// Compares the editor with the cell text; a check box never reports a change.
bool GridFilterRow::editorChanged() const {
    if (!m_editor || !m_column) return false;
    if (auto* line = qobject_cast<QLineEdit*>(m_editor.data())) return line->text() != cellText(m_column);
    if (auto* combo = qobject_cast<QComboBox*>(m_editor.data()))
        return combo->currentText() != cellText(m_column);
    return false;
}

void GridFilterRow::revertEditor() {
    if (!m_editor || !m_column) return;
    if (auto* line = qobject_cast<QLineEdit*>(m_editor.data()))
        line->setText(cellText(m_column));
    else if (auto* combo = qobject_cast<QComboBox*>(m_editor.data()))
        combo->setCurrentText(cellText(m_column));
}

bool GridFilterRow::apply() {
    if (!m_editor || !m_column || !m_view) return true;
    // m_busy stays true until apply returns, so focus moving to a warning box does not start a
    // second apply from eventFilter.
    QScopedValueRollback busy(m_busy, true);
    TField* f = m_column->Field();
    GridEditorKind kind = m_view->editorKind(m_column, true);
    GridFilterCriterion c;
    c.FieldName = m_column->FieldName();
    bool has = true;
    if (auto* box = qobject_cast<QCheckBox*>(m_editor.data())) {
        // A partially checked box removes the criterion; otherwise Value is the checked state as a
        // bool.
        has = box->checkState() != Qt::PartiallyChecked;
        c.Value = box->checkState() == Qt::Checked;
    } else {
        const QString text = editorText(m_editor).trimmed();
        // Text that is empty after trimming removes the criterion.
        if (text.isEmpty()) {
            has = false;
        } else if (isTextKind(f, kind) || !f) {
            // Text kinds store a LIKE pattern rather than a parsed value.
            c.Operator = GridFilterOperator::Like;
            c.Value = TypedLikePattern(text);
        } else {
            try {
                c.Value = GridFilterCriterion::parseValue(f, text);
            } catch (const EUserError& e) {
                // On a bad value the warning is shown and focus returns to the editor. false tells
                // move, enter and leaveToRows to stay in this cell.
                ShowWarning(e.message());
                if (m_editor) m_editor->setFocus();
                return false;
            }
        }
    }
    GridFilterList tree = m_view->filter();
    const GridFilterCriterion* old = tree.rowCriterion(c.FieldName);
    // Nothing is written when the filter already says the same: an equal criterion exists, or
    // there is none to remove.
    if (has ? (old && *old == c) : !old) return true;
    tree.setRowCriterion(c.FieldName, has ? &c : nullptr);
    m_view->setFilter(tree, true);
    update();
    return true;
}

void GridFilterRow::move(int step) {
    if (!m_view || !m_column) return;
    QList<StdGridColumn*> shown = m_view->visibleColumns();
    // indexOf gives -1 for a column no longer shown, so a step of 1 then opens the first column.
    int i = int(shown.indexOf(m_column)) + step;
    // At either end of the row, Tab and the arrow keys do nothing.
    if (i < 0 || i >= shown.size()) return;
    if (!apply()) return;
    openEditor(shown[i]);
}

void GridFilterRow::leaveToRows() {
    if (!apply()) return;
    // The column is kept before closeEditor clears the editor. The current index goes to the first
    // row of that column's section, or of section 0.
    StdGridColumn* c = m_column;
    closeEditor();
    m_view->setFocus();
    QModelIndex first = m_view->proxy()->index(0, c && c->section() >= 0 ? c->section() : 0);
    if (first.isValid()) m_view->setCurrentIndex(first);
}

bool GridFilterRow::eventFilter(QObject* object, QEvent* event) {
    // Events for any other object pass through unchanged.
    if (!m_editor || (object != m_editor && object->parent() != m_editor))
        return QWidget::eventFilter(object, event);
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        auto* line = qobject_cast<QLineEdit*>(object);
        bool handled = true;
        RunGuarded([&] {
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                apply();
                break;
            case Qt::Key_Escape:
                revertEditor();
                break;
            case Qt::Key_Tab:
                move(1);
                break;
            case Qt::Key_Backtab:
                move(-1);
                break;
            case Qt::Key_Down:
                // Alt+Down on a combo is left to open its list, while plain Down leaves for the
                // rows.
                if (qobject_cast<QComboBox*>(m_editor.data()) && (k->modifiers() & Qt::AltModifier)) {
                    handled = false;
                    break;
                }
                leaveToRows();
                break;
            case Qt::Key_Left:
                // Left and Right move between cells only at the edge of the text with nothing
                // selected; otherwise they move the cursor.
                if (line && (line->cursorPosition() > 0 || line->hasSelectedText()))
                    handled = false;
                else
                    move(-1);
                break;
            case Qt::Key_Right:
                if (line && (line->cursorPosition() < line->text().size() || line->hasSelectedText()))
                    handled = false;
                else
                    move(1);
                break;
            default:
                handled = false;
            }
        });
        return handled;
    }
    // Ignored while apply runs, since m_busy is set then.
    if (event->type() == QEvent::FocusOut && !m_busy) {
        auto* fe = static_cast<QFocusEvent*>(event);
        QWidget* now = QApplication::focusWidget();
        bool inside = now && (now == m_editor || m_editor->isAncestorOf(now));
        // Focus going to a popup, such as the combo's list, or to another window keeps the editor
        // open.
        if (!inside && fe->reason() != Qt::PopupFocusReason && fe->reason() != Qt::ActiveWindowFocusReason) {
            // Leaving the row applies its cell; text that cannot be a value goes back.
            RunGuarded([this] {
                if (!apply()) revertEditor();
                closeEditor();
            });
        }
    }
    return QWidget::eventFilter(object, event);
}
