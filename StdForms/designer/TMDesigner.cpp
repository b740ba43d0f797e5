/*
 * Turns a live form into an editing surface. SetActive lays a DesignerOverlay over the form and
 * installs event filters, and the overlay hands mouse, key and drop events to the overlay*
 * handlers. Those handlers find controls with ControlAt and ContainerAt, and move, size,
 * band-select or reparent them through a drag state (m_drag, m_press, m_start) that lasts from a
 * press to its release. The selection is a list of guarded pointers whose last live entry is the
 * current control; eight grab handles per selected control are rebuilt on every change. The
 * clipboard works on FormDesignRow lists, which Paste renames and applies back through
 * FormDesignLoader. The AddControl, MoveSizeControl and SelectControl signals report each change.
 */
#include "TMDesigner.h"

#include "ControlProperties.h"
#include "DesignClassRegistry.h"
#include "DesignClipboard.h"
#include "DesignSizeDialog.h"
#include "DesignTabOrderDialog.h"
#include "DesignerLink.h"
#include "DesignerOverlay.h"
#include "FormDesignLoader.h"
#include "FormDesignRow.h"
#include "ScriptEventBroker.h"
#include "TComponentContainer.h"
#include "TDataSet.h"
#include "TDataSource.h"
#include "TMInspector.h"
#include "TMScripter.h"
#include "TMorvaneDesigner.h"
#include "TPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QQueue>
#include <QSet>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace {

// Rounds to the nearest multiple of GridStep through floor on doubles, so negatives round down
// too. With a step of 8, 11 gives floor(15/8) = 1, so 8, and 12 gives 16.
int gridRound(int v) {
    // Halves go up: 4 gives 8, -4 gives 0.
    const int s = TMDesigner::GridStep;
    return int(std::floor((v + s / 2.0) / s)) * s;
}

// Fresh component names for a form: its names gathered once, and each class counting on from
// the last number it gave, so naming n components costs n lookups, not a walk over the form
// for every number tried.
class FreshNames {
public:
    // The form's own name is reserved as well as every component name the walk reports.
    explicit FreshNames(const QWidget* form) {
        auto* f = const_cast<QWidget*>(form);
        take(f->objectName());
        FormDesignLoader::WalkComponents(f, [this](QObject* o) {
            take(o->objectName());
            return false;
        });
    }
    void take(const QString& name) {
        // Names are kept case-folded, so "Button1" and "BUTTON1" collide; an empty name is never
        // recorded.
        if (!name.isEmpty()) m_taken.insert(name.toCaseFolded());
    }
    bool isFree(const QString& name) const {
        // An empty name is never free.
        return !name.isEmpty() && !m_taken.contains(name.toCaseFolded());
    }
    // The first free name of the class without its leading T and a number; empty when every
    // number up to 32768 is taken.
    QString next(const QString& className) {
        // The first character is dropped whatever it is. The counter is per folded base and is
        // created at 0 by operator[], so the first name tried is base1.
        const QString base = className.mid(1);
        int& n = m_last[base.toCaseFolded()];
        // The counter is raised before use, so 32768 is the last number tried. Once it reaches
        // that, every later call for the same base returns empty at once.
        while (n < 32768) {
            const QString name = base + QString::number(++n);
            if (!m_taken.contains(name.toCaseFolded())) {
                take(name);
                return name;
            }
        }
        return {};
    }

private:
    // Every name in use or already handed out, case-folded.
    QSet<QString> m_taken;
    // Last number tried per case-folded base; it persists across calls, so each number is tried at
    // most once.
    QHash<QString, int> m_last;
};

// Only these exact class names count, so a subclass of QWidget, QFrame or QGroupBox reports its
// own name and is not a plain holder.
bool isPlainHolder(const QWidget* w) {
    const char* cls = w->metaObject()->className();
    return qstrcmp(cls, "QWidget") == 0 || qstrcmp(cls, "QFrame") == 0 || qstrcmp(cls, "QGroupBox") == 0;
}

} // namespace

// Parented to the form, so the designer goes when the form goes. The root starts as the form
// itself.
TMDesigner::TMDesigner(QWidget* form) : QObject(form), m_form(form), m_root(form) {}

TMDesigner::~TMDesigner() {
    // The application filter exists only while active, and qApp may already be gone when the
    // designer is destroyed late.
    if (m_active && qApp) qApp->removeEventFilter(this);
}

QWidget* TMDesigner::Form() const {
    return m_form;
}
QWidget* TMDesigner::Root() const {
    return m_root;
}
void TMDesigner::SetRoot(QWidget* root) {
    // A null root falls back to the form, so m_root is non-null while the form lives.
    m_root = root ? root : m_form.data();
}
bool TMDesigner::Active() const {
    return m_active;
}
QWidget* TMDesigner::Overlay() const {
    return m_overlay;
}
TMInspector* TMDesigner::Inspector() const {
    return m_inspector;
}
void TMDesigner::SetInspector(TMInspector* inspector) {
    m_inspector = inspector;
}

