#pragma once
#include "RecordListSql.h"
#include "StdDataForm.h"

#include <QHash>
#include <QStringList>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class StdGridColumn;
class TnmLayout;

// The framework's standard record form: a table as a list with a filter edit over each
// column, one record on a record page and the rows of a detail table on a detail page. Each
// form keeps its layout (columns, titles, required fields, date filter, tabs, detail columns,
// report choices) in a layout file of its own under Tnm.
class TFStdAdo : public StdDataForm {
    Q_OBJECT
public:
    explicit TFStdAdo(QWidget* parent = nullptr);
    ~TFStdAdo() override;

    // Components, by their names.
    QWidget *Panel1 = nullptr, *Panel2 = nullptr, *Panel4 = nullptr, *Panel5 = nullptr, *Panel6 = nullptr,
            *Panel8 = nullptr, *PFilter = nullptr, *PFilitreSil = nullptr;
    QWidget *PAltToplam = nullptr, *PLogHelp = nullptr, *PHvL = nullptr;
    QScrollArea* SCB = nullptr;
    QGroupBox *GBALt = nullptr, *GB1 = nullptr;
    QLabel *Panel1Caption = nullptr, *LCount = nullptr, *LBul = nullptr, *EkFilitre = nullptr,
           *LCountD = nullptr, *DBakiye = nullptr, *LOGO = nullptr, *LogImage = nullptr,
           *GuvenlikImage = nullptr, *RapImg = nullptr;
    QLineEdit *EAra = nullptr, *EAraD = nullptr;
    QCheckBox* cbTarihFiltreVar = nullptr;
    QToolButton *SBSil = nullptr, *SBEkFilitre = nullptr, *SpeedButton2 = nullptr, *SBHelp = nullptr;
    QPushButton *BBul = nullptr, *NewRec = nullptr, *EditRec = nullptr, *DeleteRec = nullptr,
                *SelectRec = nullptr, *CloneRec = nullptr, *BtnDetay = nullptr, *PrintRec = nullptr,
                *Report = nullptr, *btnFilitrele = nullptr, *BtnPost = nullptr, *SelectRecBYKCHE = nullptr;
    QPushButton *BtnVazgec = nullptr, *BtnKaydet = nullptr, *BitBtn10 = nullptr, *BitBtn22 = nullptr,
                *KYaz = nullptr;
    QPushButton *BitBtn1 = nullptr, *BtnAdd = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr,
                *BitBtn5 = nullptr, *BitBtn6 = nullptr, *BitBtn7 = nullptr, *BitBtn8 = nullptr,
                *BitBtn9 = nullptr, *btncevir = nullptr;
    QMenu* PupM = nullptr;

    // State.
    bool SaveAndNew = false;
    QString ListWhere;
    QString TabField, TabFilterSql;
    bool DateFilterOn = false, DateFilterWithTime = false;
    QString DateField;
    QStringList RequiredFields;
    QString EditButtonColumn, AutoOpenColumn;
    bool ListWasOpen = false, RecordDetailWasOpen = false;
    int FilterLeft = 13;
    // The caption the form was created with: rights and Users.Cfg go by it, whatever the
    // translation or the foreign-language caption make of the window title later.
    QString CreationCaption;

    // The three virtual operations, in slot order.
    virtual void RecordNoShow();
    void PCChange(QObject* sender = nullptr) override;
    virtual void RefreshList();

    // Structure and life cycle.
    void RecordShow();
    void AlanlariOku();
    void OpenListData();
    void FocusStartPage();
    void PrunePages();
    void ShowPageCaption();
    void ApplyRights(const QString& rightsCode, const QString& caption, QMenuBar* menu);
    void RegisterFormCaption();
    void SetFindCaption();
    void PCResize();
    void Panel8Resize();
    void SBHelpClick();
    // Leaving the form: no tab of the main window's tab bar stays chosen, so a click on the
    // form's tab brings it back.
    static int GetNumScrollLines();
    // The layout file's path (Part of the name: the first 8 characters).
    QString LayoutFile() const;

    // List query, filters, quick find.
    void LoadTabSettings();
    void TabGChange();
    void btnFilitreleClick() { RefreshList(); }
    void PFilterDblClick();
    void SBSilClick() { PFilterDblClick(); }
    void SBEkFilitreClick();
    void DBGTitleClick(StdGridColumn* column);
    void cbTarihFiltreVarClick();
    void dtpEFiltreCloseUp(QDateEdit* picker);
    void Bul();
    void BBulClick();
    void EAraChange();
    void EAraKeyUp(int key);
    void HepsiniSe1Click();
    // For a descendant's own grid (the base form binds neither): a changed filter requeries
    // the list; a changed sort reopens the grid's dataset ordered by the sorted columns'
    // field numbers.
    void GridDataControllerFilterChanged() { RefreshList(); }
    void GridDataControllerSortingChanged(StdGridView* grid);
    // The input of the list's SELECT as the widgets hold it now.
    RecordListSql::Input ListQueryInput() const;
    QLineEdit* filterEdit(const QString& fieldName) const;
    // Esc in a filter edit whose text the list has not read yet: the text goes back to the one
    // it has; true when it did.
    bool RevertFilterEdit(QWidget* focus);
    QDateEdit* datePicker() const;

