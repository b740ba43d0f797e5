/*
 * Enables the form's record actions and runs them: add, edit, view, select, clone, delete, save,
 * cancel, navigation, page switching, required-field setup and pasting rows from the clipboard.
 * Every enabling decision comes from one table of rules fed by a ListFacts snapshot of the list
 * dataset, the form's granted rights and the allowed update kinds. updateActions applies the table
 * to the QActions and re-runs itself, queued, whenever the list moves or changes state. Each
 * Execute method checks its own rule through actionRule before acting, so a shortcut cannot bypass
 * a disabled action. Saving goes through AKaydetExecute, which checks required fields, posts the
 * list and record datasets, then either stays, closes or returns to the list according to OpenPage
 * and SaveAndStay.
 */
#include "TFStdDev.h"

#include "ClipboardRows.h"
#include "DatabaseCreation.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FsdmGlobals.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "SqlDialect.h"
#include "SqlExecution.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFLCSecim.h"
#include "TField.h"
#include "Translate.h"
#include "UiServices.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolBar>

// ---------------------------------------------------------------------------------------
// Record actions, saving and navigation

namespace {

// What the enabling rules look at, read once per update.
struct ListFacts {
    // The defaults describe having no list: bof and eof are true, so every navigation rule is
    // false.
    bool active = false, notEmpty = false, browsing = false, editing = false, bof = true, eof = true;
    bool batch = false;
    // page is filled in even when there is no list, because the save rule looks at it.
    int page = -1;
};

using Rule = bool (*)(const TFStdDev&, const ListFacts&, TDataSet::TUpdateKinds);

// The actions that have an update handler, and when each is enabled.
struct ActionRuleRow {
    // The QAction's object name, looked up through action().
    const char* name;
    Rule enabled;
};
// An action not listed here is always allowed by actionRule, and updateActions leaves its enabled
// state alone.
const ActionRuleRow kActionRules[] = {
    {"AEkle",
     [](const TFStdDev& f, const ListFacts&, TDataSet::TUpdateKinds k) {
         // Adding does not need an open or non-empty list; the list is opened in AEkleExecute.
         return f.GrantedRights[TFStdDev::RightAdd] && k.testFlag(TDataSet::ukInsert);
     }},
    {"AYenile",
     [](const TFStdDev& f, const ListFacts& l, TDataSet::TUpdateKinds k) {
         // Editing is refused while a record is already being edited or inserted.
         return f.GrantedRights[TFStdDev::RightEdit] && l.notEmpty && k.testFlag(TDataSet::ukModify) &&
                !l.editing;
     }},
    {"ASil",
     [](const TFStdDev& f, const ListFacts& l, TDataSet::TUpdateKinds k) {
         // Deleting needs browse state, so a pending edit must be saved or cancelled first.
         return f.GrantedRights[TFStdDev::RightDelete] && l.notEmpty && k.testFlag(TDataSet::ukDelete) &&
                l.browsing;
     }},
    {"ASec",
     [](const TFStdDev& f, const ListFacts& l, TDataSet::TUpdateKinds) {
         return f.GrantedRights[TFStdDev::RightSelect] && l.notEmpty && l.browsing;
     }},
    {"ACogalt",
     [](const TFStdDev& f, const ListFacts& l, TDataSet::TUpdateKinds k) {
         return f.GrantedRights[TFStdDev::RightClone] && l.notEmpty && k.testFlag(TDataSet::ukInsert) &&
                l.browsing;
     }},
    {"AKaydet", [](const TFStdDev&, const ListFacts& l,
                   TDataSet::TUpdateKinds) { return l.editing || (l.batch && l.page == 1); }},
    {"AIlkKayit",
     [](const TFStdDev&, const ListFacts& l, TDataSet::TUpdateKinds) { return l.active && !l.bof; }},
    {"AOnceki",
     [](const TFStdDev&, const ListFacts& l, TDataSet::TUpdateKinds) { return l.active && !l.bof; }},
    {"ASonraki",
     [](const TFStdDev&, const ListFacts& l, TDataSet::TUpdateKinds) { return l.active && !l.eof; }},
    {"ASonKayit",
     [](const TFStdDev&, const ListFacts& l, TDataSet::TUpdateKinds) { return l.active && !l.eof; }},
};

// Takes a fresh snapshot of the list each time, so a rule never sees a state left over from an
// earlier call.
ListFacts listFacts(const TFStdDev& form, const TDataSet* list) {
    ListFacts l;
    l.page = form.activePage();
    if (!list) return l;
    l.active = list->Active();
    // An inactive dataset is counted as empty here, whatever IsEmpty reports for it.
    l.notEmpty = l.active && !list->IsEmpty();
    l.browsing = list->State() == dsBrowse;
    l.editing = list->State() == dsEdit || list->State() == dsInsert;
    l.bof = list->Bof();
    l.eof = list->Eof();
    // In batch mode, saving stays enabled on the record page even in browse state, so that held
    // changes can still be sent with UpdateBatch.
    l.batch = list->LockType() == ltBatchOptimistic;
    return l;
}

} // namespace

