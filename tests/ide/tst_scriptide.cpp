// The script IDE over the engine's debugger: breakpoints, runs that follow the line, the
// modified-source question, compile errors, closing during a run, files and hints.
#include "IdeFixture.h"
#include "PascalHighlighter.h"
#include "ScriptFindDialog.h"
#include "ScriptWatchList.h"
#include "Watchdog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>
#include <QTreeWidget>

using namespace idetest;
using testsupport::Watchdog;

namespace {

// Lines from 1 as the engine counts them; the memo counts from 0.
const char* kScript = "var n;\n"          // 1
                      "begin\n"           // 2
                      "  // counting\n"   // 3
                      "  n := 1;\n"       // 4
                      "  print('one');\n" // 5
                      "  n := n + 1;\n"   // 6
                      "  print('two');\n" // 7
                      "end.\n";           // 8

// An unreadable file gives "<missing>" rather than empty bytes, so a comparison with the expected
// bytes cannot pass by accident.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// QVERIFY in a void helper records the failure and returns from the helper only; the calling test
// goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Each test builds its own IdeFixture, so scripter, debugger, breakpoints and recorded dialogs
// start empty.
class tst_scriptide : public QObject {
    Q_OBJECT
private slots:
    void breakpointsOnExecutableLinesOnly_data() {
        QTest::addColumn<int>("line"); // from 0
        QTest::addColumn<bool>("takes");
        QTest::newRow("var declaration") << 0 << false;
        QTest::newRow("begin") << 1 << false;
        QTest::newRow("comment line") << 2 << false;
        QTest::newRow("assignment") << 3 << true;
        QTest::newRow("call") << 4 << true;
        QTest::newRow("end.") << 7 << false;
    }
    void breakpointsOnExecutableLinesOnly() {
        QFETCH(int, line);
        QFETCH(bool, takes);
        IdeFixture fx;
        fx.setScript(kScript);
        // Gutter click: marks and the engine's breakpoint go together.
        fx.clickGutter(line);
        QCOMPARE(fx.memo()->hasBreakpointMark(line), takes);
        QCOMPARE(fx.ide->Debugger()->hasBreakpoint(line + 1), takes);
        QCOMPARE(fx.ide->Debugger()->breakpoints().size(), takes ? 1 : 0);
        // F5 on the cursor's line toggles it back (or again does nothing).
        fx.memo()->gotoLine(line);
        // F5 toggles at the cursor: it clears a breakpoint set by the click, and on a line that
        // took none it sets nothing, so both cases end empty.
        fx.key(Qt::Key_F5);
        QVERIFY(!fx.memo()->hasBreakpointMark(line));
        QVERIFY(fx.ide->Debugger()->breakpoints().isEmpty());
        // Lines that could take a breakpoint still carry the executable mark after it is removed.
        QCOMPARE(fx.memo()->isExecutableMark(line), takes);
    }

    // F9 stops at the breakpoint, the memo shows the line, and the run goes on from there.
    void runFollowsTheLine() {
        IdeFixture fx;
        fx.setScript(kScript);
        fx.clickGutter(5);
        QStringList consoleAtPause;
        QList<int> activeAtPause;
        QList<bool> stepEnabled, pauseEnabled;
        fx.onPause.push_back([&](int) {
            consoleAtPause << fx.console();
            activeAtPause << fx.memo()->activeLine();
            stepEnabled << fx.ide->actStepOver->isEnabled();
            pauseEnabled << fx.ide->actPause->isEnabled();
            fx.key(Qt::Key_F8);
        });
        fx.onPause.push_back([&](int) {
            activeAtPause << fx.memo()->activeLine();
            fx.key(Qt::Key_F9);
        });
        // Before a run Run is enabled and Reset is not.
        QVERIFY(fx.ide->actRun->isEnabled());
        QVERIFY(!fx.ide->actReset->isEnabled());
        fx.key(Qt::Key_F9);
        QCOMPARE(fx.pauses, (QList<int>{6, 7}));
        QCOMPARE(consoleAtPause, QStringList{"one"});
        QCOMPARE(activeAtPause, (QList<int>{5, 6}));
        QCOMPARE(stepEnabled, QList<bool>{true});
        QCOMPARE(pauseEnabled, QList<bool>{false});
        QCOMPARE(fx.console(), QStringLiteral("one\ntwo"));
        QVERIFY(!fx.ide->IsRunning());
        // Once the run ends no line is shown as active.
        QCOMPARE(fx.memo()->activeLine(), -1);
        QVERIFY(fx.boxes().isEmpty());
    }