void TMDesigner::SetActive(bool on) {
    // A repeated call is a no-op, and nothing happens once the form is gone.
    if (on == m_active || !m_form) return;
    m_active = on;
    if (on) {
        // The overlay covers the whole form and is raised above its controls, so it takes every
        // mouse event meant for them.
        m_overlay = new DesignerOverlay(m_form, this);
        m_overlay->setObjectName(QString()); // no component: never found by name nor saved
        m_overlay->setGeometry(m_form->rect());
        m_overlay->show();
        m_overlay->raise();
        m_overlay->setFocus(Qt::OtherFocusReason);
        // The form filter follows resizes, added children and layout requests (see eventFilter).
        m_form->installEventFilter(this);
        // Installed after the form's key preview, so it sees the overlay's keys first: in
        // design mode no key reaches the form's own commands.
        qApp->installEventFilter(this);
        RefreshComponents();
    } else {
        // Filters go first, so no event reaches the handlers while the state below is cleared.
        qApp->removeEventFilter(this);
        m_form->removeEventFilter(this);
        CancelPlacing();
        m_drag = Drag::None;
        m_selection.clear();
        m_handles.clear();
        m_containers.clear();
        delete m_overlay.data();
        // Listeners learn that nothing is selected any more.
        emit SelectControl(nullptr);
    }
}

// ---- selection ----

int TMDesigner::SelectedCount() const {
    // Counts only live controls; m_selection can briefly hold nulls for destroyed ones.
    return int(Selection().size());
}

QWidget* TMDesigner::Selected(int index) const {
    const QList<QWidget*> s = Selection();
    // An index out of range gives nullptr rather than failing.
    return index >= 0 && index < s.size() ? s[index] : nullptr;
}

QList<QWidget*> TMDesigner::Selection() const {
    QList<QWidget*> out;
    for (const auto& c : m_selection)
        if (c) out << c;
    return out;
}

QWidget* TMDesigner::CurrentControl() const {
    // The last live entry is current, so the control added most recently wins.
    for (qsizetype i = m_selection.size() - 1; i >= 0; --i)
        if (m_selection[i]) return m_selection[i];
    return nullptr;
}

void TMDesigner::Select(QWidget* control, bool add) {
    if (!add) m_selection.clear();
    // The root and the form are never selected. removeAll followed by append moves an already
    // selected control to the end, making it current.
    if (control && control != m_root && control != m_form) {
        m_selection.removeAll(control);
        addToSelection(control);
    }
    // Runs even when nothing changed, so handles and the inspector are refreshed anyway.
    selectionChanged();
}

void TMDesigner::ClearSelection() {
    // An empty selection emits nothing.
    if (m_selection.isEmpty()) return;
    m_selection.clear();
    selectionChanged();
}

void TMDesigner::SelectAll() {
    m_selection.clear();
    // Only direct children of the root are taken; nested controls are reached through their
    // panels.
    if (m_root)
        for (QObject* o : m_root->children())
            if (QWidget* w = designable(o)) addToSelection(w);
    selectionChanged();
}

void TMDesigner::forget(QObject* control) {
    // A destroyed control leaves the selection; its handles go with it.
    m_selection.removeAll(nullptr);
    for (auto& s : m_selection)
        if (s.data() == control) s = nullptr;
    m_selection.removeAll(nullptr);
    if (auto it = m_handles.find(static_cast<QWidget*>(control)); it != m_handles.end()) {
        qDeleteAll(*it);
        m_handles.erase(it);
    }
    // A control destroyed mid-drag is no longer moved by overlayMove.
    m_start.remove(static_cast<QWidget*>(control));
}

void TMDesigner::addToSelection(QWidget* control) {
    m_selection.append(control);
    // UniqueConnection stops repeated selections from stacking destroyed connections.
    connect(control, &QObject::destroyed, this, &TMDesigner::forget, Qt::UniqueConnection);
}

QWidget* TMDesigner::designable(QObject* child) const {
    auto* w = qobject_cast<QWidget*>(child);
    // A control set to Visible False by the design stays designable (the overlay draws it
    // faint): the way to show it again is to pick it and set Visible back. What the form
    // itself keeps hidden is its own business.
    if (!w || w->isWindow() || w == m_overlay || w->objectName().isEmpty()) return nullptr;
    // A control marked with MarkDesigned is not declared, so it stays designable even while
    // hidden.
    if (w->isHidden() && IsDeclared(w) && !ControlProperties::HiddenByDesign(w)) return nullptr;
    return w;
}

void TMDesigner::selectionChanged() {
    if (m_overlay) m_overlay->update(); // the faint hidden controls may have changed
    // Handles are rebuilt from scratch rather than matched to the old set.
    rebuildHandles();
    emit SelectControl(CurrentControl());
}

QList<TGrabHandle*> TMDesigner::GrabHandles() const {
    QList<TGrabHandle*> out;
    for (const auto& list : m_handles)
        out << list;
    return out;
}

// Eight handles per live selected control, in enum order; with no overlay the map stays empty.
void TMDesigner::rebuildHandles() {
    for (auto& list : m_handles)
        qDeleteAll(list);
    m_handles.clear();
    if (!m_overlay) return;
    for (QWidget* c : Selection()) {
        QList<TGrabHandle*> list;
        for (int p = TGrabHandle::TopLeft; p <= TGrabHandle::Left; ++p)
            list << new TGrabHandle(m_overlay, c, TGrabHandle::Position(p));
        m_handles.insert(c, list);
        placeHandles(c);
    }
}