// Only a TDDSet carries its own allowed kinds; any other list allows all three kinds.
TDataSet::TUpdateKinds TFStdDev::allowedKinds() const {
    // A list that is no table-bound dataset has no edit kinds of its own to refuse.
    if (auto* dd = qobject_cast<TDDSet*>(listData())) return dd->eAllowedUpdateKinds;
    return TDataSet::TUpdateKinds(TDataSet::ukModify | TDataSet::ukInsert | TDataSet::ukDelete);
}

// For example, actionRule("ASil") on an empty list returns false, because notEmpty fails, while
// actionRule("AYazdir") returns true, because no row names it.
bool TFStdDev::actionRule(const QString& name) const {
    for (const ActionRuleRow& r : kActionRules)
        if (name == QLatin1String(r.name))
            return r.enabled(*this, listFacts(*this, listData()), allowedKinds());
    return true;
}

// Applies every rule to its action, and the paste rule to the paste menu item.
void TFStdDev::updateActions() {
    TDataSet* list = listData();
    // Moves and state changes of the list change the rules: they update the actions once
    // control is back in the event loop, as the platform's idle update did (a move tells its
    // views before the dataset knows it stands at an end).
    if (list != m_actionsList) {
        // Only this form's own connections to the previous list are dropped, so other receivers
        // keep theirs.
        if (m_actionsList) disconnect(m_actionsList, nullptr, this, nullptr);
        m_actionsList = list;
        if (list) {
            auto later = [this] {
                // The flag merges a burst of signals, such as a move followed by a state change,
                // into one queued update.
                if (m_actionsUpdatePending) return;
                m_actionsUpdatePending = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        // The flag is cleared before the update, so signals raised during it can
                        // queue a further update.
                        m_actionsUpdatePending = false;
                        RunGuarded([this] { updateActions(); });
                    },
                    Qt::QueuedConnection);
            };
            connect(list, &TDataSet::RecordMoved, this, later);
            connect(list, &TDataSet::StateChange, this, later);
            connect(list, &TDataSet::DataSetChanged, this, later);
        }
    }
    const ListFacts facts = listFacts(*this, list);
    const TDataSet::TUpdateKinds kinds = allowedKinds();
    for (const ActionRuleRow& r : kActionRules)
        if (QAction* a = action(QLatin1String(r.name))) a->setEnabled(r.enabled(*this, facts, kinds));
    // The paste item is not in the rule table: it follows pasteAllowed.
    mnuListeyiClipboardYapistir->setEnabled(pasteAllowed());
}

bool TFStdDev::pasteAllowed() const {
    TDDSet* list = const_cast<TFStdDev*>(this)->ListDataSet();
    // Unlike allowedKinds, this needs a TDDSet: any other list, or no list, forbids pasting.
    return GrantedRights[RightAdd] && list && list->eAllowedUpdateKinds.testFlag(TDataSet::ukInsert);
}

void TFStdDev::RecordShow() {
    ShowRecordPage();
}

// RequiredFields is a comma-separated list. For example, "AD, SOYAD," checks AD and SOYAD, and the
// empty entry after the last comma is skipped, as is any name the list has no field for. The check
// is skipped when the form is hidden.
void TFStdDev::ZorunluAlanKontrol() {
    TDataSet* list = listData();
    if (!list || !isVisible()) return;
    for (const QString& name : RequiredFields.split(u',')) {
        TField* f = list->FindField(name.trimmed());
        if (!f || name.trimmed().isEmpty()) continue;
        // An empty string counts as missing, just as null does. The first such field stops the
        // save with its display label.
        if (f->IsNull() || f->AsString().isEmpty())
            throw EUserError(
                f->DisplayLabel() +
                Translate(QStringLiteral(
                    " Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz")));
    }
}

