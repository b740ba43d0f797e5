/*
 * Collects a container's direct child widgets that are named, are not windows and have a tab order
 * of zero or more, sorted by that order. The constructor gathers them, buildComponents lists them,
 * and MoveCurrent keeps the list widget and m_controls in step. Apply writes the list's order back
 * as places 0, 1, 2 and so on.
 */
#include "DesignTabOrderDialog.h"

#include "ControlProperties.h"
#include "DesignClassRegistry.h"
#include "DesignDialogButtons.h"
#include "Translate.h"

#include <QHBoxLayout>
#include <QHash>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

DesignTabOrderDialog::DesignTabOrderDialog(QWidget* container, QWidget* parent)
    : TFormML(parent), m_container(container) {
    setObjectName(QStringLiteral("FDesignTabOrder"));
    QList<QWidget*> controls;
    if (container)
        for (QObject* o : container->children())
            if (auto* w = qobject_cast<QWidget*>(o);
                w && !w->isWindow() && !w->objectName().isEmpty() && ControlProperties::TabOrder(w) >= 0)
                controls << w;
    // A stable sort keeps children with equal tab orders in their child order.
    std::stable_sort(controls.begin(), controls.end(), [](QWidget* a, QWidget* b) {
        return ControlProperties::TabOrder(a) < ControlProperties::TabOrder(b);
    });
    for (QWidget* w : controls)
        m_controls << w;
    // The untouched order, so that Apply can tell when nothing was moved.
    m_initial = controls;
}

void DesignTabOrderDialog::buildComponents() {
    setWindowTitle(Translate(QStringLiteral("Tab order")));
    auto* box = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    box->addLayout(row);
    lbControls = new QListWidget(this);
    lbControls->setObjectName(QStringLiteral("lbControls"));
    for (const auto& w : m_controls)
        lbControls->addItem(w->objectName() + QStringLiteral(": ") +
                            QString::fromLatin1(w->metaObject()->className()));
    // Row 0 is made current so that Up and Down act at once.
    if (lbControls->count() > 0) lbControls->setCurrentRow(0);
    row->addWidget(lbControls);
    auto* side = new QVBoxLayout;
    auto* up = new QPushButton(Translate(QStringLiteral("Up")), this);
    up->setObjectName(QStringLiteral("btnUp"));
    auto* down = new QPushButton(Translate(QStringLiteral("Down")), this);
    down->setObjectName(QStringLiteral("btnDown"));
    connect(up, &QPushButton::clicked, this, [this] { MoveCurrent(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveCurrent(1); });
    side->addWidget(up);
    side->addWidget(down);
    side->addStretch(1);
    row->addLayout(side);
    AddOkCancelButtons(this, box);
}

QList<QWidget*> DesignTabOrderDialog::Controls() const {
    QList<QWidget*> out;
    for (const auto& w : m_controls)
        if (w) out << w;
    return out;
}

void DesignTabOrderDialog::MoveCurrent(int by) {
    if (!lbControls) return;
    const int row = lbControls->currentRow();
    const int to = row + by;
    // Nothing moves when there is no current row, or when the move would go past an end (row 0 up,
    // the last row down).
    if (row < 0 || to < 0 || to >= lbControls->count()) return;
    // The pointer list swaps exactly as the item moves, so each index names the same control in
    // both. For neighbouring rows, take-and-insert is a swap.
    m_controls.swapItemsAt(row, to);
    QListWidgetItem* item = lbControls->takeItem(row);
    lbControls->insertItem(to, item);
    lbControls->setCurrentRow(to);
}

QList<QWidget*> DesignTabOrderDialog::Apply() const {
    const QList<QWidget*> controls = Controls();
    // Controls() leaves out controls deleted since the dialog opened. If one was deleted, the
    // lists differ and the rest get new places.
    if (controls == m_initial) return {}; // nothing moved: nothing to give a new place
    QHash<QWidget*, int> before;
    for (QWidget* c : controls)
        before.insert(c, ControlProperties::TabOrder(c));
    // Places are list indexes: with A, B, C reordered to B, A, C, B gets 0 and A gets 1.
    for (int i = 0; i < controls.size(); ++i)
        if (ControlProperties::TabOrder(controls[i]) != i) ControlProperties::SetTabOrder(controls[i], i);
    // Only those whose place changed are saved: the others' rows (or their lack of one) still
    // hold.
    QList<QWidget*> changed;
    // The comparison runs after every place is set, so any control whose place ended up different
    // is counted, whether or not it was set directly.
    for (QWidget* c : controls)
        if (ControlProperties::TabOrder(c) != before.value(c)) changed << c;
    return changed;
}
