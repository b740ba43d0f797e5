#pragma once
#include "StdDataForm.h"

#include <QStringList>

class QAction;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTabBar;
class QToolBar;
class StdGridColumn;
class GridFilterList;

// The framework's standard list form: a table as a list, one record on a record page, the
// rows of a detail table on a detail page. One FORMLAR row, made with defaults at the first
// opening, tunes each form by its component name; a bare form takes its table from that row
// alone.
class TFStdDev : public StdDataForm {
    Q_OBJECT
public:
    explicit TFStdDev(QWidget* parent = nullptr);
    ~TFStdDev() override;

    // Components (by their names; the rest are found with findChild).
    QTabBar* TabG = nullptr;
    QWidget *Panel1 = nullptr, *GBAlt = nullptr, *Panel5 = nullptr, *Panel7 = nullptr;
    QLabel *LCount = nullptr, *ZELTOLOGO = nullptr;
    QGroupBox* PAltToplam = nullptr;
    QStatusBar* SBar = nullptr;
    QLabel *SBarPanel0 = nullptr, *SBarPanel1 = nullptr;
    QMenuBar* StdMenu = nullptr;
    QObject* StdActList = nullptr;
    QObject* BM = nullptr;
    QToolBar *BMBarCaption = nullptr, *BMBarSmlStd = nullptr, *BMBarDBNav = nullptr, *PStdT = nullptr;
    QLabel *mnuFormCaption = nullptr, *mnuRecInfo = nullptr;
    QLineEdit* BESubeler = nullptr;
    QDateEdit *SDTP1 = nullptr, *SDTP2 = nullptr;
    QMenu* mnuSTools = nullptr;
    QAction* mnuListeyiClipboardYapistir = nullptr;

    // An action of StdActList by name; nullptr when there is none.
    QAction* action(const QString& name) const;
    QStringList actionNames() const;

    // State.
    bool SaveAndStay = false;
    QPointer<TDDSet> FormRow;
    // add, edit, delete, select, clone, print, list, detail
    enum Right {
        RightAdd,
        RightEdit,
        RightDelete,
        RightSelect,
        RightClone,
        RightPrint,
        RightList,
        RightDetail
    };
    bool GrantedRights[8] = {true, true, true, true, true, true, true, true};
    bool DesignActive = true;
    bool RecordPageActive = false;
    QString MaxRecords;
    bool DateBarOn = false;
    QString DateField;
    QString TabField;
    int TabWidth = 0;
    QString TabSql, TabList;
    QString GridFilterSql, DateFilterSql, TabFilterSql;
    QString RequiredFields;
    QString TnmFile;
    QString ReportFolder;

    // The empty date of the date bar's items.
    static QDate emptyDate();
    QDate firstDate() const;
    QDate secondDate() const;
    void setDates(const QDate& first, const QDate& second);

    // The eight virtual operations, in slot order.
    virtual void BtnVazgecClick(QObject* sender = nullptr);
    virtual void RecordNoShow();
    virtual void PCChange(QObject* sender = nullptr);
    virtual void AKaydetExecute(QObject* sender = nullptr);
    virtual void RefreshList();
    virtual void DoAfterSave() {}
    virtual void DoAfterCancel() {}

    // List query and filters.
    void OpenListData();
    void AFilitreExecute();
    void BESubelerButtonClick();
    void BuildTabs();
    void TabGChange();
    void SDTP1Change();
    void SpeedButton2Click() { RefreshList(); }
    void mnuTarihEsitleClick();
    void mnuilktarihesitleClick();
    // The grid filter's before-change event: the criteria become GridFilterSql.
    void DBGFilterChanging(const GridFilterList& filter, const QString& text, bool active);
    void DBGSortingChanged();

    // Life cycle.
    void UpgradeFormlarTable();
    void SetupDateBarAndPaths();
    void ReadFormValues();
    void FocusStartPage();
    void PrunePages();
    void ShowPageCaption();
    void ApplyRights(const QString& rightsCode, const QString& caption, QMenuBar* menu);
    void RegisterFormCaption();
    void AYetkilerExecute();
    void AFormDizaynExecute();
    void AFormSilExecute();
    void AFormTasAcExecute();
    void AMenuTasarimExecute();
    // Label translations entered on any list form attach to the rows of the shared FSTDDEV.
    QString SharedLabelFormName() const override { return QStringLiteral("FSTDDEV"); }
    void SetupDesigner();
    // Runs a routine of the form's script; an error is shown and goes no further.
    void RunScriptEvent(const QString& routine);
    bool hasScriptRoutine(const QString& routine) const;

    // Layouts and appearance.
    void AlanlariOku();
    void LoadGridLayout(const QString& viewName);
    void StyleColumn(StdGridView* view, int columnIndex);
    void DBGClmGetPropertiesForEdit(StdGridColumn* column, bool filterRow, int& kind);
    void ListeAlanlariniKaydet();
    void AKolonTasSifirlaExecute();
    void btnFormBoyutlariniKaydetClick();

    // Record actions: filled in by the record-actions work; minimal here.
    virtual void AEkleExecute();
    virtual void AYenileExecute();
    virtual void ASecExecute();
    virtual void KapatExecute();
    void RecordShow();

    // Pasting rows from the clipboard.
    void mnuListeyiClipboardYapistirClick();

    void updateActions() override;
    // The state text of the list dataset on panel 0 of SBar.
    void dsDBGStateChange();
    static QString StateText(int state);

protected:
    void buildComponents() override;
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    void FormKeyUp(int key, Qt::KeyboardModifiers shift) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addAction(const QString& name, const QString& caption, const QKeySequence& key = {});
    void createActions();
    void createBars();
    void bindHandlers();
    void readFormValuesFromRow();
    QString formlarText(const char* column) const;
    QString branchFilter() const;
    StdGridView* viewByName(const QString& name) const;
    void replaceGridTexts();
    void applyAppearanceToggle(const QString& actionName);
    bool pasteAllowed() const;
    QList<QAction*> m_actions;
    bool m_refreshing = false;
    // The list whose AfterScroll and AfterCancel this form set, if it set them.
    QPointer<TDataSet> m_hookedList;
    bool m_ownScroll = false, m_ownCancel = false;
};