void TFStdDev::AEkleExecute() {
    if (!actionRule(QStringLiteral("AEkle"))) return;
    TDataSet* list = listData();
    if (!list) return;
    // On the record page, pending input is saved first, after the user confirms; a refusal keeps
    // the current edit.
    if (activePage() == 1 && list->State() != dsBrowse) {
        if (!ConfirmYesNo(
                QStringLiteral("Girdiğiniz bilgiler kaydedilerek yeni bir kayıt açılacaktır. Emin misiniz?")))
            return;
        AKaydetExecute();
        // A form opened for one record closes with its save: no new record on a closed form.
        if (!isVisible()) return;
    }
    // Cleared so that the next save follows the usual path, returning to the list or closing.
    SaveAndStay = false;
    if (!list->Active()) list->Open();
    // Checked after the list is opened, so a read-only list never reaches Insert.
    if (ReadOnlyLock(list)) {
        ShowInfo(QStringLiteral("Sadece Okuma Modu Aktif"));
        return;
    }
    list->Insert();
    RecordShow();
}

void TFStdDev::AYenileExecute() {
    SaveAndStay = false;
    if (!actionRule(QStringLiteral("AYenile"))) return;
    TDataSet* list = listData();
    if (!list) return;
    // Editing needs a current record; an insert in progress counts as one.
    if (list->State() != dsInsert && list->IsEmpty())
        throw EUserError(Translate(QStringLiteral("Kayıt Yok!")));
    if (ReadOnlyLock(list)) return;
    list->Edit();
    RecordShow();
}

void TFStdDev::AGorExecute() {
    TDataSet* list = listData();
    if (!list || !list->Active() || list->IsEmpty())
        throw EUserError(Translate(QStringLiteral("Kayıt Yok!")));
    // Turning AutoEdit off keeps typing on the record page from starting an edit while only
    // viewing.
    if (DBG->DataSource()) DBG->DataSource()->AutoEdit = false;
    if (ReadOnlyLock(list)) return;
    RecordShow();
}

void TFStdDev::ASecExecute() {
    if (!actionRule(QStringLiteral("ASec"))) return;
    TDataSet* list = listData();
    // Outside select mode, choosing a row just shows it.
    if (!SelectMode) {
        RecordShow();
        return;
    }
    // The key is the first field's text; an empty list, or one with no fields, gives an empty key.
    SelectedKey = list && !list->IsEmpty() && list->FieldCount() ? list->Fields(0)->AsString() : QString();
    SelectMode = false;
    RecordSelected = true;
    // mrChosen tells the opener that a record was picked, not that one was saved.
    setModalResult(mrChosen);
}

// Values are copied before Insert, because Insert moves to a new blank record and the source
// values would no longer be current.
void TFStdDev::cloneRecord(bool qorRule) {
    TDataSet* list = listData();
    if (!list) return;
    // Every field is copied, however many the record has.
    QVariantList copied;
    copied.reserve(list->FieldCount());
    for (int i = 0; i < list->FieldCount(); ++i)
        copied << list->Fields(i)->Value();
    list->Insert();
    const bool qor = qorRule && ProgName == QLatin1String("QOR");
    for (int i = 0; i < list->FieldCount() && i < copied.size(); ++i) {
        TField* f = list->Fields(i);
        const QString upper = f->FieldName.toUpper();
        // Keys come from the new record's own rules: the dataset's counter, the database.
        if (f->FieldKind != fkData || copied[i].isNull() || upper == QLatin1String("ID") ||
            upper.contains(QLatin1String("OTOID")) || f->DataType() == DbFieldType::AutoInc ||
            (i == 0 && upper.contains(QLatin1String("ID"))))
            continue;
        // Under the QOR rule, integer DURUM and MUHFC fields keep the new record's defaults.
        if (qor && (upper == QLatin1String("DURUM") || upper == QLatin1String("MUHFC")) &&
            qobject_cast<TIntegerField*>(f))
            continue;
        f->setValue(copied[i]);
    }
    RecordShow();
}

