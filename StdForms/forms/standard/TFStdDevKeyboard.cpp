#include "TFStdDev.h"

#include "DataAwareEditor.h"
#include "Dialogs.h"
#include "FormOpeners.h"
#include "GridFilterRow.h"
#include "StdGridView.h"
#include "TDataSource.h"
#include "TFieldLink.h"
#include "Translate.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

// ---------------------------------------------------------------------------------------
// Keyboard

void TFStdDev::OpenPhoneBook() {
    const TFormClass phoneBook = FindFormClass(QStringLiteral("TFRehber"));
    if (phoneBook.isNull()) {
        ShowInfo(QStringLiteral("Telefon rehberi bu programda henüz yok."));
        return;
    }
    QPointer<QWidget> form;
    ShowFormModal(phoneBook, form, 0);
}

void TFStdDev::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    StdDataForm::FormKeyDown(key, shift);
    if (key == 0) return;
    const Qt::KeyboardModifiers mods = shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QWidget* focus = QApplication::focusWidget();
    TDataSet* list = listData();
    const int page = activePage();

    if (ToolKeyDown(key, shift)) return;
    if (key == Qt::Key_Escape && EditorTakesEscape()) return;
    if (key == Qt::Key_Escape && DBG && DBG->DataSource() && DBG->DataSource()->State() == dsBrowse) {
        key = 0;
        LeavePage();
        return;
    }
    if ((key == Qt::Key_End || key == Qt::Key_Home) && mods == Qt::NoModifier && TSG &&
        page == pageIndex(TSG)) {
        StepList(list, key == Qt::Key_End ? ListStep::Last : ListStep::First);
        return;
    }
    if (key == Qt::Key_Delete && mods == Qt::ControlModifier) {
        key = 0;
        return;
    }
    if (key == Qt::Key_Insert && mods == Qt::ControlModifier) {
        if (!TSR || page != pageIndex(TSR) || KeepsCtrlIns(objectName())) return;
        key = 0;
        // Saved as every save is (required fields, the form's after-save step), staying on the
        // record page; then added as the add action adds, only where it may.
        {
            QScopedValueRollback stay(SaveAndStay, true);
            AKaydetExecute();
        }
        updateActions();
        if (QAction* add = action(QStringLiteral("AEkle")); add && add->isEnabled()) AEkleExecute();
        return;
    }
    // Del, Up and Down on the data-aware combo boxes and on a grid's lookup cell are the
    // controls' own (TDBComboBox, TDBLookupComboBox, StdGridView).
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A combo box's inner edit: the combo itself holds the focus, or its edit does.
        auto* combo = qobject_cast<QComboBox*>(focus);
        if (!combo && focus && focus->parentWidget())
            if (auto* outer = qobject_cast<QComboBox*>(focus->parentWidget());
                outer && outer->lineEdit() == focus)
                combo = outer;
        if (combo) {
            if (combo->view() && combo->view()->isVisible()) return;
            if (auto* editor = dynamic_cast<DataAwareEditor*>(combo); editor && editor->fieldLink())
                editor->fieldLink()->UpdateRecord();
        }
        DataAwareControl* control = EnclosingDataAwareControl(focus);
        // A grid moves between its cells itself; a memo breaks the line.
        if (!control || !control->keepsEnter()) {
            key = 0;
            focusNextChild();
            return;
        }
        if (page == 0) RecordNoShow();
    }
    DBGEditKeyDown(key, shift);
}

void TFStdDev::DBGEditKeyDown(int& key, Qt::KeyboardModifiers) {
    QWidget* focus = QApplication::focusWidget();
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !DBG || !focus || !DBG->isAncestorOf(focus))
        return;
    auto within = [focus](QWidget* w) { return w && (w == focus || w->isAncestorOf(focus)); };
    if (GridFilterRow* row = DBG->filterRow(); row && within(row->editor())) {
        // The filter applies at once, not when the user leaves the row.
        key = 0;
        row->apply();
        return;
    }
    QWidget* editor = DBG->cellEditor();
    if (!within(editor)) return;
    const QList<StdGridColumn*> shown = DBG->visibleColumns();
    if (shown.isEmpty() || DBG->focusedColumn() != shown.last()) return;
    // The cell's value goes into the record before a new one starts.
    key = 0;
    if (!DBG->postEditor()) return;
    if (QAction* add = action(QStringLiteral("AEkle")); add && add->isEnabled()) AEkleExecute();
}

void TFStdDev::keyPressEvent(QKeyEvent* e) {
    // Esc is the form's (above): a control that leaves it does not close the window.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    StdDataForm::keyPressEvent(e);
}
