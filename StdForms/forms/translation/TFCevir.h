#pragma once
#include "TFormML.h"
#include "WebTranslator.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The web translation dialog: a word or phrase from one language of the setup database's
// LANGCODE list into another. WebTranslate drives it through the translation provider the
// forms library installs; the dialog is made once and reused.
class TFCevir : public TFormML {
    Q_OBJECT
public:
    explicit TFCevir(QWidget* parent = nullptr);

    QLineEdit* edtFrom = nullptr;
    QLineEdit* edtTo = nullptr;
    QComboBox* cbFrom = nullptr; // LANGCODE as item data, LANGNAME shown
    QComboBox* cbTo = nullptr;
    QPushButton* btncevir = nullptr;
    QPushButton* btnKapat = nullptr;
    QProgressBar* PB = nullptr;
    QLabel* imgGoogle = nullptr;
    // What went wrong with the last request; empty after a translation.
    QLabel* lblDurum = nullptr;
    // The HTTP client with the service's address and time-out from the settings.
    WebTranslator Web;

    // "Translate ->": edtTo gets the translation, or the source text when there is none.
    void btncevirClick();
    // False when the last request brought no translation (failed, or no field in the reply).
    bool lastRequestTranslated() const { return m_translated; }

    // Reads the language list again, keeping the chosen codes.
    void ReopenLanguages();
    // Chooses the language of that code (without regard to case); none when it is not listed.
    static void SelectLanguage(QComboBox* combo, const QString& code);

    // Makes WebTranslate go through the dialog (the global FCevir).
    static void InstallAsTranslationProvider();

protected:
    void buildComponents() override;
    void FormShow() override;
    // Close only hides: the dialog is reused.
    void FormClose() override;
    void changeEvent(QEvent* e) override;

private:
    bool m_translated = false;
};

extern QPointer<TFCevir> FCevir;