void TMDesigner::placeHandles(QWidget* control) {
    const auto it = m_handles.constFind(control);
    if (it == m_handles.constEnd()) return;
    const QWidget* parent = control->parentWidget();
    // Handles hide while their control's parent is hidden (inside a hidden panel), while the
    // control has no parent, and during a move drag.
    const bool shown = parent && (parent == m_form || parent->isVisibleTo(m_form)) && m_drag != Drag::Move;
    const QRect r = formRect(control);
    const bool locked = IsLocked(control);
    for (TGrabHandle* h : *it) {
        h->SetLocked(locked);
        h->Place(r);
        h->setVisible(shown);
        // Raising keeps handles above controls and component icons on the overlay.
        if (shown) h->raise();
    }
}

// Re-places the handles after geometry changed elsewhere (layouts, dialogs, resizes).
void TMDesigner::Update() {
    for (QWidget* c : Selection())
        placeHandles(c);
    if (m_overlay) m_overlay->update();
}

bool TMDesigner::IsLocked(const QWidget* control) const {
    // Matches names case-insensitively against LockedControls; a null control is never locked.
    return control && LockedControls.contains(control->objectName(), Qt::CaseInsensitive);
}

void TMDesigner::AlignToGrid(QWidget* control) {
    // Component icons are never aligned. With a step of 8, a control at (11, 5) moves to (8, 8).
    if (!control || IsLocked(control) || qobject_cast<TComponentContainer*>(control)) return;
    const QPoint to(gridRound(control->x()), gridRound(control->y()));
    if (to == control->pos()) return;
    control->move(to);
    placeHandles(control);
    // Emitted only when the position actually changed.
    emit MoveSizeControl(control);
}

// ---- placing ----

void TMDesigner::StartPlacing(const QString& className) {
    m_placing = className;
    // The cross cursor marks placing mode; an empty class ends it.
    if (m_overlay) m_overlay->setCursor(className.isEmpty() ? Qt::ArrowCursor : Qt::CrossCursor);
}

void TMDesigner::CancelPlacing() {
    StartPlacing(QString());
}

QString TMDesigner::PlacingClass() const {
    return m_placing;
}

// Extra names in taken are reserved too. With Button1 and Button2 on the form and "button3" taken,
// a "TButton" request gives Button4.
QString TMDesigner::UniqueNameIn(const QWidget* form, const QString& className, const QStringList& taken) {
    if (!form) return {};
    FreshNames names(form);
    for (const QString& t : taken)
        names.take(t);
    return names.next(className);
}

void TMDesigner::place(const QPoint& p) {
    const DesignClassRegistry::ControlClass* cls = DesignClassRegistry::instance().findControl(m_placing);
    QWidget* container = ContainerAt(p);
    // For an unknown class or a point off the form nothing is made, and placing mode stays on.
    if (!cls || !container) return;
    const QString name = UniqueName(cls->name);
    // All 32768 numbers used: no control is made.
    if (name.isEmpty()) return;
    QWidget* w = cls->create(container);
    w->setObjectName(name);
    // Marks the new control as designed, so IsDeclared is false for it and it stays designable
    // when hidden.
    MarkDesigned(w);
    // A new captioned control shows its name, so it is seen and told apart at once.
    if (ControlProperties::Has(w, QStringLiteral("Caption")) &&
        ControlProperties::Get(w, QStringLiteral("Caption")).toString().isEmpty())
        ControlProperties::Set(w, QStringLiteral("Caption"), name);
    // The size hint is clamped: 200x30 becomes 160x30 and 10x10 becomes 24x16. An invalid hint
    // gives 121x21.
    const QSize hint = w->sizeHint();
    const QSize size(hint.isValid() ? qBound(24, hint.width(), 160) : 121,
                     hint.isValid() ? qBound(16, hint.height(), 80) : 21);
    const QPoint local = fromForm(container, p);
    // Only the top left snaps to the grid, in the container's coordinates; the size is kept as
    // computed.
    w->setGeometry(QRect(QPoint(gridRound(local.x()), gridRound(local.y())), size));
    w->show();
    // A control placed straight on the form would otherwise cover the overlay and take its clicks.
    raiseOverlay();
    // One click places one control; the palette goes back to the arrow.
    CancelPlacing();
    // AddControl comes before Select, so listeners know the control before SelectControl names it.
    emit AddControl(w);
    Select(w);
}

// ---- geometry helpers ----

QPoint TMDesigner::toForm(const QWidget* w, const QPoint& p) const {
    // The form maps to itself; any other widget is mapped through its ancestors to form
    // coordinates.
    return w == m_form ? p : w->mapTo(m_form, p);
}

QPoint TMDesigner::fromForm(const QWidget* w, const QPoint& p) const {
    return w == m_form ? p : w->mapFrom(m_form, p);
}

QRect TMDesigner::formRect(const QWidget* w) const {
    // Icons sit on the overlay, which covers the form from (0, 0), so their geometry is already in
    // form coordinates.
    if (w->parentWidget() == m_overlay) return w->geometry();
    // Position comes from the parent's frame; a parentless widget's own position is taken as is.
    return QRect(w->parentWidget() ? toForm(w->parentWidget(), w->pos()) : w->pos(), w->size());
}

bool TMDesigner::IsContainer(const QWidget* control) const {
    if (!control) return false;
    // The form and the root count as containers whatever their class.
    if (control == m_root || control == m_form) return true;
    return HoldsControls(control);
}

bool TMDesigner::HoldsControls(const QWidget* control) {
    // One whose layout places its children is a composite: they are its parts.
    return control && (qobject_cast<const TPanel*>(control) || isPlainHolder(control)) && !control->layout();
}

