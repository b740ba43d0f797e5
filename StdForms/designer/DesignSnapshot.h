#pragma once
#include <QList>
#include <QPointer>
#include <QRect>

class QWidget;

// Where the form's own controls stood when design mode began: parent, place, size, whether
// shown and tab order. Design work that is not saved is undone by putting them back and
// loading the stored design again.
class DesignSnapshot {
public:
    // The form's own (declared) controls under root, into what holds controls.
    void Take(QWidget* form, QWidget* root);
    // Every control of the snapshot back in its parent, place and tab order.
    void Restore() const;

private:
    struct Entry {
        QPointer<QWidget> control;
        QPointer<QWidget> parent;
        QRect geometry;
        bool hidden = false;
        bool hiddenByDesign = false;
        int tabOrder = -1;
    };
    QList<Entry> m_entries;
};
