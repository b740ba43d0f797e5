#include "DesignSnapshot.h"

#include "ControlProperties.h"
#include "TMDesigner.h"

#include <QWidget>

#include <algorithm>
#include <functional>

void DesignSnapshot::Take(QWidget* form, QWidget* root) {
    m_entries.clear();
    if (!form || !root) return;
    std::function<void(QWidget*)> walk = [&](QWidget* container) {
        for (QObject* o : container->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || w->objectName().isEmpty() || !TMDesigner::IsDeclared(w)) continue;
            m_entries << Entry{w,
                               container,
                               w->geometry(),
                               w->isHidden(),
                               ControlProperties::HiddenByDesign(w),
                               ControlProperties::TabOrder(w)};
            if (TMDesigner::HoldsControls(w)) walk(w);
        }
    };
    walk(root);
}

void DesignSnapshot::Restore() const {
    for (const Entry& e : m_entries) {
        if (!e.control || !e.parent) continue;
        if (e.control->parentWidget() != e.parent) e.control->setParent(e.parent);
        e.control->setGeometry(e.geometry);
        ControlProperties::SetVisible(e.control, !e.hidden, e.hiddenByDesign);
    }
    // Lowest place first, so each one set leaves those before it where they are.
    QList<const Entry*> ordered;
    for (const Entry& e : m_entries)
        if (e.control && e.tabOrder >= 0) ordered << &e;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Entry* a, const Entry* b) { return a->tabOrder < b->tabOrder; });
    for (const Entry* e : ordered)
        if (ControlProperties::TabOrder(e->control) != e->tabOrder)
            ControlProperties::SetTabOrder(e->control, e->tabOrder);
}
