#include "ControlProperties.h"

#include "DesignClassRegistry.h"
#include "PascalScripter.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

QWidget* widget(QObject* o) {
    return o && o->isWidgetType() ? static_cast<QWidget*>(o) : nullptr;
}
const QWidget* widget(const QObject* o) {
    return o && o->isWidgetType() ? static_cast<const QWidget*>(o) : nullptr;
}

// The property that holds a control's caption: a Qt property of that name first (panels),
// then the text of labels and buttons, a group's title, a window's title.
QByteArray captionProperty(const QObject* o) {
    if (o->metaObject()->indexOfProperty("Caption") >= 0) return "Caption";
    if (qobject_cast<const QLabel*>(o) || qobject_cast<const QAbstractButton*>(o)) return "text";
    if (qobject_cast<const QGroupBox*>(o)) return "title";
    if (const QWidget* w = widget(o); w && w->isWindow()) return "windowTitle";
    return {};
}

QByteArray textProperty(const QObject* o) {
    if (qobject_cast<const QLineEdit*>(o) || qobject_cast<const QLabel*>(o) ||
        qobject_cast<const QAbstractButton*>(o))
        return "text";
    if (qobject_cast<const QComboBox*>(o)) return "currentText";
    if (qobject_cast<const QPlainTextEdit*>(o) || qobject_cast<const QTextEdit*>(o)) return "plainText";
    if (qobject_cast<const QAbstractSpinBox*>(o)) return "text";
    return captionProperty(o);
}

// The first and the last widget of a control's subtree that take the focus, in the window's
// focus chain; nullptr when none does (a label, an empty panel).
std::pair<QWidget*, QWidget*> focusEnds(QWidget* control) {
    QWidget* first = nullptr;
    QWidget* last = nullptr;
    QWidget* start = control->window();
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain())
        if ((w == control || control->isAncestorOf(w)) && w->focusPolicy() != Qt::NoFocus) {
            if (!first) first = w;
            last = w;
        }
    return {first, last};
}

// The parent's windowed children that take part in the tab order (they or a child take the
// focus), in tab order, and the focus widget outside the parent that comes just before them.
// Qt keeps the order as a ring: without a widget outside the parent to start from, every
// rotation of the children's order is the same order.
struct TabRun {
    QList<QWidget*> siblings;
    QWidget* anchor = nullptr;
};

TabRun tabRun(const QWidget* parent) {
    QList<QWidget*> direct;
    for (QObject* c : parent->children())
        if (QWidget* w = widget(c); w && !w->isWindow() && DesignClassRegistry::instance().isWindowed(w))
            direct << w;
    QList<QWidget*> ring;
    QWidget* start = parent->window();
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus) ring << w;
    TabRun run;
    const qsizetype n = ring.size();
    qsizetype from = 0;
    for (qsizetype i = 0; i < n; ++i)
        if (parent->isAncestorOf(ring[i]) && !parent->isAncestorOf(ring[(i + n - 1) % n])) {
            from = i;
            run.anchor = ring[(i + n - 1) % n];
            break;
        }
    for (qsizetype k = 0; k < n; ++k) {
        QWidget* s = ring[(from + k) % n];
        while (s && s->parentWidget() != parent)
            s = s->parentWidget();
        if (s && direct.contains(s) && !run.siblings.contains(s)) run.siblings << s;
    }
    return run;
}

} // namespace

QStringList ControlProperties::Names() {
    return {QStringLiteral("Name"),    QStringLiteral("Left"),     QStringLiteral("Top"),
            QStringLiteral("Width"),   QStringLiteral("Height"),   QStringLiteral("Visible"),
            QStringLiteral("Enabled"), QStringLiteral("Caption"),  QStringLiteral("Text"),
            QStringLiteral("Hint"),    QStringLiteral("TabOrder"), QStringLiteral("TabStop"),
            QStringLiteral("Tag")};
}

bool ControlProperties::Has(const QObject* control, const QString& name) {
    if (!control) return false;
    const QString n = name.toUpper();
    if (n == QLatin1String("NAME") || n == QLatin1String("TAG")) return true;
    if (!widget(control)) return false;
    if (n == QLatin1String("CAPTION")) return !captionProperty(control).isEmpty();
    if (n == QLatin1String("TEXT")) return !textProperty(control).isEmpty();
    for (const QString& known : Names())
        if (known.toUpper() == n) return true;
    return false;
}