    // The stepping keys, from a start and at every pause; lines from 1.
    void steppingKeys_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("cursorLine"); // for F4, from 0
        QTest::addColumn<QList<int>>("pauses");
        QTest::addColumn<QString>("output");
        QTest::newRow("F8 steps over the call") << "F8 F8 F8 F9" << 0 << QList<int>{9, 10, 11} << "a,inner,b";
        QTest::newRow("F7 traces into it") << "F7 F7 F7 F7 F9" << 0 << QList<int>{9, 10, 4, 5} << "a,inner,b";
        QTest::newRow("Shift+F11 runs until it returns")
            << "F7 F7 F7 S-F11 F9" << 0 << QList<int>{9, 10, 4, 11} << "a,inner,b";
        QTest::newRow("F4 runs to the cursor's line") << "F4 F9" << 4 << QList<int>{5} << "a,inner,b";
        QTest::newRow("Ctrl+F2 halts") << "F8 F8 C-F2" << 0 << QList<int>{9, 10} << "a";
    }
    void steppingKeys() {
        QFETCH(QString, keys);
        QFETCH(int, cursorLine);
        QFETCH(QList<int>, pauses);
        QFETCH(QString, output);
        Watchdog dog("steppingKeys", std::chrono::seconds(60));
        IdeFixture fx;
        fx.setScript("procedure Inner(n);\nvar local;\nbegin\n  local := n * 2;\n  print('inner');\nend;\n\n"
                     "begin\n  print('a');\n  Inner(21);\n  print('b');\nend.");
        fx.memo()->gotoLine(cursorLine);
        auto press = [&](const QString& k) {
            Qt::KeyboardModifiers mods = Qt::NoModifier;
            QString name = k;
            if (name.startsWith("S-")) mods = Qt::ShiftModifier;
            if (name.startsWith("C-")) mods = Qt::ControlModifier;
            if (mods != Qt::NoModifier) name = name.mid(2);
            // "F11" gives mid(1) = "11" and Key_F1 + 10, which is Key_F11; this uses the function
            // keys' consecutive values in Qt::Key.
            fx.key(Qt::Key_F1 + name.mid(1).toInt() - 1, mods);
        };
        QStringList steps = keys.split(' ');
        const QString first = steps.takeFirst();
        for (const QString& k : steps)
            fx.onPause.push_back([&press, k](int) { press(k); });
        // Pauses are answered inside this call, so the pause list is complete when it returns.
        press(first);
        QCOMPARE(fx.pauses, pauses);
        // Console lines joined with commas, to match the expected output text.
        QCOMPARE(fx.console().split('\n').join(','), output);
        QVERIFY(!fx.ide->IsRunning());
    }

    // Paused, the memo changed, F8: Yes halts the run and the step is carried out on the new
    // source once the halted run has returned.
    void stepOnChangedSourceRestarts() {
        Watchdog dog("stepOnChangedSourceRestarts", std::chrono::seconds(60));
        IdeFixture fx;
        fx.setScript(kScript);
        fx.clickGutter(5);
        fx.onPause.push_back([&](int) {
            QTextCursor c(fx.memo()->document()->findBlockByNumber(3));
            // Block 3 is "n := 1", so the new line goes above it and every later line, the
            // breakpoint's too, moves down by one.
            c.insertText("  print('new');\n"); // the new line 4
            // The answer is queued before F8, so the modified-source question gets Yes.
            fx.ui.answer(mrYes);
            fx.key(Qt::Key_F8);
            // With Yes, F8 is kept as the pending command until the halted run has returned.
            QCOMPARE(fx.ide->PendingCommand(), int(TFDebugForm::cmdStepOver));
        });
        QStringList sourceAtSecondPause;
        fx.onPause.push_back([&](int) {
            sourceAtSecondPause << fx.scripter->source();
            fx.key(Qt::Key_F9);
        });
        // The breakpoint moved down with its line.
        fx.onPause.push_back([&](int) { fx.key(Qt::Key_F9); });
        fx.key(Qt::Key_F9);
        // The halted run printed what it had printed; the step waits for the queued call.
        QCOMPARE(fx.pauses, QList<int>{6});
        QCOMPARE(fx.console(), QStringLiteral("one"));
        QCOMPARE(fx.ide->PendingCommand(), int(TFDebugForm::cmdNone));
        QTRY_COMPARE(fx.pauses, (QList<int>{6, 4, 7}));
        QCOMPARE(fx.memo()->breakpointMarks(), QList<int>{6});
        QCOMPARE(fx.ide->Debugger()->breakpoints(), QList<int>{7});
        // At the second pause the scripter holds the memo's edited text, so the restart ran the
        // new source.
        QCOMPARE(sourceAtSecondPause, QStringList{fx.memo()->toPlainText()});
        // "one" from the halted run, then "new", "one", "two" from the restarted one.
        QCOMPARE(fx.console(), QStringLiteral("one\nnew\none\ntwo"));
        QCOMPARE(fx.boxes(), QStringList{"Script source has been modified. Start again?"});
        // The question was asked with Yes, No and Cancel.
        QCOMPARE(fx.ui.calls().first().buttons, unsigned(mbYesNoCancel));
        QVERIFY(!fx.ide->SourceModified());
    }

