/*
 * Builds and runs the designer's tool window: a two-row grid of tool buttons, a tabbed component
 * palette, and the record of what the next save must write. The constructor keeps the current
 * script text and a snapshot of the designed form. buildComponents lays out the buttons, and the
 * first FormShow adds the palette pages and connects the form designer's signals. Those signals
 * and the commands fill m_changed and m_deleted, which SaveDesign passes to FormDesignStore and
 * then clears. Closing or EndSession asks whether to save; the destructor then closes the field
 * lists, script editor and inspector window, and after a "No" restores the snapshot.
 */
#include "TFToolForm.h"

#include "AppHome.h"
#include "FormDesignStore.h"
#include "PaletteGlyphs.h"
#include "ScriptEventBroker.h"
#include "ScriptMemoEdit.h"
#include "TComponentContainer.h"
#include "TFDebugForm.h"
#include "TFFieldList.h"
#include "TFObjectInspector.h"
#include "TMDesigner.h"
#include "TMInspector.h"
#include "TMScripter.h"
#include "TMorvaneDesigner.h"
#include "TPaletteButton.h"
#include "Translate.h"
#include "UiServices.h"

#include <QButtonGroup>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>

namespace {
// The one open tool window, returned by Current(). Being a QPointer, it reads nullptr once the
// window is destroyed, and the destructor also clears it.
QPointer<TFToolForm> g_toolForm;
}

// Class names of the palette pages, in button order. FormShow also matches the "Standard" buttons
// to ImageList1 in this order.
const QStringList TFToolForm::StandardClasses{
    QStringLiteral("TcxLabel"),          QStringLiteral("TcxDBLabel"),
    QStringLiteral("TcxDBTextEdit"),     QStringLiteral("TcxDBMemo"),
    QStringLiteral("TcxDBCheckBox"),     QStringLiteral("TcxDBRadioGroup"),
    QStringLiteral("TcxDBMaskEdit"),     QStringLiteral("TcxDBComboBox"),
    QStringLiteral("TcxDBCurrencyEdit"), QStringLiteral("TcxDBLookupComboBox")};
const QStringList TFToolForm::AdvancedClasses{QStringLiteral("TBitBtn"),    QStringLiteral("TSpeedButton"),
                                              QStringLiteral("TMaskEdit"),  QStringLiteral("TImage"),
                                              QStringLiteral("TShape"),     QStringLiteral("TBevel"),
                                              QStringLiteral("TStaticText")};
const QStringList TFToolForm::DBControlsClasses{QStringLiteral("TDBEdit"), QStringLiteral("TDBMemo")};

// The script source read here is the baseline that HasUnsavedChanges compares against. The
// snapshot is what the destructor puts back after a "No" to the close question.
TFToolForm::TFToolForm(TMorvaneDesigner* designer, QWidget* parent) : TFormML(parent), m_designer(designer) {
    setObjectName(QStringLiteral("FToolForm"));
    g_toolForm = this;
    if (designer && designer->Scripter()) m_savedScript = designer->Scripter()->source();
    if (designer && designer->OwnerForm())
        m_snapshot.Take(designer->OwnerForm(), designer->Root() ? designer->Root() : designer->OwnerForm());
}

