#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The events a component publishes under their Delphi names (OnClick, OnChange, OnEnter,
// OnExit, OnDblClick; a dataset's BeforePost, AfterScroll and the rest) with the component's
// own handler for each. Forms set their components' handlers here instead of connecting the
// signals themselves, so a designed form's script can run before, after or instead of them:
// the designer installs a dispatch over the own handler and takes it away again.
//
// Widget events run inside the application boundary (what they throw is shown and stops
// there). Dataset events run in the dataset's own call, so what BeforePost throws still stops
// the post.
class PublishedEvents {
public:
    using Handler = std::function<void(QObject* sender)>;

    // Whether the component's class publishes the event (names compared without regard to case).
    static bool HasEvent(const QObject* component, const QString& event);
    // The Delphi name of the event as the class declares it ("OnClick"), empty when none.
    static QString EventName(const QObject* component, const QString& event);
    static QStringList EventNames(const QObject* component);

    // The component's own handler; replaces an earlier one. An empty handler removes it.
    static void SetEventHandler(QObject* component, const QString& event, Handler handler);
    static Handler EventHandler(const QObject* component, const QString& event);
    // What runs in place of the own handler while set (the designer's script bindings).
    static void SetDispatch(QObject* component, const QString& event, Handler dispatch);
    static void ClearDispatch(QObject* component, const QString& event);
    static bool HasDispatch(const QObject* component, const QString& event);
    // Raises the event as the component would: the dispatch when set, else the own handler.
    static void Fire(QObject* component, const QString& event);
    // Runs only the own handler (a dispatch calling what it was put over).
    static void FireOwn(QObject* component, const QString& event);
};
