#include "TMorvaneDesigner.h"

#include "Dialogs.h"
#include "FormDesignLoader.h"
#include "ScriptRunWatch.h"
#include "TMScripter.h"
#include "TMorvaneDB.h"
#include "Translate.h"

#include <QWidget>

TMorvaneDesigner::TMorvaneDesigner(QObject* owner) : QObject(owner) {}

TMorvaneDesigner::~TMorvaneDesigner() = default;

QWidget* TMorvaneDesigner::OwnerForm() const {
    auto* w = qobject_cast<QWidget*>(parent());
    return w && w->isWindow() ? w : (w ? w->window() : nullptr);
}

void TMorvaneDesigner::EnsureScripter() {
    if (m_scripter) return;
    if (QWidget* form = OwnerForm()) m_scripter = std::make_unique<TMScripter>(form);
    // Every call without a form scripter makes a fresh engine: menu commands share no state.
    m_adHoc.push_back(std::make_unique<PascalScripter>());
}

void TMorvaneDesigner::LoadDesign() {
    QWidget* form = OwnerForm();
    if (!form) return;
    FormDesignLoader(form, this).LoadDesign(m_connection);
}

void TMorvaneDesigner::LoadScript() {
    if (QWidget* form = OwnerForm()) FormDesignLoader(form, this).LoadScript(m_connection, m_scripter.get());
}

void TMorvaneDesigner::StartDesign(bool show) {
    if (!m_root) m_root = OwnerForm();
    if (show) ShowInfo(Translate(QStringLiteral("Form tasarım pencereleri bu programda henüz yok.")));
}

void TMorvaneDesigner::RunScriptText(const QString& text) {
    if (!AdHocScripter()) EnsureScripter();
    PascalScripter* s = AdHocScripter();
    s->setSource(text);
    ScriptRunWatch::Run(*s, [s] { s->execute(); });
}

bool TMorvaneDesigner::MakeUniqueName(QObject* component) {
    if (!component) return false;
    QObject* owner = component->parent();
    auto taken = [owner](const QString& name) {
        if (!owner) return false;
        for (QObject* c : owner->children())
            if (c->objectName().compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    if (!component->objectName().isEmpty() && !taken(component->objectName())) return false;
    const QString base = QString::fromLatin1(component->metaObject()->className()).mid(1);
    for (int n = 1; n <= 32768; ++n) {
        const QString name = base + QString::number(n);
        if (!taken(name)) {
            component->setObjectName(name);
            return true;
        }
    }
    return false;
}
