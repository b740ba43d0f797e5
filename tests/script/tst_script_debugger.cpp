/*
 * Exercises a debugger that drives a Pascal script interpreter, from breakpoints and stepping to
 * pausing and value hints. Breakpoints are accepted only on the lines the interpreter reports as
 * executable. A run is started by a single call, and each pause emits paused from inside that
 * call. The handler connected to paused therefore issues the next command, and the starting call
 * returns only when the script ends or is reset. Value hints are read while paused, and also after
 * a run, and come back as "value = X: type" text.
 */
#include "PascalScripter.h"
#include "ScriptDebugger.h"

#include <QTimer>
#include <QtTest>

namespace {
const char* kScript = "procedure Inner(n);\n" // 1
                      "var local;\n"          // 2
                      "begin\n"               // 3
                      "  local := n * 2;\n"   // 4
                      "  print('inner');\n"   // 5
                      "end;\n"                // 6
                      "\n"                    // 7
                      "begin\n"               // 8
                      "  print('a');\n"       // 9
                      "  Inner(21);\n"        // 10
                      "  print('b');\n"       // 11
                      "  // comment\n"        // 12
                      "  print('c');\n"       // 13
                      "end.\n";               // 14
} // namespace

class TestScriptDebugger : public QObject {
    Q_OBJECT
private slots:
    void breakpointsOnlyOnExecutableLines();
    // Each row lists comma-separated breakpoint lines, a command string of letters decoded by
    // issue, the lines paused on in order, and the print output joined with commas.
    void stepping_data();
    void stepping();
    void commandsFromNestedEventLoop();
    void resetUnwindsTheRun();
    void pauseAnEndlessLoop();
    void valueHints();
    void valueHintsInANestedRoutine();
};

void TestScriptDebugger::breakpointsOnlyOnExecutableLines() {
    PascalScripter s;
    s.setSource(QString::fromLatin1(kScript));
    ScriptDebugger d(&s);
    for (int line : {1, 2, 3, 6, 7, 8, 12, 14})
        QVERIFY2(!d.toggleBreakpoint(line), qPrintable(QString::number(line)));
    QVERIFY(d.breakpoints().isEmpty());
    // On an executable line toggleBreakpoint returns true both when it sets and when it clears the
    // breakpoint, so hasBreakpoint is what tells the two apart.
    QVERIFY(d.toggleBreakpoint(4));
    QVERIFY(d.hasBreakpoint(4));
    QVERIFY(d.toggleBreakpoint(4));
    QVERIFY(!d.hasBreakpoint(4));
    QCOMPARE(s.executableLines(), (QSet<int>{4, 5, 9, 10, 11, 13}));
}

// Start command, then one command per pause; the lines the run paused on.
void TestScriptDebugger::stepping_data() {
    QTest::addColumn<QString>("breakpoints");
    QTest::addColumn<QString>("commands");
    QTest::addColumn<QString>("pauses");
    QTest::addColumn<QString>("output");
    QTest::newRow("run without breakpoints") << ""
                                             << "R"
                                             << ""
                                             << "a,inner,b,c";
    // R starts the run and stops at 5 inside Inner. R stops again at 13, and the last R runs to
    // the end, so the output is the same as an unbroken run.
    QTest::newRow("run stops at breakpoints") << "5,13"
                                              << "R,R,R"
                                              << "5,13"
                                              << "a,inner,b,c";
    // The first T starts the run and stops on the first statement, 9. The next T at the call on 10
    // enters Inner at 4, then 5, and after Inner's last statement the run comes back to 11, then
    // 13. That makes six pauses for six T commands, and the seventh command, R, finishes the run.
    QTest::newRow("trace into enters routines") << ""
                                                << "T,T,T,T,T,T,R"
                                                << "9,10,4,5,11,13"
                                                << "a,inner,b,c";
    // S at the call on 10 runs Inner whole and pauses next at 11. The fifth S runs past 13 to the
    // end, so five commands give four pauses.
    QTest::newRow("step over skips routines") << ""
                                              << "S,S,S,S,S"
                                              << "9,10,11,13"
                                              << "a,inner,b,c";
    // The breakpoint on 5 interrupts the step over 10 inside Inner. The next S from 5 then leaves
    // the routine and pauses at 11.
    QTest::newRow("step over stops at a breakpoint inside") << "5"
                                                            << "S,S,S,S,R"
                                                            << "9,10,5,11"
                                                            << "a,inner,b,c";
    // C13 as the starting command runs straight to 13 without pausing on any earlier line.
    QTest::newRow("run to cursor") << ""
                                   << "C13,R"
                                   << "13"
                                   << "a,inner,b,c";
    // After tracing into Inner at 4, U runs the rest of the routine and pauses back in the caller
    // at 11.
    QTest::newRow("run until return") << ""
                                      << "T,T,T,U,R"
                                      << "9,10,4,11"
                                      << "a,inner,b,c";
    // X resets while paused at 10, before Inner runs, so only "a" is printed and the interpreter
    // reports the run as halted.
    QTest::newRow("reset when paused") << ""
                                       << "S,S,X"
                                       << "9,10"
                                       << "a";
}

