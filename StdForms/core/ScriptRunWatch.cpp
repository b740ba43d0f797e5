#include "ScriptRunWatch.h"

#include "PascalScripter.h"
#include "Translate.h"
#include "UiServices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTimer>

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

// What a watched run shares between its statement hook and the dialogs it opens.
struct ScriptRunWatch::Watch {
    PascalScripter* scripter = nullptr;
    QElapsedTimer clock;
    qint64 lastPump = 0;
    // Time spent paused in the previous hook (a breakpoint) does not count as running.
    qint64 pausedMs = 0;
    QPointer<QMessageBox> box;
    bool stopped = false;

    // Puts the box up once the run has gone on long enough, and lets it be drawn and pressed
    // now and then.
    void tick() {
        const qint64 now = clock.elapsed() - pausedMs;
        if (now < g_delay) return;
        if (!box) {
            auto* b = new QMessageBox(QMessageBox::Information, Translate(QStringLiteral("Betik")),
                                      Translate(QStringLiteral("Betik çalışıyor…")));
            b->setAttribute(Qt::WA_DeleteOnClose);
            b->setWindowModality(Qt::ApplicationModal);
            QPushButton* stop = b->addButton(Translate(QStringLiteral("Durdur")), QMessageBox::RejectRole);
            stop->setObjectName(QStringLiteral("btnDurdur"));
            QObject::connect(stop, &QPushButton::clicked, b, [this, b] {
                stopped = true;
                scripter->halt();
                // The script's dialog the box sits on ends too, so the run reaches its next
                // statement and stops there.
                if (auto* d = qobject_cast<QDialog*>(b->parentWidget()))
                    QTimer::singleShot(0, d, [d] { d->reject(); });
            });
            box = b;
            g_box = b;
            b->show();
        }
        if (now - lastPump >= 30) {
            lastPump = now;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    // A dialog the script opened is modal above the box: the box goes into it, as a window of
    // its own that still takes input, and comes back out when the dialog ends.
    void liftAbove(QWidget* modal) {
        auto* d = qobject_cast<QDialog*>(modal);
        if (!box || !d || d == box || box->parentWidget() == d) return;
        const Qt::WindowFlags flags = box->windowFlags();
        box->setParent(d, flags);
        box->setWindowModality(Qt::NonModal);
        box->show();
        QObject::connect(
            d, &QDialog::finished, box, [this] { dropBack(); }, Qt::SingleShotConnection);
    }
    void dropBack() {
        if (!box) return;
        const Qt::WindowFlags flags = box->windowFlags();
        box->setParent(nullptr, flags);
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    }
};

// The dialogs of a watched run, wherever in the run they are opened: each first gives the watch
// its tick, none opens once the clerk has stopped the run, and the stop box stays reachable
// above each one.
class ScriptRunWatch::WatchedUi : public UiServices {
public:
    WatchedUi(UiServices& inner, std::shared_ptr<Watch> watch) : m_inner(inner), m_watch(std::move(watch)) {}

    int messageBox(const QString& text, const QString& caption, MsgIcon icon, unsigned buttons) override {
        return guarded(int(mrCancel), [&] { return m_inner.messageBox(text, caption, icon, buttons); });
    }
    void showMessage(const QString& text) override {
        guarded(0, [&] {
            m_inner.showMessage(text);
            return 0;
        });
    }
    bool inputQuery(const QString& caption, const QString& prompt, QString& value, bool password) override {
        return guarded(false, [&] { return m_inner.inputQuery(caption, prompt, value, password); });
    }
    int runModal(QDialog* dialog) override {
        return guarded(int(mrCancel), [&] { return m_inner.runModal(dialog); });
    }
    int chooseDatabase() override {
        return guarded(int(mrCancel), [&] { return m_inner.chooseDatabase(); });
    }
    int pickItem(const QString& caption, const QStringList& items, int current) override {
        return guarded(-1, [&] { return m_inner.pickItem(caption, items, current); });
    }
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override {
        return guarded(QString(),
                       [&] { return m_inner.saveFileName(caption, folder, filter, defaultSuffix); });
    }
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override {
        return guarded(QString(), [&] { return m_inner.openFileName(caption, folder, filter); });
    }
    bool chooseFont(FontChoice& font, bool fixedPitch) override {
        return guarded(false, [&] { return m_inner.chooseFont(font, fixedPitch); });
    }
    bool printerSetup(PrinterChoice& printer) override {
        return guarded(false, [&] { return m_inner.printerSetup(printer); });
    }

private:
    template <class T, class F> T guarded(T cancelled, F show) {
        m_watch->tick();
        if (m_watch->stopped) return cancelled;
        // Once the dialog is up (its own event loop runs this), the box goes above it.
        if (m_watch->box && QCoreApplication::instance())
            QTimer::singleShot(0, m_watch->box,
                               [w = m_watch] { w->liftAbove(QApplication::activeModalWidget()); });
        return show();
    }

    UiServices& m_inner;
    std::shared_ptr<Watch> m_watch;
};

ScriptRunWatch::ScriptRunWatch(PascalScripter& scripter, const QList<QObject*>& kept) : m_scripter(scripter) {
    if (g_watched.contains(&scripter) || scripter.isRunning()) return;
    m_owner = true;
    g_watched.insert(&scripter);
    const QList<QObject*> held = QList<QObject*>(kept) << scripter.form();
    if (QCoreApplication::instance() && held.count(nullptr) < held.size())
        m_hold = std::make_unique<DeleteHold>(held);
    m_watch = std::make_shared<Watch>();
    m_watch->scripter = &scripter;
    m_watch->clock.start();
    m_previousHook = scripter.statementHook();
    m_previousEvery = scripter.statementHookEvery();
    // A debugger's hook keeps its every statement; the watch alone needs a tick now and then.
    const int every = m_previousHook ? m_previousEvery : kTickStatements;
    scripter.setStatementHook(
        [w = m_watch, previous = m_previousHook](int line, int depth) {
            if (previous) {
                const qint64 before = w->clock.elapsed();
                previous(line, depth);
                w->pausedMs += w->clock.elapsed() - before;
            }
            w->tick();
        },
        every);
    // Every dialog of the run passes the watch.
    m_previousUi = CurrentUi();
    m_ui = std::make_unique<WatchedUi>(Ui(), m_watch);
    SetUi(m_ui.get());
}

ScriptRunWatch::~ScriptRunWatch() {
    if (!m_owner) return;
    SetUi(m_previousUi);
    m_scripter.setStatementHook(m_previousHook, m_previousEvery);
    g_watched.remove(&m_scripter);
    if (m_watch->box) m_watch->box->close();
    g_box = nullptr;
    m_hold.reset();
}

void ScriptRunWatch::Run(PascalScripter& scripter, const std::function<void()>& f,
                         const QList<QObject*>& kept) {
    ScriptRunWatch watch(scripter, kept);
    f();
}
