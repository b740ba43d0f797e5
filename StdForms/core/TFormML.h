#pragma once
#include <QDialog>

// What happens to a form after its close handlers ran (Delphi's TCloseAction).
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// The multi-language base form: captions translated at every show, Ctrl+Alt+L for the form's
// translations, Ctrl+Alt+Y for its rights, label captions edited by double-click, and a close
// that frees the form and removes its tab.
//
// Forms are made in two phases: construct, then create(), so that the create handlers of
// descendants run as the form is built. A descendant replaces a handler by overriding it and
// calls the base one where it keeps the base behaviour.
class TFormML : public QDialog {
    Q_OBJECT
public:
    explicit TFormML(QWidget* parent = nullptr);
    ~TFormML() override;

    // Second phase: builds the components, then runs FormCreate.
    void create();
    bool isCreated() const { return m_created; }

    // Shows the form modally through the user interface services; returns the modal result.
    int ShowModal();
    int ModalResult() const { return m_modalResult; }
    // Ends a modal run (and closes the form) with this result.
    void setModalResult(int r);
    bool isRunningModal() const { return m_modalDepth > 0; }

    // Set by the close handlers; caHide before they run.
    TCloseAction CloseAction = caHide;

    // Handlers bound by name in descendants' forms.
    void Label20DblClick(QObject* sender);

protected:
    virtual void buildComponents() {}
    // Hooks every label of the form to the caption editor.
    virtual void FormCreate();
    // Translates the form's captions.
    virtual void FormShow();
    // Removes the form's tab; the form is freed.
    virtual void FormClose();
    // Every key pressed inside the form passes here first (key preview), before the focused
    // control sees it; setting key to 0 consumes it, so the control never gets it.
    virtual void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
    // Keys that reach FormKeyDown even where a focused control or a shortcut of the window
    // would take them first (by accepting their shortcut override): Ctrl+Del, Ctrl+Ins, Home,
    // End and the form's own Ctrl+Alt shortcuts.
    virtual bool FormPreviewsShortcut(int key, Qt::KeyboardModifiers shift) const;
    // Keys that belong to an open editor (a cell, a filter or find box): they go straight to
    // it, and neither FormKeyDown nor a shortcut of the window sees them.
    virtual bool EditorOwnsKey(int key, Qt::KeyboardModifiers shift) const {
        (void)key;
        (void)shift;
        return false;
    }
    // Runs after FormKeyDown for every key the form did not consume.
    virtual void FormKeyUp(int key, Qt::KeyboardModifiers shift);

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    void reject() override { done(2); }
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The form name whose LANGSENT rows the form's labels share besides its own (the standard
    // list form's FSTDDEV); empty for none.
    virtual QString SharedLabelFormName() const { return {}; }

private:
    // Caption mode or translation mode, as the language and the setting say.
    void EditLabelCaption(QWidget* control);
    void editCaptionMode(QWidget* control);
    void editTranslationMode(QWidget* control);
    // Runs the close handlers once per close; false when the form stays open.
    bool runClose();
    bool keyPreview(QObject* watched, QEvent* event);
    void applyCloseAction();

    bool m_created = false;
    bool m_closing = false;
    int m_modalResult = 0;
    int m_modalDepth = 0;
    QObject* m_keyPreview = nullptr;
};
