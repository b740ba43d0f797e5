#include "ScriptRunWatch.h"

#include "PascalScripter.h"
#include "Translate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>

// Holds the deferred deletes of what a run keeps alive while it runs: the run lets events
// through (the box, a modal form of the script), and a form closed by its own handler would
// otherwise be freed under the interpreter.
class ScriptRunWatch::DeleteHold : public QObject {
public:
    explicit DeleteHold(const QList<QObject*>& kept);
    ~DeleteHold() override;

    bool keeps(const QObject* o) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<QObject>> m_kept;
    QList<QPointer<QObject>> m_held;
};

namespace {
// Statements between two looks at the clock: a few microseconds of a plain loop.
constexpr int kTickStatements = 128;
int g_delay = 2000;
QSet<PascalScripter*> g_watched;
QPointer<QMessageBox> g_box;
QList<ScriptRunWatch::DeleteHold*> g_holds; // innermost run last
} // namespace

ScriptRunWatch::DeleteHold::DeleteHold(const QList<QObject*>& kept) {
    for (QObject* o : kept)
        if (o) m_kept << o;
    g_holds << this;
    QCoreApplication::instance()->installEventFilter(this);
}

ScriptRunWatch::DeleteHold::~DeleteHold() {
    QCoreApplication::instance()->removeEventFilter(this);
    g_holds.removeOne(this);
    for (const QPointer<QObject>& o : std::as_const(m_held)) {
        if (!o) continue;
        // A run further out keeps it too: it goes when that one ends.
        DeleteHold* outer = nullptr;
        for (DeleteHold* h : std::as_const(g_holds))
            if (h->keeps(o)) outer = h;
        if (outer) {
            outer->m_held << o;
            continue;
        }
        // The delete it asked for, now that nothing runs on it (its own deferred delete is
        // used up and would not be queued twice).
        QMetaObject::invokeMethod(
            o, [p = o] { delete p.data(); }, Qt::QueuedConnection);
    }
}

bool ScriptRunWatch::DeleteHold::keeps(const QObject* o) const {
    for (const QPointer<QObject>& k : m_kept)
        for (const QObject* a = k; a; a = a->parent())
            if (a == o) return true;
    return false;
}

bool ScriptRunWatch::DeleteHold::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::DeferredDelete || !keeps(watched)) return false;
    if (!m_held.contains(watched)) m_held << watched;
    return true;
}

void ScriptRunWatch::SetDelay(int ms) {
    g_delay = ms;
}

int ScriptRunWatch::Delay() {
    return g_delay;
}

QMessageBox* ScriptRunWatch::ActiveBox() {
    return g_box;
}

ScriptRunWatch::ScriptRunWatch(PascalScripter& scripter, const QList<QObject*>& kept) : m_scripter(scripter) {
    if (g_watched.contains(&scripter) || scripter.isRunning()) return;
    m_owner = true;
    g_watched.insert(&scripter);
    const QList<QObject*> held = QList<QObject*>(kept) << scripter.form();
    if (QCoreApplication::instance() && held.count(nullptr) < held.size())
        m_hold = std::make_unique<DeleteHold>(held);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto lastPump = std::make_shared<qint64>(0);
    auto box = std::make_shared<QPointer<QMessageBox>>();
    // Time spent paused in the previous hook (a breakpoint) does not count as running.
    auto pausedMs = std::make_shared<qint64>(0);
    PascalScripter* s = &scripter;
    m_previousHook = scripter.statementHook();
    m_previousEvery = scripter.statementHookEvery();
    // A debugger's hook keeps its every statement; the watch alone needs a tick now and then.
    const int every = m_previousHook ? m_previousEvery : kTickStatements;
    scripter.setStatementHook(
        [clock, lastPump, box, pausedMs, s, previous = m_previousHook](int line, int depth) {
            if (previous) {
                const qint64 before = clock->elapsed();
                previous(line, depth);
                *pausedMs += clock->elapsed() - before;
            }
            const qint64 now = clock->elapsed() - *pausedMs;
            if (now < g_delay) return;
            if (!*box) {
                auto* b = new QMessageBox(QMessageBox::Information, Translate(QStringLiteral("Betik")),
                                          Translate(QStringLiteral("Betik çalışıyor…")));
                b->setAttribute(Qt::WA_DeleteOnClose);
                b->setWindowModality(Qt::ApplicationModal);
                QPushButton* stop =
                    b->addButton(Translate(QStringLiteral("Durdur")), QMessageBox::RejectRole);
                stop->setObjectName(QStringLiteral("btnDurdur"));
                QObject::connect(stop, &QPushButton::clicked, b, [s] { s->halt(); });
                *box = b;
                g_box = b;
                b->show();
            }
            // Let the box be drawn and pressed now and then, not at every statement.
            if (now - *lastPump >= 30) {
                *lastPump = now;
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
        },
        every);
    m_box = box;
}

ScriptRunWatch::~ScriptRunWatch() {
    if (!m_owner) return;
    m_scripter.setStatementHook(m_previousHook, m_previousEvery);
    g_watched.remove(&m_scripter);
    if (m_box && *m_box) (*m_box)->close();
    g_box = nullptr;
    m_hold.reset();
}

void ScriptRunWatch::Run(PascalScripter& scripter, const std::function<void()>& f,
                         const QList<QObject*>& kept) {
    ScriptRunWatch watch(scripter, kept);
    f();
}