// Only the first letter selects the command. A "C" is followed by the target line, so "C13" calls
// runToCursor(13), and an unknown letter does nothing.
static void issue(ScriptDebugger& d, const QString& c) {
    switch (c.at(0).toLatin1()) {
    case 'R':
        d.run();
        break;
    case 'S':
        d.stepOver();
        break;
    case 'T':
        d.traceInto();
        break;
    case 'U':
        d.runUntilReturn();
        break;
    case 'C':
        d.runToCursor(c.mid(1).toInt());
        break;
    case 'X':
        d.reset();
        break;
    }
}

void TestScriptDebugger::stepping() {
    QFETCH(QString, breakpoints);
    QFETCH(QString, commands);
    QFETCH(QString, pauses);
    QFETCH(QString, output);
    PascalScripter s;
    QStringList printed;
    s.setPrintHandler([&](const QString& t) { printed << t; });
    s.setSource(QString::fromLatin1(kScript));
    ScriptDebugger d(&s);
    for (const QString& b : breakpoints.split(u',', Qt::SkipEmptyParts))
        QVERIFY(d.toggleBreakpoint(b.toInt()));
    QStringList queue = commands.split(u',');
    QStringList seen;
    connect(&d, &ScriptDebugger::paused, this, [&](int line) {
        seen << QString::number(line);
        QVERIFY(d.isPaused());
        QCOMPARE(d.currentLine(), line);
        if (queue.isEmpty())
            d.reset();
        else
            issue(d, queue.takeFirst());
    });
    // Returns only after the whole run has ended, because every pause and every later command
    // happens inside this call.
    issue(d, queue.takeFirst());
    QVERIFY(!d.isRunning());
    QCOMPARE(seen.join(u','), pauses);
    QCOMPARE(printed.join(u','), output);
    QVERIFY(queue.isEmpty());
    // Halted is expected exactly when the last command was a reset.
    QCOMPARE(s.wasHalted(), commands.endsWith(QLatin1String("X")));
}

void TestScriptDebugger::commandsFromNestedEventLoop() {
    // As in the IDE: the pause spins an event loop and the command arrives as an event.
    PascalScripter s;
    s.setPrintHandler([](const QString&) {});
    s.setSource(QString::fromLatin1(kScript));
    ScriptDebugger d(&s);
    QVERIFY(d.toggleBreakpoint(11));
    QList<int> seen;
    QList<int> depths;
    connect(&d, &ScriptDebugger::paused, this, [&](int line) {
        seen << line;
        depths << d.callDepth();
        // Both commands arrive as zero-time timer events that the paused debugger must process.
        // The check at 160 lets run follow only on the third pause, and the expected pauses end at
        // 11.
        QTimer::singleShot(0, &d, [&] { d.stepOver(); });
        QTimer::singleShot(0, &d, [&] {
            if (seen.size() >= 3) d.run();
        });
    });
    d.traceInto();
    QCOMPARE(seen, (QList<int>{9, 10, 11}));
    // Step over never enters Inner, so every pause is at the top level with call depth 0.
    QCOMPARE(depths, (QList<int>{0, 0, 0}));
    QVERIFY(!d.isRunning());
}

