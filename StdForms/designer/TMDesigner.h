#pragma once
#include "TGrabHandle.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <functional>

class DesignerOverlay;
class QMimeData;
class QWidget;
class TComponentContainer;
class TMInspector;
struct FormDesignRow;

// The form designer of one form: in design mode a transparent overlay over the form takes
// every mouse and key event; controls under Root are selected, moved, sized, placed, copied
// and pasted here. The tool window listens to its signals and keeps what must be saved.
class TMDesigner : public QObject {
    Q_OBJECT
public:
    explicit TMDesigner(QWidget* form);
    ~TMDesigner() override;

    QWidget* Form() const;
    // The control designing happens in (the form's Panel3).
    QWidget* Root() const;
    void SetRoot(QWidget* root);

    // Design mode.
    bool Active() const;
    void SetActive(bool on);
    // The pane over the form while design mode is on; nullptr otherwise.
    QWidget* Overlay() const;

    TMInspector* Inspector() const;
    void SetInspector(TMInspector* inspector);

    int SelectedCount() const;
    QWidget* Selected(int index) const;
    QList<QWidget*> Selection() const;
    // The control selected last; nullptr with an empty selection.
    QWidget* CurrentControl() const;
    void Select(QWidget* control, bool add = false);
    void ClearSelection();
    void SelectAll();
    // The grab handles of the selection, eight per control.
    QList<TGrabHandle*> GrabHandles() const;

    // Whether the form itself declares the component (its code may use it by name), as
    // against one made by a stored design, the palette, the field list or a paste. Declared
    // components are never deleted, cut or renamed in the designer.
    static bool IsDeclared(const QObject* component);
    // Marks a component the designer (or the design loader) made.
    static void MarkDesigned(QObject* component);

    // Names of the controls that neither move nor size.
    QStringList LockedControls;
    bool IsLocked(const QWidget* control) const;

    static constexpr int GridStep = 8;
    // Left and top to the nearest multiple of the grid step, halves upward; locked controls
    // stay.
    void AlignToGrid(QWidget* control);

    // The next click on the form creates a control of that registered class.
    void StartPlacing(const QString& className);
    void CancelPlacing();
    QString PlacingClass() const;

    // The selected controls' FORMDETAY rows, their children's after them, on the clipboard.
    void Copy();
    // Copy for a cut: the rows with the controls' event bindings, which a paste of them under
    // their own names gives back.
    void CopyForCut();
    // Rows from the clipboard made again under fresh names (what was cut under its own where
    // free), into the selected container or Root, each outermost one moved off any control at
    // its place; the new controls are selected and each fires AddControl.
    void Paste();
    void ShowSizeDialog();
    void ShowTabOrderDialog();
    // The grab handles follow a changed position or size.
    void Update();

    // The rows Copy puts on the clipboard for these controls (each with its children's).
    QList<FormDesignRow> RowsOf(const QList<QWidget*>& controls) const;
    // The first free name of a class on the form: the class name without its leading T and a
    // number, searched among every component of the form (and the names in taken).
    QString UniqueName(const QString& className, const QStringList& taken = {}) const {
        return UniqueNameIn(m_form, className, taken);
    }
    // The same on any form; the form's own name counts as taken. Empty when every number up
    // to 32768 is taken.
    static QString UniqueNameIn(const QWidget* form, const QString& className, const QStringList& taken = {});
    // Whether controls may be dropped into the control: Root, the form, panels and plain
    // frames and boxes.
    bool IsContainer(const QWidget* control) const;
    // Whether the control holds controls of the design (a panel, a plain frame or box without
    // a layout), as against a composite whose children are its own parts.
    static bool HoldsControls(const QWidget* control);
    // The innermost container under a point of the form (Root or one inside it); the form
    // itself outside Root; nullptr outside the form.
    QWidget* ContainerAt(const QPoint& formPos) const;
    // The designable control under a point of the form; nullptr over empty Root.
    QWidget* ControlAt(const QPoint& formPos) const;
    // The icons of the form's non-visual components; rebuilt when components come or go.
    QList<TComponentContainer*> ComponentContainers() const;
    void RefreshComponents();

    // What a drag over Root may drop; the field list puts its own in place while it is open.
    using DragOverHandler = std::function<bool(const QMimeData* data)>;
    using DragDropHandler = std::function<void(QWidget* target, const QPoint& pos, const QMimeData* data)>;
    DragOverHandler RootDragOver;
    DragDropHandler RootDragDrop;

signals:
    void SelectControl(QWidget* control);
    void KeyDown(int key, Qt::KeyboardModifiers shift);
    void AddControl(QWidget* control);
    void MoveSizeControl(QWidget* control);
    void Message();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class DesignerOverlay;
    enum class Drag { None, Pending, Move, Resize, Band };

    void overlayPress(const QPoint& p, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void overlayMove(const QPoint& p, Qt::MouseButtons buttons);
    void overlayRelease(const QPoint& p, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void overlayKey(int key, Qt::KeyboardModifiers mods);
    bool overlayDragOver(const QPoint& p, const QMimeData* data) const;
    bool overlayDrop(const QPoint& p, const QMimeData* data);

    QPoint toForm(const QWidget* w, const QPoint& p) const;
    QPoint fromForm(const QWidget* w, const QPoint& p) const;
    QRect formRect(const QWidget* w) const;
    QWidget* childAt(QWidget* container, const QPoint& pos, const QList<QWidget*>& excluded) const;
    QWidget* containerAt(const QPoint& formPos, const QList<QWidget*>& excluded) const;
    // The selected controls none inside another selected one.
    QList<QWidget*> outermost() const;
    // The outermost selected controls that move: the unlocked ones.
    QList<QWidget*> movable() const;
    // Appends a control to the selection; it leaves it again when destroyed.
    void addToSelection(QWidget* control);
    // The child as a control the designer works on: a visible named widget, not a window nor
    // the overlay; nullptr otherwise.
    QWidget* designable(QObject* child) const;
    // The hidden controls of Root (and of its shown panels), which design mode draws faint.
    QList<QWidget*> hiddenControls() const;
    void place(const QPoint& p);
    void finishMove(const QPoint& p);
    void selectionChanged();
    void rebuildHandles();
    void placeHandles(QWidget* control);
    void raiseOverlay();
    void forget(QObject* control);

    QPointer<QWidget> m_form;
    QPointer<QWidget> m_root;
    QPointer<TMInspector> m_inspector;
    bool m_active = false;
    QPointer<DesignerOverlay> m_overlay;
    QList<QPointer<QWidget>> m_selection;
    QHash<QWidget*, QList<TGrabHandle*>> m_handles;
    QList<QPointer<TComponentContainer>> m_containers;
    QString m_placing;

    Drag m_drag = Drag::None;
    QPoint m_press;
    QHash<QWidget*, QRect> m_start;
    QPointer<QWidget> m_sizing;
    TGrabHandle::Position m_handle = TGrabHandle::TopLeft;
    QPointer<QWidget> m_bandContainer;
};
