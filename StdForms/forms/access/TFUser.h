#pragma once
#include "TFStdDev.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TDBEdit;
class TDBLookupComboBox;

// The user list: the USER rows that are no group, one user on the record page. Only users of
// level 5 and above may open it, whichever opener they use. The password box shows nothing of
// the stored password; what is typed there is stored through UserPasswords when the record is
// saved, upper-cased and at most 15 characters as the log-in takes it.
class TFUser : public TFStdDev {
    Q_OBJECT
    // Edits users: the administrator's, on every way it is opened.
    Q_CLASSINFO("RequiredUserLevel", "5")
public:
    explicit TFUser(QWidget* parent = nullptr);

    TDBEdit *DBEKODU = nullptr, *DBEADI = nullptr, *DBEGOREVI = nullptr, *DBEDEPT = nullptr,
            *DBEGRUBU = nullptr, *DBESKODU = nullptr;
    QLineEdit* ESifre = nullptr;
    QLabel* LGrupAdi = nullptr;
    TDBLookupComboBox *DBLDIL = nullptr, *DBLSUBEID = nullptr, *DBLDEPOID = nullptr;
    QPushButton *BtnGrup = nullptr, *BtnSubeler = nullptr;
    // Lookup lists: the groups, the depots of the user's branches, the languages of the
    // setup database. The branches are the module's tSube.
    TDDSet *tGrup = nullptr, *tDepo = nullptr, *tDil = nullptr;
    TDataSource *dsDepo = nullptr, *dsDil = nullptr, *dsSube = nullptr;

    void BtnGrupClick();
    void BtnSubelerClick();
    // The branch list changed: the depot list shows the depots of those branches.
    void SubelerChange();
    // Typing in the password box: the record goes into edit, or the typed text is dropped.
    void SifreEdited();

protected:
    void buildComponents() override;
    // Raises "Yetki Seviyeniz 4 ten büyük olmalıdır" below level 5: no instance is left.
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool passwordMayChange() const;
    void updatePasswordReadOnly();
    void addFields();
    void buildRecordPage();
    void openLookups();
    void showGroupName();
    void storeTypedPassword();
};
