/*
 * Handles the data form's keys. FormPreviewsShortcut claims Ctrl+Shift+F11 and Ctrl+Shift+F12
 * before the base class sees them. FormKeyDown tests one key against a fixed chain of cases, takes
 * the first that matches and usually clears key when it acts. The cases run from tools and Escape,
 * through list navigation and the filter panel, to clearing lookups, dialog selection and Enter
 * moving between cells or controls. enterInGrid and dateStep serve the Enter-in-grid and date-step
 * cases.
 */
#include "TFStdAdo.h"

#include "Clock.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDBLookupComboBox.h"
#include "TDBMemo.h"
#include "TDataSource.h"
#include "TField.h"
#include "UiServices.h"
#include "WorkstationFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

// ---------------------------------------------------------------------------------------
// Keyboard

bool TFStdAdo::FormPreviewsShortcut(int key, Qt::KeyboardModifiers shift) const {
    if ((key == Qt::Key_F11 || key == Qt::Key_F12) &&
        ModifiersAre(shift, Qt::ControlModifier | Qt::ShiftModifier))
        return true;
    return StdDataForm::FormPreviewsShortcut(key, shift);
}

void TFStdAdo::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    const bool none = ModifiersAre(shift, Qt::NoModifier);
    QWidget* focus = focusedInForm();
    TDataSet* list = listData();
    const bool onList = activePage() == 0;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Ctrl+Delete is cleared ahead of every other case, so neither a grid nor a lookup combo gets
    // it.
    if (key == Qt::Key_Delete && ctrl) {
        key = 0;
        return;
    }
    if (ToolKeyDown(key, shift)) return;
    if (key == Qt::Key_Escape && EditorTakesEscape()) return;
    // Escape goes first to an editor that wants it, then reverts a filter edit. Only when neither
    // takes it does the page logic below run.
    if (key == Qt::Key_Escape && RevertFilterEdit(focus)) {
        key = 0;
        return;
    }
    if (key == Qt::Key_Escape) {
        // Never the dialog's own Escape: while the list is edited the key does nothing.
        const bool browsing = list && list->State() == dsBrowse;
        key = 0;
        if (browsing) LeavePage();
        return;
    }
    // Home and End jump to the first or last record only on page 0 with an open list. Elsewhere
    // the focused control keeps them.
    if ((key == Qt::Key_End || key == Qt::Key_Home) && onList && list && list->Active()) {
        StepList(list, key == Qt::Key_End ? ListStep::Last : ListStep::First);
        key = 0;
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(focus);
    // Up steps the date of a filter-panel line edit tagged 99 one day back, and Down one day
    // forward.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && edit && edit->property("Tag").toInt() == 99 &&
        edit->parentWidget() == PFilter) {
        dateStep(edit, key == Qt::Key_Up ? -1 : 1);
        key = 0;
        return;
    }
    // A QDateEdit may hold the focus itself or through its inner editor, hence the parent check.
    // The key stays set for an empty line edit, so Enter in a blank filter box is refreshed and
    // also passed on.
    if (enter && focus && focus->parentWidget() == PFilter) {
        auto* picker = qobject_cast<QDateEdit*>(focus);
        if (!picker) picker = qobject_cast<QDateEdit*>(focus->parentWidget());
        if (QDateEdit* p = datePicker(); p && focus == p) dtpEFiltreCloseUp(p);
        RefreshList();
        if (picker || (edit && !edit->text().isEmpty())) key = 0;
        return;
    }
    const bool inBottom = focus && GBALt->isAncestorOf(focus);
    if (key == Qt::Key_Insert && ModifiersAre(shift, Qt::ControlModifier) && TSR &&
        activePage() == pageIndex(TSR) && !inBottom) {
        // Save and start a new one: as "Kaydet ve &Yeni", only with the add right.
        if (!KeepsCtrlIns(objectName()) && list && rightOf(NewRec)) {
            if (list->State() == dsBrowse) list->Edit();
            list->Post();
            list->Insert();
            key = 0;
            return;
        }
    }
    // Walking up from the focus finds the combo even when its inner line edit holds the focus.
    QComboBox* combo = nullptr;
    for (QWidget* w = focus; w && !combo; w = w->parentWidget())
        if (auto* c = qobject_cast<TDBLookupComboBox*>(w)) combo = c;
    auto* lookup = qobject_cast<TDBLookupComboBox*>(combo);
    // When the combo is bound to a dataset, the dataset is put into edit and the field is cleared.
    // When it is unbound, only the combo's key value is cleared.
    if (key == Qt::Key_Delete && none && lookup && !inBottom && lookup->KeyValue().isValid() &&
        !lookup->KeyValue().isNull()) {
        if (TDataSource* src = lookup->DataSource(); src && src->DataSet()) {
            TDataSet* ds = src->DataSet();
            if (ds->State() == dsBrowse) ds->Edit();
            if (TField* f = lookup->Field()) f->Clear();
        } else {
            lookup->setKeyValue(QVariant());
        }
        key = 0;
        return;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && lookup && !lookup->view()->isVisible()) {
        lookup->showPopup();
        key = 0;
        return;
    }
    StdGridView* grid = nullptr;
    for (QWidget* w = focus; w && !grid; w = w->parentWidget())
        grid = qobject_cast<StdGridView*>(w);
    // This applies only to the grid itself, not an open cell editor. For a lookup column it clears
    // the key field behind it, and a key already null lets Delete go on.
    if (key == Qt::Key_Delete && none && grid && focus == grid) {
        StdGridColumn* c = grid->focusedColumn();
        TField* f = c ? c->Field() : nullptr;
        TDataSet* ds = grid->dataSet();
        if (f && f->Lookup() && ds && !f->KeyFields.isEmpty()) {
            TField* keyField = ds->FindField(f->KeyFields);
            if (keyField && !keyField->IsNull()) {
                if (ds->State() == dsBrowse) ds->Edit();
                keyField->Clear();
                key = 0;
                return;
            }
        }
    }
    if (enter && onList && SelectMode && focus == SelectRec) {
        SelectMode = false;
        setModalResult(mrOk);
        key = 0;
        return;
    }
    // In a memo or text edit the key stays set, so the editor still gets its new line. Only a grid
    // clears it.
    if (enter && (grid || qobject_cast<TDBMemo*>(focus) || qobject_cast<QTextEdit*>(focus) ||
                  qobject_cast<QPlainTextEdit*>(focus))) {
        if (grid) {
            enterInGrid(grid);
            key = 0;
        }
        if (onList) RecordNoShow();
        return;
    }
    if (enter && focus && !inBottom) {
        focusNextChild();
        key = 0;
    }
}

