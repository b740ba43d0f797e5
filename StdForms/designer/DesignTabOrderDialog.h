#pragma once
#include "TFormML.h"

#include <QPointer>

class QListWidget;

// The designer's tab-order dialog: the windowed controls of one container in tab order,
// moved up and down in a list; OK gives them that order.
class DesignTabOrderDialog : public TFormML {
    Q_OBJECT
public:
    DesignTabOrderDialog(QWidget* container, QWidget* parent = nullptr);

    // The container's controls as the list holds them now.
    QList<QWidget*> Controls() const;
    // Moves the list's current entry by one place (-1 up, 1 down).
    void MoveCurrent(int by);
    // Gives the controls the list's order; returns those whose tab order changed (they are
    // saved).
    QList<QWidget*> Apply() const;

    QListWidget* lbControls = nullptr;

protected:
    void buildComponents() override;

private:
    QPointer<QWidget> m_container;
    QList<QPointer<QWidget>> m_controls;
    QList<QWidget*> m_initial;
};
