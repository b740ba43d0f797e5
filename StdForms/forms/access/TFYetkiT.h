#pragma once
#include "TFStdAdo.h"

class QAction;
class StdGridColumn;

// The rights of one form (RightsFormCaption) on the standard record form. A click on a
// right's cell turns that right over in every selected row; from here the user list opens.
class TFYetkiT : public TFStdAdo {
    Q_OBJECT
    // Edits rights: the administrator's, on every way it is opened.
    Q_CLASSINFO("RequiredUserLevel", "5")
public:
    explicit TFYetkiT(QWidget* parent = nullptr);

    QLabel* LFormAdi = nullptr;
    QPushButton *BtnGruplariEkle = nullptr, *BtnKullanicilariEkle = nullptr, *BtnTumYetkiVer = nullptr,
                *BtnTumYetkiAl = nullptr;
    QAction* KullaniciTanimlariFormu1 = nullptr;
    TDDSet* tKullanici = nullptr;

    void GruplariEkleClick();
    void KullanicilariEkleClick();
    void TumYetkileriVerClick();
    void TumYetkileriAlClick();
    // "Kullanıcı Tanımları Formu": the user list, modal.
    void KullaniciTanimlariFormuClick();
    // A click on a right's cell while the grid has the focus.
    void DBGCellClick(StdGridColumn* column, int row);

protected:
    void buildComponents() override;
    void FormShow() override;

private:
    void addMissingRows(bool groups);
};
