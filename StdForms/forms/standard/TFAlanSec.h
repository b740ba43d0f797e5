#pragma once
#include "TFormML.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// The field chooser: the available fields on the left, the chosen ones on the right, moved
// one by one or all at once and ordered with the arrow buttons. The report designer fills it
// from its table and makes a SELECT of the choice; the column chooser of the record forms
// derives from it and uses the lists alone.
class TFAlanSec : public TFormML {
    Q_OBJECT
public:
    explicit TFAlanSec(QWidget* parent = nullptr);

    QListWidget *SrcList = nullptr, *DstList = nullptr;
    QPushButton *IncludeBtn = nullptr, *IncAllBtn = nullptr, *ExcludeBtn = nullptr, *ExAllBtn = nullptr,
                *UpBtn = nullptr, *DownBtn = nullptr, *OkBtn = nullptr, *BtnVazgec = nullptr;
    QComboBox* cbSiralama = nullptr;
    QCheckBox* Hepsi = nullptr;
    QLabel* Label1 = nullptr;

    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void ExcAllBtnClick();
    void UpBtnClick();
    void DownBtnClick();
    // The chosen fields in order.
    QStringList chosen() const;

    static int FirstSelected(const QListWidget* list);
    static void MoveSelected(QListWidget* list, QListWidget* target);
    void SelectAt(QListWidget* list, int index);
    void UpdateButtons();

    // The SELECT of the choice on table: the chosen fields (or "*" with Hepsi), then the
    // sort field when one is set.
    QString SelectSql(const QString& table) const;

    void FormShow() override;
    virtual void OKBtnClick();

protected:
    void buildComponents() override;
};
