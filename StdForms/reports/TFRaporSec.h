#pragma once
#include "TFSimple.h"

#include <QPointer>

#include <functional>

class QListWidget;
class QPushButton;
class QToolButton;
class StdGridView;
class TFFastReport3;
class TPanel;
class TPrnComboBox;

// The report chooser of the list forms: the band-report designs in the form's folder, shown
// or printed once for each selected row of the list, with tools to copy, delete, rename,
// design, fetch and upload them.
class TFRaporSec : public TFSimple {
    Q_OBJECT
public:
    explicit TFRaporSec(QWidget* parent = nullptr);

    QListWidget* RFLB = nullptr;
    TPrnComboBox* CBPrinter = nullptr;
    QToolButton* SpeedButton1 = nullptr; // "Seçilen Yazıcıyı Sabitle"
    QPushButton* BitBtn1 = nullptr;      // "&Ekran"
    QPushButton* SBYazdir = nullptr;     // "&Yazıcı"
    TPanel* TasPanel = nullptr;
    QPushButton *btnUpload = nullptr, *btnDownload = nullptr, *YenidenAdlandir = nullptr, *RaporSil = nullptr,
                *Kopyala = nullptr, *Tasarim = nullptr, *YeniRapor = nullptr;

    // Set by the opener: the list whose selected rows are printed, the record grid, and the
    // host form with the datasets bound (else the open FFastReport3).
    StdGridView* ListView = nullptr;
    StdGridView* RecordView = nullptr;
    QPointer<TFFastReport3> FastReport;

    // The design folder (absolute); the list shows its files.
    void setFolder(const QString& folder);
    QString folder() const { return m_folder; }
    // The folder relative to the program folder, as the update server names it.
    QString relativeFolder() const;
    void RefreshList();
    // The selected file's path; empty when none is selected.
    QString selectedFile() const;
    bool selectFile(const QString& fileName);

    // Loads the selected design and fills its standard objects; false without a selection.
    virtual bool PrepareReport();

    Q_INVOKABLE void EkranClick();
    Q_INVOKABLE void YazdirClick();
    Q_INVOKABLE void KopyalaClick();
    Q_INVOKABLE void RaporSilClick();
    Q_INVOKABLE void YenidenAdlandirClick();
    Q_INVOKABLE void TasarimClick();
    Q_INVOKABLE void YeniRaporClick();
    Q_INVOKABLE void PrnYaziciSabitleClick();
    Q_INVOKABLE void btnDownloadClick();
    Q_INVOKABLE void btnUploadClick();
    void BtnVazgecClick() override;

protected:
    void buildComponents() override;
    void FormShow() override;

private:
    TFFastReport3* host();
    // Runs each selected row's report (the focused row when at most one is selected).
    void forEachRow(const std::function<void()>& output);
    QString m_folder;
};
