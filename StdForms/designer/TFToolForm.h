#pragma once
#include "DesignSnapshot.h"
#include "TFormML.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <functional>

class QMenu;
class QTabWidget;
class TMDesigner;
class TMorvaneDesigner;
class TPaletteButton;
class TSpeedButton;

// The designer's tool window: tool buttons, the component palette, and what must be saved
// (the changed controls and the deleted names). It exists exactly while design mode is on.
class TFToolForm : public TFormML {
    Q_OBJECT
public:
    explicit TFToolForm(TMorvaneDesigner* designer, QWidget* parent = nullptr);
    ~TFToolForm() override;

    // The open tool window; nullptr when design mode is off.
    static TFToolForm* Current();

    TMorvaneDesigner* Designer() const;
    // Appends a control unless it is listed already or is Panel3.
    void AddChangedControl(QWidget* control);
    QList<QWidget*> ChangedControls() const;
    // The names whose rows the next save deletes.
    QStringList DeletedNames() const { return m_deleted; }
    // A designed control renamed in the inspector: its row under the old name goes at save.
    void ControlRenamed(QWidget* control, const QString& oldName);
    // Work that is not a changed control (a binding made in the inspector) but must be saved.
    void MarkChanged() { m_otherChanges = true; }
    // A binding made (or, with no routine, taken away) in the inspector: marked changed, and
    // the script editor comes up at the routine so it can be written.
    void EventBound(const QString& routine);
    // Whether closing would lose work: changed controls, deletions, marked changes or a script
    // that differs from the one last saved.
    bool HasUnsavedChanges() const;
    void SaveDesign();
    // Ends the design session, whichever way it is left: with unsaved work asks whether to
    // save ("Hayır" puts the stored design back). False when the user kept design mode
    // (İptal, or a save that failed); without mayCancel only Evet and Hayır are offered.
    static bool EndSession(bool mayCancel = true);
    // The designed form is going: nothing is put back on it when the window goes.
    void FormGoing() { m_discard = false; }

    // The palette's routines: a page of buttons (the arrow first) and one button.
    using PaletteClick = std::function<void(TPaletteButton*)>;
    static QWidget* CreatePaletteTab(QTabWidget* pageControl, const QString& caption,
                                     const QStringList& classes, const PaletteClick& onClick);
    static TPaletteButton* CreatePaletteButton(QWidget* sheet, const QString& componentClass, int left,
                                               const PaletteClick& onClick, int top);
    static const QStringList StandardClasses;
    static const QStringList AdvancedClasses;
    static const QStringList DBControlsClasses;

    // The actions behind the tool buttons; each runs only when its button is enabled.
    void Lock(bool fromButton = false);
    void Align();
    void Delete();
    void Cut();
    void Copy();
    void Paste();

    TSpeedButton* sbtOpen = nullptr;
    TSpeedButton* sbtSave = nullptr;
    TSpeedButton* sbtAlignToGrid = nullptr;
    TSpeedButton* sbtLock = nullptr;
    TSpeedButton* sbtCut = nullptr;
    TSpeedButton* sbtCopy = nullptr;
    TSpeedButton* sbtPaste = nullptr;
    TSpeedButton* sbtDelete = nullptr;
    TSpeedButton* sbtSetup = nullptr;
    TSpeedButton* sbtAbout = nullptr;
    TSpeedButton* sbtAlign = nullptr;
    TSpeedButton* sbtSize = nullptr;
    TSpeedButton* sbtAlignPalette = nullptr;
    TSpeedButton* sbtTabOrder = nullptr;
    TSpeedButton* sbtSelectAll = nullptr;
    TSpeedButton* sbtObjectInspector = nullptr;
    QTabWidget* pgcMain = nullptr;
    // The glyphs of the "Standard" page, in button order.
    QList<QPixmap> ImageList1;
    QMenu* PopupMenu1 = nullptr;
    // The class the palette places; empty for the arrow.
    QString PlacingClass;

protected:
    void buildComponents() override;
    void FormShow() override;
    void FormClose() override;

private:
    // The designer's form designer; nullptr when either is gone.
    TMDesigner* formDesigner() const;
    void FormDesignerSelectControl(QWidget* control);
    void FormDesignerKeyDown(int key, Qt::KeyboardModifiers shift);
    void FormDesignerAddControl(QWidget* control);
    void FormDesignerMessage() {}
    void FormDesignerMoveSizeControl(QWidget* control);
    void paletteClick(TPaletteButton* button);
    // Frees the selected controls, recording them and their children as deleted; refused
    // whole when one of them is declared by the form.
    bool deleteSelection();
    bool refuseDeclared() const;
    QList<QWidget*> designedTree(QWidget* control) const;
    QString currentScript() const;
    // A value typed into the inspector and not yet entered goes to its control first.
    void commitInspectorEdit();
    // Every tool-window command (buttons and keys) runs through here.
    void runCommand(const std::function<void()>& action);
    // The close question: saves, marks for discarding, or (false) keeps the session.
    bool settleChanges(bool mayCancel);

    QPointer<TMorvaneDesigner> m_designer;
    QList<QPointer<QWidget>> m_changed;
    QStringList m_deleted;
    bool m_otherChanges = false;
    QString m_savedScript;
    bool m_built = false;
    // "No" to the close question: the stored design is put back when the window goes.
    bool m_discard = false;
    DesignSnapshot m_snapshot;
};