QVariant ControlProperties::Get(const QObject* control, const QString& name) {
    if (!Has(control, name)) return {};
    const QString n = name.toUpper();
    if (n == QLatin1String("NAME")) return control->objectName();
    if (n == QLatin1String("TAG")) return control->property("Tag").toInt();
    const QWidget* w = widget(control);
    if (n == QLatin1String("LEFT")) return w->x();
    if (n == QLatin1String("TOP")) return w->y();
    if (n == QLatin1String("WIDTH")) return w->width();
    if (n == QLatin1String("HEIGHT")) return w->height();
    // Visible is the control's own switch, not whether it shows now (its window may be hidden).
    if (n == QLatin1String("VISIBLE")) return !w->isHidden();
    if (n == QLatin1String("ENABLED")) return w->isEnabled();
    if (n == QLatin1String("HINT")) return w->toolTip();
    if (n == QLatin1String("TABORDER")) return TabOrder(w);
    if (n == QLatin1String("TABSTOP")) return (w->focusPolicy() & Qt::TabFocus) != 0;
    if (n == QLatin1String("CAPTION"))
        return control->property(captionProperty(control).constData()).toString();
    if (n == QLatin1String("TEXT")) return control->property(textProperty(control).constData()).toString();
    return {};
}

void ControlProperties::SetVisible(QWidget* control, bool visible, bool byDesign) {
    if (!control) return;
    control->setProperty("ostrelHiddenByDesign", byDesign && !visible);
    control->setVisible(visible);
}

bool ControlProperties::HiddenByDesign(const QWidget* control) {
    return control && control->isHidden() && control->property("ostrelHiddenByDesign").toBool();
}

bool ControlProperties::Set(QObject* control, const QString& name, const QVariant& value) {
    if (!Has(control, name)) return false;
    const QString n = name.toUpper();
    if (n == QLatin1String("NAME")) {
        control->setObjectName(value.toString());
        return true;
    }
    if (n == QLatin1String("TAG")) {
        control->setProperty("Tag", value.toInt());
        return true;
    }
    QWidget* w = widget(control);
    // A place near the integer limit overflows the control's geometry, a size that large takes
    // gigabytes to paint.
    const auto place = [&value] { return std::clamp(value.toInt(), -MaxExtent, MaxExtent); };
    const auto size = [&value] { return std::clamp(value.toInt(), 0, MaxExtent); };
    if (n == QLatin1String("LEFT"))
        w->move(place(), w->y());
    else if (n == QLatin1String("TOP"))
        w->move(w->x(), place());
    else if (n == QLatin1String("WIDTH"))
        w->resize(size(), w->height());
    else if (n == QLatin1String("HEIGHT"))
        w->resize(w->width(), size());
    else if (n == QLatin1String("VISIBLE"))
        SetVisible(w, value.toBool());
    else if (n == QLatin1String("ENABLED"))
        w->setEnabled(value.toBool());
    else if (n == QLatin1String("HINT"))
        w->setToolTip(value.toString());
    else if (n == QLatin1String("TABORDER"))
        SetTabOrder(w, value.toInt());
    else if (n == QLatin1String("TABSTOP"))
        w->setFocusPolicy(value.toBool() ? Qt::StrongFocus : Qt::ClickFocus);
    else if (n == QLatin1String("CAPTION"))
        control->setProperty(captionProperty(control).constData(), value.toString());
    else if (n == QLatin1String("TEXT"))
        control->setProperty(textProperty(control).constData(), value.toString());
    return true;
}

int ControlProperties::TabOrder(const QWidget* control) {
    if (!control || !DesignClassRegistry::instance().isWindowed(control) || !control->parentWidget())
        return -1;
    return int(tabRun(control->parentWidget()).siblings.indexOf(const_cast<QWidget*>(control)));
}

void ControlProperties::SetTabOrder(QWidget* control, int order) {
    if (!control || order < 0 || !control->parentWidget() ||
        !DesignClassRegistry::instance().isWindowed(control))
        return;
    TabRun run = tabRun(control->parentWidget());
    QList<QWidget*>& chain = run.siblings;
    if (!chain.removeOne(control)) return; // it takes no focus: no place in the order
    chain.insert(qMin(order, int(chain.size())), control);
    // The first sibling goes after the widget before the run, each further one after the
    // previous sibling's last focus widget.
    if (QWidget* first = focusEnds(chain.first()).first; first && run.anchor)
        QWidget::setTabOrder(run.anchor, first);
    for (int i = 0; i + 1 < chain.size(); ++i) {
        QWidget* last = focusEnds(chain[i]).second;
        QWidget* next = focusEnds(chain[i + 1]).first;
        if (last && next) QWidget::setTabOrder(last, next);
    }
}

void ControlProperties::RegisterScriptClass(PascalScripter& scripter) {
    ScriptClass& cls = scripter.defineClass(QStringLiteral("TControl"), {}, &QWidget::staticMetaObject);
    for (const QString& name : Names()) {
        cls.addProperty(
            name,
            [name](ScriptCall& c) { return ScriptValue::fromVariant(ControlProperties::Get(c.self, name)); },
            [name](ScriptCall& c) {
                const ScriptValue& v = c.arg(c.count - 1);
                QVariant q;
                switch (v.type()) {
                case ScriptValue::Integer:
                    q = int(v.toInt());
                    break;
                case ScriptValue::Boolean:
                    q = v.toBool();
                    break;
                default:
                    q = v.toString();
                }
                ControlProperties::Set(c.self, name, q);
                return ScriptValue();
            });
    }
}
