#pragma once
#include "TFSimple.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;

// The output settings of this computer: the viewer's font, Windows and DOS printing, and the
// program's output kind for this run. Kaydet writes them to the "Printer" section, drops the
// settings cache so every reader sees them at once, and lets an open viewer follow.
class TFPrnSetup : public TFSimple {
    Q_OBJECT
public:
    explicit TFPrnSetup(QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr; // "Ekran Ayarlari"
    QLineEdit* EkranFontName = nullptr;
    QComboBox* EkranFontSize = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QGroupBox* GroupBox2 = nullptr; // "Windows Yazici Çiktisi"
    QComboBox* WinSatS = nullptr;
    QLineEdit* WinFontName = nullptr;
    QComboBox* WinFontSize = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QGroupBox* GroupBox3 = nullptr; // "Dos Yazici Çiktisi"
    QComboBox* DosSatS = nullptr;
    QLineEdit* DosDar = nullptr;
    QLineEdit* DosKoyu = nullptr;
    QGroupBox* RGCikti = nullptr; // "Standart Çikti Türü"
    QButtonGroup* RGItems = nullptr;

    // The radio group's index: -1 for none; an index beyond the items selects the last one.
    int ItemIndex() const;
    void setItemIndex(int index);

    void BtnPostClick() override;
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void buildComponents() override;
    void FormShow() override;

private:
    // The viewer's font dialog, started from and written back to the given pair; nothing
    // while no viewer is open.
    void chooseViewerFont(QLineEdit* name, QComboBox* size);
};