// Children are scanned last to first: raise moves a widget to the end of the list, so the topmost
// match wins. pos is in the container's coordinates.
QWidget* TMDesigner::childAt(QWidget* container, const QPoint& pos, const QList<QWidget*>& excluded) const {
    const QObjectList& kids = container->children();
    for (qsizetype i = kids.size() - 1; i >= 0; --i) {
        QWidget* w = designable(kids[i]);
        if (!w || excluded.contains(w)) continue;
        if (w->geometry().contains(pos)) return w;
    }
    return nullptr;
}

QWidget* TMDesigner::containerAt(const QPoint& formPos, const QList<QWidget*>& excluded) const {
    // A point off the form has no container.
    if (!m_form || !m_form->rect().contains(formPos)) return nullptr;
    // When the root is the form, is hidden, or does not contain the point, the form itself is the
    // container.
    if (!m_root || m_root == m_form || !m_root->isVisibleTo(m_form) || !formRect(m_root).contains(formPos))
        return m_form;
    QWidget* container = m_root;
    // Descends while the child under the point is a visible container. Excluded controls are
    // skipped, so a dragged group never drops into itself.
    while (QWidget* child = childAt(container, fromForm(container, formPos), excluded)) {
        // Nothing is dropped into a hidden panel, where it could not be seen.
        if (!IsContainer(child) || child->isHidden()) break;
        container = child;
    }
    return container;
}

QWidget* TMDesigner::ContainerAt(const QPoint& formPos) const {
    return containerAt(formPos, {});
}

// Unlike containerAt, this returns the deepest control hit, containers included. Over the root's
// bare area it returns nullptr.
QWidget* TMDesigner::ControlAt(const QPoint& formPos) const {
    if (!m_root || !m_root->isVisibleTo(m_form)) return nullptr;
    if (m_root != m_form && !formRect(m_root).contains(formPos)) return nullptr;
    QWidget* container = m_root;
    QWidget* found = nullptr;
    while (QWidget* child = childAt(container, fromForm(container, formPos), {})) {
        found = child;
        // A hidden panel is picked as a whole.
        if (!IsContainer(child) || child->isHidden()) break;
        container = child;
    }
    return found;
}

// Collects hidden designable controls under the root. It does not look inside a hidden panel,
// which is reported alone.
QList<QWidget*> TMDesigner::hiddenControls() const {
    QList<QWidget*> out;
    if (!m_root || !m_root->isVisibleTo(m_form)) return out;
    std::function<void(QWidget*)> walk = [&](QWidget* container) {
        for (QObject* o : container->children()) {
            QWidget* w = designable(o);
            if (!w) continue;
            if (w->isHidden())
                out << w;
            else if (IsContainer(w))
                walk(w);
        }
    };
    walk(m_root);
    return out;
}

// Drops each control that has a selected ancestor. Moving or copying a panel with its selected
// child then handles the child only once, through its parent.
QList<QWidget*> TMDesigner::outermost() const {
    const QList<QWidget*> sel = Selection();
    QList<QWidget*> out;
    for (QWidget* c : sel) {
        bool inner = false;
        for (QWidget* p = c->parentWidget(); p && !inner; p = p->parentWidget())
            inner = sel.contains(p);
        if (!inner) out << c;
    }
    return out;
}

// The outermost controls less the locked ones: those that a drag or arrow keys move.
QList<QWidget*> TMDesigner::movable() const {
    QList<QWidget*> out = outermost();
    out.removeIf([this](QWidget* c) { return IsLocked(c); });
    return out;
}

// The overlay goes above the form's children first, then each icon above the handles inside the
// overlay.
void TMDesigner::raiseOverlay() {
    if (!m_overlay) return;
    m_overlay->raise();
    for (const auto& c : m_containers)
        if (c) c->raise();
}

// ---- non-visual components ----

QList<TComponentContainer*> TMDesigner::ComponentContainers() const {
    QList<TComponentContainer*> out;
    for (const auto& c : m_containers)
        if (c) out << c;
    return out;
}

// Old icons are deleted and rebuilt. The form's object tree is searched breadth first; named data
// sets and data sources become icons, and a data set's children are not searched.
void TMDesigner::RefreshComponents() {
    for (const auto& c : m_containers)
        delete c.data();
    m_containers.clear();
    if (!m_overlay) return;
    QQueue<QObject*> queue;
    queue.enqueue(m_form);
    QList<QObject*> found;
    while (!queue.isEmpty()) {
        QObject* o = queue.dequeue();
        for (QObject* c : o->children()) {
            if (c == m_overlay) continue;
            // An unnamed data set is neither shown nor searched; an unnamed data source is
            // searched like any object.
            if ((qobject_cast<TDataSet*>(c) || qobject_cast<TDataSource*>(c)) && !c->objectName().isEmpty())
                found << c;
            else if (!qobject_cast<TDataSet*>(c)) // a data set's fields are no components here
                queue.enqueue(c);
        }
    }
    // A row along the bottom of the design root, as the form shows them in design mode.
    const QRect area = m_root ? formRect(m_root) : m_form->rect();
    // Icons run left to right from 4 px in, Size + 4 apart, each ending 3 px above the area's
    // bottom edge.
    int x = area.left() + 4;
    for (QObject* c : found) {
        auto* icon = new TComponentContainer(m_overlay, c);
        icon->move(x, area.bottom() - TComponentContainer::Size - 3);
        icon->show();
        // The icon goes once its component is destroyed; m_containers then holds a null guard,
        // which ComponentContainers skips.
        connect(c, &QObject::destroyed, icon, &QObject::deleteLater);
        m_containers << icon;
        x += TComponentContainer::Size + 4;
    }
}

