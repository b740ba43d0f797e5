#include "TFStdDev.h"

#include "Dialogs.h"
#include "Errors.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TField.h"

#include <QAction>
#include <QApplication>
#include <QScopedValueRollback>

// ---------------------------------------------------------------------------------------
// Detail page and record grid

void TFStdDev::bindDetailHandlers() {
    auto on = [this](const char* name, auto f) {
        connect(action(QLatin1String(name)), &QAction::triggered, this,
                [this, f] { RunGuarded([this, f] { f(this); }); });
    };
    on("ADYenile", [](TFStdDev* s) { s->ADYenileExecute(); });
    on("ADYazdir", [](TFStdDev* s) { s->action(QStringLiteral("AYazdir"))->trigger(); });
    on("ARecSatirSil", [](TFStdDev* s) { s->ARecSatirSilExecute(); });
    // The record grid's enter event: focus may arrive at the view, its filter row or an editor.
    m_focusLink = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget* old, QWidget* now) { recordGridFocusChanged(old, now); });
    // The list grid's cell editors see their keys here, after the form's own rules.
}

void TFStdDev::ADetayExecute() {
    ShowDetailPage();
}

void TFStdDev::BtnDetayClick(QObject*) {
    ADetayExecute();
}

void TFStdDev::ADYenileExecute() {
    if (TDataSet* detail = DetailDataSet()) ReopenDataSet(detail);
}

void TFStdDev::cxBtnHazirlaClick(QObject*) {
    ADYenileExecute();
}

void TFStdDev::ListAfterScroll() {
    if (!TSD || activePage() != pageIndex(TSD)) return;
    TDataSet* detail = DetailDataSet();
    if (!detail) return;
    // A detail linked to the list has read its rows for the new record already.
    if (detail->Active() && detail->DataSource() && detail->DataSource() == DBG->DataSource()) return;
    ReopenDataSet(detail);
}

void TFStdDev::BtnDEkleClick(QObject*) {
    TDataSet* detail = DetailDataSet();
    if (!detail) return;
    if (!detail->Active()) detail->Open();
    detail->Append();
}

void TFStdDev::BtnDSilClick(QObject*) {
    // One selected row that is not the focused one: both go (the grid's own rule).
    if (DBD && DetailDataSet()) DBD->deleteSelectedRows();
}

void TFStdDev::BtnDCogaltClick(QObject*) {
    TDataSet* detail = DetailDataSet();
    if (!detail || !detail->Active() || detail->IsEmpty()) return;
    QVariantList values;
    for (int i = 0; i < detail->FieldCount(); ++i)
        values << detail->Fields(i)->Value();
    detail->Insert();
    for (int i = 0; i < detail->FieldCount() && i < values.size(); ++i) {
        TField* f = detail->Fields(i);
        if (f->FieldKind != fkData || values[i].isNull() || f->DataType() == DbFieldType::AutoInc) continue;
        f->setValue(values[i]);
    }
}

bool TFStdDev::EnterRecordGrid() {
    TDataSet* list = listData();
    if (!list || list->State() != dsInsert) return true;
    try {
        list->Post();
    } catch (const std::exception& e) {
        ShowInfo(ExceptionMessage(e));
        return false;
    }
    return true;
}

void TFStdDev::recordGridFocusChanged(QWidget* old, QWidget* now) {
    if (m_enteringRecordGrid || !now || !cxStdRGrid || cxStdRGrid->isHidden() || !RDBD || !RDBD->DataSource())
        return;
    if (!cxStdRGrid->isAncestorOf(now) || (old && cxStdRGrid->isAncestorOf(old))) return;
    TDataSet* list = listData();
    if (!list || list->State() != dsInsert) return;
    QScopedValueRollback guard(m_enteringRecordGrid, true);
    // A click, or a step from one of the record's controls, is the user's. Otherwise a page
    // switch or a show carried the focus here as the first control of the page: the record's
    // own controls come first, so that a new record is not posted before it is filled in.
    const bool userStep = QGuiApplication::mouseButtons() != Qt::NoButton || (old && TSR->isAncestorOf(old));
    if (!userStep) {
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            if (TSR->isAncestorOf(w) && !cxStdRGrid->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    const QPointer<QWidget> back = old;
    bool entered = true;
    RunGuarded([&] { entered = EnterRecordGrid(); });
    // The record stays as it was: the user goes on with the record page's controls.
    if (!entered && back) back->setFocus(Qt::OtherFocusReason);
}

void TFStdDev::RDBDEnter(QObject*) {
    TDataSet* list = listData();
    if (!list || list->State() != dsInsert) return;
    ZorunluAlanKontrol();
    if (!EnterRecordGrid()) return;
    list->Edit();
}

void TFStdDev::ARecSatirSilExecute() {
    TDataSet* rows = RecordDataSet();
    if (!RDBD || !RDBD->DataSource() || !rows) return;
    if (!ConfirmYesNo(QStringLiteral("Seçili Satır Silinecektir ; Emin misiniz ?"))) return;
    if (rows->Active() && !rows->IsEmpty()) rows->Delete();
}
