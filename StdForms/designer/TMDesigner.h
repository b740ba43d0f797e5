#pragma once
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;
class TMInspector;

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

    void Copy();
    void Paste();
    void ShowSizeDialog();
    void ShowTabOrderDialog();
    // The grab handles follow a changed position or size.
    void Update();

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

private:
    QPointer<QWidget> m_form;
    QPointer<QWidget> m_root;
    QPointer<TMInspector> m_inspector;
    bool m_active = false;
};