// ---- mouse ----

void TMDesigner::overlayPress(const QPoint& p, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    // Each press begins from no drag, whatever the last gesture left.
    m_drag = Drag::None;
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    if (!m_placing.isEmpty()) {
        // A right click in placing mode neither places nor ends placing.
        if (button == Qt::LeftButton) place(p);
        return;
    }
    m_press = p;
    if (button == Qt::LeftButton)
        for (auto it = m_handles.constBegin(); it != m_handles.constEnd(); ++it)
            for (TGrabHandle* h : *it)
                if (!h->Locked() && h->isVisible() && h->geometry().adjusted(-1, -1, 1, 1).contains(p)) {
                    m_drag = Drag::Resize;
                    m_sizing = it.key();
                    m_handle = h->HandlePosition();
                    // m_start holds only the sized control's original geometry, which each move
                    // sizes from.
                    m_start = {{it.key(), it.key()->geometry()}};
                    return;
                }
    QWidget* hit = nullptr;
    for (TComponentContainer* c : ComponentContainers())
        if (c->geometry().contains(p)) hit = c;
    if (!hit) hit = ControlAt(p);
    const bool shift = mods & Qt::ShiftModifier;
    // Ctrl on a panel draws the band inside it instead of taking the panel.
    if (hit && (mods & Qt::ControlModifier) && IsContainer(hit) && button == Qt::LeftButton) {
        if (!shift) ClearSelection();
        m_drag = Drag::Band;
        m_bandContainer = hit;
        return;
    }
    if (hit) {
        const bool selected = Selection().contains(hit);
        // Shift on a selected control takes it out, and no drag starts.
        if (shift && selected) {
            m_selection.removeAll(hit);
            selectionChanged();
            return;
        }
        // A plain click on an unselected control replaces the selection, and Shift adds to it. A
        // click on a selected control that is not current makes it current without dropping the
        // rest, so the group can be dragged.
        if (!selected || shift)
            Select(hit, shift);
        else if (CurrentControl() != hit)
            Select(hit, true); // the pressed one becomes current
        // Right clicks select but never drag.
        if (button == Qt::LeftButton) m_drag = Drag::Pending;
        return;
    }
    // A press on empty space clears the selection unless Shift is held; only the left button
    // starts a band.
    if (!shift) ClearSelection();
    if (button != Qt::LeftButton) return;
    m_drag = Drag::Band;
    m_bandContainer = ContainerAt(p);
    // A band started over the form outside the root still selects among the root's children.
    if (m_bandContainer == m_form && m_root) m_bandContainer = m_root;
}

void TMDesigner::overlayMove(const QPoint& p, Qt::MouseButtons) {
    switch (m_drag) {
    case Drag::None:
        return;
    case Drag::Pending: {
        // Below the platform drag distance the press stays a click, so selecting never nudges a
        // control.
        if ((p - m_press).manhattanLength() < QApplication::startDragDistance()) return;
        m_start.clear();
        // Originals are stored in each control's parent coordinates. When every candidate is
        // locked, nothing moves.
        for (QWidget* c : movable())
            m_start.insert(c, c->geometry());
        if (m_start.isEmpty()) {
            m_drag = Drag::None;
            return;
        }
        m_drag = Drag::Move;
        // Handles stay hidden while the controls travel: one move per control and mouse move.
        for (auto& list : m_handles)
            for (TGrabHandle* h : list)
                h->hide();
        // Falls through so the first move past the threshold already moves the controls.
        [[fallthrough]];
    }
    case Drag::Move: {
        // The delta from the press is applied to the originals, not added up, so nothing drifts.
        // Pressing at (10, 10) and moving to (25, 12) shifts each control by (15, 2).
        const QPoint delta = p - m_press;
        for (auto it = m_start.constBegin(); it != m_start.constEnd(); ++it)
            it.key()->move(it.value().topLeft() + delta);
        return;
    }
    case Drag::Resize: {
        if (!m_sizing) return;
        const QPoint d = p - m_press;
        // Each move sizes from the original rectangle with the total mouse delta.
        QRect r = m_start.value(m_sizing);
        switch (m_handle) {
        case TGrabHandle::TopLeft:
            r.setTopLeft(r.topLeft() + d);
            break;
        case TGrabHandle::Top:
            r.setTop(r.top() + d.y());
            break;
        case TGrabHandle::TopRight:
            r.setTopRight(r.topRight() + d);
            break;
        case TGrabHandle::Right:
            r.setRight(r.right() + d.x());
            break;
        case TGrabHandle::BottomRight:
            r.setBottomRight(r.bottomRight() + d);
            break;
        case TGrabHandle::Bottom:
            r.setBottom(r.bottom() + d.y());
            break;
        case TGrabHandle::BottomLeft:
            r.setBottomLeft(r.bottomLeft() + d);
            break;
        case TGrabHandle::Left:
            r.setLeft(r.left() + d.x());
            break;
        }
        // An edge dragged past the opposite one swaps them instead of giving a negative size; the
        // size never drops below 1x1.
        r = r.normalized();
        r.setSize(r.size().expandedTo(QSize(1, 1)));
        m_sizing->setGeometry(r);
        placeHandles(m_sizing);
        return;
    }
    case Drag::Band:
        // The band rectangle is in form coordinates; the overlay only draws it.
        if (m_overlay) m_overlay->SetBand(QRect(m_press, p).normalized());
        return;
    }
}

