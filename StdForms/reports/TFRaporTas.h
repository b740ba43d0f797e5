#pragma once
#include "DbTypes.h"
#include "FieldChooserHost.h"
#include "TFormML.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class GridPrintLink;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QueryBuilder;
class StdGridView;
class TDDSet;
class TDataSource;

// The text-report designer: line 0 of MM is an SQL statement, the lines below it a text-report
// layout. F2 runs line 0 into the grid, F3 appends a layout made from the grid's columns, F4
// saves the text as the user's report file and runs it through the report query dialog.
// Around that: the field chooser's SELECT, a wizard chaining those steps, the table structure,
// grid exports and printing, the grid layouts of RprX and the query builder page.
class TFRaporTas : public TFormML, public FieldChooserHost {
    Q_OBJECT
public:
    explicit TFRaporTas(QWidget* parent = nullptr);
    ~TFRaporTas() override;

    QMenuBar* MainMenu1 = nullptr;
    QTabWidget* PC = nullptr;
    QLabel* Ruler = nullptr;
    QPlainTextEdit* MM = nullptr;
    QMenu* PPM = nullptr;
    StdGridView* DBG = nullptr;
    StdGridView* dbg2 = nullptr;
    TDDSet* q = nullptr;
    TDataSource* ds = nullptr;
    QLineEdit* EBaslik = nullptr;
    QComboBox* tableCB = nullptr;
    QLabel* RCLABEL = nullptr;
    QPushButton *BitBtn2 = nullptr, *BtnAlanSec = nullptr;
    QCheckBox *cb1 = nullptr, *CBOto = nullptr;
    QueryBuilder* QB = nullptr;
    QPlainTextEdit* SqlMemo = nullptr; // the builder's SQL text
    QPushButton *Button1 = nullptr, *BtnTasGonder = nullptr;
    GridPrintLink* dxStdPrinterLink1 = nullptr;
    QAction *RaporuYkle1 = nullptr, *N2RaporuYkle1 = nullptr, *TasarmHazrla1 = nullptr,
            *N3RaporuGster1 = nullptr, *N4RaporTasarmnKaydet1 = nullptr, *ListeyiEditEt1 = nullptr;
    QAction *AExceleGonder = nullptr, *AYazdir = nullptr, *HTMLGonder = nullptr, *OtoKolonGenis = nullptr,
            *AKaydet = nullptr, *AYukle = nullptr, *AMorvaneExcel = nullptr, *ASQLRun = nullptr;

    // Line 0 of MM, and MM's lines (none while it is empty).
    QString SqlLine() const;
    void setSqlLine(const QString& sql);
    QStringList Lines() const;
    // MM's lines written as a report file, as the text-report engine writes them.
    bool WriteReportFile(const QString& path) const;

    // Handlers.
    void RaporuYkle1Click();           // F1
    void N2RaporuYkle1Click();         // F2
    void TasarmHazrla1Click();         // F3
    void N3RaporuGster1Click();        // F4
    void N4RaporTasarmnKaydet1Click(); // F5
    void YeniRaporaBala1Click();
    void ToolButton5Click();
    void Kapat1Click();
    void TableCBDropDown();
    void SQLOlutur2Click(); // the wizard
    void BtnAlanSecClick();
    void BitBtn1Click(); // table structure
    void FontDeitir1Click();
    void ktlarEkrandaGster1Click();
    void ktlarDOSModundaYazdr1Click();
    void XMLOlarakKaydet1Click();
    void SeiliSatrlarBirletir1Click();
    void SeiliSatrlarBykHarfeevir1Click();
    void ListeyiEditEt1Click();
    void cb1Click();
    void CBOtoClick();
    void cxButton10Click();
    void PCChange();
    void AExceleGonderExecute();
    void HTMLGonderExecute();
    void AYazdirExecute();
    void OtoKolonGenisExecute();
    void AKaydetExecute();
    void AYukleExecute();
    void AMorvaneExcelExecute();
    void Button1Click();
    void BtnTasGonderClick();

    // The grid layout store: <program folder>RprX/<title>.
    static QString LayoutFolder();
    // The layout file of a title; raises EUserError when the title is not one file name.
    static QString LayoutFile(const QString& title);
    // Writes the grid's layout and line 0 into the file of the title (no questions).
    void SaveLayoutTo(const QString& title);
    // Reads line 0 from a layout file, runs it and restores the grid's layout.
    void LoadLayoutFrom(const QString& path);
    // Loads a report file into MM (the report query dialog opens the designer on one).
    void LoadReportFile(const QString& path);

    // The last three lines of F3's layout: titles, rules and the detail slots of the columns
    // that show and are wider than 7 pixels, marked by their field kinds.
    struct LayoutColumn {
        QString fieldName, caption;
        int width = 0;
        bool visible = true;
        DbFieldType type = DbFieldType::Unknown;
    };
    static QStringList LayoutLines(const QList<LayoutColumn>& columns);

    // The type name of the table structure listing.
    static QString StructureTypeName(const class TField* field);
    // The tables of the main connection, system tables left out.
    static QStringList TableNames();

    // How the exported files are opened; tests record them instead.
    using FileOpener = std::function<bool(const QString&)>;
    static void SetFileOpener(FileOpener opener);

    // FieldChooserHost.
    QString chooserTableName() const override;
    TDDSet* chooserQuery() override { return q; }
    void checkChooserTable(const QString& table) const override;
    void setChooserSql(const QString& sql) override { setSqlLine(sql); }

protected:
    void buildComponents() override;
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    QWidget* buildDesignPage();
    QWidget* buildBuilderPage();
    void newQuery();
    void exportGrid(int format, const QString& extension);
    void openLater(const QString& path);
    QPointer<TFRaporTas> m_previousHost;
    bool m_savedSqlActionLog = false;
    bool m_shown = false;
};

// The designer's one instance (the field chooser reads it by this name).
extern QPointer<TFRaporTas> FRaporTas;
