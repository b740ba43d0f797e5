#pragma once
#include "TFormML.h"

class QPushButton;
class QToolButton;
class TPanel;

// The framework's base dialog: a title bar panel with a help button, a content panel that
// descendants and run-time designs fill, and an OK/Cancel button bar. Shown modally by its
// callers, who read the modal result of BtnPost (1) or BtnVazgec (2).
//
// At show the dialog loads its run-time design and script, runs the script's
// "onFormBeforeShow", takes its caption into the title and, when CONFIG "Sipmle
// Formlar"/"Yetkilendirme" is on, applies the add right of the USERD table to the accept
// button and to every data-aware control.
class TFSimple : public TFormML {
    Q_OBJECT
public:
    explicit TFSimple(QWidget* parent = nullptr);
    ~TFSimple() override;

    TPanel* Panel2 = nullptr; // title, takes the caption at show
    QToolButton* SBHelp = nullptr;
    TPanel* Panel3 = nullptr; // content; the root of designed controls
    TPanel* Panel1 = nullptr; // button bar
    QToolButton* btnStartDesign = nullptr;
    TPanel* Panel44 = nullptr;
    QPushButton* BtnPost = nullptr;
    QPushButton* BtnVazgec = nullptr;

    // Handlers bound by name; a descendant replacing one calls it first.
    Q_INVOKABLE virtual void BtnPostClick();
    Q_INVOKABLE virtual void BtnVazgecClick();
    Q_INVOKABLE virtual void SBHelpClick();
    Q_INVOKABLE virtual void btnStartDesignClick();

protected:
    void buildComponents() override;
    void FormShow() override;
    void FormClose() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void SetupDesigner();
    void RunScriptEvent(const QString& routine);
    void ApplyRights(const QString& rightsCode, const QString& caption);
    void RegisterFormCaption();

    bool m_designerSetUp = false;
};