TFToolForm::~TFToolForm() {
    if (g_toolForm == this) g_toolForm = nullptr;
    // The field lists go first: they look at the designer while they close.
    for (TFFieldList* list : findChildren<TFFieldList*>())
        delete list;
    // The designer is held by QPointer, so if it is already gone, nothing below runs.
    TMorvaneDesigner* d = m_designer;
    if (!d) return;
    if (TMDesigner* fd = d->FormDesigner()) {
        // Disconnecting first means that anything the form designer emits while it is switched off
        // no longer reaches this half-destroyed window.
        disconnect(fd, nullptr, this, nullptr);
        fd->SetActive(false);
        fd->SetInspector(nullptr);
    }
    if (TFDebugForm* ide = d->ScriptIde()) {
        // The editor's text becomes the scripter's source only when the session is kept and the
        // two texts differ.
        if (TMScripter* s = d->Scripter();
            !m_discard && s && ide->ScriptMemo && s->source() != ide->ScriptMemo->toPlainText()) {
            s->setSource(ide->ScriptMemo->toPlainText());
            // Compiled now, so the bound routines run as written (where they call inherited
            // included); a script that does not compile tells so at its first run.
            try {
                s->compile();
            } catch (const std::exception&) {
            }
        }
        ide->close();
        delete ide;
    }
    if (TMInspector* inspector = d->Inspector()) {
        // The inspector's own top-level window is closed and freed. When the inspector is itself
        // the window, it is left as it is.
        if (QWidget* window = inspector->window(); window && window != inspector) {
            window->close();
            window->deleteLater();
        }
        d->SetInspector(nullptr);
    }
    // Only a "No" to the close question sets m_discard, and FormGoing clears it again when the
    // designed form itself is going away.
    if (m_discard) {
        m_snapshot.Restore();
        RunGuarded([d] { d->ReloadDesign(); });
    }
}

TMorvaneDesigner* TFToolForm::Designer() const {
    return m_designer;
}

TMDesigner* TFToolForm::formDesigner() const {
    return m_designer ? m_designer->FormDesigner() : nullptr;
}

TFToolForm* TFToolForm::Current() {
    return g_toolForm;
}

