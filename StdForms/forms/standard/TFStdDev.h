#pragma once
#include "StdDataForm.h"
#include "TDataSet.h"

#include <QStringList>

class QAction;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;
class StdGridColumn;
class GridFilterList;
class ListFormOutput;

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
    QWidget *Panel1 = nullptr, *GBAlt = nullptr, *Panel5 = nullptr;
    QLabel *LCount = nullptr, *ZELTOLOGO = nullptr;
    QGroupBox* PAltToplam = nullptr;
    QStatusBar* SBar = nullptr;
    QLabel *SBarPanel0 = nullptr, *SBarPanel1 = nullptr;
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
    // By Right: add, edit, delete, select, clone, print, list, detail.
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
    void PCChange(QObject* sender = nullptr) override;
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
    // Published for descendants, not bound here: select every row of the list; a title click.
    void HepsiniSe1Click();
    void DBGTitleClick(StdGridColumn* column);
    // The grid filter's before-change event: the criteria become GridFilterSql.
    virtual void DBGFilterChanging(const GridFilterList& filter, const QString& text, bool active);
    void DBGSortingChanged();
    // The grid's sort marks as the list's ORDER BY text has them (data fields only).
    void ShowListOrder(const QString& order);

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
    // Left empty here for descendants: the caption item's click and a design command.
    virtual void mnuFormCaptionClick() {}
    virtual void ADizaynExecute() {}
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

    // Record actions.
    virtual void AEkleExecute();
    virtual void AYenileExecute();
    virtual void ASecExecute();
    virtual void KapatExecute();
    void RecordShow();

    // Record actions, saving and navigation. An action whose enabling rule refuses it does
    // nothing when run, as a disabled action does; actionRule is that rule (true for the
    // actions that have none). Page numbers are positions among the pages that remain.
    bool actionRule(const QString& name) const;
    // Stops a save at the first field of RequiredFields that the list holds empty.
    void ZorunluAlanKontrol();
    void AGorExecute();
    void ASilExecute();
    void ACogaltExecute();
    void ADgeriExecute();
    void AIlkKayitExecute();
    void AOncekiExecute();
    void ASonrakiExecute();
    void ASonKayitExecute();
    void AOtoEditExecute();
    void AZorunluExecute();
    void btnKaydetYeniClick();
    void btnFormKapatClick();
    // For descendants' buttons: delete and clone under the same rights and edit kinds as ASil
    // and ACogalt; KYazClick saves the record and prints it.
    void KayitSil();
    void CloneRecClick();
    void KYazClick();

    // Pasting rows from the clipboard.
    void mnuListeyiClipboardYapistirClick();

    // Printing, reports, exports, record history and tools: Output does the work.
    ListFormOutput* Output = nullptr;
    Q_INVOKABLE virtual void AYazdirExecute();
    Q_INVOKABLE virtual void AListeleExecute();
    Q_INVOKABLE virtual void ARaporlamaExecute();
    Q_INVOKABLE virtual void ATextGonderExecute();
    Q_INVOKABLE virtual void AXMLGonderExecute();
    Q_INVOKABLE virtual void AExceleGonderExecute();
    Q_INVOKABLE virtual void AHTMLGonderExecute();
    Q_INVOKABLE virtual void AElExcelExecute();
    Q_INVOKABLE virtual void ADexcelExecute();
    Q_INVOKABLE virtual void AKayitGecmisiExecute();
    Q_INVOKABLE virtual void AShowSQLExecute();
    Q_INVOKABLE virtual void ReportClick();
    Q_INVOKABLE virtual void RaporFormat1Click();
    Q_INVOKABLE virtual void YazdrFormat1Click();
    Q_INVOKABLE virtual void DetayRaporFormu1Click();
    Q_INVOKABLE virtual void DetayYazdrFormu1Click();
    Q_INVOKABLE virtual void ListektsnOtomaikDizaynEt1Click();
    Q_INVOKABLE virtual void BtnDExcelClick();
    Q_INVOKABLE virtual void KaytTarihesiLog1Click();
    Q_INVOKABLE virtual void elefonRehberi1Click();
    Q_INVOKABLE virtual void HesapMakinesi1Click();
    Q_INVOKABLE virtual void Manual1Click();
    Q_INVOKABLE virtual void LanguageDesign1Click();

    void updateActions() override;

    // Detail page, record grid and keyboard.
    // The detail page, when the form has one.
    void ADetayExecute();
    void BtnDetayClick(QObject* sender = nullptr);
    // Reads the detail rows again.
    void ADYenileExecute();
    void cxBtnHazirlaClick(QObject* sender = nullptr);
    void BtnDEkleClick(QObject* sender = nullptr);
    void BtnDSilClick(QObject* sender = nullptr);
    void BtnDCogaltClick(QObject* sender = nullptr);
    void RDBDEnter(QObject* sender = nullptr);
    void ARecSatirSilExecute();
    // The list's AfterScroll: on the detail page the detail rows follow the list.
    void ListAfterScroll();
    // Entering the record grid: a new list record is posted first, so the grid's rows can
    // refer to it; false (shown) when it cannot be.
    bool EnterRecordGrid();
    // Ctrl+Shift+F11: the phone book, when this program has one.
    void OpenPhoneBook() override;

    // The state text of the list dataset on panel 0 of SBar.
    void dsDBGStateChange();
    static QString StateText(int state);

protected:
    void buildComponents() override;
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    void FormKeyUp(int key, Qt::KeyboardModifiers shift) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    // The cell editors of the list grid: Enter in the filter row applies it, Enter in the
    // last column adds a record.
    void DBGEditKeyDown(int& key, Qt::KeyboardModifiers shift);
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addAction(const QString& name, const QString& caption, const QKeySequence& key = {});
    void createActions();
    void createBars();
    void bindHandlers();
    void readFormValuesFromRow();
    QString formlarText(const char* column) const;
    QString branchFilter() const;
    // Puts back the grid filter the list last opened with and reopens the list on it.
    void restoreGridFilter(const QString& working);
    StdGridView* viewByName(const QString& name) const;
    void replaceGridTexts();
    void applyAppearanceToggle(const QString& actionName);
    bool pasteAllowed() const;
    QList<QAction*> m_actions;
    // Record actions.
    void navigate(ListStep step);
    void deleteListRows(bool focusedAlways);
    void cloneRecord(bool qorRule);
    TDataSet::TUpdateKinds allowedKinds() const;
    // The list whose moves and state changes re-run updateActions.
    QPointer<TDataSet> m_actionsList;
    bool m_actionsUpdatePending = false;
    QString m_markedOrder; // the ORDER BY text the grid's sort marks show
    bool m_refreshing = false;
    // The list whose AfterScroll and AfterCancel this form set, if it set them.
    QPointer<TDataSet> m_hookedList;
    bool m_ownScroll = false, m_ownCancel = false;

    // Detail page, record grid and keyboard.
    void bindDetailHandlers();
    void recordGridFocusChanged(QWidget* old, QWidget* now);
    QMetaObject::Connection m_focusLink;
    bool m_enteringRecordGrid = false;
};