void TFStdDev::ACogaltExecute() {
    if (!actionRule(QStringLiteral("ACogalt"))) return;
    // The menu's clone, CloneRecClick, uses the same rule but copies without the QOR exceptions.
    cloneRecord(true);
}

void TFStdDev::CloneRecClick() {
    if (!actionRule(QStringLiteral("ACogalt"))) return;
    cloneRecord(false);
}

void TFStdDev::deleteListRows(bool focusedAlways) {
    TDataSet* list = listData();
    if (!list || ReadOnlyLock(list)) return;
    // One selected row that is not the focused one: both go. With none selected (the grid
    // lets the selection go where the platform's kept the focused row in it) the focused one.
    const int focused = DBG->focusedRow();
    // A single selected row that is not the focused one is deleted together with it. For example,
    // with row 5 selected and the focus on row 2, both rows go. With focusedAlways, the focused
    // row is added however many rows are selected.
    if (focused >= 0 && (focusedAlways || DBG->selectedRowCount() <= 1)) DBG->selectRow(focused);
    const QList<int> rows = DBG->selectedRows();
    // The question shows the number of rows; any answer but yes leaves them all.
    if (!AskYesNoCancel(QString::number(rows.size()) + u' ' +
                        Translate(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? "))))
        return;
    // The counter text is kept before deleting, because the delete scrolls the list and changes
    // it.
    const QString counter = mnuRecInfo->text();
    try {
        DBG->deleteRecords(rows);
        if (BatchOptimistic(list)) list->UpdateBatch();
    } catch (const std::exception& e) {
        // A failed delete leaves the counter as it stood before it; the scrolls of the
        // delete do not count.
        mnuRecInfo->setText(counter);
        // A delete refused by a foreign key becomes a user message; any other error passes through
        // unchanged.
        const QString refused = ForeignKeyDeleteMessage(e, list);
        if (!refused.isEmpty()) throw EUserError(refused);
        throw;
    }
    RecordNoShow();
}

void TFStdDev::ASilExecute() {
    // Delete from the actions works on any page but 2; KayitSil works only on page 0 and always
    // includes the focused row.
    if (!actionRule(QStringLiteral("ASil")) || activePage() == 2) return;
    deleteListRows(false);
}

void TFStdDev::KayitSil() {
    if (!actionRule(QStringLiteral("ASil")) || activePage() != 0) return;
    deleteListRows(true);
}

void TFStdDev::AKaydetExecute(QObject*) {
    TDataSet* list = listData();
    // An inactive list on another connection is moved to the grid dataset's connection before it
    // is used.
    if (list && list != tDBG && tDBG->Connection() && list->Connection() != tDBG->Connection() &&
        !list->Active())
        list->setConnection(tDBG->Connection());
    // A missing required field throws here, before anything is posted.
    ZorunluAlanKontrol();
    if (list && list->Active()) {
        if (list->State() != dsBrowse) list->Post();
        if (BatchOptimistic(list)) list->UpdateBatch();
    }
    // The record page's own dataset is posted and closed after the list.
    if (TDataSet* record = RecordDataSet(); record && record->Active()) {
        if (record->State() != dsBrowse) record->Post();
        if (BatchOptimistic(record)) record->UpdateBatch();
        record->Close();
    }
    DoAfterSave();
    // OpenPage 1 (a form opened for one record) or SaveAndStay keeps the key of the saved record.
    // Without SaveAndStay the form then ends, with mrOk when shown modally and by closing
    // otherwise; in every other case the list page is shown.
    if (OpenPage == 1 || SaveAndStay) {
        SelectedKey = firstFieldText();
        if (!SaveAndStay) {
            if (ShownModal)
                setModalResult(mrOk);
            else
                close();
        }
    } else {
        ShowListPage();
    }
    // A save that throws returns before this line, so the cursor is not reset here in that case.
    NormalCursor();
}

void TFStdDev::BtnVazgecClick(QObject*) {
    // The focused editor hands its value to the record before the record is looked at.
    if (QWidget* editor = focusWidget()) {
        // Moving the focus away and back makes the editor hand its value to the record, so
        // Modified reflects the latest input.
        focusNextChild();
        editor->setFocus();
    }
    TDataSet* list = listData();
    if (list && list->Active() && (list->State() == dsEdit || list->State() == dsInsert) &&
        list->Modified()) {
        const int answer = Ui().messageBox(
            Translate(QStringLiteral("Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?")),
            Translate(QStringLiteral("Kaydetmeden Çıkıyorsunuz !")), MsgIcon::Warning, mbYesNo | mbDefaultNo);
        // Any answer but yes keeps the user on the record with the changes intact.
        if (answer != mrYes) return;
    }
    // The record dataset is cancelled and closed before the list, mirroring the order of saving.
    if (TDataSet* record = RecordDataSet(); record && record->Active()) {
        CancelChanges(record);
        record->Close();
    }
    if (list && list->Active()) CancelChanges(list);
    LeaveRecordPage();
}

void TFStdDev::KapatExecute() {
    const int page = activePage();
    // Page 0 closes the form, page 1 cancels the record, and any other page goes back to the list.
    if (page == 0)
        close();
    else if (page == 1)
        BtnVazgecClick();
    else
        ADgeriExecute();
}

void TFStdDev::ADgeriExecute() {
    BackToListPage();
}

void TFStdDev::btnKaydetYeniClick() {
    if (activePage() != 1) return;
    AKaydetExecute();
    // A save on a form opened for one record closes it; only a form still visible opens the next
    // record.
    if (isVisible()) AEkleExecute();
}

void TFStdDev::btnFormKapatClick() {
    // Only the list page closes the form this way.
    if (activePage() == 0) close();
}

void TFStdDev::navigate(ListStep step) {
    TDataSet* list = listData();
    if (!list || !list->Active()) return;
    if (list->State() != dsBrowse) {
        // Pending input is saved in place before moving; the guard resets SaveAndStay even if the
        // save throws.
        SaveAndStay = true;
        auto reset = qScopeGuard([this] { SaveAndStay = false; });
        AKaydetExecute();
    }
    StepList(list, step);
    DBG->clearSelection();
    // The selection follows the new focused row, so a later delete acts on it.
    if (const int row = DBG->focusedRow(); row >= 0) DBG->selectRow(row);
    updateActions();
    // Only a step forward opens the dataset of the visible record or detail page and refreshes the
    // caption.
    if (step != ListStep::Next) return;
    TDataSet* shown = nullptr;
    if (TSR && PC->currentWidget() == TSR)
        shown = RecordDataSet();
    else if (TSD && PC->currentWidget() == TSD)
        shown = DetailDataSet();
    if (shown && !shown->Active()) shown->Open();
    mnuFormCaption->setText(CaptionWithFields());
}

void TFStdDev::AIlkKayitExecute() {
    if (actionRule(QStringLiteral("AIlkKayit"))) navigate(ListStep::First);
}

void TFStdDev::AOncekiExecute() {
    if (actionRule(QStringLiteral("AOnceki"))) navigate(ListStep::Prior);
}

void TFStdDev::ASonrakiExecute() {
    if (actionRule(QStringLiteral("ASonraki"))) navigate(ListStep::Next);
}

void TFStdDev::ASonKayitExecute() {
    if (actionRule(QStringLiteral("ASonKayit"))) navigate(ListStep::Last);
}

void TFStdDev::PCChange(QObject*) {
    WaitCursor();
    auto cursor = qScopeGuard([] { NormalCursor(); });
    QWidget* page = PC->currentWidget();
    const bool onList = page == TSG, onRecord = TSR && page == TSR, onDetail = TSD && page == TSD;
    PStdT->hide();
    // The date bar is shown on the list page when DateBarOn is set, and on the detail page.
    if ((onList && DateBarOn) || onDetail) PStdT->show();
    if (onDetail && !DetailTable.isEmpty()) ReopenDataSet(TDBD);
    repaint();
    // A dataset that will not open is given the columns its fields call for.
    auto activate = [](TDataSet* ds, bool on) {
        try {
            ds->setActive(on);
        } catch (const std::exception&) {
            auto* dd = qobject_cast<TDDSet*>(ds);
            if (!dd) throw;
            AddMissingColumns(*dd);
        }
    };
    if (DBD && DBD->DataSource())
        if (TDataSet* detail = DetailDataSet()) activate(detail, onDetail);
    // The detail and record datasets are open only while their own page is shown, and are closed
    // on every other page.
    if (TDataSet* record = RecordDataSet()) activate(record, onRecord);
    if (onList)
        mnuFormCaption->setText(ListCaption);
    else if (onRecord)
        mnuFormCaption->setText(RecordCaption);
    else
        mnuFormCaption->setText(CaptionWithFields());
    // The enabling rules depend on the page, so they are reapplied after each switch.
    updateActions();
}

void TFStdDev::AOtoEditExecute() {
    if (DBG->DataSource()) DBG->DataSource()->AutoEdit = true;
    // Only the form named FUrun also turns on editing in the grid itself.
    if (objectName() == QLatin1String("FUrun")) DBG->setEditing(true);
}

void TFStdDev::AZorunluExecute() {
    // Users below level 5 cannot change which fields are required.
    if (UserLevel < 5)
        throw EUserError(Translate(QStringLiteral("Yetki Seviyesi 5 ten küçük olduğu için yapılamaz.")));
    TDataSet* list = listData();
    if (!list) return;
    TFLCSecim chooser;
    chooser.create();
    for (int i = 0; i < list->FieldCount(); ++i)
        chooser.addItem(list->Fields(i)->FieldName, list->Fields(i)->Required);
    if (chooser.ShowModal() != mrOk) return;
    QString names;
    for (int i = 0; i < list->FieldCount(); ++i) {
        const bool ticked = chooser.isChecked(i);
        list->Fields(i)->Required = ticked;
        // The names are saved with a trailing comma, for example "AD,SOYAD,", which
        // ZorunluAlanKontrol reads back by skipping the empty last entry.
        if (ticked) names += list->Fields(i)->FieldName + u',';
    }
    ExecOrOpenSql("UPDATE FORMLAR SET ZORUNLUALAN=" + QuoteSql(names) +
                  " WHERE FORMADI=" + QuoteSql(objectName()));
}

void TFStdDev::KYazClick() {
    TDataSet* list = listData();
    // Entering edit state first makes the save rule, which needs editing, true, so the current
    // record is saved before printing.
    if (list && list->Active() && list->State() == dsBrowse) list->Edit();
    if (actionRule(QStringLiteral("AKaydet"))) AKaydetExecute();
    // The print step is whatever AYazdir does: the printing of the list binds it.
    action(QStringLiteral("AYazdir"))->trigger();
}

// ---------------------------------------------------------------------------------------
// Pasting rows

void TFStdDev::mnuListeyiClipboardYapistirClick() {
    // Pasting adds records: the add right and an insertable list, as for AEkle.
    if (!pasteAllowed()) return;
    // Pasting goes on only when the answer matches the password held in the configuration.
    QString answer;
    if (!Ui().inputQuery(QStringLiteral("Zelto"), Translate(QStringLiteral("excelden bilgi aktarma şifresi")),
                         answer, true))
        return;
    if (answer != ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Excelden Bilgi Aktarma Şifresi"),
                             QStringLiteral("691")))
        return;
    // The answer decides whether the first row is read as field names.
    const bool headers = ConfirmYesNo(QStringLiteral("İlk satırda kolon başlıkları var mı?"));
    TDataSet* list = listData();
    if (!list) return;
    if (!list->Active()) list->Open();
    // Each clipboard row becomes a list of cell texts.
    const QList<QStringList> lines = ClipboardRows::ReadRows(QGuiApplication::clipboard()->text());
    QStringList header;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList& values = lines[i];
        if (i == 0 && headers) {
            header = values;
            continue;
        }
        list->Append();
        if (headers) {
            // With headers, each value goes to the field named by the header in the same column.
            for (int k = 0; k < values.size(); ++k)
                list->FieldByName(header.value(k))->setAsString(values[k]);
        } else {
            // Without headers, values fill the visible grid columns in order; a row shorter than
            // the columns sets the rest to an empty string.
            const QList<StdGridColumn*> columns = DBG->visibleColumns();
            for (int k = 0; k < columns.size(); ++k)
                if (TField* f = columns[k]->Field()) f->setAsString(values.value(k));
        }
        // Each row is posted on its own, so an error stops at that row and keeps the rows before
        // it.
        list->Post();
    }
    RecordNoShow();
}
