#pragma once
#include "TFStdDev.h"

class QLabel;
class QPushButton;
class QTabWidget;
class TDBEdit;
class TDBMemo;

// The form definitions: FORMLAR as a standard list form, one form's settings on the record
// page, and below it the controls designed on that form (its FORMDETAY rows). The form's
// script, its event bindings, the SQL, table and columns of its list, its class and its
// designed controls run or bind for everyone who opens that form: they stay read-only until
// "Kodları Düzenle" is passed with the system password.
class TFFormList : public TFStdDev {
    Q_OBJECT
public:
    explicit TFFormList(QWidget* parent = nullptr);

    QTabWidget* PCKodlar = nullptr;
    TDBMemo *DBMFSCRIPT = nullptr, *DBMSCRIPTEVENTS = nullptr, *DBMRDBDDIZAYN = nullptr,
            *DBMDBDDIZAYN = nullptr;
    QPushButton* BtnKodKilidi = nullptr;
    // The thin panel below the record page that opens the designed controls.
    QLabel* PFormDetay = nullptr;
    TDDSet* tFormDetay = nullptr;
    TDataSource* dsFormDetay = nullptr;

    // Whether the script fields may be changed now.
    bool ScriptsUnlocked() const { return m_scriptsUnlocked; }
    // The system password opens the script fields for editing.
    void BtnKodKilidiClick();
    // Opens the designed controls of the current form below the record page.
    void PFormDetayClick();
    // The defaults of a new row.
    void tDBGNewRecord(TDataSet* dataSet);

protected:
    void buildComponents() override;
    void FormCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addFields();
    void buildRecordPage();
    void applyScriptLock();
    bool m_scriptsUnlocked = false;
    QList<QPointer<TDBEdit>> m_lockedEdits;
};
