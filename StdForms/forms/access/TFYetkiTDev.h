#pragma once
#include "TFStdDev.h"

class QAction;

// The rights of one form (RightsFormCaption) on the standard list form: its USERD rows, one
// per group or user, with the name of the group beside the code.
class TFYetkiTDev : public TFStdDev {
    Q_OBJECT
    // Edits rights: the administrator's, on every way it is opened.
    Q_CLASSINFO("RequiredUserLevel", "5")
public:
    explicit TFYetkiTDev(QWidget* parent = nullptr);

    QAction *GruplariEkle1 = nullptr, *KullanicilariEkle1 = nullptr, *TumYetkileriVer1 = nullptr,
            *TumYetkileriAl1 = nullptr, *KullaniciTanimlariFormu1 = nullptr;
    TDDSet* tKullanici = nullptr;

    // "Grupları Ekle" / "Kullanıcıları Ekle": a row with every right for each group / user
    // that has none for the form, after the question.
    void GruplariEkleClick();
    void KullanicilariEkleClick();
    // "Kullanıcıya Tüm Yetkileri Ver" / "Kullanıcıdan Tüm Yetkileri Al".
    void TumYetkileriVerClick();
    void TumYetkileriAlClick();

protected:
    void buildComponents() override;
    void FormShow() override;

private:
    void addMissingRows(bool groups);
};
