#pragma once
#include "ReportQuery.h"
#include "TFormML.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class StdGridView;
class TPanel;

// The report query dialog: runs a report file (SQL on line 0, an optional output-kind line,
// a text-report layout) with up to seven conditions, an extra condition, a sort and a
// group-by field, into the output the user chooses; its second page edits the file. While
// it is open the text-report engine reads its conditions (property ConditionText).
class TFFilitre : public TFormML {
    Q_OBJECT
    Q_PROPERTY(QString ReportName READ reportName WRITE setReportName)
    Q_PROPERTY(QString ConditionText READ conditionText)
public:
    static constexpr int RowCount = 7;

    explicit TFFilitre(QWidget* parent = nullptr);
    ~TFFilitre() override;

    // Runs the dialog on a report: loads the file (a missing or broken file raises and no
    // dialog shows), shows it modally and frees it.
    static int Run(const QString& reportName);

    QString reportName() const { return ReportFileName; }
    void setReportName(const QString& name) { ReportFileName = name; }
    QString conditionText() const { return ConditionText; }

    TPanel* Panel1 = nullptr;
    QToolButton *SpeedButton1 = nullptr, *btnDownload = nullptr, *btnUpload = nullptr;
    QCheckBox* cb1 = nullptr;
    QPushButton *Raporla = nullptr, *Vazgec = nullptr, *BitBtn1 = nullptr, *BDizayn = nullptr;
    QTabWidget* PC = nullptr;
    QComboBox* OrderByEdit = nullptr;
    QLineEdit* ESS = nullptr;
    QComboBox* GruplaE = nullptr;
    QGroupBox* GroupBox7 = nullptr;
    QLineEdit* EkWhere = nullptr;
    QGroupBox* RGCiktiTuru = nullptr;
    QButtonGroup* RGItems = nullptr;
    std::array<QComboBox*, RowCount> TableCB{};
    std::array<QLineEdit*, RowCount> EDeger{};
    std::array<QLineEdit*, RowCount> EDegerS{};
    std::array<QPushButton*, RowCount> BtnCopy{};
    std::array<QLabel*, RowCount> EDegerAdi{};
    std::array<QLabel*, RowCount> EDegerSAdi{};
    std::array<QGroupBox*, RowCount> RGBaglac{};
    std::array<QButtonGroup*, RowCount> RGBaglacItems{};
    std::array<QComboBox*, RowCount> KosulCB{};
    StdGridView* DBG = nullptr;
    QLabel* NRaporAdi = nullptr;
    QPlainTextEdit* MMTasarim = nullptr;

    int OutputKindIndex() const;
    void setOutputKindIndex(int index);

    // Algorithms of the dialog.
    void ParseRprFile();
    void BuildReportWhere();
    void RunReportQuery();
    bool isLoaded() const { return m_loaded; }
    // The names the field and group boxes accept: the layout's fields and the branch row's.
    QStringList allowedFieldNames() const;

    // Handlers.
    void RaporlaClick();
    void VazgecClick();
    void PCChange();
    void RGCiktiTuruClick();
    void EDeger0KeyDown(QObject* sender, int key);
    void BtnCopy0Click(QObject* sender);
    void cb1Click();
    void BitBtn1Click();
    void SpeedButton1Click();
    void btnDownloadClick();
    void btnUploadClick();
    void BDizaynClick();
    void GroupBox7Click();

protected:
    void buildComponents() override;
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadDesignText();
    void saveDesign();
    void applyGroupBy();
    void outputDirectExcel();
    void outputText();
    QString fieldOfRow(int row) const;
    void requireListedField(const QString& name) const;
    QLabel* labelFor(QObject* edit) const;
    void stockCountPrefill();
    void fillBranchRow();

    bool m_loaded = false;
    bool m_stockCount = false;
    QStringList m_fields;
    bool m_branchRow = false;
};
