/*
 * Carries out record actions of the standard form: inserting, editing, cloning and deleting list
 * rows, and saving in an optional transaction that also sends the record grid's batch. It also
 * cancels edits, runs the detail grid's buttons and builds the record page's editors at run time.
 * Edits go to the data set from listData(), and RecordShow brings up the record page.
 * BtnKaydetClick, BtnVazgecClick or BitBtn1Click leave it. Save errors become a message and a
 * false result in saveRecord, while delete errors are raised again.
 */
#include "TFStdAdo.h"

#include "Dialogs.h"
#include "Errors.h"
#include "FsdmGlobals.h"
#include "RuntimeServices.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDBCheckBox.h"
#include "TDBEdit.h"
#include "TDBLookupComboBox.h"
#include "TDDSet.h"
#include "TField.h"
#include "TMorvaneDB.h"
#include "Translate.h"
#include "UiServices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollArea>

// ---------------------------------------------------------------------------------------
// Record actions

void TFStdAdo::NewRecClick() {
    // Under ReadOnlyLock the record page still opens but no row is inserted. The four save and
    // print buttons are enabled only when the record page exists, and missing buttons are skipped.
    TDataSet* list = listData();
    if (!list) return;
    if (!ReadOnlyLock(list)) {
        if (!list->Active()) list->Open();
        list->Insert();
    }
    RecordShow();
    if (TSR)
        for (QPushButton* b : {BtnKaydet, BitBtn10, KYaz, BitBtn22})
            if (b) b->setEnabled(true);
}

// A list already in insert or edit state is shown as it is; only a browsing list is put into edit.
void TFStdAdo::EditRecClick() {
    TDataSet* list = listData();
    if (!rightOf(EditRec) || !list || !list->Active() || list->IsEmpty()) return;
    if (!ReadOnlyLock(list) && list->State() == dsBrowse) list->Edit();
    RecordShow();
}