void TFStdAdo::enterInGrid(StdGridView* grid) {
    // A cell editor hands its value over as it loses the focus.
    if (QWidget* f = QApplication::focusWidget(); f && f != grid && grid->isAncestorOf(f)) grid->setFocus();
    // From the last visible column, or one not among them (at is -1), it may append a row and goes
    // back to the first. With three visible columns, from index 1 it goes to 2; from 2 it appends
    // and goes to 0.
    const QList<StdGridColumn*> shown = grid->visibleColumns();
    StdGridColumn* current = grid->focusedColumn();
    const int at = int(shown.indexOf(current));
    if (at >= 0 && at + 1 < shown.size()) {
        grid->setFocusedColumn(shown[at + 1]);
        return;
    }
    TDataSet* ds = grid->dataSet();
    const bool editable = grid->Editing() && ds && ds->objectName() != QLatin1String("tHESAPISL");
    // Appending from the list follows the add right, as "&Ekle" does.
    const bool allowed = grid != DBG || rightOf(NewRec);
    if (editable && allowed && ds->Active() && !ReadOnlyLock(ds)) {
        ds->Append();
    }
    if (!shown.isEmpty()) grid->setFocusedColumn(shown.first());
}

void TFStdAdo::dateStep(QLineEdit* edit, int days) {
    bool ok = false;
    QDate d = Workstation().parseDate(edit->text().trimmed(), &ok);
    // Blank or unparsable text restarts from today instead of stepping. A valid date moves by
    // days, so -1 gives the day before.
    if (edit->text().trimmed().isEmpty() || !ok)
        d = ClockToday();
    else
        d = d.addDays(days);
    edit->setText(Workstation().dateText(d));
}