void TMDesigner::overlayRelease(const QPoint& p, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    // Right releases end nothing; the drag state lives on until the next press.
    if (button != Qt::LeftButton) return;
    const Drag drag = m_drag;
    m_drag = Drag::None;
    switch (drag) {
    case Drag::None:
    // A Pending release was a click: the press already selected.
    case Drag::Pending:
        return;
    case Drag::Move:
        finishMove(p);
        return;
    case Drag::Resize:
        // A resize that returned to its start emits nothing.
        if (m_sizing && m_sizing->geometry() != m_start.value(m_sizing)) {
            placeHandles(m_sizing);
            emit MoveSizeControl(m_sizing);
        }
        m_start.clear();
        return;
    case Drag::Band: {
        if (m_overlay) m_overlay->SetBand({});
        const QRect band = QRect(m_press, p).normalized();
        // Without Shift the band replaces the selection. Controls are taken from the band
        // container's direct children whose form rectangle meets the band.
        if (!(mods & Qt::ShiftModifier)) m_selection.clear();
        if (QWidget* container = m_bandContainer)
            for (QObject* o : container->children())
                if (QWidget* w = designable(o); w && formRect(w).intersects(band) && !m_selection.contains(w))
                    addToSelection(w);
        // Icons meeting the band are added whatever the band container.
        for (TComponentContainer* c : ComponentContainers())
            if (c->geometry().intersects(band) && !m_selection.contains(c)) m_selection.append(c);
        selectionChanged();
        return;
    }
    }
}

void TMDesigner::finishMove(const QPoint& p) {
    // m_start's keys are exactly the controls this drag moved.
    QList<QWidget*> moved = m_start.keys();
    // In selection order, so the signals come as the user picked the controls.
    std::sort(moved.begin(), moved.end(),
              [this](QWidget* a, QWidget* b) { return m_selection.indexOf(a) < m_selection.indexOf(b); });
    // The drop container is looked up with the moved controls excluded, so they never count as
    // their own target.
    QWidget* target = containerAt(p, moved);
    for (QWidget* c : moved) {
        // Icons never change parent. A control is not reparented into itself, into its own
        // descendant (which would make a cycle), or into the parent it already has.
        if (qobject_cast<TComponentContainer*>(c) || !target || target == c || c->isAncestorOf(target) ||
            target == c->parentWidget())
            continue;
        // Dropped on another container: the control keeps its place on the screen.
        const QPoint at = fromForm(target, toForm(c->parentWidget(), c->pos()));
        // setParent hides a widget, so its shown state is saved and restored.
        const bool visible = !c->isHidden();
        c->setParent(target);
        c->move(at);
        c->setVisible(visible);
    }
    // Controls dropped on the form would otherwise lie over the overlay.
    if (target == m_form) raiseOverlay();
    for (QWidget* c : moved) {
        placeHandles(c);
        if (!qobject_cast<TComponentContainer*>(c)) emit MoveSizeControl(c);
    }
    m_start.clear();
    // Update re-places every handle and repaints the overlay.
    Update();
}

// ---- keys ----

void TMDesigner::overlayKey(int key, Qt::KeyboardModifiers mods) {
    // A KeyDown listener may delete or deactivate the designer; the guard and the m_active check
    // stop work on either.
    QPointer<TMDesigner> self(this);
    emit KeyDown(key, mods);
    if (!self || !m_active) return;
    QPoint step;
    switch (key) {
    case Qt::Key_Left:
        step = {-1, 0};
        break;
    case Qt::Key_Right:
        step = {1, 0};
        break;
    case Qt::Key_Up:
        step = {0, -1};
        break;
    case Qt::Key_Down:
        step = {0, 1};
        break;
    case Qt::Key_Escape:
        CancelPlacing();
        return;
    default:
        return;
    }
    // Shift with an arrow sizes every selected control, nested ones included. A plain arrow moves
    // only the outermost unlocked controls, by one pixel.
    const bool size = mods & Qt::ShiftModifier;
    for (QWidget* c : size ? Selection() : movable()) {
        // Locked controls and icons are skipped.
        if (IsLocked(c) || qobject_cast<TComponentContainer*>(c)) continue;
        if (size) {
            const QSize to = (c->size() + QSize(step.x(), step.y())).expandedTo(QSize(1, 1));
            // Shrinking a width or height already at 1 changes nothing and emits nothing.
            if (to == c->size()) continue;
            c->resize(to);
        } else {
            c->move(c->pos() + step);
        }
        placeHandles(c);
        emit MoveSizeControl(c);
    }
}

bool TMDesigner::eventFilter(QObject* watched, QEvent* event) {
    // Form events are only watched, never consumed.
    if (watched == m_form) {
        if (event->type() == QEvent::Resize && m_overlay) {
            m_overlay->setGeometry(m_form->rect());
            // The form's layout places Root anew: the handles follow once it has.
            QTimer::singleShot(0, this, [this] { Update(); });
        }
        // A control put straight on the form would lie over the overlay.
        if (event->type() == QEvent::ChildAdded && m_overlay)
            QTimer::singleShot(0, this, [this] { raiseOverlay(); });
        if (event->type() == QEvent::LayoutRequest) QTimer::singleShot(0, this, [this] { Update(); });
        return false;
    }
    // The application-wide filter also sees the overlay's key events before the overlay's own
    // handlers do.
    if (m_overlay && watched == m_overlay) {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // every key is the designer's: no shortcut of the form runs
            return true;
        }
        // Every key press is consumed, so the overlay's own key handling never sees it.
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            overlayKey(k->key(), k->modifiers());
            return true;
        }
    }
    return false;
}

