#pragma once
#include "TFormML.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// The check-list chooser: the caller creates it, fills CLB; "Seçili Olanları Aktar" closes with OK.
class TFLCSecim : public TFormML {
    Q_OBJECT
public:
    explicit TFLCSecim(QWidget* parent = nullptr);

    QLabel* Header = nullptr;
    QListWidget* CLB = nullptr;
    QPushButton* SB1 = nullptr;
    QPushButton* BtnPost = nullptr;
    QCheckBox* CBTumu = nullptr;

    // Adds a check item.
    void addItem(const QString& text, bool checked);
    bool isChecked(int row) const;
    void CBTumuClick();

protected:
    void buildComponents() override;
};
