// The grid's keys and mouse, and what they do to records: cell editing, inserting, deleting
// and copying.

#include "StdGridView.h"

#include "DataSetModel.h"
#include "Dialogs.h"
#include "Errors.h"
#include "GridFilterRow.h"
#include "GridHeaderView.h"
#include "GridItemDelegate.h"
#include "TDataSet.h"
#include "TDataSource.h"
#include "TField.h"
#include "Translate.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QScopeGuard>

#include <vector>

void StdGridView::focusInEvent(QFocusEvent* e) {
    QTreeView::focusInEvent(e);
    if (StdGridColumn* c = focusedColumn()) emit columnEntered(c);
}

bool StdGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // The dataset may have become editable since the flags were last asked.
    m_proxy->invalidateFlags();
    if (!m_editing || m_proxy->rowKind(index) != GridProxyModel::DataRow) return false;
    StdGridColumn* c = columnForSection(index.column());
    if (!c || c->ReadOnly) return false;
    return QTreeView::edit(index, trigger, event);
}

void StdGridView::mousePressEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    const QModelIndex i = indexAt(at);
    // The branch mark of a group row opens or closes it.
    if (e->button() == Qt::LeftButton && i.isValid() && m_proxy->rowKind(i) == GridProxyModel::GroupRow &&
        groupBranchRect(i, visualRect(i)).contains(at)) {
        setCurrentIndex(i);
        setGroupExpanded(i, !m_proxy->isExpanded(i));
        return;
    }
    // One click on a tick turns it over, as the platform's grid does: its editor opens at the
    // release already turned. A press on an open editor reaches the editor, not the grid.
    const bool plain =
        e->button() == Qt::LeftButton && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    m_tickPressed = plain && state() != EditingState && i.isValid() &&
                            editorKind(columnForSection(i.column()), false) == GridEditorKind::CheckBox
                        ? QPersistentModelIndex(i)
                        : QPersistentModelIndex();
    QTreeView::mousePressEvent(e);
}

void StdGridView::mouseReleaseEvent(QMouseEvent* e) {
    const QModelIndex pressed = m_tickPressed;
    m_tickPressed = QPersistentModelIndex();
    QTreeView::mouseReleaseEvent(e);
    if (!pressed.isValid() || indexAt(e->position().toPoint()) != pressed || currentIndex() != pressed)
        return;
    if (state() != EditingState && !edit(pressed, AllEditTriggers, nullptr)) return;
    if (auto* box = qobject_cast<QCheckBox*>(cellEditor())) box->toggle();
}

void StdGridView::mouseDoubleClickEvent(QMouseEvent* e) {
    QModelIndex i = indexAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && i.isValid() && m_proxy->rowKind(i) == GridProxyModel::GroupRow) {
        // A double click on a group row opens or closes it, the row focused.
        setCurrentIndex(i);
        setGroupExpanded(i, !m_proxy->isExpanded(i));
        return;
    }
    QTreeView::mouseDoubleClickEvent(e);
    if (i.isValid() && m_proxy->rowKind(i) == GridProxyModel::DataRow)
        emit cellDoubleClicked(columnForSection(i.column()), m_proxy->recordRow(i));
}

QModelIndex StdGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    QModelIndex cur = currentIndex();
    const bool sideways =
        action == MoveLeft || action == MoveRight || action == MoveNext || action == MovePrevious;
    if (sideways && cur.isValid() && m_proxy->rowKind(cur) != GridProxyModel::GroupRow) {
        // Left, Right and Tab move between the visible columns of the row; Tab goes on to
        // the next row from the last column.
        int visual = m_header->visualIndex(cur.column());
        int step = action == MoveRight || action == MoveNext ? 1 : -1;
        for (int v = visual + step; v >= 0 && v < m_header->count(); v += step) {
            int logical = m_header->logicalIndex(v);
            if (!m_header->isSectionHidden(logical)) return cur.siblingAtColumn(logical);
        }
        if (action == MoveNext || action == MovePrevious) {
            QList<StdGridColumn*> shown = visibleColumns();
            QModelIndex row = QTreeView::moveCursor(action == MoveNext ? MoveDown : MoveUp, modifiers);
            if (row.isValid() && row.row() != cur.row() && !shown.isEmpty())
                return row.siblingAtColumn((action == MoveNext ? shown.first() : shown.last())->section());
        }
        return cur;
    }
    return QTreeView::moveCursor(action, modifiers);
}