// ---- drag and drop from outside ----

bool TMDesigner::overlayDragOver(const QPoint& p, const QMimeData* data) const {
    // Drops need both callbacks and a root; a point outside a root that is not the form is
    // refused.
    if (!RootDragOver || !RootDragDrop || !m_root) return false;
    if (m_root != m_form && !formRect(m_root).contains(p)) return false;
    return RootDragOver(data);
}

bool TMDesigner::overlayDrop(const QPoint& p, const QMimeData* data) {
    if (!overlayDragOver(p, data)) return false;
    QWidget* target = ContainerAt(p);
    // A drop on the form or on nothing goes into the root.
    if (!target || target == m_form) target = m_root;
    RootDragDrop(target, fromForm(target, p), data);
    raiseOverlay();
    return true;
}

// ---- clipboard ----

QList<FormDesignRow> TMDesigner::RowsOf(const QList<QWidget*>& controls) const {
    // Walks depth first, so each container's row comes before its children's rows. seen keeps a
    // control from being added twice when the list holds it more than once.
    QList<FormDesignRow> rows;
    QSet<const QWidget*> seen;
    const QString formName = m_form ? m_form->objectName() : QString();
    std::function<void(const QWidget*)> add = [&](const QWidget* w) {
        // Unnamed widgets and icons are skipped along with everything beneath them.
        if (seen.contains(w) || w->objectName().isEmpty() || qobject_cast<const TComponentContainer*>(w))
            return;
        seen.insert(w);
        FormDesignRow row = FormDesignRow::FromControl(w, formName);
        // A copy of the form's own control is made again as a designed one of its kind.
        row.values.insert(QStringLiteral("CLASSNAME"), DesignClassRegistry::instance().designClassOf(w));
        rows << row;
        // The children of a non-container (a composite) are parts of it, not rows.
        if (!IsContainer(w)) return;
        for (QObject* o : w->children())
            if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow()) add(c);
    };
    for (QWidget* c : controls)
        add(c);
    return rows;
}

void TMDesigner::Copy() {
    // Only outermost controls are passed: children come through their parent's walk.
    const QList<FormDesignRow> rows = RowsOf(outermost());
    if (rows.isEmpty()) return;
    QApplication::clipboard()->setMimeData(DesignClipboard::Encode(rows));
}

void TMDesigner::CopyForCut() {
    const QList<FormDesignRow> rows = RowsOf(outermost());
    if (rows.isEmpty()) return;
    QStringList bindings;
    // Each script binding of a copied component is kept as a "name,event,routine" line, with names
    // compared case-folded.
    if (TMorvaneDesigner* d = DesignerLink::DesignerOf(m_form); d && d->Scripter()) {
        QSet<QString> names;
        for (const FormDesignRow& row : rows)
            names.insert(row.text(QStringLiteral("OBJEADI")).toCaseFolded());
        for (const ScriptEventBroker::Binding& b : d->Scripter()->EventBroker().Bindings())
            if (b.component && names.contains(b.component->objectName().toCaseFolded()))
                bindings << b.component->objectName() + QLatin1Char(',') + b.event + QLatin1Char(',') +
                                b.routine;
    }
    QApplication::clipboard()->setMimeData(DesignClipboard::EncodeCut(rows, bindings));
}