    // Record actions.
    void NewRecClick();
    void EditRecClick();
    void KayitSil();
    void CloneRecClick();
    void SelectRecClick();
    bool BtnKaydetClick();
    void BtnVazgecClick();
    void BitBtn10Click();
    void ZorunluAlanKontrol();
    void BtnDetayClick();
    void BtnAddClick();
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn6Click();
    void BitBtn9Click();
    void SatirSil();
    void RDBDEnter();
    void RDBDColEnter();
    void DBGColEnter();
    void RFOlustur();
    void LClickEvent(QLabel* label);
    // Which fields a clone copies: the list's rules (firstIdRule: a first field whose name
    // holds "ID" too) or the detail's.
    static bool CloneCopies(const TField* field, int index, bool listRules);

    // Printing, reports, layout tools.
    void ReportClick();
    bool PrintRecClick();
    void KYazClick();
    void BitBtn7Click();
    void BitBtn8Click();
    void RaporFormat1Click();
    void YazdrFormat1Click();
    void DetayRaporFormu1Click();
    void DetayYazdrFormu1Click();
    void ListektsnOtomaikDizaynEt1Click();
    void RaporTasarm1Click();
    void AlanlarListedenSe1Click();
    void ListeAlanlar1Click();
    void ListeAlanlarnKaydet1Click();
    void LanguageDesign1Click();
    void KaytTarihesiLog1Click();
    void YetkiTanmlar1Click();
    void AktifParametreler1Click();
    void elefonRehberi1Click();
    void HesapMakinesi1Click();
    // Ctrl+Shift+F11 opens the phone book as its menu item does.
    void OpenPhoneBook() override { elefonRehberi1Click(); }
    void Manual1Click();
    void BtncevirClick();
    void LOGOClick();
    bool WriteDefaultListTemplate();
    static bool WriteDefaultRecordTemplate(TDataSet* dataSet, const QString& fileName);
    // Which record report to print: false prints nothing.
    bool ChooseRecordReport(QString& reportName, bool& useDesign);
    // Template file names.
    QString ListTemplateName() const;        // <first 8 of Name>.Lst
    QString RecordTemplateName() const;      // <Name>.Rpf
    QString DetailPrintTemplateName() const; // D<first 7 of Name>.Rpf, the file the detail print reads
    QString DetailListTemplateName() const;  // D<first 7 of Name>.Lst
    // The column chooser's widths: (gridWidth - 39) / n each, the last one takes the rest
    // less 45; above 15 chosen fields (gridWidth - 39) / 20 each.
    static QList<int> ChooserWidths(int gridWidth, int chosen);

    void updateActions() override;

protected:
    void buildComponents() override;
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool FormPreviewsShortcut(int key, Qt::KeyboardModifiers shift) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // Frees a page and forgets the components it held.
    void removePage(QWidget* page);
    void buildListPage();
    void buildRecordPage();
    void buildDetailPage();
    void buildCaptionStrip();
    void buildMenu();
    void bindHandlers();
    void SetupColumn(StdGridView* grid, int columnIndex);
    void addFilterEdit(StdGridColumn* column, bool failed);
    void layoutFilterEdits();
    void clearFilterEdits();
    void fillColumnsFromGrid(TnmLayout& layout, const QString& section, StdGridView* grid);
    void loadGridColumns(TnmLayout& layout, const QString& section, StdGridView* grid, const QColor& title);
    void applyRecordDetailBatch();
    bool saveRecord();
    void dateStep(QLineEdit* edit, int days);
    void enterInGrid(StdGridView* grid);
    bool rightOf(QPushButton* button) const;
    QWidget* focusedInForm() const;
    // The list's fields by upper-cased name, kept whenever the list has them: the filters of
    // a closed list (the show's first query) are built from these.
    void rememberListFields();
    RecordListSql::FieldInfo listFieldInfo(const QString& name) const;
    QHash<QString, RecordListSql::FieldInfo> m_listFields;
    bool m_firstShowDone = false;
    bool m_refreshing = false;
    QList<QPointer<QWidget>> m_filterWidgets;
};