void StdGridView::keyPressEvent(QKeyEvent* e) {
    flushSync();
    RunGuarded([&] {
        QModelIndex cur = currentIndex();
        TDataSet* ds = dataSet();
        const Qt::KeyboardModifiers mods =
            e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        const bool editingRecord = ds && (ds->State() == dsEdit || ds->State() == dsInsert);
        if (mods == Qt::NoModifier && groupKey(cur, e->key())) return;
        switch (e->key()) {
        case Qt::Key_Up:
            if (mods == Qt::NoModifier && m_filterRowVisible &&
                (!cur.isValid() || (cur.row() == 0 && !cur.parent().isValid()))) {
                // Up from the first row enters the filter row.
                m_filterRow->enter(focusedColumn());
                return;
            }
            break;
        case Qt::Key_Down:
            if (mods == Qt::AltModifier) {
                // Alt+Down drops the list of a lookup cell.
                if (state() != EditingState) edit(cur, AllEditTriggers, nullptr);
                if (auto* combo = viewport()->findChild<QComboBox*>(QStringLiteral("cellEditor")))
                    combo->showPopup();
                return;
            }
            if (mods == Qt::NoModifier && m_inserting && ds && ds->Active() &&
                moveCursor(MoveDown, e->modifiers()) == cur &&
                m_proxy->rowKind(cur) == GridProxyModel::DataRow) {
                // Down past the last row adds a record, unless the last one is still untouched.
                if (!(ds->State() == dsInsert && !ds->Modified())) insertOrAppend(true);
                return;
            }
            break;
        case Qt::Key_Insert:
            if (mods == Qt::NoModifier && m_inserting) {
                insertOrAppend(false);
                return;
            }
            break;
        case Qt::Key_Delete:
            if (mods == Qt::ControlModifier && m_deleting) {
                deleteSelectedRows();
                return;
            }
            if (mods == Qt::NoModifier && clearLookupCell()) return;
            break;
        case Qt::Key_Escape:
            // The first Esc closed the cell's editor; this one cancels the record.
            if (editingRecord) {
                ds->Cancel();
                return;
            }
            break;
        case Qt::Key_C:
            if (mods == Qt::ControlModifier) {
                copyToClipboard();
                return;
            }
            break;
        default:
            break;
        }
        QTreeView::keyPressEvent(e);
    });
}

QString StdGridView::selectionText() const {
    QList<int> rows = selectedRows();
    if (rows.isEmpty() && focusedRow() >= 0) rows << focusedRow();
    const QList<StdGridColumn*> cols = visibleColumns();
    QString out;
    for (int r : std::as_const(rows)) {
        QStringList cells;
        for (StdGridColumn* c : cols) {
            QString t = cellTextAt(r, c);
            // A value keeps to its cell: tabs and line ends inside it become blanks.
            for (QChar& ch : t)
                if (ch == u'\t' || ch == u'\r' || ch == u'\n') ch = u' ';
            cells << t;
        }
        out += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    return out;
}

void StdGridView::copyToClipboard() {
    QApplication::clipboard()->setText(selectionText());
}

QWidget* StdGridView::cellEditor() const {
    for (QWidget* w : viewport()->findChildren<QWidget*>(QStringLiteral("cellEditor")))
        if (w->isVisible()) return w;
    return nullptr;
}

bool StdGridView::postEditor() {
    QWidget* editor = cellEditor();
    if (!editor) return true;
    StdGridColumn* column = focusedColumn();
    QString message;
    if (TField* f = column ? column->Field() : nullptr;
        f && !GridItemDelegate::validate(editor, f, &message)) {
        ShowWarning(message);
        return false;
    }
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool StdGridView::clearLookupCell() {
    StdGridColumn* column = focusedColumn();
    TField* f = column ? column->Field() : nullptr;
    TDataSet* ds = dataSet();
    if (!f || !f->Lookup() || !ds || !m_source || f->IsNull() || !m_editing || column->ReadOnly) return false;
    QList<TField*> keys;
    for (const QString& name : f->KeyFields.split(u';', Qt::SkipEmptyParts)) {
        TField* key = ds->FindField(name.trimmed());
        if (!key || key->ReadOnly) return false;
        keys << key;
    }
    // The data source decides whether an edit may start: a record shown for viewing (AutoEdit
    // off) or a read-only dataset stays as it is.
    if (keys.isEmpty() || !m_source->Edit()) return false;
    for (TField* key : std::as_const(keys))
        key->Clear();
    return true;
}

bool StdGridView::insertOrAppend(bool append) {
    TDataSet* ds = dataSet();
    if (!ds || !ds->Active() || !ds->CanModify()) return false;
    if (append)
        ds->Append();
    else
        ds->Insert();
    syncViewToDataSet();
    return true;
}

bool StdGridView::deleteSelectedRows() {
    TDataSet* ds = dataSet();
    if (!ds || !ds->Active()) return false;
    if (ds->State() == dsInsert) {
        ds->Cancel();
        return true;
    }
    QList<int> rows = selectedRows();
    int focused = focusedRow();
    // One selected row that is not the focused one: both go.
    if (rows.size() <= 1 && focused >= 0 && !rows.contains(focused)) rows << focused;
    if (rows.isEmpty()) return false;
    if (!AskYesNoCancel(QString::number(rows.size()) + u' ' +
                        Translate(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? "))))
        return false;
    deleteRecords(rows);
    return true;
}

void StdGridView::deleteRecords(const QList<int>& rows) {
    TDataSet* ds = dataSet();
    if (!ds || !ds->Active() || rows.isEmpty()) return;
    ds->CheckBrowseMode();
    std::vector<TBookmark> marks;
    for (int r : std::as_const(rows)) {
        int dsRow = m_model->dataSetRow(r);
        if (dsRow < 0) continue;
        ds->setRecNo(dsRow + 1);
        marks.push_back(ds->GetBookmark());
    }
    ds->DisableControls();
    auto enable = qScopeGuard([ds] { ds->EnableControls(); });
    for (TBookmark b : marks) {
        ds->GotoBookmark(b);
        ds->Delete();
    }
}

void StdGridView::contextMenuEvent(QContextMenuEvent* e) {
    QTreeView::contextMenuEvent(e);
}