void TestScriptDebugger::resetUnwindsTheRun() {
    // A halted run runs no more script code: not even finally blocks.
    PascalScripter s;
    QStringList printed;
    s.setPrintHandler([&](const QString& t) { printed << t; });
    s.setSource("procedure P;\nbegin\n  try\n    print('in');\n  finally\n    print('finally');\n  "
                "end;\nend;\nP; print('after');");
    ScriptDebugger d(&s);
    QVERIFY(d.toggleBreakpoint(4));
    connect(&d, &ScriptDebugger::paused, this, [&](int) { d.reset(); });
    d.run();
    QVERIFY(s.wasHalted());
    QCOMPARE(printed, QStringList());
    // The next run starts clean.
    disconnect(&d, &ScriptDebugger::paused, this, nullptr);
    d.clearBreakpoints();
    d.run();
    QVERIFY(!s.wasHalted());
    QCOMPARE(printed, (QStringList{"in", "finally", "after"}));
}

void TestScriptDebugger::pauseAnEndlessLoop() {
    PascalScripter s;
    s.setSource("var i;\ni := 0;\nwhile True do\n  i := i + 1;");
    ScriptDebugger d(&s);
    int pausedAt = 0;
    QString hint;
    connect(&d, &ScriptDebugger::paused, this, [&](int line) {
        pausedAt = line;
        hint = d.valueHint(QStringLiteral("i"));
        d.reset();
    });
    // The timer fires only while run() is still inside the loop 20 ms later, and its pause lands
    // on whichever of the two loop lines is executing.
    QTimer::singleShot(20, &d, [&] { d.pause(); });
    d.run();
    QVERIFY(pausedAt == 3 || pausedAt == 4);
    // The counter's value depends on timing, so only the shape of the hint is checked.
    QVERIFY(hint.startsWith(QLatin1String("value = ")) && hint.endsWith(QLatin1String(": integer")));
    QVERIFY(s.wasHalted());
}

void TestScriptDebugger::valueHints() {
    PascalScripter s;
    s.setSource(
        "var g, f, b, t, d, a, o;\n"
        "procedure P(n);\nvar local;\nbegin\n  local := n + 1;\n  print(local);\nend;\n"
        "begin g := 'text'; f := 1.5; b := True; d := StrToDate('01.02.2024'); a := [1, 2]; o := Null;\n"
        "  P(41);\nend.");
    s.setPrintHandler([](const QString&) {});
    ScriptDebugger d(&s);
    QVERIFY(d.toggleBreakpoint(6));
    QStringList hints;
    connect(&d, &ScriptDebugger::paused, this, [&](int) {
        // "N" differs in case from the parameter n and still yields 41. An unknown name and the
        // call text "P(1)" both yield an empty hint.
        for (const char* t : {"local", "N", "g", "f", "b", "d", "a", "o", "t", "missing", "P(1)"})
            hints << d.valueHint(QString::fromLatin1(t));
        d.run();
    });
    d.run();
    QCOMPARE(hints,
             (QStringList{"value = 42: integer", "value = 41: integer", "value = text: string",
                          "value = 1,5: double", "value = True: boolean", "value = 01.02.2024: TDateTime",
                          "value = [1, 2]: array", "value = Null", "value = Unassigned", "", ""}));
    // Not running: the script's variables as the last run left them.
    QCOMPARE(d.valueHint(QStringLiteral("g")), QStringLiteral("value = text: string"));
}

// A routine inside a routine shows the enclosing call's locals and parameters.
void TestScriptDebugger::valueHintsInANestedRoutine() {
    PascalScripter s;
    s.setSource("procedure Outer(n);\nvar total;\n  procedure Add(k);\n  begin\n    total := total + k;\n"
                "    print(total);\n  end;\nbegin\n  total := n;\n  Add(2);\nend;\nOuter(40);");
    s.setPrintHandler([](const QString&) {});
    ScriptDebugger d(&s);
    QVERIFY(d.toggleBreakpoint(6));
    QStringList hints;
    connect(&d, &ScriptDebugger::paused, this, [&](int) {
        for (const char* t : {"total", "k", "n"})
            hints << d.valueHint(QString::fromLatin1(t));
        d.run();
    });
    d.run();
    QCOMPARE(hints, (QStringList{"value = 42: integer", "value = 2: integer", "value = 40: integer"}));
}

QTEST_GUILESS_MAIN(TestScriptDebugger)
#include "tst_script_debugger.moc"
