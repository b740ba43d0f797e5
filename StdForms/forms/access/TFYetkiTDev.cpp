/*
 * Edits the rights of one form, RightsFormCaption, on the list-form base: USERD rows edited and
 * inserted directly in the grid, with the group or user name looked up beside each code. The
 * actions in the standard menu add the missing group rows or set all rights of the current row.
 * New rows take their FORM straight from RightsFormCaption.
 */
#include "TFYetkiTDev.h"

#include "Dialogs.h"
#include "Errors.h"
#include "FsdmGlobals.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TField.h"
#include "Translate.h"
#include "UserRightsEditing.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>

TFYetkiTDev::TFYetkiTDev(QWidget* parent) : TFStdDev(parent) {
    setObjectName(QStringLiteral("FYetkiTDev"));
    setWindowTitle(QStringLiteral("Yetki Tanımlama"));
    resize(900, 560);
}

void TFYetkiTDev::buildComponents() {
    TFStdDev::buildComponents();
    tKullanici = SetUpRightsList(tDBG, this);
    // FORM comes from the global caption, not from a label, so it must already be set when a row
    // is inserted.
    tDBG->OnNewRecord = [](TDataSet* ds) {
        ds->FieldByName(QStringLiteral("FORM"))->setAsString(RightsFormCaption);
    };
    // The rights are ticked in the list itself.
    DBG->setEditing(true);
    DBG->setInserting(true);

    auto item = [this](const char* name, const char* caption, void (TFYetkiTDev::*handler)()) {
        auto* a = new QAction(QString::fromUtf8(caption), StdMenu);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
        StdMenu->addAction(a);
        return a;
    };
    GruplariEkle1 = item("GruplariEkle1", "Grupları Ekle", &TFYetkiTDev::GruplariEkleClick);
    KullanicilariEkle1 =
        item("KullanicilariEkle1", "Kullanıcıları Ekle", &TFYetkiTDev::KullanicilariEkleClick);
    KullanicilariEkle1->setVisible(false);
    TumYetkileriVer1 =
        item("TumYetkileriVer1", "Kullanıcıya Tüm Yetkileri Ver", &TFYetkiTDev::TumYetkileriVerClick);
    TumYetkileriAl1 =
        item("TumYetkileriAl1", "Kullanıcıdan Tüm Yetkileri Al", &TFYetkiTDev::TumYetkileriAlClick);
    // The record form's rights editor opens the user list from here; this one does not.
    KullaniciTanimlariFormu1 = new QAction(QStringLiteral("Kullanıcı Tanımları Formu"), StdMenu);
    KullaniciTanimlariFormu1->setObjectName(QStringLiteral("KullaniciTanimlariFormu1"));
    // Hidden and left unconnected, so triggering it does nothing.
    KullaniciTanimlariFormu1->setVisible(false);
    StdMenu->addAction(KullaniciTanimlariFormu1);
}

void TFYetkiTDev::FormShow() {
    try {
        // The names are opened before the base's FormShow; a failure here does not stop the form
        // from showing.
        tKullanici->Open();
    } catch (const std::exception&) {
        // Without the names the codes still show.
    }
    TFStdDev::FormShow();
    // Set after the base's FormShow, so this text replaces any caption the base put there.
    mnuFormCaption->setText(RightsFormCaption + u' ' + Translate(QStringLiteral("Yetkileri")));
}

void TFYetkiTDev::addMissingRows(bool groups) {
    // Returns when the user answers no; otherwise the list is closed before RefreshList, since the
    // rows were inserted by a statement outside the dataset.
    if (!AskAndAddMissingRightsRows(RightsFormCaption, groups)) return;
    tKullanici->Requery();
    tDBG->Close();
    RefreshList();
}

void TFYetkiTDev::GruplariEkleClick() {
    addMissingRows(true);
}

void TFYetkiTDev::KullanicilariEkleClick() {
    addMissingRows(false);
}

void TFYetkiTDev::TumYetkileriVerClick() {
    // Raises the message on an empty list; otherwise it moves to the next row, so repeated uses
    // work down the list.
    SetAllRights(*tDBG, true, QStringLiteral("Önce Grup ve Kullanıcıları Ekleyiniz..."));
}

void TFYetkiTDev::TumYetkileriAlClick() {
    SetAllRights(*tDBG, false, QStringLiteral("Önce Grup ve Kullaıcıları Ekleyiniz..."));
}