    // No goes on with the old code and asks no more until the memo changes again; Cancel drops
    // the command. The next run starts on the memo's text.
    void answeringNoAsksNoMoreUntilTheMemoChanges() {
        Watchdog dog("answeringNoAsksNoMoreUntilTheMemoChanges", std::chrono::seconds(60));
        IdeFixture fx;
        fx.setScript(kScript);
        fx.clickGutter(3);
        // Text added to the end of the last block leaves every earlier line number as it was.
        auto edit = [&](const char* line) {
            QTextCursor c(fx.memo()->document()->lastBlock());
            c.insertText(QString::fromLatin1(line));
        };
        int asked = 0;
        fx.onPause.push_back([&](int) {
            edit("{ one }");
            fx.ui.answer(mrNo);
            fx.key(Qt::Key_F8); // asked, No: steps on the old code
        });
        fx.onPause.push_back([&](int) {
            // Holds the number of questions after the first edit, which is 1.
            asked = int(fx.boxes().size());
            fx.key(Qt::Key_F8); // not asked again
        });
        fx.onPause.push_back([&](int) {
            QCOMPARE(int(fx.boxes().size()), asked);
            // Block 5 is "n := n + 1", so the new print goes above it.
            QTextCursor c(fx.memo()->document()->findBlockByNumber(5));
            c.insertText("  print('changed');\n");
            fx.ui.answer(mrCancel);
            fx.key(Qt::Key_F8); // asked again; Cancel: the step is dropped
            QCOMPARE(fx.ide->PendingCommand(), int(TFDebugForm::cmdNone));
            QVERIFY(fx.ide->IsPaused());
            fx.ui.answer(mrNo); // Cancel did not stop the question: asked once more
            // With No, F9 runs the old code to its end.
            fx.key(Qt::Key_F9);
        });
        fx.key(Qt::Key_F9);
        QCOMPARE(fx.pauses, (QList<int>{4, 5, 6}));
        // Three questions: the first edit, the second edit answered Cancel, and the F9 after
        // Cancel.
        QCOMPARE(fx.boxes().size(), 3);
        QCOMPARE(asked, 1);
        // The old code ran throughout: neither edit printed anything.
        QCOMPARE(fx.console(), QStringLiteral("one\ntwo"));
        // Not running any more: the next run starts on the memo's text, though No was the
        // last answer to the question, and without asking.
        fx.memo()->setBreakpointMark(3, false);
        // The breakpoint is cleared and the console emptied, so the next run runs through and only
        // its own output is checked.
        fx.ide->Memo1->clear();
        fx.key(Qt::Key_F9);
        QCOMPARE(fx.console(), QStringLiteral("one\nchanged\ntwo"));
        QCOMPARE(fx.boxes().size(), 3);
    }

