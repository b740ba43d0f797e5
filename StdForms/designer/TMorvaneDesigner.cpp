#include "TMorvaneDesigner.h"

#include "FormDesignLoader.h"
#include "ScriptEventBroker.h"
#include "ScriptRunWatch.h"
#include "TFObjectInspector.h"
#include "TFToolForm.h"
#include "TMScripter.h"
#include "TMorvaneDB.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QWidget>

TMorvaneDesigner::TMorvaneDesigner(QObject* owner) : QObject(owner) {}

TMorvaneDesigner::~TMorvaneDesigner() {
    // A form closed while it is designed takes its design windows with it.
    if (TFToolForm* tool = TFToolForm::Current(); tool && tool->Designer() == this) {
        tool->FormGoing();
        delete tool;
    }
}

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

void TMorvaneDesigner::ReloadDesign() {
    QWidget* form = OwnerForm();
    if (!form) return;
    // The outermost made controls; their children go with them.
    QList<QPointer<QWidget>> made;
    FormDesignLoader::WalkComponents(form, [&](QObject* o) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || TMDesigner::IsDeclared(w)) return false;
        for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
            if (!TMDesigner::IsDeclared(p)) return false;
        made << w;
        return false;
    });
    for (const auto& w : made) {
        if (!w) continue;
        // The form's own controls a stored design put inside a made one are the form's: they
        // go back to the nearest of the form's own controls first, and the design loaded
        // below places them again.
        QWidget* keeper = w->parentWidget();
        while (keeper && keeper != form && !TMDesigner::IsDeclared(keeper))
            keeper = keeper->parentWidget();
        if (!keeper) keeper = form;
        QList<QWidget*> own;
        for (QWidget* c : w->findChildren<QWidget*>())
            if (!c->isWindow() && TMDesigner::IsDeclared(c) && !c->objectName().isEmpty()) {
                bool inOwn = false;
                for (QWidget* p = c->parentWidget(); p && p != w.data(); p = p->parentWidget())
                    if (TMDesigner::IsDeclared(p) && !p->objectName().isEmpty()) inOwn = true;
                if (!inOwn) own << c;
            }
        for (QWidget* c : std::as_const(own)) {
            const bool shown = !c->isHidden();
            const QPoint at = c->mapTo(keeper, QPoint(0, 0));
            c->setParent(keeper);
            c->move(at);
            c->setVisible(shown);
        }
        delete w.data();
    }
    if (m_scripter) {
        m_scripter->EventBroker().UnbindAll();
        m_scripter->UnboundEvents.clear();
        m_scripter->setSource(QString());
        m_scripter->compile();
    }
    FormDesignLoader(form, this).LoadDesign(m_connection);
}

void TMorvaneDesigner::ShowRootPage() {
    // Every tab page on the way from the root up to the form becomes the current one: the
    // user designs what he sees, never the controls of a page behind another.
    for (QWidget* w = m_root; w && w != OwnerForm(); w = w->parentWidget()) {
        QWidget* stack = w->parentWidget();
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(w) >= 0) tabs->setCurrentWidget(w);
    }
}

void TMorvaneDesigner::StartDesign(bool show) {
    QWidget* form = OwnerForm();
    if (!form) return;
    if (!m_root) m_root = form;
    if (!m_formDesigner) m_formDesigner = new TMDesigner(form);
    m_formDesigner->SetRoot(m_root);
    if (m_formDesigner->Active()) return;
    ShowRootPage();

    // One tool window at a time: another form's design mode ends first.
    if (!TFToolForm::EndSession()) return;
    auto* tool = new TFToolForm(this);
    tool->create();
    form->removeEventFilter(this);
    form->installEventFilter(this);
    if (show) tool->show();

    if (!m_inspector) {
        auto* window = new TFObjectInspector();
        window->create();
        auto* inspector = new TMInspector(window);
        window->SetInspector(inspector);
        window->SetConnection(m_connection);
        m_inspector = inspector;
        if (show) window->show();
    }

    // A new script IDE on every start; the tool window's open button shows it.
    // Built as it is made, memo and all.
    m_scriptIde = new TFDebugForm();
    m_scriptIde->SetScripter(m_scripter.get());
    m_scriptIde->ScriptMemo->setPlainText(m_scripter ? m_scripter->source() : QString());

    m_formDesigner->SetInspector(m_inspector);
    m_inspector->SetScripter(m_scripter.get());
    m_inspector->SetDesigner(m_formDesigner);
    m_inspector->SetEditor(m_scriptIde->ScriptMemo);
    m_inspector->SetRoot(m_root);
    m_inspector->SetMultiSelect(true);
    m_formDesigner->SetActive(show);
}

bool TMorvaneDesigner::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == OwnerForm()) {
        TFToolForm* tool = TFToolForm::Current();
        if (tool && tool->Designer() == this && !TFToolForm::EndSession()) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TMorvaneDesigner::IsDesigning() const {
    return m_formDesigner && m_formDesigner->Active();
}

bool TMorvaneDesigner::CloseToolForm() {
    return TFToolForm::EndSession();
}

void TMorvaneDesigner::RunScriptText(const QString& text) {
    if (!AdHocScripter()) EnsureScripter();
    PascalScripter* s = AdHocScripter();
    s->setSource(text);
    ScriptRunWatch::Run(*s, [s] { s->execute(); }, {this, static_cast<QObject*>(OwnerForm())});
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
