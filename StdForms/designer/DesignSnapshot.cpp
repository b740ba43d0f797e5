#include "DesignSnapshot.h"

#include "ControlProperties.h"
#include "TMDesigner.h"

#include <QWidget>

#include <algorithm>
#include <functional>

void DesignSnapshot::Take(QWidget* form, QWidget* root) {
    m_entries.clear();
    m_form = form;
    if (!form || !root) return;
    std::function<void(QWidget*)> walk = [&](QWidget* container) {
        for (QObject* o : container->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || w->objectName().isEmpty()) continue;
            // Inside a control the design made, the form's own controls are still the form's.
            if (TMDesigner::IsDeclared(w))
                m_entries << Entry{w, container, FormDesignRow::FromControl(w, form->objectName()),
                                   ControlProperties::HiddenByDesign(w)};
            if (TMDesigner::HoldsControls(w)) walk(w);
        }
    };
    walk(root);
}

void DesignSnapshot::Restore() const {
    for (const Entry& e : m_entries) {
        if (!e.control) continue;
        // A parent the design made is gone with the unsaved work; the stored design that is
        // loaded next puts the control back into it.
        QWidget* parent = e.parent ? e.parent.data() : m_form.data();
        if (!parent) continue;
        if (e.control->parentWidget() != parent) e.control->setParent(parent);
        e.row.ApplyTo(e.control, m_form);
        ControlProperties::SetVisible(e.control, e.row.value(QStringLiteral("GORUNUR")).toBool(),
                                      e.hiddenByDesign);
    }
    // Lowest place first, so each one set leaves those before it where they are.
    QList<const Entry*> ordered;
    for (const Entry& e : m_entries)
        if (e.control && FormDesignRow::TabPlace(e.row) >= 0) ordered << &e;
    std::stable_sort(ordered.begin(), ordered.end(), [](const Entry* a, const Entry* b) {
        return FormDesignRow::TabPlace(a->row) < FormDesignRow::TabPlace(b->row);
    });
    for (const Entry* e : ordered)
        if (ControlProperties::TabOrder(e->control) != FormDesignRow::TabPlace(e->row))
            ControlProperties::SetTabOrder(e->control, FormDesignRow::TabPlace(e->row));
}
