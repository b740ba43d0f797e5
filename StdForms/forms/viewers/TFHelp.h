#pragma once
#include "TextFile.h"

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The help window: the manual text of one form (read-only until made writable) and the
// user's notes on it, kept as Help/<form name> and Help/<form name>Ek under the program
// folder. Each file is written back in the encoding it was read in, with CR LF line ends.
class TFHelp : public QDialog {
    Q_OBJECT
public:
    explicit TFHelp(QWidget* parent = nullptr);

    QLabel* LDosya = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget *TSManual = nullptr, *TSNotes = nullptr;
    QPlainTextEdit *HelpText = nullptr, *KullaniciText = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *Kaydet1 = nullptr, *YazilabilirYap1 = nullptr;
    QPushButton* BtnClose = nullptr;

    // Shows the help of a form: the window takes the name and loads its files; while notes
    // typed for another form are not written yet, it stays on that form.
    Q_INVOKABLE void ShowHelp(const QString& formName);

    // Help/<name> for the name on LDosya, the name made one plain file name; empty when the
    // name cannot be one.
    QString ManualPath() const;
    QString NotesPath() const;

    void FormShow();
    void Kaydet1Click();
    void YazilabilirYap1Click();
    void BtnCloseClick();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    // Writes the notes (and with withManual the manual text); a failure is shown and false.
    bool writeFiles(bool withManual);
    bool writeOne(TextFile& file, const QString& path, const QString& text);
    TextFile m_manual, m_notes;
    // The files the pages were read from: writes go there, whatever LDosya says later.
    QString m_manualPath, m_notesPath;
    bool m_keepPages = false;
};
