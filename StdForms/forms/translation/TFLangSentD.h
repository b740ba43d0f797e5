#pragma once
#include "TFStdDev.h"

class QCheckBox;
class QLabel;

// The translation list: LANGSENTD of the setup database, one translation per row, with the
// source text of its LANGSENT row beside it. It collects the captions of the form being
// translated (and of the data modules) into the tables, asking the web translation for the
// new ones, and applies a translation to every caption of the same text.
class TFLangSentD : public TFStdDev {
    Q_OBJECT
public:
    explicit TFLangSentD(QWidget* parent = nullptr);

    // Lookups on the setup connection: the source rows, and the "EN" translations.
    TDDSet* tLangSent = nullptr;
    TDDSet* tLangEng = nullptr;
    QMenu* mnuTercume = nullptr;
    QAction* Tercumeet1 = nullptr;
    QAction* DataModuleTercumeEt1 = nullptr;
    QCheckBox* cbGoogle = nullptr;
    QLabel* imgGoogle = nullptr;

    // Fills LANGSENT and LANGSENTD with the form's captions (and item lists) in the current
    // language; a translation made before is kept, an empty one asked again.
    void CollectForm(QWidget* form);
    // The same for a data module's components, captions only.
    void CollectDataModule(QObject* module);
    // Collects a bare standard list form as "FSTDDEV" unless the language has its rows.
    void CollectStdForm();

    void TercumeEtClick();
    void DataModuleTercumeEtClick();
    // "&Tüm Formlarda Çevir": the current row's translation onto every caption of its text.
    void TumFormlardaCevirExecute();
    void cbGoogleClick();

    // The program's own data module, collected after the shared one (none: only FSDM).
    static QObject* ProgramDataModule;

protected:
    void buildComponents() override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Walk { Form, DataModule };
    void collect(QObject* root, const QString& name, bool stdForm, Walk walk);
    void reopenLists();
};
