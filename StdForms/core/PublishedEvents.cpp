/*
 * Lets code attach handlers to widgets and datasets by event name at run time. Each component gets
 * one EventHub child, made when first needed and found again among its children. The hub keeps a
 * slot per event, holding the component's own handler and an optional dispatch that runs in its
 * place. The first time an event gets a slot its source is hooked: dataset event members, a
 * button's clicked signal, the user property's notify signal, or an event filter. The public
 * functions first match the event name case-insensitively against the component's list.
 */
#include "PublishedEvents.h"

#include "Errors.h"
#include "TDataSet.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHash>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {

// These are the events of any widget; EventNames drops OnChange for a widget without a notifying
// user property.
const QStringList& widgetEvents() {
    static const QStringList names{QStringLiteral("OnClick"), QStringLiteral("OnChange"),
                                   QStringLiteral("OnEnter"), QStringLiteral("OnExit"),
                                   QStringLiteral("OnDblClick")};
    return names;
}

const QStringList& dataSetEvents() {
    static const QStringList names{
        QStringLiteral("BeforeOpen"),   QStringLiteral("AfterOpen"),    QStringLiteral("BeforeClose"),
        QStringLiteral("AfterClose"),   QStringLiteral("BeforeEdit"),   QStringLiteral("AfterEdit"),
        QStringLiteral("BeforeInsert"), QStringLiteral("AfterInsert"),  QStringLiteral("BeforePost"),
        QStringLiteral("AfterPost"),    QStringLiteral("BeforeCancel"), QStringLiteral("AfterCancel"),
        QStringLiteral("BeforeDelete"), QStringLiteral("AfterDelete"),  QStringLiteral("BeforeScroll"),
        QStringLiteral("AfterScroll"),  QStringLiteral("OnNewRecord"),  QStringLiteral("OnCalcFields")};
    return names;
}

// Maps an event name to this dataset's matching handler member, so the hub can read and replace
// it. An unknown name gives null.
TDataSet::DataSetEvent* dataSetMember(TDataSet* ds, const QString& name) {
    static const QHash<QString, TDataSet::DataSetEvent TDataSet::*> members{
        {QStringLiteral("BeforeOpen"), &TDataSet::BeforeOpen},
        {QStringLiteral("AfterOpen"), &TDataSet::AfterOpen},
        {QStringLiteral("BeforeClose"), &TDataSet::BeforeClose},
        {QStringLiteral("AfterClose"), &TDataSet::AfterClose},
        {QStringLiteral("BeforeEdit"), &TDataSet::BeforeEdit},
        {QStringLiteral("AfterEdit"), &TDataSet::AfterEdit},
        {QStringLiteral("BeforeInsert"), &TDataSet::BeforeInsert},
        {QStringLiteral("AfterInsert"), &TDataSet::AfterInsert},
        {QStringLiteral("BeforePost"), &TDataSet::BeforePost},
        {QStringLiteral("AfterPost"), &TDataSet::AfterPost},
        {QStringLiteral("BeforeCancel"), &TDataSet::BeforeCancel},
        {QStringLiteral("AfterCancel"), &TDataSet::AfterCancel},
        {QStringLiteral("BeforeDelete"), &TDataSet::BeforeDelete},
        {QStringLiteral("AfterDelete"), &TDataSet::AfterDelete},
        {QStringLiteral("BeforeScroll"), &TDataSet::BeforeScroll},
        {QStringLiteral("AfterScroll"), &TDataSet::AfterScroll},
        {QStringLiteral("OnNewRecord"), &TDataSet::OnNewRecord},
        {QStringLiteral("OnCalcFields"), &TDataSet::OnCalcFields}};
    auto it = members.constFind(name);
    return it == members.constEnd() ? nullptr : &(ds->*(*it));
}

// The component's events: a child object, so it ends with the component.
class EventHub : public QObject {
    Q_OBJECT
public:
    // own is what EventHandler returns and FireOwn runs, and dispatch, when set, takes its place
    // for ordinary firing. hooked keeps an event's source from being connected twice.
    struct Slot {
        PublishedEvents::Handler own;
        PublishedEvents::Handler dispatch;
        bool hooked = false;
    };
    // m_component is the same object as the parent; it is kept as a field for the filter and the
    // hooks.
    explicit EventHub(QObject* component) : QObject(component), m_component(component) {
        setObjectName(QStringLiteral("__PublishedEvents"));
    }

