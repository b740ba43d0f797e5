#pragma once
// The script IDE on the scripter of a plain form, with a scripted user and a program folder of
// its own. Every pause of a run is recorded and handed to the next step queued in onPause;
// a pause with no step left halts the run, so no test can hang in the debugger.
#include "AppHome.h"
#include "Clock.h"
#include "ScriptDebugger.h"
#include "ScriptGutter.h"
#include "ScriptMemoEdit.h"
#include "ScriptedUiServices.h"
#include "TFDebugForm.h"
#include "TMScripter.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>

namespace idetest {

struct IdeFixture {
    QTemporaryDir home;
    QString oldCurrent = QDir::currentPath();
    ScriptedUiServices ui;
    FixedClock clock{QDateTime(QDate(2024, 5, 15), QTime(10, 0))};
    QWidget form;
    std::unique_ptr<TMScripter> scripter;
    std::unique_ptr<TFDebugForm> ide;
    std::deque<std::function<void(int)>> onPause;
    QList<int> pauses; // lines, from 1

    IdeFixture() {
        AppHome::set(home.path());
        QDir::setCurrent(home.path());
        SetUi(&ui);
        SetAppClock(&clock);
        form.setObjectName(QStringLiteral("FTest"));
        scripter = std::make_unique<TMScripter>(&form);
        ide = std::make_unique<TFDebugForm>();
        ide->SetScripter(scripter.get());
        QObject::connect(ide->Debugger(), &ScriptDebugger::paused, ide.get(), [this](int line) {
            pauses << line;
            if (onPause.empty()) {
                ide->Debugger()->reset();
                return;
            }
            auto step = std::move(onPause.front());
            onPause.pop_front();
            step(line);
        });
        ide->show();
        ide->activateWindow();
        if (!QTest::qWaitForWindowActive(ide.get())) qWarning("the IDE did not become active");
    }
    ~IdeFixture() {
        ide.reset();
        SetAppClock(nullptr);
        SetUi(nullptr);
        QDir::setCurrent(oldCurrent);
    }

    ScriptMemoEdit* memo() const { return ide->Editor(); }
    void setScript(const QString& text) { ide->ScriptMemo->setPlainText(text); }
    // A key as the user presses it in the editor.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(memo(), Qt::Key(k), mods);
    }
    QString console() const { return ide->Memo1->toPlainText(); }
    // The messages and questions the user saw.
    QStringList boxes() const {
        QStringList out;
        for (const auto& c : ui.calls())
            if (c.kind == QLatin1String("messageBox")) out << c.text;
        return out;
    }
    // The centre of a line's text in the viewport; column from 0.
    QPoint pointAt(int line, int column) const {
        QTextCursor c(memo()->document()->findBlockByNumber(line));
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        const QRect r = memo()->cursorRect(c);
        return QPoint(r.left() + memo()->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2,
                      r.center().y());
    }
    void clickGutter(int line) {
        const QRectF r = memo()->blockRect(memo()->document()->findBlockByNumber(line));
        QTest::mouseClick(memo()->Gutter(), Qt::LeftButton, Qt::NoModifier, QPoint(8, int(r.center().y())));
    }
};

} // namespace idetest
