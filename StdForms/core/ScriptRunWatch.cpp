#include "ScriptRunWatch.h"

#include "PascalScripter.h"
#include "Translate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>

namespace {
int g_delay = 2000;
QSet<PascalScripter*> g_watched;
QPointer<QMessageBox> g_box;
} // namespace

void ScriptRunWatch::SetDelay(int ms) {
    g_delay = ms;
}

int ScriptRunWatch::Delay() {
    return g_delay;
}

QMessageBox* ScriptRunWatch::ActiveBox() {
    return g_box;
}

ScriptRunWatch::ScriptRunWatch(PascalScripter& scripter) : m_scripter(scripter) {
    if (g_watched.contains(&scripter) || scripter.isRunning()) return;
    m_owner = true;
    g_watched.insert(&scripter);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto lastPump = std::make_shared<qint64>(0);
    auto box = std::make_shared<QPointer<QMessageBox>>();
    // Time spent paused in the previous hook (a breakpoint) does not count as running.
    auto pausedMs = std::make_shared<qint64>(0);
    PascalScripter* s = &scripter;
    m_previousHook = scripter.statementHook();
    scripter.setStatementHook([clock, lastPump, box, pausedMs, s, previous = m_previousHook](int line,
                                                                                             int depth) {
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
            QPushButton* stop = b->addButton(Translate(QStringLiteral("Durdur")), QMessageBox::RejectRole);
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
    });
    m_box = box;
}

ScriptRunWatch::~ScriptRunWatch() {
    if (!m_owner) return;
    m_scripter.setStatementHook(m_previousHook);
    g_watched.remove(&m_scripter);
    if (m_box && *m_box) (*m_box)->close();
    g_box = nullptr;
}

void ScriptRunWatch::Run(PascalScripter& scripter, const std::function<void()>& f) {
    ScriptRunWatch watch(scripter);
    f();
}