    // Scans the direct children only. ensure creates a hub only when none is found, so a component
    // keeps a single hub.
    static EventHub* of(const QObject* component) {
        for (QObject* c : component->children())
            if (auto* hub = dynamic_cast<EventHub*>(c)) return hub;
        return nullptr;
    }
    static EventHub* ensure(QObject* component) {
        EventHub* hub = of(component);
        return hub ? hub : new EventHub(component);
    }

    // operator[] creates an empty slot for a new event, and that first use also hooks the event's
    // source.
    Slot& slot(const QString& event) {
        Slot& s = m_slots[event];
        if (!s.hooked) {
            s.hooked = true;
            hook(event, s);
        }
        return s;
    }
    // Looks up without creating anything, so queries and firing never hook an event.
    const Slot* find(const QString& event) const {
        auto it = m_slots.constFind(event);
        return it == m_slots.constEnd() ? nullptr : &*it;
    }

    // ownOnly skips dispatch. An event with no slot, or with neither handler set, does nothing.
    void fire(const QString& event, bool ownOnly) {
        const Slot* s = find(event);
        if (!s) return;
        // A copy: the handler may rebind the event while it runs.
        const PublishedEvents::Handler h = !ownOnly && s->dispatch ? s->dispatch : s->own;
        if (!h) return;
        // Dataset handlers are called directly, so their exceptions propagate to whatever fired
        // the dataset event. Widget handlers are passed to RunGuarded.
        if (qobject_cast<TDataSet*>(m_component))
            h(m_component);
        else
            RunGuarded([&] { h(m_component); });
    }

public slots:
    // This is the target of the user property's notify signal; hook connects it by its signature.
    void changed() { fire(QStringLiteral("OnChange"), false); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Only the hub's own component is handled. Every path returns false, so no event is
        // consumed.
        if (watched != m_component) return false;
        switch (e->type()) {
        case QEvent::FocusIn:
            if (m_slots.contains(QStringLiteral("OnEnter"))) fire(QStringLiteral("OnEnter"), false);
            break;
        case QEvent::FocusOut:
            if (m_slots.contains(QStringLiteral("OnExit"))) fire(QStringLiteral("OnExit"), false);
            break;
        case QEvent::MouseButtonDblClick:
            if (m_slots.contains(QStringLiteral("OnDblClick"))) fire(QStringLiteral("OnDblClick"), false);
            break;
        case QEvent::MouseButtonRelease:
            // Buttons click through their signal; other controls on a release inside them.
            if (!qobject_cast<QAbstractButton*>(m_component) && m_slots.contains(QStringLiteral("OnClick"))) {
                auto* me = static_cast<QMouseEvent*>(e);
                auto* w = static_cast<QWidget*>(m_component);
                // Only a left-button release inside the widget's own rectangle counts, so a press
                // dragged off the control and released outside fires nothing.
                if (me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint()))
                    fire(QStringLiteral("OnClick"), false);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void hook(const QString& event, Slot& s) {
        if (auto* ds = qobject_cast<TDataSet*>(m_component)) {
            TDataSet::DataSetEvent* member = dataSetMember(ds, event);
            if (!member) return;
            // A handler the dataset had before is its own.
            if (*member && !s.own) {
                TDataSet::DataSetEvent before = *member;
                s.own = [before](QObject* sender) { before(static_cast<TDataSet*>(sender)); };
            }
            // The member now always goes through fire, so own or dispatch is chosen at call time.
            // The QPointer makes a call after the hub is gone do nothing.
            QPointer<EventHub> self(this);
            *member = [self, event](TDataSet*) {
                if (self) self->fire(event, false);
            };
            return;
        }
        if (event == QLatin1String("OnClick")) {
            if (auto* b = qobject_cast<QAbstractButton*>(m_component)) {
                // The clicked signal also covers keyboard presses; this is why the release filter
                // leaves buttons out.
                connect(b, &QAbstractButton::clicked, this,
                        [this] { fire(QStringLiteral("OnClick"), false); });
                return;
            }
        } else if (event == QLatin1String("OnChange")) {
            // The change of the control's value: its user property's notify signal.
            const QMetaProperty user = m_component->metaObject()->userProperty();
            // Without a notifying user property OnChange stays unhooked. EventNames leaves it out
            // in that case, so the public functions never reach it.
            if (user.isValid() && user.hasNotifySignal())
                connect(m_component, user.notifySignal(), this,
                        metaObject()->method(metaObject()->indexOfSlot("changed()")));
            return;
        }
        // OnEnter, OnExit, OnDblClick, and OnClick on a control that is not a button are all
        // served by the event filter.
        m_component->installEventFilter(this);
    }
    QObject* m_component;
    // The slots are keyed by the exact spelling EventName returns, so lookups from the public
    // functions match.
    QHash<QString, Slot> m_slots;
};

} // namespace

bool PublishedEvents::HasEvent(const QObject* component, const QString& event) {
    return !EventName(component, event).isEmpty();
}

// Returns the listed spelling: "onclick" gives "OnClick". An unknown name or a null component
// gives an empty text.
QString PublishedEvents::EventName(const QObject* component, const QString& event) {
    if (!component) return {};
    for (const QString& n : EventNames(component))
        if (n.compare(event, Qt::CaseInsensitive) == 0) return n;
    return {};
}

QStringList PublishedEvents::EventNames(const QObject* component) {
    // A dataset gets the dataset list before the widget check; any other object that is not a
    // widget has no events.
    if (qobject_cast<const TDataSet*>(component)) return dataSetEvents();
    if (!component || !component->isWidgetType()) return {};
    QStringList names = widgetEvents();
    const QMetaProperty user = component->metaObject()->userProperty();
    if (!user.isValid() || !user.hasNotifySignal()) names.removeOne(QStringLiteral("OnChange"));
    return names;
}

void PublishedEvents::SetEventHandler(QObject* component, const QString& event, Handler handler) {
    const QString name = EventName(component, event);
    if (name.isEmpty()) return;
    // ensure makes the hub and slot() hooks the event before the handler is stored.
    EventHub::ensure(component)->slot(name).own = std::move(handler);
}

PublishedEvents::Handler PublishedEvents::EventHandler(const QObject* component, const QString& event) {
    const EventHub* hub = component ? EventHub::of(component) : nullptr;
    const EventHub::Slot* s = hub ? hub->find(EventName(component, event)) : nullptr;
    // Only own is returned, never dispatch.
    return s ? s->own : Handler();
}

void PublishedEvents::SetDispatch(QObject* component, const QString& event, Handler dispatch) {
    const QString name = EventName(component, event);
    if (name.isEmpty()) return;
    EventHub::ensure(component)->slot(name).dispatch = std::move(dispatch);
}

void PublishedEvents::ClearDispatch(QObject* component, const QString& event) {
    EventHub* hub = component ? EventHub::of(component) : nullptr;
    if (!hub) return;
    const QString name = EventName(component, event);
    // find comes first, so clearing never creates or hooks a slot.
    if (hub->find(name)) hub->slot(name).dispatch = nullptr;
}

bool PublishedEvents::HasDispatch(const QObject* component, const QString& event) {
    const EventHub* hub = component ? EventHub::of(component) : nullptr;
    const EventHub::Slot* s = hub ? hub->find(EventName(component, event)) : nullptr;
    return s && s->dispatch;
}

void PublishedEvents::Fire(QObject* component, const QString& event) {
    // An unknown event resolves to an empty name, which matches no slot, so nothing fires.
    if (EventHub* hub = component ? EventHub::of(component) : nullptr)
        hub->fire(EventName(component, event), false);
}

void PublishedEvents::FireOwn(QObject* component, const QString& event) {
    // own runs even when a dispatch is set.
    if (EventHub* hub = component ? EventHub::of(component) : nullptr)
        hub->fire(EventName(component, event), true);
}

#include "PublishedEvents.moc"
