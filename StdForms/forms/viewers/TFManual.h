#pragma once
#include "TFStdAdo.h"

class QPushButton;
class QTabWidget;
class TDBEdit;
class TDBImage;
class TDBMemo;

// The manual pages: MANUAL as a standard record form, listed by index; a page's text and its
// picture on the record page. "Hafızadan Al" takes the picture from the clipboard.
class TFManual : public TFStdAdo {
    Q_OBJECT
public:
    explicit TFManual(QWidget* parent = nullptr);

    QTabWidget* PCSayfa = nullptr;
    QWidget *TSMetin = nullptr, *TSResim = nullptr;
    TDBEdit *DBEKONUNO = nullptr, *DBEKONU = nullptr, *DBESAYFANO = nullptr;
    TDBMemo* DBMMETIN = nullptr;
    TDBImage* DBIRESIM = nullptr;
    QPushButton* BtnHafizadanAl = nullptr;

    // Puts a browsed record into edit and pastes the clipboard's picture into RESIM.
    void BtnHafizadanAlClick();
    // Del in the picture: a browsed record goes into edit and RESIM is emptied.
    void DBIRESIMDelete();

protected:
    void buildComponents() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void editBrowsedRecord();
    void addFields();
    void buildPages();
};