// Works only on the list page with an open, non-empty, unlocked list. The focused row joins the
// selection, so with nothing selected the focused row is the one deleted. A No answer deletes
// nothing.
void TFStdAdo::KayitSil() {
    TDataSet* list = listData();
    if (activePage() != 0 || !list || ReadOnlyLock(list) || !list->Active() || list->IsEmpty()) return;
    if (DBG->focusedRow() >= 0) DBG->selectRow(DBG->focusedRow());
    const QList<int> rows = DBG->selectedRows();
    const int n = int(rows.size());
    if (!AskYesNoCancel(QString::number(n) + " " +
                        Translate(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? ")))) {
        RecordNoShow();
        return;
    }
    try {
        // From the last row up, so the rows left keep their numbers.
        QList<TBookmark> marks;
        for (int r : rows) {
            // Grid rows count from 0 and record numbers from 1, so row 0 is RecNo 1. All bookmarks
            // are taken before the first delete, because a delete shifts the record numbers of the
            // rows after it.
            list->setRecNo(r + 1);
            marks << list->GetBookmark();
        }
        for (TBookmark b : marks) {
            list->GotoBookmark(b);
            list->Delete();
        }
        if (BatchOptimistic(list)) list->UpdateBatch();
    } catch (const std::exception& e) {
        // A text from ForeignKeyDeleteMessage is raised as a user error; any other error is raised
        // unchanged.
        const QString refused = ForeignKeyDeleteMessage(e, list);
        if (!refused.isEmpty()) throw EUserError(refused);
        throw;
    }
    DBG->clearSelection();
    RecordNoShow();
}

// Copies only data fields that hold a value, never AutoInc ones. With listRules it also skips the
// field named exactly "ID", any upper-cased name containing "OTOID", and the first field when its
// name contains "ID". A first field "KAYITID" is skipped, while a later "CARIID" is copied.
bool TFStdAdo::CloneCopies(const TField* f, int index, bool listRules) {
    if (!f || f->FieldKind != fkData || f->IsNull() || f->DataType() == DbFieldType::AutoInc) return false;
    if (!listRules) return true;
    const QString upper = f->FieldName.toUpper();
    if (f->FieldName == QLatin1String("ID") || upper.contains(QLatin1String("OTOID"))) return false;
    if (index == 0 && upper.contains(QLatin1String("ID"))) return false;
    return true;
}

void TFStdAdo::CloneRecClick() {
    TDataSet* list = listData();
    // The clone adds a record: it follows its button's right.
    if (!list || !list->Active() || list->IsEmpty() || !rightOf(CloneRec)) return;
    // Values are read before Insert moves to the new, empty row, each kept with its field index.
    QList<QPair<int, QVariant>> copied;
    for (int i = 0; i < list->FieldCount(); ++i)
        if (CloneCopies(list->Fields(i), i, true)) copied << qMakePair(i, list->Fields(i)->Value());
    list->Insert();
    for (const auto& [i, v] : copied)
        list->Fields(i)->setValue(v);
    RecordShow();
}

// Outside select mode this only focuses the list grid. In select mode a focused, non-empty line
// edit refreshes the list instead of choosing. Otherwise the first field's text becomes
// SelectedKey and the form closes with mrChosen.
void TFStdAdo::SelectRecClick() {
    if (!SelectMode) {
        DBG->setFocus();
        return;
    }
    if (!rightOf(SelectRec)) return; // both choose buttons need the choose right
    if (auto* e = qobject_cast<QLineEdit*>(focusedInForm()); e && !e->text().isEmpty()) {
        RefreshList();
        return;
    }
    SelectedKey = firstFieldText();
    SelectMode = false;
    RecordSelected = true;
    setModalResult(mrChosen);
}

// Raises a user error for the first required field found empty; names that are not list fields are
// skipped, and a hidden form checks nothing. Because BtnKaydetClick calls this first, the error
// stops the save.
void TFStdAdo::ZorunluAlanKontrol() {
    if (!isVisible()) return;
    TDataSet* list = listData();
    if (!list) return;
    for (const QString& name : RequiredFields) {
        TField* f = list->FindField(name);
        if (f && f->IsNull())
            throw EUserError(name + Translate(QStringLiteral(" Alanı Doldurulması Zorunludur")) + "\r" +
                             QStringLiteral("Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz"));
    }
}

// An own transaction starts only when a connection is found, none is open yet, and the list or the
// record set is in batch mode. The guard rolls it back on every early return and is dismissed
// after the commit. In batch mode the record rows are posted and sent before the list row; with a
// plain list the list row is posted first. Failures show a message and return false; with nothing
// pending the result is true.
bool TFStdAdo::saveRecord() {
    TDataSet* list = listData();
    TDataSet* rd = RecordDataSet();
    TMorvaneDB* db = list ? list->Connection() : nullptr;
    if (!db) db = TDataSet::DefaultConnection();
    // The record and its detail rows go in together or not at all.
    const bool own = db && !db->InTransaction() && (BatchOptimistic(list) || BatchOptimistic(rd));
    if (own) db->BeginTrans();
    auto rollback = qScopeGuard([&] {
        if (own && db->InTransaction()) db->RollbackTrans();
    });
    if (list && list->Active() && list->State() != dsBrowse) {
        try {
            if (BatchOptimistic(list)) {
                if (BatchOptimistic(rd) && rd->Active()) {
                    if (rd->State() != dsBrowse) rd->Post();
                    rd->UpdateBatch();
                }
                if (list->State() != dsBrowse) list->Post();
                list->UpdateBatch();
            } else {
                list->Post();
            }
        } catch (const std::exception& e) {
            ShowInfo(TranslatedText(Translate(QStringLiteral("Kayıt yapılamadı : ")) + ExceptionMessage(e)));
            return false;
        }
    }
    if (!BatchOptimistic(list) && BatchOptimistic(rd) && rd->Active()) {
        try {
            if (rd->State() != dsBrowse) rd->Post();
            rd->UpdateBatch();
        } catch (const std::exception& e) {
            ShowInfo(
                TranslatedText(Translate(QStringLiteral("Detay kaydı yapılamadı : ")) + ExceptionMessage(e)));
            return false;
        }
    }
    if (own) db->CommitTrans();
    rollback.dismiss();
    return true;
}

// ZorunluAlanKontrol can raise before anything is saved. After a save the record data set is
// closed unless it was open before. Pages 1 and -1 keep the first field as SelectedKey and close
// with mrOk unless SaveAndNew is set (BitBtn10Click sets it); other pages return to the list.
bool TFStdAdo::BtnKaydetClick() {
    ZorunluAlanKontrol();
    if (!saveRecord()) return false;
    if (TDataSet* rd = RecordDataSet(); rd && !RecordDetailWasOpen) rd->Close();
    if (OpenPage == 1 || OpenPage == -1) {
        SelectedKey = firstFieldText();
        if (!SaveAndNew) setModalResult(mrOk);
    } else {
        ShowListPage();
    }
    NormalCursor();
    return true;
}

// The record grid's changes are cancelled before the list's.
void TFStdAdo::BtnVazgecClick() {
    if (TDataSet* rd = RecordDataSet()) {
        if (rd->Active()) CancelChanges(rd);
        if (!RecordDetailWasOpen) rd->Close();
    }
    if (TDataSet* list = listData(); list && list->Active()) CancelChanges(list);
    LeaveRecordPage();
}

// OpenPage 0 makes the save return to the list page instead of closing, and it stays 0 afterwards.
// SaveAndNew is true only during the save.
void TFStdAdo::BitBtn10Click() {
    if (!rightOf(NewRec)) return; // a new record needs the add right
    OpenPage = 0;
    QScopedValueRollback saving(SaveAndNew, true);
    if (!BtnKaydetClick()) return; // a failed save inserts nothing
    NewRecClick();
}

void TFStdAdo::BtnDetayClick() {
    if (ShowDetailPage()) Panel1Caption->setText(CaptionWithFields());
}

void TFStdAdo::BtnAddClick() {
    if (TDataSet* d = DetailDataSet()) {
        if (!d->Active()) d->Open();
        d->Append();
        DBD->setFocus();
    }
}

void TFStdAdo::BitBtn3Click() {
    if (TDataSet* d = DetailDataSet(); d && d->Active() && !d->IsEmpty()) {
        d->Edit();
        DBD->setFocus();
    }
}

// Uses the same bookmark steps as KayitSil, with no UpdateBatch call here.
void TFStdAdo::BitBtn4Click() {
    TDataSet* d = DetailDataSet();
    if (!d || !d->Active() || d->IsEmpty()) return;
    if (DBD->focusedRow() >= 0) DBD->selectRow(DBD->focusedRow());
    const QList<int> rows = DBD->selectedRows();
    if (!AskYesNoCancel(QString::number(rows.size()) + " " +
                        Translate(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? "))))
        return;
    QList<TBookmark> marks;
    for (int r : rows) {
        d->setRecNo(r + 1);
        marks << d->GetBookmark();
    }
    for (TBookmark b : marks) {
        d->GotoBookmark(b);
        d->Delete();
    }
    DBD->clearSelection();
}

// Copies without the list's ID rules, so only empty, non-data and AutoInc fields are left out.
void TFStdAdo::BitBtn6Click() {
    TDataSet* d = DetailDataSet();
    if (!d || !d->Active() || d->IsEmpty()) return;
    QList<QPair<int, QVariant>> copied;
    for (int i = 0; i < d->FieldCount(); ++i)
        if (CloneCopies(d->Fields(i), i, false)) copied << qMakePair(i, d->Fields(i)->Value());
    d->Insert();
    for (const auto& [i, v] : copied)
        d->Fields(i)->setValue(v);
}

void TFStdAdo::BitBtn9Click() {
    if (TDataSet* d = DetailDataSet()) {
        d->Close();
        d->Open();
    }
}

void TFStdAdo::BitBtn1Click() {
    BackToListPage();
}

// When the record grid takes the focus while the list row is being inserted, that row is checked
// and posted, then put back into edit. On failure the message is shown, the focus returns to the
// previous control and the list stays in insert.
void TFStdAdo::RDBDEnter() {
    TDataSet* list = listData();
    if (!list || list->State() != dsInsert) return;
    try {
        ZorunluAlanKontrol();
        list->Post();
    } catch (const std::exception& e) {
        ShowInfo(ExceptionMessage(e));
        focusPreviousChild();
        return;
    }
    list->Edit();
}

// Acts only in the column whose upper-cased field name equals AutoOpenColumn, on a lookup field
// that is still empty. The lookup rows are sorted by their result field first, and a failed sort
// is ignored. The Alt+Down press then goes to the grid.
void TFStdAdo::RDBDColEnter() {
    StdGridColumn* c = RDBD->focusedColumn();
    TField* f = c ? c->Field() : nullptr;
    if (!f || f->FieldName.toUpper() != AutoOpenColumn || !f->Lookup() || !f->IsNull()) return;
    if (f->LookupDataSet) {
        try {
            f->LookupDataSet->setSort(f->LookupResultField);
        } catch (const std::exception&) {
        }
    }
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(RDBD, &down);
}

// Does the same in the list grid, only while the list is being edited and on any lookup column.
void TFStdAdo::DBGColEnter() {
    TDataSet* list = listData();
    StdGridColumn* c = DBG->focusedColumn();
    TField* f = c ? c->Field() : nullptr;
    if (!list || list->State() == dsBrowse || !f || !f->Lookup()) return;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(DBG, &down);
}

void TFStdAdo::SatirSil() {
    TDataSet* rd = RecordDataSet();
    if (rd && rd->Active() && !rd->IsEmpty() &&
        ConfirmYesNo(QStringLiteral("Seçili Satır Silinecektir ; Emin misiniz ?")))
        rd->Delete();
}

// Stops if Panel3 has any direct child besides its grid, subtotal box, scroll area and the three
// sample widgets, leaving that page as it is. A list of 4 fields or fewer removes the record page
// instead.
void TFStdAdo::RFOlustur() {
    TDataSet* list = listData();
    if (!list || !TSR || !SCB) return;
    const QStringList own = {QStringLiteral("LOrnek"), QStringLiteral("EnabledEditOrnek"),
                             QStringLiteral("DisabledEditOrnek")};
    for (QWidget* w : Panel3->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != cxStdRGrid && w != PAltToplam && w != SCB && !own.contains(w->objectName())) return;
    if (!list->Active()) list->Open();
    if (list->FieldCount() <= 4) {
        removePage(TSR);
        return;
    }
    SCB->setParent(TSR);
    SCB->setGeometry(TSR->rect());
    SCB->show();
    SCB->raise();
    QWidget* body = SCB->widget();
    int n = 0;
    for (int i = 0; i < list->FieldCount(); ++i)
        if (list->Fields(i)->property("Tag").toInt() != 99) ++n;
    // Centres n rows of 12.5 pixels in 400: 20 fields give (400 - 250) / 2 = 75, while 30 give
    // 12.5, rounded to 13, so 15 is used.
    int top = std::max(15, qRound(double(400 - 12.5 * n) / 2.0));
    int left = 15;
    int bottom = top;
    // Each shown field takes a 110-pixel label and a 250-pixel editor, and left advances by 370.
    // From 15 a second pair ends at 755, past 500, so the next row starts 25 lower and a row holds
    // two fields. Tag 99 hides a field. Tag 98 starts a new row, 10 lower at a row's start (left
    // at most 100), otherwise 35.
    for (int i = 0; i < list->FieldCount(); ++i) {
        TField* f = list->Fields(i);
        const int tag = f->property("Tag").toInt();
        if (tag != 99) {
            if (tag == 98) {
                top += left <= 100 ? 10 : 35;
                left = 15;
            }
            auto* l = new QLabel(f->DisplayLabel() + " ", body);
            l->setObjectName("L" + f->FieldName);
            l->setGeometry(left, top + 3, 110, 20);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold"));
            // Labels carry the LClickEvent property and are watched by this form's event filter.
            l->installEventFilter(this);
            l->setProperty("LClickEvent", true);
            left += 110;
            QWidget* editor = nullptr;
            // Lookups get a combo box, booleans a check box, other fields a line edit, all bound
            // to dsDBG.
            if (f->Lookup()) {
                auto* c = new TDBLookupComboBox(body);
                c->setDataSource(dsDBG);
                c->setDataField(f->FieldName);
                c->setGeometry(left, top, 250, 22);
                editor = c;
            } else if (f->DataType() == DbFieldType::Boolean) {
                auto* c = new TDBCheckBox(body);
                c->setDataSource(dsDBG);
                c->setDataField(f->FieldName);
                c->setLayoutDirection(Qt::RightToLeft);
                c->setGeometry(left, top + 3, 100, 20);
                editor = c;
            } else {
                auto* e = new TDBEdit(body);
                e->setDataSource(dsDBG);
                e->setDataField(f->FieldName);
                e->setGeometry(left, top, 250, 22);
                editor = e;
            }
            editor->setObjectName("RF" + f->FieldName);
            left += 260;
        }
        if (left > 500) {
            top += 25;
            left = 15;
        }
        bottom = std::max(bottom, top + 30);
    }
    // The body is as tall as the lowest row plus 10, so the scroll area reaches it.
    body->resize(SCB->viewport()->width(), bottom + 10);
    update();
}

// The label text changes only when the dialog is accepted with a different value; nothing is
// stored here.
void TFStdAdo::LClickEvent(QLabel* l) {
    QString value = l->text();
    if (Ui().inputQuery(Translate(QStringLiteral("Label Adı")), Translate(QStringLiteral("Adını Giriniz")),
                        value, false) &&
        value != l->text())
        l->setText(value);
}