    void compileErrorShowsBoxAndPutsCursorThere_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("line"); // from 1
        QTest::newRow("missing expression") << "begin\n  print('a');\n  n := ;\nend." << 3;
        QTest::newRow("unclosed call") << "var a;\nbegin\n  a := 1;\n  print(a;\nend." << 4;
        QTest::newRow("no end") << "begin\n  print('a');\n" << 3;
    }
    void compileErrorShowsBoxAndPutsCursorThere() {
        QFETCH(QString, source);
        QFETCH(int, line);
        IdeFixture fx;
        fx.setScript(source);
        fx.memo()->gotoLine(0);
        fx.key(Qt::Key_F9);
        QVERIFY(!fx.ide->IsRunning());
        QCOMPARE(fx.boxes().size(), 1);
        const QString box = fx.boxes().first();
        // The box text starts with "Error at line N: ", N counted from 1.
        QVERIFY2(box.startsWith(QStringLiteral("Error at line %1: ").arg(line)), qPrintable(box));
        QCOMPARE(fx.ui.calls().first().icon, MsgIcon::Error);
        // The cursor goes to the error's line, counted from 0 in the memo.
        QCOMPARE(fx.memo()->cursorLine(), line - 1);
        // The engine's own error does not follow the box, and nothing ran.
        QCOMPARE(fx.console(), QString());
        // A failed compile leaves the source marked as modified.
        QVERIFY(fx.ide->SourceModified());
    }

    // A run-time error ends the run and is shown once, as the application shows errors.
    void runtimeErrorEndsTheRun() {
        IdeFixture fx;
        fx.setScript("var n;\nbegin\n  print('a');\n  n := StrToInt('x');\n  print('b');\nend.");
        fx.key(Qt::Key_F9);
        QCOMPARE(fx.console(), QStringLiteral("a"));
        QCOMPARE(fx.boxes().size(), 1);
        QVERIFY2(fx.boxes().first().startsWith(QLatin1String("Error at line 4: ")),
                 qPrintable(fx.boxes().first()));
        QVERIFY(!fx.ide->IsRunning());
        // After the error, Run is enabled again and Reset disabled, as when idle.
        QVERIFY(fx.ide->actRun->isEnabled());
        QVERIFY(!fx.ide->actReset->isEnabled());
    }

    // Only Yes closes the window; No and Cancel keep both the window and the run.
    void closingWhileRunningAsks_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Yes") << int(mrYes) << true;
        QTest::newRow("No") << int(mrNo) << false;
        QTest::newRow("Cancel") << int(mrCancel) << false;
    }
    void closingWhileRunningAsks() {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        IdeFixture fx;
        fx.setScript(kScript);
        fx.clickGutter(5);
        bool visibleAfter = true, runningAfter = false;
        fx.onPause.push_back([&](int) {
            // The answer is queued, then the window is closed from inside the pause.
            fx.ui.answer(answer);
            fx.ide->close();
            visibleAfter = fx.ide->isVisible();
            runningAfter = fx.ide->IsRunning() && !fx.ide->Debugger()->isPaused() ? false : true;
            // When the window stays open, F9 lets the kept run finish.
            if (!closes) fx.key(Qt::Key_F9);
        });
        fx.key(Qt::Key_F9);
        // One question in the whole test, and the closing while idle further down does not raise
        // the count.
        QCOMPARE(fx.boxes(), QStringList{"Script debug session in progress. Terminate?"});
        QCOMPARE(visibleAfter, !closes);
        QVERIFY(runningAfter);
        // Terminated runs print no more; a kept one runs to its end.
        QCOMPARE(fx.console(), closes ? QStringLiteral("one") : QStringLiteral("one\ntwo"));
        QVERIFY(!fx.ide->IsRunning());
        // Not running: the window closes without a question.
        fx.ide->show();
        fx.ide->close();
        QVERIFY(!fx.ide->isVisible());
        QCOMPARE(fx.boxes().size(), 1);
    }

    // The hint of a word under the mouse while paused, by the value's type.
    void valueHintsByType_data() {
        QTest::addColumn<QString>("assignment");
        QTest::addColumn<QString>("hint");
        // Each row gives the value assigned and the hint expected over the variable: value, then
        // ": " and its type, except Null, which has no type suffix.
        QTest::newRow("integer") << "v := 42"
                                 << "value = 42: integer";
        QTest::newRow("double") << "v := 1.5"
                                << "value = 1,5: double";
        QTest::newRow("TDateTime") << "v := StrToDate('01.02.2024')"
                                   << "value = 01.02.2024: TDateTime";
        QTest::newRow("boolean") << "v := True"
                                 << "value = True: boolean";
        QTest::newRow("string") << "v := 'abc'"
                                << "value = abc: string";
        QTest::newRow("array") << "v := [1, 2]"
                               << "value = [1, 2]: array";
        QTest::newRow("Null has no suffix") << "v := Null"
                                            << "value = Null";
    }
    void valueHintsByType() {
        QFETCH(QString, assignment);
        QFETCH(QString, hint);
        IdeFixture fx;
        fx.setScript("var v;\nbegin\n  " + assignment + ";\n  print(v);\nend.");
        fx.clickGutter(3);
        QStringList tips;
        fx.onPause.push_back([&](int) {
            // Hides any tip still shown, sends a ToolTip help event at the character's centre in
            // the viewport, and returns the tip's text, or empty if none appeared.
            auto tipAt = [&](int line, int column) {
                QToolTip::hideText();
                const QPoint p = fx.pointAt(line, column);
                QHelpEvent he(QEvent::ToolTip, p, fx.memo()->viewport()->mapToGlobal(p));
                QApplication::sendEvent(fx.memo()->viewport(), &he);
                return QToolTip::isVisible() ? QToolTip::text() : QString();
            };
            // (2, 2) is the v that starts the assignment, (3, 8) the v inside print(v), and (3, 3)
            // falls inside "print".
            tips << tipAt(2, 2) << tipAt(3, 8) << tipAt(3, 3);
            fx.key(Qt::Key_F9);
        });
        fx.key(Qt::Key_F9);
        // The variable on two lines, and a known routine's parameters.
        QCOMPARE(tips, (QStringList{hint, hint, "procedure print(const Text: string)"}));
    }

    // Files come in as UTF-8 or Windows-1254 and go back out byte for byte.
    void fileRoundTrip_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("printed");
        // The first row has no BOM and the second has one; both use CR LF line ends, and the
        // printed text is what each file must decode to.
        QTest::newRow("Windows-1254") << QByteArray("begin\r\n  print('\xDE\xFD\xF0 \xDD\xFE');\r\nend.\r\n")
                                      << QString::fromUtf8("Şığ İş");
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF"
                                                      "begin\r\n  print('\xC5\x9E\xC4\xB1');\r\nend.\r\n")
                                        << QString::fromUtf8("Şı");
    }
    void fileRoundTrip() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, printed);
        IdeFixture fx;
        const QString path = fx.home.filePath("Kodlar.psc");
        writeBytes(path, bytes);
        // The queued file name is what the Open dialog returns.
        fx.ui.answerFile(path);
        fx.key(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(fx.ide->FileName(), path);
        // The title shows the file's path in brackets.
        QCOMPARE(fx.ide->windowTitle(), "Script Studio IDE [" + path + "]");
        fx.key(Qt::Key_F9);
        QCOMPARE(fx.console(), printed);
        // The file is removed first, so the bytes read back are written by Save alone.
        QFile::remove(path);
        fx.key(Qt::Key_S, Qt::ControlModifier); // has a name: no dialog
        QCOMPARE(fileBytes(path), bytes);
        const auto& calls = fx.ui.calls();
        // Only one file-name dialog, the Open one, appears in the whole test; Save used the name
        // it already had.
        QCOMPARE(std::count_if(calls.begin(), calls.end(),
                               [](const auto& c) { return c.kind.endsWith("FileName"); }),
                 1);
        QCOMPARE(calls.first().caption, QStringLiteral("Select file"));
        // The dialog starts in the current folder, which the fixture set to its home folder.
        QCOMPARE(calls.first().text, fx.home.path()); // starts in the current folder
    }

    // Open of a missing file, Save with the dialog cancelled, New: nothing written or loaded.
    void fileCommandsThatChangeNothing() {
        IdeFixture fx;
        fx.setScript(kScript);
        // Open is given the name of a file that does not exist; memo and file name stay as they
        // were.
        fx.ui.answerFile(fx.home.filePath("yok.psc"));
        fx.ide->actOpen->trigger();
        QCOMPARE(fx.memo()->toPlainText(), QString::fromLatin1(kScript));
        QCOMPARE(fx.ide->FileName(), QString());
        // After clear, the only recorded call is the Save dialog's.
        fx.ui.clear();
        fx.key(Qt::Key_S, Qt::ControlModifier); // no answer: the dialog is cancelled
        QCOMPARE(fx.ui.calls().size(), 1);
        QCOMPARE(fx.ui.calls().first().kind, QStringLiteral("saveFileName"));
        QCOMPARE(fx.ui.calls().first().caption, QStringLiteral("Save file to"));
        // Cancelling the dialog writes no file into the home folder.
        QCOMPARE(QDir(fx.home.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(fx.ide->FileName(), QString());
        QCOMPARE(fx.ide->windowTitle(), QStringLiteral("Script Studio IDE []"));
        // Saved under a name, that name is kept; New answered No keeps the script.
        const QString path = fx.home.filePath("yeni.psc");
        fx.ui.answerFile(path);
        fx.ide->actSaveAs->trigger();
        // The file is written with CR LF: each "\n" of kScript comes out as "\r\n".
        QCOMPARE(fileBytes(path), QByteArray(kScript).replace("\n", "\r\n"));
        fx.ui.answer(mrNo);
        // New asks first; No keeps both the text and the file name.
        fx.ide->actNew->trigger();
        QCOMPARE(fx.memo()->toPlainText(), QString::fromLatin1(kScript));
        QCOMPARE(fx.ide->FileName(), path);
        fx.ui.answer(mrYes);
        // Yes empties the memo and drops the file name, so the title shows empty brackets.
        fx.ide->actNew->trigger();
        QCOMPARE(fx.memo()->toPlainText(), QString());
        QCOMPARE(fx.ide->windowTitle(), QStringLiteral("Script Studio IDE []"));
        QCOMPARE(fx.boxes().last(), QStringLiteral("Discard current script and create a new blank script?"));
    }

    // The item is the menu action's object name; the routine it writes is that name without "mnu".
    // cursorLine is where the cursor ends, from 0.
    void standardEvents_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("cursorLine"); // from 0
        // An event already declared leaves the text unchanged and moves the cursor to its
        // procedure line.
        QTest::newRow("After Show, already declared")
            << "var a;\n\nprocedure onFormAfterShow;\nbegin\n  a := 1;\nend;\n\nbegin\nend."
            << "mnuonFormAfterShow"
            << "var a;\n\nprocedure onFormAfterShow;\nbegin\n  a := 1;\nend;\n\nbegin\nend." << 2;
        // A new event goes after the var line and before the main block, with the cursor on its
        // empty body line.
        QTest::newRow("Before Close, new before the main block")
            << "var a;\nbegin\n  a := 1;\nend."
            << "mnuonFormBeforeClose"
            << "var a;\nprocedure onFormBeforeClose;\nbegin\n\nend;\n\nbegin\n  a := 1;\nend." << 3;
    }
    void standardEvents() {
        QFETCH(QString, source);
        QFETCH(QString, item);
        QFETCH(QString, result);
        QFETCH(int, cursorLine);
        IdeFixture fx;
        // The scripter starts with other text, so the last checks show it was given the memo's
        // edited text.
        fx.scripter->setSource(QStringLiteral("begin end."));
        fx.setScript(source);
        QAction* a = fx.ide->mnuStandartEvents->findChild<QAction*>(item);
        QVERIFY(a);
        // The action's tooltip is the item's name without its first three characters.
        QCOMPARE(a->toolTip(), item.mid(3));
        a->trigger();
        QCOMPARE(fx.memo()->toPlainText(), result);
        QCOMPARE(fx.scripter->source(), result);
        QCOMPARE(fx.memo()->cursorLine(), cursorLine);
    }

    // The console, code explorer, completion and status bar after a run.
    void consoleExplorerCompletionAndStatus() {
        IdeFixture fx;
        fx.setScript("procedure Greet(n);\nbegin\n  print('hi ' + n);\nend;\n\nfunction Twice(x);\nbegin\n"
                     "  Result := x * 2;\nend;\n\nbegin\n  Greet('you');\nend.");
        fx.key(Qt::Key_F9);
        QCOMPARE(fx.console(), QStringLiteral("hi you"));
        QTreeWidget* ex = fx.ide->SourceExplorer1;
        QCOMPARE(ex->topLevelItemCount(), 2);
        QCOMPARE(ex->topLevelItem(0)->text(0), QStringLiteral("Greet"));
        QCOMPARE(ex->topLevelItem(1)->text(0), QStringLiteral("Twice"));
        // Activating the Twice entry moves the cursor to its line, 5, and the first status panel
        // reads "0:5".
        emit ex->itemActivated(ex->topLevelItem(1), 0);
        QCOMPARE(fx.memo()->cursorLine(), 5);
        QCOMPARE(fx.ide->StatusPanels[0]->text(), QStringLiteral("0:5"));
        QCOMPARE(fx.ide->StatusPanels[1]->text(), QStringLiteral("Insert"));
        // The clock panel shows the fixture's fixed clock time; it may update later, hence the
        // polling compare.
        QTRY_COMPARE(fx.ide->StatusPanels[2]->text(), QStringLiteral("10:00:00 15.05.2024"));
        for (int i = 3; i < 6; ++i)
            QCOMPARE(fx.ide->StatusPanels[i]->text(), QString());
        // Insert switches to overwrite; pressed twice, the editor is back in insert mode.
        fx.key(Qt::Key_Insert);
        QCOMPARE(fx.ide->StatusPanels[1]->text(), QStringLiteral("Overwrite"));
        fx.key(Qt::Key_Insert);
        // Completion offers the fixed words and the script's routines.
        const QStringList words = fx.memo()->completionWords();
        for (const char* w : {"ShowMessage", "MessageDlg", "Greet", "Twice"})
            QVERIFY2(words.contains(QLatin1String(w)), w);
        // A new line at the end, "Show" typed and Ctrl+Space: Return takes the first entry, and
        // the line holds just "ShowMessage".
        fx.memo()->moveCursor(QTextCursor::End);
        fx.key(Qt::Key_Return);
        QTest::keyClicks(fx.memo(), "Show");
        fx.key(Qt::Key_Space, Qt::ControlModifier);
        QAbstractItemView* popup = fx.memo()->Completer()->popup();
        QVERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(fx.memo()->textCursor().block().text(), QStringLiteral("ShowMessage"));
        // Parameter hints for the message routines and Print.
        QTest::keyClicks(fx.memo(), "(");
        // "(" shows the routine's parameters; the closing ")" clears them; MessageDlg gets its
        // hint even with a space before "(".
        QCOMPARE(fx.memo()->currentParameterHint(), QStringLiteral("const Msg: string"));
        QTest::keyClicks(fx.memo(), "'a')");
        QCOMPARE(fx.memo()->currentParameterHint(), QString());
        QTest::keyClicks(fx.memo(), "; MessageDlg (");
        QVERIFY(fx.memo()->currentParameterHint().startsWith(QLatin1String("const Msg: string; DlgType")));
        // Clear console and the console item.
        fx.ide->mnuClearConsole->trigger();
        QCOMPARE(fx.console(), QString());
        // The console item hides the console, and the code explorer action hides the explorer and
        // unchecks itself.
        fx.ide->mnuConsole->trigger();
        QVERIFY(!fx.ide->Memo1->isVisible());
        fx.ide->actCodeExplorer->trigger();
        QVERIFY(!ex->isVisible());
        QVERIFY(!fx.ide->actCodeExplorer->isChecked());
    }

    void findAndReplace() {
        IdeFixture fx;
        fx.setScript("begin\n  print('Alfa');\n  print('alfa beta');\nend.");
        fx.memo()->gotoLine(0);
        // Ctrl+F opens the dialog without its replace field.
        fx.key(Qt::Key_F, Qt::ControlModifier);
        ScriptFindDialog* d = fx.ide->FindDialog();
        QVERIFY(d->isVisible());
        QVERIFY(!d->ReplaceEdit->isVisible());
        d->FindEdit->setText("alfa");
        QTest::mouseClick(d->btnFindNext, Qt::LeftButton);
        QCOMPARE(fx.memo()->cursorLine(), 1);
        QTest::mouseClick(d->btnFindNext, Qt::LeftButton);
        QCOMPARE(fx.memo()->cursorLine(), 2);
        d->MatchCase->setChecked(true);
        QTest::mouseClick(d->btnFindNext, Qt::LeftButton); // wraps to the start
        QCOMPARE(fx.memo()->cursorLine(), 2);
        QVERIFY(fx.boxes().isEmpty());
        d->FindEdit->setText("gamma");
        QTest::mouseClick(d->btnFindNext, Qt::LeftButton);
        // A text with no match shows "Text not found" once.
        QCOMPARE(fx.boxes(), QStringList{"Text not found"});
        // Replace all in one undo step.
        fx.key(Qt::Key_R, Qt::ControlModifier);
        QVERIFY(d->ReplaceEdit->isVisible());
        d->MatchCase->setChecked(false);
        d->FindEdit->setText("alfa");
        d->ReplaceEdit->setText("omega");
        // replaceAll returns the number of replacements: both lines, since case is ignored again.
        QCOMPARE(d->replaceAll(), 2);
        QCOMPARE(fx.memo()->toPlainText(),
                 QStringLiteral("begin\n  print('omega');\n  print('omega beta');\nend."));
        // One undo restores both lines.
        fx.memo()->undo();
        QCOMPARE(fx.memo()->toPlainText(),
                 QStringLiteral("begin\n  print('Alfa');\n  print('alfa beta');\nend."));
        QCOMPARE(d->replaceAll(), 2);
        // After the second replace nothing matches and the count is 0; the box count rises to 2,
        // so that empty replace showed a box as well.
        QCOMPARE(d->replaceAll(), 0);
        QCOMPARE(fx.boxes().size(), 2);
    }

    // Watches show the paused frame's values; reset ends the run and the active line.
    void watchesAndReset() {
        IdeFixture fx;
        fx.setScript(kScript);
        fx.clickGutter(5);
        QStringList values;
        bool resetEnabled = false, runUntilReturnEnabled = false;
        fx.onPause.push_back([&](int) {
            fx.memo()->gotoLine(3, 3); // on n
            // The queued input answers the prompt that Ctrl+F5 opens for the new watch.
            fx.ui.answerInput("n");
            fx.key(Qt::Key_F5, Qt::ControlModifier);
            fx.ide->WatchList()->addWatch("n + 10");
            fx.ide->WatchList()->addWatch("missing");
            values = fx.ide->WatchList()->values();
            resetEnabled = fx.ide->actReset->isEnabled();
            runUntilReturnEnabled = fx.ide->actRunUntilReturn->isEnabled();
            // Ctrl+F2 resets from inside the pause, so "two" is never printed.
            fx.key(Qt::Key_F2, Qt::ControlModifier);
        });
        fx.key(Qt::Key_F9);
        QVERIFY(fx.ide->WatchList()->isVisible());
        QCOMPARE(fx.ide->WatchList()->watches(), (QStringList{"n", "n + 10", "missing"}));
        // A name that cannot be evaluated shows "<not available>" instead of a value.
        QCOMPARE(values, (QStringList{"1: integer", "11: integer", "<not available>"}));
        QVERIFY(resetEnabled && runUntilReturnEnabled);
        QCOMPARE(fx.console(), QStringLiteral("one"));
        QVERIFY(!fx.ide->IsRunning());
        // After the reset the active line is no longer shown and Reset is disabled again.
        QVERIFY(!fx.memo()->activeLineVisible());
        QVERIFY(!fx.ide->actReset->isEnabled());
    }

    // The IDE's handlers come with the scripter it is given and go with it: a scripter it let
    // go of (another one given, or the IDE gone) runs free of breakpoints and prints where it
    // printed before.
    void scripterGivenBackItsHandlers_data() {
        QTest::addColumn<bool>("destroyIde");
        QTest::newRow("another scripter given") << false;
        QTest::newRow("IDE destroyed") << true;
    }
    void scripterGivenBackItsHandlers() {
        QFETCH(bool, destroyIde);
        Watchdog dog("scripterGivenBackItsHandlers", std::chrono::seconds(60));
        // The second scripter outlives the IDE that is given it.
        QWidget other;
        // Declared before the fixture, so it is destroyed after the fixture's IDE.
        TMScripter second(&other);
        IdeFixture fx;
        fx.setScript(kScript);
        fx.clickGutter(4);
        fx.onPause.push_back([&](int) { fx.key(Qt::Key_F9); });
        fx.key(Qt::Key_F9);
        QCOMPARE(fx.console(), QStringLiteral("one\ntwo"));
        if (destroyIde)
            fx.ide.reset();
        else
            fx.ide->SetScripter(&second);
        QStringList printed;
        fx.scripter->setPrintHandler([&](const QString& t) { printed << t; });
        // Run straight on the released scripter, with its own print handler.
        fx.scripter->execute();
        QCOMPARE(printed, (QStringList{"one", "two"}));
        // No new pause was recorded: the released scripter ran free of the breakpoint.
        QCOMPARE(fx.pauses, QList<int>{5});
        if (!destroyIde) {
            // The new scripter is the one the IDE runs now, the breakpoint kept.
            QCOMPARE(fx.ide->Scripter(), &second);
            QList<int> pausedAt;
            connect(fx.ide->Debugger(), &ScriptDebugger::paused, this, [&](int line) {
                pausedAt << line;
                fx.ide->Debugger()->run();
            });
            // The console is emptied so the second run's output is checked alone.
            fx.ide->Memo1->clear();
            fx.ide->actRun->trigger();
            QCOMPARE(pausedAt, QList<int>{5});
            QCOMPARE(fx.console(), QStringLiteral("one\ntwo"));
        }
    }

    // Comments over several lines keep their colour to the end; code after them does not.
    void highlighterCarriesCommentsAcrossLines_data() {
        // States per block: 1 inside a brace comment, 2 inside a paren-star comment, -1 for none,
        // which is a QTextBlock's default user state.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QList<int>>("states");
        QTest::newRow("braces") << "{ a\nb\nc } begin" << QList<int>{1, 1, -1};
        // The second line closes one paren-star comment and opens another, so it is still 2; the
        // last line closes it.
        QTest::newRow("paren star") << "(* a\nb *) x := 1; (* c\n*)" << QList<int>{2, 2, -1};
        // A brace inside a quoted string opens no comment.
        QTest::newRow("brace in a string") << "s := '{';\nbegin" << QList<int>{-1, -1};
        QTest::newRow("line comment hides an opener") << "// {\nbegin" << QList<int>{-1, -1};
    }
    void highlighterCarriesCommentsAcrossLines() {
        QFETCH(QString, source);
        QFETCH(QList<int>, states);
        QTextDocument doc;
        PascalHighlighter h(&doc);
        doc.setPlainText(source);
        h.rehighlight();
        QList<int> got;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            got << b.userState();
        QCOMPARE(got, states);
        // The keyword after the comment's end is coloured as a keyword.
        if (source.startsWith("{")) {
            const QTextBlock last = doc.lastBlock();
            bool keyword = false;
            // Looks in the last block for a bold format range covering exactly "begin".
            for (const QTextLayout::FormatRange& r : last.layout()->formats())
                if (r.format.fontWeight() == QFont::Bold && last.text().mid(r.start, r.length) == "begin")
                    keyword = true;
            QVERIFY(keyword);
        }
    }
};

QTEST_MAIN(tst_scriptide)
#include "tst_scriptide.moc"
