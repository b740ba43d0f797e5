#pragma once
#include "TFStdDev.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;

// The rights groups: the USER rows with YGRUBU set, one group on the record page with its
// log-in and menu permissions and, below them, its USERD rows.
class TFUserGrup : public TFStdDev {
    Q_OBJECT
    // Edits groups: the administrator's, on every way it is opened.
    Q_CLASSINFO("RequiredUserLevel", "5")
public:
    explicit TFUserGrup(QWidget* parent = nullptr);

    TDBEdit *DBEKODU = nullptr, *DBEADI = nullptr;
    TDBComboBox* DBCYETKISI = nullptr;
    TDBCheckBox* DBCYGRUBU = nullptr;
    QGroupBox *GBGiris = nullptr, *GBQorMenu = nullptr;
    QPushButton *BtnTumModuller = nullptr, *BtnYetkiKaldir = nullptr, *BtnYetkiVer = nullptr;
    // The group's rights rows, following the list by KODU.
    TDDSet* tYetki = nullptr;
    TDataSource* dsYetki = nullptr;

    // "Tüm Modülleri Ekle": a form row and a menu row for every caption of Users.Cfg the group
    // has no row for.
    void AddAllModules();
    // The current rights row with all nine rights off / on, then the next row.
    void BtnYetkiKaldirClick();
    void BtnYetkiVerClick();

protected:
    void buildComponents() override;
    void FormShow() override;

private:
    void addFields();
    void buildRecordPage();
    QString groupCode() const;
};