void TFToolForm::buildComponents() {
    setWindowTitle(QStringLiteral("Zelto Form Designer"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    // A fixed 570 by 57 window holds two rows of 23-pixel buttons, with the palette to their
    // right.
    setFixedSize(570, 57);
    struct Tool {
        TSpeedButton** button;
        const char* name;
        const char* hint;
        QStyle::StandardPixmap icon;
        std::function<void()> action;
    };
    // Each entry sets its member pointer, object name, tooltip, icon and action. There are sixteen
    // entries, laid out eight to a row.
    const QList<Tool> tools{
        {&sbtOpen, "sbtOpen", "Load from file", QStyle::SP_DialogOpenButton,
         [this] {
             if (TFDebugForm* ide = m_designer ? m_designer->ScriptIde() : nullptr) {
                 ide->show();
                 ide->raise();
             }
         }},
        {&sbtSave, "sbtSave", "Save to file", QStyle::SP_DialogSaveButton, [this] { SaveDesign(); }},
        {&sbtAlignToGrid, "sbtAlignToGrid", "Align to grid", QStyle::SP_FileDialogListView, [] {}},
        {&sbtLock, "sbtLock", "Lock/unlock", QStyle::SP_DialogNoButton, [this] { Lock(true); }},
        {&sbtCut, "sbtCut", "Cut (Shift+Del)", QStyle::SP_TrashIcon, [this] { Cut(); }},
        {&sbtCopy, "sbtCopy", "Copy (Ctrl+Ins)", QStyle::SP_FileIcon, [this] { Copy(); }},
        {&sbtPaste, "sbtPaste", "Paste (Shift+Ins)", QStyle::SP_FileDialogNewFolder, [this] { Paste(); }},
        {&sbtDelete, "sbtDelete", "Delete (Del)", QStyle::SP_DialogDiscardButton, [this] { Delete(); }},
        {&sbtSetup, "sbtSetup", "Properties", QStyle::SP_FileDialogDetailedView, [] {}},
        {&sbtAbout, "sbtAbout", "Shows Field List", QStyle::SP_FileDialogContentsView,
         [this] {
             auto* list = new TFFieldList(this, m_designer);
             list->create();
             list->show();
         }},
        {&sbtAlign, "sbtAlign", "Align", QStyle::SP_ToolBarHorizontalExtensionButton, [this] { Align(); }},
        {&sbtSize, "sbtSize", "Size", QStyle::SP_TitleBarMaxButton,
         [this] {
             if (TMDesigner* d = formDesigner()) d->ShowSizeDialog();
         }},
        {&sbtAlignPalette, "sbtAlignPalette", "Show alignment palette",
         QStyle::SP_ToolBarVerticalExtensionButton, [this] { Align(); }},
        {&sbtTabOrder, "sbtTabOrder", "Tab order", QStyle::SP_ArrowRight,
         [this] {
             if (TMDesigner* d = formDesigner()) d->ShowTabOrderDialog();
         }},
        {&sbtSelectAll, "sbtSelectAll", "Select All", QStyle::SP_DialogApplyButton,
         [this] {
             if (TMDesigner* d = formDesigner()) d->SelectAll();
         }},
        {&sbtObjectInspector, "sbtObjectInspector", "Object Inspector", QStyle::SP_MessageBoxInformation,
         [] {}},
    };
    constexpr int size = 23;
    for (int i = 0; i < tools.size(); ++i) {
        const Tool& t = tools[i];
        auto* b = new TSpeedButton(this);
        b->setObjectName(QLatin1String(t.name));
        b->setToolTip(Translate(QLatin1String(t.hint)));
        b->setIcon(style()->standardIcon(t.icon));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        // Column is i % 8 and row is i / 8. For example, sbtAbout is entry 9, so its x is 4 + 1*23
        // = 27 and its y is 4 + 1*25 = 29. Its bottom edge is then 52, inside the 57-pixel window.
        b->setGeometry(4 + (i % 8) * size, 4 + (i / 8) * (size + 2), size, size);
        // The action is copied into the slot. Every click goes through runCommand, so any pending
        // inspector edit is committed before the action runs.
        connect(b, &QToolButton::clicked, this, [this, action = t.action] { runCommand(action); });
        *t.button = b;
    }
    sbtLock->setCheckable(true);
    // These buttons stay disabled until FormDesignerSelectControl sees a current control. Paste
    // and the other buttons start enabled.
    for (TSpeedButton* b : {sbtLock, sbtAlignToGrid, sbtAlign, sbtSize, sbtDelete, sbtCopy, sbtCut})
        b->setEnabled(false);
    pgcMain = new QTabWidget(this);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    // The tab widget starts right after the eight-column grid, at 4 + 184 + 4 = 192. Its width is
    // 570 - 196 = 374, which leaves a 4-pixel margin on the right.
    pgcMain->setGeometry(4 + 8 * size + 4, 0, width() - (8 + 8 * size + 4), height());
    pgcMain->setDocumentMode(true);
    ImageList1 = PaletteGlyphs::StandardImages();
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
}

QWidget* TFToolForm::CreatePaletteTab(QTabWidget* pageControl, const QString& caption,
                                      const QStringList& classes, const PaletteClick& onClick) {
    auto* sheet = new QWidget(pageControl);
    // The arrow button, with an empty class, goes at the far left. Every later button is placed
    // from the arrow's width.
    TPaletteButton* arrow = CreatePaletteButton(sheet, QString(), 0, onClick, 0);
    for (int i = 0; i < classes.size(); ++i)
        CreatePaletteButton(sheet, classes[i], (i + 1) * arrow->width() + 4, onClick, 0);
    pageControl->addTab(sheet, caption);
    return sheet;
}

TPaletteButton* TFToolForm::CreatePaletteButton(QWidget* sheet, const QString& componentClass, int left,
                                                const PaletteClick& onClick, int top) {
    auto* b = new TPaletteButton(sheet);
    b->ComponentClass = componentClass;
    if (!componentClass.isEmpty()) {
        // Every class of the palette is in the class registry from start-up on.
        b->setIcon(PaletteGlyphs::Glyph(componentClass));
        // The tooltip drops the first letter, so "TcxLabel" shows as "cxLabel".
        b->setToolTip(componentClass.mid(1));
        b->setObjectName(QStringLiteral("pb") + componentClass);
    } else {
        b->setIcon(PaletteGlyphs::Resource(QStringLiteral("EDITMODE")));
        b->setObjectName(QStringLiteral("pbArrow"));
    }
    b->setIconSize(QSize(24, 24));
    b->setGeometry(left, top, 28, 28);
    b->setAutoRaise(true);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    // The first button of a sheet creates the sheet's exclusive group, and later buttons find it
    // as a direct child. As a result, only one button per page is down at a time.
    auto* group = sheet->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
    if (!group) {
        group = new QButtonGroup(sheet);
        group->setExclusive(true);
    }
    group->addButton(b);
    // The arrow starts checked, which means no class is being placed.
    if (componentClass.isEmpty()) b->setChecked(true);
    QObject::connect(b, &QToolButton::clicked, b, [b, onClick] {
        b->setChecked(true); // pressed again, it stays down and keeps placing
        if (onClick) RunGuarded([&] { onClick(b); });
    });
    return b;
}

void TFToolForm::FormShow() {
    TFormML::FormShow();
    // FormShow can run again each time the window is shown. m_built keeps the pages and the
    // connections from being added twice.
    if (m_built) return;
    m_built = true;
    const PaletteClick click = [this](TPaletteButton* b) { paletteClick(b); };
    QWidget* standard = CreatePaletteTab(pgcMain, QStringLiteral("Standard"), StandardClasses, click);
    CreatePaletteTab(pgcMain, QStringLiteral("Advanced"), AdvancedClasses, click);
    CreatePaletteTab(pgcMain, QStringLiteral("DB Controls"), DBControlsClasses, click);
    // The "Standard" classes have no bitmaps of their own: the image list's pictures, in order.
    int image = 0;
    // children() lists the buttons in creation order. Non-arrow buttons take the images in turn
    // until ImageList1 runs out, and any buttons left over keep the glyph that CreatePaletteButton
    // gave them.
    for (QObject* o : standard->children())
        if (auto* b = qobject_cast<TPaletteButton*>(o);
            b && !b->ComponentClass.isEmpty() && image < ImageList1.size())
            b->setIcon(ImageList1[image++]);
    if (TMDesigner* fd = formDesigner()) {
        connect(fd, &TMDesigner::SelectControl, this,
                [this](QWidget* c) { RunGuarded([&] { FormDesignerSelectControl(c); }); });
        // Keys go through runCommand, so they commit the inspector edit just as the buttons do.
        // Selection changes are only guarded.
        connect(fd, &TMDesigner::KeyDown, this, [this](int key, Qt::KeyboardModifiers shift) {
            runCommand([&] { FormDesignerKeyDown(key, shift); });
        });
        connect(fd, &TMDesigner::AddControl, this, [this](QWidget* c) { FormDesignerAddControl(c); });
        connect(fd, &TMDesigner::Message, this, [this] { FormDesignerMessage(); });
        connect(fd, &TMDesigner::MoveSizeControl, this,
                [this](QWidget* c) { FormDesignerMoveSizeControl(c); });
        // This brings the inspector and the button states in line with whatever is already
        // selected.
        FormDesignerSelectControl(fd->CurrentControl());
    }
}

void TFToolForm::paletteClick(TPaletteButton* button) {
    // PlacingClass is set even when there is no form designer. An empty class (the arrow) cancels
    // placing.
    PlacingClass = button->ComponentClass;
    TMDesigner* fd = formDesigner();
    if (!fd) return;
    if (PlacingClass.isEmpty())
        fd->CancelPlacing();
    else
        fd->StartPlacing(PlacingClass);
}

void TFToolForm::FormDesignerSelectControl(QWidget* control) {
    if (TMInspector* inspector = m_designer ? m_designer->Inspector() : nullptr)
        inspector->SetInstance(control);
    TMDesigner* fd = formDesigner();
    // The buttons follow the designer's current control, not the control passed in. The inspector,
    // by contrast, receives the passed control even when it is null.
    const bool any = fd && fd->CurrentControl();
    for (TSpeedButton* b : {sbtLock, sbtAlignToGrid, sbtAlign, sbtSize, sbtDelete, sbtCopy, sbtCut})
        if (b) b->setEnabled(any);
    // The lock button shows whether the current control is locked.
    if (sbtLock) sbtLock->setChecked(any && fd->IsLocked(fd->CurrentControl()));
}

void TFToolForm::FormDesignerKeyDown(int key, Qt::KeyboardModifiers shift) {
    // Only Shift, Ctrl and Alt are kept. Other bits, such as KeypadModifier, are dropped, so Del
    // on the keypad still deletes. Alt stays, so Alt+Del matches nothing.
    const Qt::KeyboardModifiers mods = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key == Qt::Key_Insert && mods == Qt::ShiftModifier)
        Paste();
    else if (key == Qt::Key_Insert && mods == Qt::ControlModifier)
        Copy();
    else if (key == Qt::Key_Delete && mods == Qt::ShiftModifier)
        Cut();
    else if (key == Qt::Key_Delete && mods == Qt::NoModifier)
        Delete();
}

void TFToolForm::FormDesignerAddControl(QWidget* control) {
    AddChangedControl(control);
    // The control is placed: the palette shows the arrow again, as the designer does.
    TMDesigner* fd = formDesigner();
    // The designer has stopped placing, but the palette still shows a class. Checking the arrow on
    // each page unchecks the other buttons through the exclusive groups.
    if (fd && fd->PlacingClass().isEmpty() && !PlacingClass.isEmpty()) {
        PlacingClass.clear();
        for (TPaletteButton* b : findChildren<TPaletteButton*>())
            if (b->ComponentClass.isEmpty()) b->setChecked(true);
    }
}

void TFToolForm::FormDesignerMoveSizeControl(QWidget* control) {
    AddChangedControl(control);
    // A hidden control tells its moves only once shown: the inspector asks for them here.
    if (TMInspector* inspector = m_designer ? m_designer->Inspector() : nullptr;
        inspector && inspector->Instance() == control)
        inspector->RefreshValues();
}

void TFToolForm::AddChangedControl(QWidget* control) {
    // Controls are compared by pointer, and Panel3 is skipped by name.
    if (!control || control->objectName() == QLatin1String("Panel3")) return;
    // The icons of non-visual components and the handles have no rows.
    if (qobject_cast<TComponentContainer*>(control) || qobject_cast<TGrabHandle*>(control)) return;
    // A control that is already listed is not added twice.
    for (const auto& c : m_changed)
        if (c == control) return;
    m_changed.append(control);
}

QList<QWidget*> TFToolForm::ChangedControls() const {
    QList<QWidget*> out;
    // Entries for destroyed controls read null through their QPointer and are left out.
    for (const auto& c : m_changed)
        if (c) out.append(c);
    return out;
}

void TFToolForm::ControlRenamed(QWidget* control, const QString& oldName) {
    if (!control) return;
    // The old name is queued for deletion only when it existed and differs in more than case. For
    // example, "Edit1" to "EDIT1" deletes nothing, and a name already queued is not added again.
    if (!oldName.isEmpty() && oldName.compare(control->objectName(), Qt::CaseInsensitive) != 0 &&
        !m_deleted.contains(oldName, Qt::CaseInsensitive))
        m_deleted << oldName;
    AddChangedControl(control);
}

void TFToolForm::EventBound(const QString& routine) {
    // The change is marked even when the routine is empty or unknown. Only the editor jump depends
    // on the routine.
    MarkChanged();
    TFDebugForm* ide = m_designer ? m_designer->ScriptIde() : nullptr;
    TMScripter* s = m_designer ? m_designer->Scripter() : nullptr;
    if (routine.isEmpty() || !ide || !s || !s->hasRoutine(routine)) return;
    ide->show();
    ide->raise();
    if (auto* memo = qobject_cast<ScriptMemoEdit*>(ide->ScriptMemo)) {
        memo->gotoLine(s->routineInfo(routine).line - 1);
        memo->setFocus();
    }
}

QString TFToolForm::currentScript() const {
    if (!m_designer) return {};
    // The open editor's text wins, since edits that are not yet written back exist only there.
    if (TFDebugForm* ide = m_designer->ScriptIde(); ide && ide->ScriptMemo)
        return ide->ScriptMemo->toPlainText();
    return m_designer->Scripter() ? m_designer->Scripter()->source() : QString();
}

bool TFToolForm::HasUnsavedChanges() const {
    // The stored script ends its lines with CR LF, the editor with LF: that alone is no change.
    auto lines = [](QString s) { return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
    return !ChangedControls().isEmpty() || !m_deleted.isEmpty() || m_otherChanges ||
           lines(currentScript()) != lines(m_savedScript);
}

void TFToolForm::commitInspectorEdit() {
    if (TMInspector* inspector = m_designer ? m_designer->Inspector() : nullptr)
        inspector->CommitPendingEdit();
}

void TFToolForm::SaveDesign() {
    // A value still being typed in the inspector goes to its control first, so the save includes
    // it.
    commitInspectorEdit();
    TMorvaneDesigner* d = m_designer;
    if (!d || !d->Connection()) {
        Ui().showMessage(Translate(QStringLiteral("Connection not defined")));
        return;
    }
    QWidget* form = d->OwnerForm();
    if (!form) return;
    const QString script = currentScript();
    // A refused save leaves the lists as they were: the next save writes them again.
    FormDesignStore(form, d->Connection()).SaveDesign(m_deleted, ChangedControls(), script, d->Scripter());
    // The lists and the baseline are reset only after the store returns without throwing.
    m_deleted.clear();
    m_changed.clear();
    m_savedScript = script;
    m_otherChanges = false;
}

bool TFToolForm::settleChanges(bool mayCancel) {
    commitInspectorEdit();
    if (!HasUnsavedChanges()) return true;
    const int answer =
        Ui().messageBox(Translate(QStringLiteral("Değişiklikleri kaydetmek istiyor musunuz ?")),
                        ApplicationTitle(), MsgIcon::Question, mayCancel ? mbYesNoCancel : mbYesNo);
    if (answer == mrYes) {
        // If SaveDesign throws, the exception leaves here before any flag changes.
        SaveDesign(); // a refused save throws: nothing is dropped
        return true;
    }
    if (answer == mrNo) {
        // Nothing is restored yet: the destructor puts the snapshot back when the window goes.
        m_discard = true;
        return true;
    }
    // With a Cancel button, any other answer keeps the session. With only Yes and No offered, any
    // other answer still counts as settled.
    return !mayCancel;
}

bool TFToolForm::EndSession(bool mayCancel) {
    TFToolForm* tool = Current();
    if (!tool) return true;
    bool settled = false;
    // settled starts false, so a failed save leaves design mode on.
    RunGuarded([&] { settled = tool->settleChanges(mayCancel); });
    if (!settled) return false;
    // Deleting the window runs the destructor's teardown, including the restore after a "No".
    delete tool;
    return true;
}

void TFToolForm::FormClose() {
    TFormML::FormClose();
    try {
        // When the question is not settled, caNone keeps the window open. On an exception the
        // window also stays open, and the exception is passed on.
        if (!settleChanges(true)) CloseAction = caNone;
    } catch (...) {
        CloseAction = caNone; // the work is not saved: the window stays
        throw;
    }
}

void TFToolForm::runCommand(const std::function<void()>& action) {
    // A value typed into the inspector and not yet entered belongs to what the command sees.
    RunGuarded([&] {
        commitInspectorEdit();
        action();
    });
}

// ---- tool actions ----

void TFToolForm::Lock(bool fromButton) {
    // Every action checks its button's enabled state, so keys and buttons obey the same rules.
    if (!sbtLock || !sbtLock->isEnabled()) return;
    // A click already toggles the checkable button. Only other callers flip it here, so that its
    // state is the one to apply.
    if (!fromButton) sbtLock->setChecked(!sbtLock->isChecked());
    TMDesigner* fd = formDesigner();
    if (!fd) return;
    // Names are stored in LockedControls and compared case-insensitively, which keeps out
    // duplicates that differ only in case.
    for (QWidget* c : fd->Selection()) {
        const QString name = c->objectName();
        if (sbtLock->isChecked()) {
            if (!fd->LockedControls.contains(name, Qt::CaseInsensitive)) fd->LockedControls << name;
        } else {
            fd->LockedControls.removeIf(
                [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
        }
    }
    // The designer updates after the whole selection has changed.
    fd->Update();
}

void TFToolForm::Align() {
    if (!sbtAlign || !sbtAlign->isEnabled()) return;
    if (TMDesigner* fd = formDesigner())
        for (QWidget* c : fd->Selection())
            if (!fd->IsLocked(c)) fd->AlignToGrid(c);
}

void TFToolForm::Copy() {
    if (!sbtCopy || !sbtCopy->isEnabled()) return;
    if (TMDesigner* fd = formDesigner()) fd->Copy();
}

void TFToolForm::Paste() {
    if (!sbtPaste || !sbtPaste->isEnabled()) return;
    if (TMDesigner* fd = formDesigner()) fd->Paste();
}

void TFToolForm::Cut() {
    if (!sbtCut || !sbtCut->isEnabled()) return;
    TMDesigner* fd = formDesigner();
    // Refusing comes before copying, so a refused cut copies nothing.
    if (!fd || refuseDeclared()) return;
    // Cut is a copy and a delete: what goes is recorded as deleted like any deletion.
    fd->CopyForCut();
    deleteSelection();
}

void TFToolForm::Delete() {
    if (!sbtDelete || !sbtDelete->isEnabled()) return;
    if (refuseDeclared()) return;
    deleteSelection();
}

QList<QWidget*> TFToolForm::designedTree(QWidget* control) const {
    // The result is the control followed by its named descendants, at any depth. For example, a
    // container panel holding Edit1 and Edit2 gives [panel, Edit1, Edit2]. Icons of non-visual
    // components, and controls that are not containers, give only themselves.
    QList<QWidget*> out{control};
    TMDesigner* fd = formDesigner();
    if (!fd || qobject_cast<TComponentContainer*>(control) || !fd->IsContainer(control)) return out;
    for (QObject* o : control->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !w->objectName().isEmpty())
            out << designedTree(w);
    return out;
}

bool TFToolForm::refuseDeclared() const {
    TMDesigner* fd = formDesigner();
    // With no form designer, every deletion is refused.
    if (!fd) return true;
    for (QWidget* c : fd->Selection())
        for (QWidget* w : designedTree(c)) {
            QObject* component = w;
            // An icon stands for a non-visual component, and it is that component which is
            // checked.
            if (auto* icon = qobject_cast<TComponentContainer*>(w)) component = icon->Component();
            if (!component || !TMDesigner::IsDeclared(component)) continue;
            Ui().showMessage(
                Translate(QStringLiteral("%1 formun kendi bileşenidir, silinemez. Görünmemesi için "
                                         "Visible özelliğini False yapın."))
                    .arg(component->objectName()));
            // The first declared component found is named in the message, and the whole deletion
            // stops.
            return true;
        }
    return false;
}

bool TFToolForm::deleteSelection() {
    TMDesigner* fd = formDesigner();
    if (!fd) return false;
    // The loop relies on deleting a control to take it out of the selection, so that Selected(0)
    // is a new control on each pass.
    while (fd->SelectedCount() > 0) {
        QWidget* c = fd->Selected(0);
        // A container's children go with it: their rows are deleted and none is saved.
        for (QWidget* w : designedTree(c)) {
            QObject* component = w;
            if (auto* icon = qobject_cast<TComponentContainer*>(w)) component = icon->Component();
            const QString name = component ? component->objectName() : QString();
            if (!name.isEmpty() && !m_deleted.contains(name, Qt::CaseInsensitive)) m_deleted << name;
            // A deleted control is also taken out of the changed list, so the save does not write
            // it.
            m_changed.removeAll(w);
            // Its event bindings go with it: a stored line naming it would no longer load.
            if (TMScripter* s = m_designer ? m_designer->Scripter() : nullptr; s && component)
                s->EventBroker().UnbindComponent(component);
        }
        // A non-visual component is freed along with its icon. Deleting c also frees its Qt
        // children.
        if (auto* icon = qobject_cast<TComponentContainer*>(c)) delete icon->Component();
        delete c;
    }
    // The designer refreshes once, after everything is gone.
    fd->RefreshComponents();
    fd->Select(nullptr); // the inspector and the buttons learn the selection is gone
    return true;
}