void TMDesigner::Paste() {
    // Paste needs both a form and a root.
    if (!m_form || !m_root) return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QList<FormDesignRow> rows = DesignClipboard::Decode(data);
    if (rows.isEmpty()) return;
    // Another program's rows make the controls, but run no list query of theirs.
    if (!DesignClipboard::IsOwn(data))
        for (FormDesignRow& row : rows)
            row.values.remove(QStringLiteral("LTABLOSQL"));
    QWidget* target = m_root;
    // Pastes into the single selected container; otherwise, or when an icon is current, into the
    // root.
    if (SelectedCount() == 1 && CurrentControl() != m_root && IsContainer(CurrentControl()) &&
        !qobject_cast<TComponentContainer*>(CurrentControl()))
        target = CurrentControl();
    // Fresh names first, so a child row can follow its parent's new name; what was cut keeps
    // its name where it is free. Everything below goes once over the rows: a paste of
    // thousands of rows must not take minutes.
    const bool cut = DesignClipboard::IsCut(data);
    QHash<QString, QString> renamed;
    QSet<QString> kept;
    FreshNames names(m_form);
    for (const FormDesignRow& row : rows) {
        const QString old = row.text(QStringLiteral("OBJEADI"));
        QString name;
        // Only a cut keeps its old name, and only while that name is free; every copied row gets a
        // fresh name from its CLASSNAME.
        if (cut && names.isFree(old)) {
            names.take(old);
            kept.insert(old.toCaseFolded());
            name = old;
        } else {
            name = names.next(row.text(QStringLiteral("CLASSNAME")));
        }
        // One name that cannot be made stops the whole paste before anything is created.
        if (name.isEmpty()) return;
        renamed.insert(old.toCaseFolded(), name);
    }
    QSet<QString> topNames;
    // A row whose parent is among the pasted rows follows that parent's new name. Any other row
    // becomes a top-level one under the target. Panel1 holding Button1, both taken, becomes Panel2
    // holding Button2.
    for (FormDesignRow& row : rows) {
        const QString newName = renamed.value(row.text(QStringLiteral("OBJEADI")).toCaseFolded());
        row.values.insert(QStringLiteral("OBJEADI"), newName);
        row.values.insert(QStringLiteral("FORMADI"), m_form->objectName());
        const QString parent = row.text(QStringLiteral("PARENT")).toCaseFolded();
        if (renamed.contains(parent)) {
            row.values.insert(QStringLiteral("PARENT"), renamed.value(parent));
        } else {
            row.values.insert(QStringLiteral("PARENT"), target->objectName());
            topNames.insert(newName);
        }
    }
    // The renamed rows become real controls on the form.
    FormDesignLoader(m_form, DesignerLink::DesignerOf(m_form)).ApplyRows(rows);
    // The new controls by name, found as FindComponent would find them.
    QHash<QString, QObject*> made;
    // Keeps the first component met for each folded name.
    FormDesignLoader::WalkComponents(m_form, [&](QObject* o) {
        const QString key = o->objectName().toCaseFolded();
        if (!key.isEmpty() && !made.contains(key)) made.insert(key, o);
        return false;
    });
    // A cut control pasted under its own name is bound as it was.
    if (TMorvaneDesigner* d = DesignerLink::DesignerOf(m_form); d && d->Scripter() && !kept.isEmpty())
        for (const QString& line : DesignClipboard::CutBindings(data)) {
            const QString name = line.section(QLatin1Char(','), 0, 0);
            QObject* component = made.value(name.toCaseFolded());
            if (!component || !kept.contains(name.toCaseFolded())) continue;
            try {
                d->Scripter()->EventBroker().Bind(component, line.section(QLatin1Char(','), 1, 1),
                                                  line.section(QLatin1Char(','), 2));
            } catch (const std::exception&) {
                // The routine is gone from the script since the cut: the control comes unbound.
            }
        }
    // A copy lands beside its original (or an earlier copy), never hidden exactly on one the
    // user sees there.
    QSet<QPair<int, int>> taken;
    // Occupied spots are the visible, named children of the target other than the new top-level
    // controls.
    for (QObject* o : target->children())
        if (auto* w = qobject_cast<QWidget*>(o);
            w && !w->isHidden() && !w->objectName().isEmpty() && !topNames.contains(w->objectName()))
            taken.insert({w->x(), w->y()});
    m_selection.clear();
    for (const FormDesignRow& row : rows) {
        auto* w = qobject_cast<QWidget*>(made.value(row.text(QStringLiteral("OBJEADI")).toCaseFolded()));
        if (!w) continue;
        const bool top = topNames.contains(w->objectName());
        // A row whose parent was not found lands on the form: it goes into the target.
        if (top && w->parentWidget() != target) {
            const bool visible = !w->isHidden();
            // setParent hides the widget; its shown state is put back.
            w->setParent(target);
            w->setVisible(visible);
        }
        if (top) {
            QPoint at = w->pos();
            // Steps diagonally by GridStep until a spot is free or MaxExtent is reached. With a
            // step of 8, a copy at (16, 16) over its original goes to (24, 24).
            while (taken.contains({at.x(), at.y()}) && at.x() < ControlProperties::MaxExtent &&
                   at.y() < ControlProperties::MaxExtent)
                at += QPoint(GridStep, GridStep);
            taken.insert({at.x(), at.y()});
            w->move(at);
        }
        emit AddControl(w);
        // Only top-level pasted controls are selected; their children come with them.
        if (top) addToSelection(w);
    }
    raiseOverlay();
    selectionChanged();
}

// ---- dialogs ----

void TMDesigner::ShowSizeDialog() {
    // Locked controls and icons are left out; if nothing is left, no dialog opens.
    QList<QWidget*> controls;
    for (QWidget* c : Selection())
        if (!IsLocked(c) && !qobject_cast<TComponentContainer*>(c)) controls << c;
    if (controls.isEmpty()) return;
    DesignSizeDialog dialog(m_form);
    dialog.create();
    // Changes are applied only when ShowModal returns 1.
    if (dialog.ShowModal() != 1) return;
    // Only the controls the dialog reports back get new handles and a signal.
    for (QWidget* c : dialog.Apply(controls)) {
        placeHandles(c);
        emit MoveSizeControl(c);
    }
}

void TMDesigner::ShowTabOrderDialog() {
    QWidget* parent = m_root;
    // A single selected container orders its own children. Otherwise the current control's parent
    // is used, and for an icon or an empty selection, the root.
    if (QWidget* c = CurrentControl(); c && !qobject_cast<TComponentContainer*>(c))
        parent = IsContainer(c) && SelectedCount() == 1 ? c : c->parentWidget();
    if (!parent) return;
    DesignTabOrderDialog dialog(parent, m_form);
    dialog.create();
    // With no controls to order, no dialog is shown.
    if (dialog.Controls().isEmpty() || dialog.ShowModal() != 1) return;
    for (QWidget* c : dialog.Apply())
        emit MoveSizeControl(c);
}

bool TMDesigner::IsDeclared(const QObject* component) {
    // True for any non-null component that MarkDesigned has not marked.
    return component && !component->property("ostrelDesigned").toBool();
}

void TMDesigner::MarkDesigned(QObject* component) {
    if (component) component->setProperty("ostrelDesigned", true);
}
