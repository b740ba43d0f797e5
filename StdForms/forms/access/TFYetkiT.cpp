/*
 * Edits the rights of one form, RightsFormCaption, on the record-form base: a USERD list with the
 * group or user name looked up beside each code. A bar above the grid shows the form caption and
 * holds four buttons. A context-menu item opens the user form, and a click on a Boolean cell
 * toggles that right in every selected row. New rows take their FORM from the caption label, which
 * FormShow fills in.
 */
#include "TFYetkiT.h"

#include "Dialogs.h"
#include "Errors.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TField.h"
#include "Translate.h"
#include "UserRightsEditing.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

TFYetkiT::TFYetkiT(QWidget* parent) : TFStdAdo(parent) {
    setObjectName(QStringLiteral("FYetkiT"));
    setWindowTitle(QStringLiteral("Yetki Tanımlama"));
    resize(900, 560);
}

void TFYetkiT::buildComponents() {
    TFStdAdo::buildComponents();
    // SetUpRightsList points tDBG at USERD, adds the rights fields and the GRUPADI lookup, and
    // returns the name dataset that this form opens in FormShow.
    tKullanici = SetUpRightsList(tDBG, this);
    tDBG->OnNewRecord = [this](TDataSet* ds) {
        ds->FieldByName(QStringLiteral("FORM"))->setAsString(LFormAdi->text());
    };

    auto* bar = new QWidget(TSG);
    bar->setObjectName(QStringLiteral("PYetki"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    LFormAdi = new QLabel(bar);
    LFormAdi->setObjectName(QStringLiteral("LFormAdi"));
    QFont bold = LFormAdi->font();
    bold.setBold(true);
    LFormAdi->setFont(bold);
    row->addWidget(LFormAdi, 1);
    // Creates a bar button and routes its click through RunGuarded to the given member handler.
    auto button = [&](const char* objectName, const char* caption, void (TFYetkiT::*handler)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), bar);
        b->setObjectName(QLatin1String(objectName));
        b->setAutoDefault(false);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
        return b;
    };
    BtnGruplariEkle = button("BtnGruplariEkle", "Grupları Ekle", &TFYetkiT::GruplariEkleClick);
    BtnKullanicilariEkle =
        button("BtnKullanicilariEkle", "Kullanıcıları Ekle", &TFYetkiT::KullanicilariEkleClick);
    // Adding missing users is not offered here; only groups are.
    BtnKullanicilariEkle->hide();
    BtnTumYetkiVer =
        button("BtnTumYetkiVer", "Kullanıcıya Tüm Yetkileri Ver", &TFYetkiT::TumYetkileriVerClick);
    BtnTumYetkiAl = button("BtnTumYetkiAl", "Kullanıcıdan Tüm Yetkileri Al", &TFYetkiT::TumYetkileriAlClick);
    // The bar goes second in the page's layout, but only when that layout is a box layout.
    if (auto* page = qobject_cast<QBoxLayout*>(TSG->layout())) page->insertWidget(1, bar);

    KullaniciTanimlariFormu1 = PupM->addAction(QStringLiteral("Kullanıcı Tanımları Formu"));
    KullaniciTanimlariFormu1->setObjectName(QStringLiteral("KullaniciTanimlariFormu1"));
    connect(KullaniciTanimlariFormu1, &QAction::triggered, this,
            [this] { RunGuarded([this] { KullaniciTanimlariFormuClick(); }); });
    connect(DBG, &StdGridView::cellClicked, this, [this](StdGridColumn* column, int r) {
        RunGuarded([this, column, r] { DBGCellClick(column, r); });
    });
}

void TFYetkiT::FormShow() {
    // Set before anything else, because OnNewRecord copies this label's text into FORM.
    LFormAdi->setText(RightsFormCaption);
    try {
        tKullanici->Open();
    } catch (const std::exception&) {
        // Without the names the codes still show.
    }
    TFStdAdo::FormShow();
    // Set after the base's FormShow, so this caption replaces any caption the base put there.
    Panel1Caption->setText(RightsFormCaption + Translate(QStringLiteral(" Yetkileri")));
    // A right's cell turns over on a click (DBGCellClick), never through an editor of its own.
    for (int i = 0; i < DBG->columnCount(); ++i)
        if (TField* f = DBG->column(i)->Field(); f && f->DataType() == DbFieldType::Boolean)
            DBG->column(i)->ReadOnly = true;
}

void TFYetkiT::addMissingRows(bool groups) {
    // Nothing changes when the user answers no; otherwise the names are requeried and the list is
    // closed before RefreshList, since the rows were inserted by a statement outside the dataset.
    if (!AskAndAddMissingRightsRows(LFormAdi->text(), groups)) return;
    tKullanici->Requery();
    tDBG->Close();
    RefreshList();
}

void TFYetkiT::GruplariEkleClick() {
    addMissingRows(true);
}

void TFYetkiT::KullanicilariEkleClick() {
    addMissingRows(false);
}

void TFYetkiT::TumYetkileriVerClick() {
    // SetAllRights raises the message on an empty list; otherwise it moves to the next row, so
    // repeated clicks work down the list.
    SetAllRights(*tDBG, true, QStringLiteral("Önce Grup ve Kullanıcıları Ekleyiniz..."));
}

void TFYetkiT::TumYetkileriAlClick() {
    SetAllRights(*tDBG, false, QStringLiteral("Önce Grup ve Kullaıcıları Ekleyiniz..."));
}

void TFYetkiT::KullaniciTanimlariFormuClick() {
    QPointer<QWidget> form;
    OpenForm(FindFormClass(QStringLiteral("TFUser")), form, 0, QString(), true);
}

void TFYetkiT::DBGCellClick(StdGridColumn* column, int row) {
    TField* f = column ? column->Field() : nullptr;
    // Only Boolean cells, only while the grid has focus, and only for a real row.
    if (!f || !qobject_cast<TBooleanField*>(f) || !DBG->hasFocus() || row < 0) return;
    // The clicked row is selected first, so it is among the rows that are toggled.
    DBG->selectRow(row);
    const QList<int> rows = DBG->selectedRows();
    for (int r : rows) {
        // A row that cannot take the change keeps its value; the others still turn.
        try {
            // Grid rows start at 0 and record numbers at 1, so grid row 0 is record 1.
            tDBG->setRecNo(r + 1);
            if (tDBG->State() == dsBrowse) tDBG->Edit();
            TField* cell = tDBG->FieldByName(f->FieldName);
            // Each row is posted on its own, so one row's failure does not undo the rows before
            // it.
            cell->setValue(!cell->AsBoolean());
            tDBG->Post();
        } catch (const std::exception&) {
            if (tDBG->State() != dsBrowse) tDBG->Cancel();
        }
    }
}
