/*
 * Runs PascalScripter against Qt Test data rows. Most rows pair a script with the exact text its
 * print calls produce, and printsOutput checks them through run and runScript, which join every
 * print into one newline-separated string. Other tests register host objects, classes and routines
 * (addObject, defineClass, addProcedure, setForm), or install FakeUi and FixedClock through SetUi
 * and SetAppClock and remove them after the run. Others check that an EScriptError carries the
 * expected kind, line and text. init resets the workstation format before each test, so the
 * expected texts use ',' as the decimal separator and '.' for thousands. pscRun starts the psc-run
 * tool as a separate process and compares its exit code and both output streams.
 */
#include "Clock.h"
#include "PascalScripter.h"
#include "ScriptLibrary.h"
#include "UiServices.h"
#include "WorkstationFormat.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Runs a script in plain mode and returns what it printed, one line per print.
QString runScript(PascalScripter& s, const QString& source) {
    QStringList out;
    // The handler holds a reference to the local list, and setPrintHandler(nullptr) below clears
    // it after a normal run. Without that, a later execute on the same scripter, as in formMode
    // and statementLimitStopsEndlessLoop, would print into a list that no longer exists.
    s.setPrintHandler([&](const QString& t) { out << t; });
    s.setSource(source);
    s.execute();
    s.setPrintHandler(nullptr);
    // Joined with '\n' and no trailing newline, so print('a'); print('b') gives "a\nb" and a
    // script that prints nothing gives an empty string.
    return out.join(u'\n');
}

// A new scripter on each call, so no globals, registered objects or statement limit carry over
// from one row to the next.
QString run(const QString& source) {
    PascalScripter s;
    return runScript(s, source);
}

// Keeps every text passed to messageBox or showMessage in shown and answers messageBox with
// answer. inputQuery, runModal, chooseDatabase and pickItem decline with false, mrCancel, mrCancel
// and -1.
class FakeUi : public UiServices {
public:
    QStringList shown;
    QString lastCaption;
    unsigned lastButtons = 0;
    // mrYes by default, so the MessageDlg in libraryDialogs takes its yes branch and prints 'yes'.
    int answer = mrYes;
    int messageBox(const QString& text, const QString& caption, MsgIcon, unsigned buttons) override {
        shown << text;
        lastCaption = caption;
        lastButtons = buttons;
        return answer;
    }
    void showMessage(const QString& text) override { shown << text; }
    bool inputQuery(const QString&, const QString&, QString&, bool) override { return false; }
    int runModal(QDialog*) override { return mrCancel; }
    int chooseDatabase() override { return mrCancel; }
    int pickItem(const QString&, const QStringList&, int) override { return -1; }
};
} // namespace

// A host object with every kind of Qt member a script may reach.
class Gadget : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(int count READ count WRITE setCount)
    Q_PROPERTY(bool ready READ ready)
public:
    QString caption() const { return m_caption; }
    void setCaption(const QString& c) { m_caption = c; }
    int count() const { return m_count; }
    void setCount(int c) { m_count = c; }
    // ready has no WRITE in its Q_PROPERTY, so qtObjects expects G.Ready := False to fail at run
    // time.
    bool ready() const { return true; }
    // Q_INVOKABLE puts add in the meta-object, which lets the script call G.Add(2, 3) and get 5.
    // G.Add(1), one argument short, is one of the failures qtObjects expects.
    Q_INVOKABLE int add(int a, int b) { return a + b; }
    Q_INVOKABLE QString greet(const QString& who) { return QStringLiteral("hello ") + who; }
    // findChild searches all descendants by default and returns nullptr when no object is named
    // Buddy. In qtObjects, g has a direct child of that name.
    Q_INVOKABLE QObject* buddy() { return findChild<QObject*>(QStringLiteral("Buddy")); }
    // A plain field, not a property, counted by the close slot. formMode reads it on the form and
    // on the button to see which object the script closed.
    int closes = 0;
public slots:
    void bump() { ++m_count; }
    void close() { ++closes; }

private:
    // Starts as "start", which the expected outputs show for any Gadget whose caption the script
    // has not yet set.
    QString m_caption = QStringLiteral("start");
    int m_count = 0;
};

// Stands in for the framework's data classes: a data set whose fields are found by name.
class FakeField : public QObject {
    Q_OBJECT
public:
    // Read and written by the Value property that hostRegistration and typeCasts register for the
    // script class TField.
    ScriptValue value;
};
// Declares nothing of its own. Its children are the fields that FieldByName searches, and its
// staticMetaObject ties the script class TDDSet to these objects in defineClass.
class FakeDataSet : public QObject {
    Q_OBJECT
};

class TestScript : public QObject {
    Q_OBJECT
private slots:
    // Resets the global workstation format before every test function, so a test that changes it
    // cannot shift the separators of later ones.
    void init() { Workstation() = WorkstationFormat(); }

    void language_data();
    void language();
    void conversions_data();
    void conversions();
    void errors_data();
    void errors();
    void fullBooleanEvaluation();
    void exceptionsFromHostAndAbort();
    void libraryDialogs();
    void formatting_data();
    void formatting();
    void hostRegistration();
    void qtObjects();
    void formMode();
    void routineAnalysis_data();
    void routineAnalysis();
    void callRoutinesAndGlobals();
    void statementLimitStopsEndlessLoop();
    void declareProcedure();
    void stringRoutines_data();
    // These slots reuse printsOutput, so their _data functions must supply the same source and
    // output columns.
    void stringRoutines() { printsOutput(); }
    void dateRoutines_data();
    void dateRoutines() { printsOutput(); }
    void numberRoutines_data();
    void numberRoutines() { printsOutput(); }
    void numberTextRules_data();
    void numberTextRules() { printsOutput(); }
    void stringListTurkishOrder_data();
    void stringListTurkishOrder() { printsOutput(); }
    void stringListMembers_data();
    void stringListMembers() { printsOutput(); }
    void stringListFiles();
    void everydayRoutines_data();
    void everydayRoutines() { printsOutput(); }
    void inputDialogs();
    void ordinalTypesAndSets_data();
    void ordinalTypesAndSets() { printsOutput(); }
    void arraysAndTypeBounds_data();
    void arraysAndTypeBounds() { printsOutput(); }
    void typeCasts_data();
    void typeCasts();
    void nestedRoutinesAndRecords_data();
    void nestedRoutinesAndRecords() { printsOutput(); }
    void pscRun_data();
    void pscRun();

private:
    // The row's script prints exactly the row's output.
    void printsOutput();
};

void TestScript::language_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    // Top-level statements with no begin..end. block run in order.
    QTest::newRow("bare statements") << "print(1); print('a')"
                                     << "1\na";
    QTest::newRow("main block and uses") << "uses Classes, SysUtils;\nbegin print(2) end."
                                         << "2";
    // Text after the final end. is never parsed, so the garbage line neither prints nor raises an
    // error.
    QTest::newRow("program header, text after end.") << "program P;\nbegin print(3); end.\ngarbage here"
                                                     << "3";
    // An else-if chain is flat, whatever its length; the dangling else binds to the nearest if.
    auto chain = [](int arms, int pick) {
        // chain(arms, pick) sets x to pick, then writes one if per arm, each arm after the first
        // prefixed with else, and ends with else print('none'). So chain(3, 1) prints 1 and
        // chain(3, -1) prints none.
        QString src = QStringLiteral("var x; x := %1;\n").arg(pick);
        for (int i = 0; i < arms; ++i)
            src += QStringLiteral("%1if x = %2 then print(%2)\n").arg(i ? "else " : "").arg(i);
        return src + "else print('none')";
    };
    // A chain of appends to the variable it assigns reads every term before the variable changes.
    QTest::newRow("appends of several terms")
        << "var s, n, f; s := 'a'; s := s + 'b' + 'c' + IntToStr(1); print(s); s := s + '-' + s + '!'; "
           "print(s); "
           "n := 1; n := n + 2 + 3; print(n); f := 0.5; f := f + 1 + 0.25; print(f); n := 1; "
           "n := n + '2' + 3; print(n); s := 1; print(s + '2' + 3)"
        << "abc1\nabc1-abc1!\n6\n1,75\n6\n6";
    // The long chains check that else-if arms are not counted as nesting levels. errors_data
    // refuses deeply nested ifs with the nesting error, but these chains run to the matching arm.
    QTest::newRow("else-if chain of 256 arms") << chain(256, 255) << "255";
    QTest::newRow("else-if chain of 257 arms, first arm") << chain(257, 0) << "0";
    // A value that matches no arm falls through all 20,000 tests to the final else.
    QTest::newRow("else-if chain of 20,000 arms, the else") << chain(20000, -1) << "none";
    QTest::newRow("else-if chain of 20,000 arms, last arm") << chain(20000, 19999) << "19999";
    // The first else binds to the inner "if False", so x = 2 prints 'b'. The second else belongs
    // to "if x = 2" and is skipped.
    QTest::newRow("else-if arms with blocks and a dangling else")
        << "var x; x := 2;\nif x = 1 then begin print(1) end\nelse if x = 2 then if False then print('a') "
           "else "
           "print('b')\nelse print('c')"
        << "b";
    // Identifiers and keywords match in any case, so aBC, abc and Abc name one variable and PRINT
    // calls print.
    QTest::newRow("case-insensitive identifiers") << "var Abc; begin aBC := 5; PRINT(abc); end."
                                                  << "5";
    // All three comment forms are skipped, including one on the same line after the statement.
    QTest::newRow("comments") << "{ a } (* b *) // c\nprint(1) { d }"
                              << "1";
    // #65 and #$42 are character codes written in decimal and in hex. Literals and codes next to
    // each other join without +, so 'x'#13#10'y' is x, CR, LF, y.
    QTest::newRow("string escapes") << "print('it''s' + #65#$42 + 'x'#13#10'y')"
                                    << "it'sABx\r\ny";
    // $FF is hex for 255, 1 shl 4 is 16 and 256 shr 2 is 64.
    QTest::newRow("hex and shifts") << "print($FF); print(1 shl 4); print(256 shr 2)"
                                    << "255\n16\n64";
    // div, * and mod share one level and associate left, so 7 div 2 * 3 mod 4 is ((7 div 2) * 3)
    // mod 4 = 9 mod 4 = 1.
    QTest::newRow("precedence")
        << "print(2 + 3 * 4); print((2 + 3) * 4); print(-2 * 3); print(7 div 2 * 3 mod 4)"
        << "14\n20\n-6\n1";
    // shl binds like *, so 1 + 2 shl 3 is 1 + 16 = 17. Subtraction associates left: 6 - 3 - 2 = 1.
    // not binds tighter than =. 48 div 4 div 3 is (48 div 4) div 3 = 4.
    QTest::newRow("operator priorities and left association")
        << "var l; l := TStringList.Create; print(1 + 2 shl 3); print(6 - 3 - 2); print(2 * 3 xor 1); "
           "print(not False = True); print(- -3 * 2); print(l is TStringList); print(l is TStringList = "
           "True); "
           "print(48 div 4 div 3); l.Free"
        << "17\n1\n7\nTrue\n6\nTrue\nTrue\n4";
    // Shifts are logical on 64 bits; a count of 64 or more shifts every bit out and a negative
    // count shifts the other way (Lua's rule), instead of the count being taken modulo 64.
    QTest::newRow("shift counts out of 0..63")
        << "var n; n := 64; print(1 shl n); print(-1 shr 64); print(1 shl 63 < 0); print(-1 shr 60); "
           "print(8 shl -2); print(1 shr -3); print(1 shl -64); print(5 shr (-9223372036854775807 - 1))"
        << "0\n0\nTrue\n15\n2\n8\n0\n0";
    // Relational operators bind below + and and, so 1 + 1 = 2 compares 2 with 2. Comparisons
    // combined with and need their own parentheses.
    QTest::newRow("relational binds loosest") << "print(1 + 1 = 2); print(not (1 > 2) and (2 > 1))"
                                              << "True\nTrue";
    // On integers the operators work bit by bit: 1100 and 1010 is 1000 (8), 1100 or 0011 is 1111
    // (15), 101 xor 001 is 100 (4).
    QTest::newRow("integer and/or/xor are bitwise") << "print(12 and 10); print(12 or 3); print(5 xor 1)"
                                                    << "8\n15\n4";
    // Typed, untyped and initialised variables mix in one var section, and a constant may be an
    // expression: K is 2 * 21 = 42.
    QTest::newRow("typed and untyped var, const")
        << "var a: Integer; b; c: string = 'x';\nconst K = 2 * 21; S: string = 'k';\nbegin a := K; b := S; "
           "print(a); print(b + c) end."
        << "42\nkx";
    // Assigning to an undeclared name creates the variable, so x needs no var.
    QTest::newRow("implicit variable") << "x := 3; x := x * 2; print(x)"
                                       << "6";
    QTest::newRow("if else") << "if 1 > 2 then print('a') else if 2 > 1 then print('b') else print('c')"
                             << "b";
    // 4..9 covers both 4 and 5. A case with no matching arm and an else runs every statement up to
    // end, so case 100 prints 'else' and then 'more'.
    QTest::newRow("case with ranges, lists, strings, else")
        << "var i; for i := 1 to 5 do case i of 1: print('one'); 2, 3: print('two-three'); 4..9: "
           "print('many'); end;\n"
           "case 'b' of 'a': print('A'); 'b': print('B'); end; case 100 of 1: print(1) else print('else'); "
           "print('more') end"
        << "one\ntwo-three\ntwo-three\nmany\nmany\nB\nelse\nmore";
    // Loop variables count up with to and down with downto, so '123' then '321' are appended.
    QTest::newRow("for to and downto") << "var i, s; s := ''; for i := 1 to 3 do s := s + IntToStr(i); for i "
                                          ":= 3 downto 1 do s := s + IntToStr(i); print(s)"
                                       << "123321";
    // A to-loop whose start is above its end runs the body zero times.
    QTest::newRow("for with empty range runs nothing") << "var i; for i := 5 to 1 do print(i); print('done')"
                                                       << "done";
    // for also counts over characters, from 'a' through 'e'.
    QTest::newRow("for over characters") << "var c, s; s := ''; for c := 'a' to 'e' do s := s + c; print(s)"
                                         << "abcde";
    // Even i are skipped and the loop breaks at i = 9, so s adds 1 + 3 + 5 + 7 = 16.
    QTest::newRow("while, break, continue")
        << "var i, s; i := 0; s := 0; while True do begin Inc(i); if i mod 2 = 0 then continue; if i > 7 "
           "then break; s := s + i; end; print(s)"
        << "16";
    // i goes 10, 7, 4, 1, -2, and the test runs after each body, so the loop stops at -2.
    QTest::newRow("repeat until") << "var i; i := 10; repeat i := i - 3 until i < 0; print(i)"
                                  << "-2";
    // Swap's var parameters write back into x and y. Show('n=') takes the default n = 7.
    QTest::newRow("procedure with var and const params")
        << "procedure Swap(var a, b); var t; begin t := a; a := b; b := t; end;\n"
           "procedure Show(const s: string; n: Integer = 7); begin print(s + IntToStr(n)); end;\n"
           "var x, y; begin x := 1; y := 2; Swap(x, y); print(x); print(y); Show('n='); Show('n=', 1) end."
        << "2\n1\nn=7\nn=1";
    // A value parameter is a copy, so assigning 99 inside P leaves x at 1.
    QTest::newRow("value params are copies")
        << "procedure P(a); begin a := 99; end; var x; begin x := 1; P(x); print(x) end."
        << "1";
    // A sets its result by assigning to its own name, giving 4, so B(2) is 2 * 4 = 8.
    QTest::newRow("function result by name and Result")
        << "function A: Integer; begin A := 4; end; function B(x): Integer; begin Result := x * A; end; "
           "begin print(B(2)) end."
        << "8";
    // F(20) is the 20th Fibonacci number, 6765.
    QTest::newRow("recursion") << "function F(n): Integer; begin if n < 2 then Result := n else Result := "
                                  "F(n-1) + F(n-2) end; print(F(20))"
                               << "6765";
    // Routines are known before the statement that calls them is run, so Later can be called above
    // its declaration.
    QTest::newRow("call before declaration") << "Later(5);\nprocedure Later(n); begin print(n * 2) end;"
                                             << "10";
    // A bare exit keeps the Result already set, so F(1) gives 1. Exit(9) sets the result and
    // leaves, so G gives 9.
    QTest::newRow("exit, exit with value")
        << "function F(n): Integer; begin Result := 1; if n > 0 then exit; Result := 2 end;\n"
           "function G: Integer; begin Exit(9); Result := 1 end;\nbegin print(F(1)); print(F(0)); print(G) "
           "end."
        << "1\n2\n9";
    // exit in the main block ends the script there, so print(2) never runs.
    QTest::newRow("exit from main") << "print(1); exit; print(2)"
                                    << "1";
    // E.ClassName gives the class the script raised.
    QTest::newRow("try except on E") << "try raise Exception.Create('boom') except on E: Exception do "
                                        "print(E.ClassName + ':' + E.Message) end"
                                     << "Exception:boom";
    // Handlers are tried in order and only the first one whose class matches runs: StrToInt raises
    // EConvertError, so the EDivByZero arm is skipped.
    QTest::newRow("handler picks the matching class")
        << "try StrToInt('x') except on E: EDivByZero do print('div'); on E: EConvertError do print('conv ' "
           "+ E.Message) end"
        << "conv 'x' is not a valid integer value";
    // 1 div 0 matches no on arm, so the else part runs. A plain except with no on catches
    // anything.
    QTest::newRow("except else and plain except")
        << "var i; try i := 1 div 0 except on EConvertError do print('no') else print('else') end; try raise "
           "Exception.Create('q') except print('plain') end"
        << "else\nplain";
    // finally runs whether the block exits, raises or ends normally. In the second case the
    // finally output comes before the outer handler's 'caught'.
    QTest::newRow("finally runs on exit, error and normal flow")
        << "procedure P; begin try exit finally print('f1') end end;\nbegin P; try try raise "
           "Exception.Create('x') finally print('f2') end except print('caught') end; try print('body') "
           "finally print('f3') end end."
        << "f1\nf2\ncaught\nbody\nf3";
    // A bare raise in a handler raises the same exception again, with its class and message, to
    // the outer handler.
    QTest::newRow("re-raise") << "try try raise EConvertError.Create('inner') except print('first'); raise "
                                 "end except on E: EConvertError do print('again ' + E.Message) end"
                              << "first\nagain inner";
    // Raising a string raises an Exception whose Message is that text.
    QTest::newRow("raise a text") << "try raise 'plain text' except on E: Exception do print(E.Message) end"
                                  << "plain text";
    // Inside with, Add and Count reach the list. Text ends every item, the last one included, with
    // CR LF.
    QTest::newRow("with") << "var l; l := TStringList.Create; with l do begin Add('a'); Add('b'); "
                             "print(Count); print(Text = 'a'#13#10'b'#13#10) end; l.Free"
                          << "2\nTrue";
    // Inside with, names the object lacks still reach outer variables: n (5) plus the list's Count
    // (1) is 6.
    QTest::newRow("with falls back to outer names")
        << "var l, n; n := 5; l := TStringList.Create; with l do begin Add('z'); n := n + Count end; print(n)"
        << "6";
    // Inside the with block, Insert(0, 'c') and Delete(1) are the list's members: a,b becomes
    // c,a,b and then c,b. Outside the block, Delete(s, 1, 1) is the string routine, giving 'bc'.
    QTest::newRow("with members named as library routines")
        << "var l, s; l := TStringList.Create; s := 'abc'; with l do begin Add('a'); Add('b'); Insert(0, "
           "'c'); "
           "Delete(1); print(CommaText) end; Delete(s, 1, 1); print(s); l.Free"
        << "c,b\nbc";
    // Inside with, the list's Add wins over the script's own procedure Add, so '2' is added and
    // nothing is printed. After the block, Add('y') calls the procedure.
    QTest::newRow("with member call before a routine of that name")
        << "procedure Add(s); begin print('outer ' + s) end;\nvar l; l := TStringList.Create;\n"
           "with l do begin Add(IntToStr(1 + 1)); print(Count); print(l[0]) end; Add('y'); l.Free"
        << "1\n2\nouter y";
    // A set literal may mix single values and ranges, and Length counts the elements of a literal.
    QTest::newRow("sets and in") << "var c; c := 'k'; print(c in ['a'..'z']); print(5 in [1, 3..4, 6]); "
                                    "print(4 in [1, 3..4]); print(Length([1, 2, 3]))"
                                 << "True\nFalse\nTrue\n3";
    // An unassigned variable is not Assigned and equals nil.
    QTest::newRow("nil and Assigned") << "var o; print(Assigned(o)); print(o = nil); o := "
                                         "TStringList.Create; print(Assigned(o)); print(o <> nil)"
                                      << "False\nTrue\nTrue\nTrue";
    // Without a host routine registered as inherited, the call does nothing. hostRegistration
    // registers one.
    QTest::newRow("inherited is a no-op without host routine")
        << "procedure P; begin inherited; print('p') end; P"
        << "p";
    // a[i] := i * i fills 1, 4 and 9, which sum to 14. Low and High report the declared bounds.
    QTest::newRow("declared arrays") << "var a: array[1..3] of Integer; i; begin for i := 1 to 3 do a[i] := "
                                        "i * i; print(a[1] + a[2] + a[3]); print(Low(a)); print(High(a)) end."
                                     << "14\n1\n3";
    // b := a copies the whole array, so changing b[0] leaves a[0] at 1.
    QTest::newRow("array values are copied on assignment")
        << "var a: array[0..1] of Integer; b; begin a[0] := 1; b := a; b[0] := 2; print(a[0]); print(b[0]) "
           "end."
        << "1\n2";
    // String indexes start at 1, and assigning to s[1] changes only that character.
    QTest::newRow("string characters")
        << "var s; s := 'abc'; print(s[2]); s[1] := 'X'; print(s); print(Length(s))"
        << "b\nXbc\n3";
    // 1000 appends of 'ab' give 2000 characters. Copy from index 999, an odd index, reads 'abab'.
    QTest::newRow("string building appends")
        << "var s, i; s := ''; for i := 1 to 1000 do s := s + 'ab'; print(Length(s)); print(Copy(s, 999, 4))"
        << "2000\nabab";
    // 5 + 1 + 10 - 3 - 1 = 12. Inc and Dec step by 1 when no amount is given.
    QTest::newRow("Inc and Dec") << "var i; i := 5; Inc(i); Inc(i, 10); Dec(i, 3); Dec(i); print(i)"
                                 << "12";
    // Copy with a start below 1 reads from the first character, and a start past the end gives ''.
    // UpperCase changes ASCII letters only, leaving the dotless ı. StrToIntDef('q', 3) falls back
    // to 3.
    QTest::newRow("library strings")
        << "print(Copy('abcdef', 2, 3)); print(Copy('abc', 0, 2)); print(Copy('abc', 5, 1) = ''); "
           "print(Pos('cd', 'abcdef')); print(Pos('z', 'abc'));"
           "print('[' + Trim('  x ') + ']'); print(UpperCase('abcı')); print(LowerCase('ABC')); "
           "print(IntToStr(-5) + IntToStr(StrToIntDef('q', 3)))"
        << "bcd\nab\nTrue\n3\n0\n[x]\nABCı\nabc\n-53";
    // Sorting c,b,a gives a,b,c, so l[0] + l.Strings[2] is 'ac'. IndexOf ignores case, so 'B' is
    // found at 1.
    QTest::newRow("TStringList")
        << "var l; l := TStringList.Create; l.Add('b'); l.Add('a'); l.Insert(0, 'c'); print(l.CommaText); "
           "l.Sorted := True; print(l[0] + l.Strings[2]); print(l.IndexOf('B')); l.Delete(0); "
           "print(l.Count); l.Values['k'] := 'v'; print(l.Values['k']); l.Free"
        << "c,b,a\nac\n1\n2\nv";
    // The arguments of inherited are evaluated; calls among them were freed while still
    // waiting for their parameter check.
    QTest::newRow("inherited with calls among its arguments")
        << "var n;\nfunction F(x): Integer; begin n := n + x; Result := x end;\n"
           "procedure P(a); begin inherited P(F(1), F(a)); print(n); print('abc') end;\n"
           "begin n := 0; P(5); inherited Q(F(10)); print(n) end."
        << "6\nabc\n16";
    // Variables and constants are read where they are stored: a left operand is still read
    // before a call on the right changes it, and the shortcuts for integers leave other types
    // and 64-bit wrap-around as they were.
    QTest::newRow("operands read in place")
        << "function F(var v): Integer; begin v := 10; Result := 1 end;\n"
           "var x, s, r;\nbegin x := 1; print(x + F(x)); print(x); x := 1; print(F(x) + x);\n"
           "s := 'ab'; s := s + s; print(s); r := 1.5; print(r + 1); print(r < 2); print(r * 2);\n"
           "r := Null; print(r = 1); print(r - 1); x := 9223372036854775807; print(x + 1); print(x * 2);\n"
           "x := 'b'; print(x < 'c'); x := 3; s := x; s := s + x; print(s) end."
        << "2\n10\n11\nabab\n2,5\nTrue\n3\nFalse\nNull\n-9223372036854775808\n-2\nTrue\n6";
    // After the loop i holds its last value, 10. Assigning to i in the body does not change how
    // often the loop runs. P adds 10 down to 3 except 5, which is 47. A loop that ends at the top
    // Int64 value finishes without overflowing.
    QTest::newRow("counted loops")
        << "var i, s, t;\nprocedure P; var j, k; begin k := 0; for j := 10 downto 1 do begin if j = 5 then "
           "continue; if j = 2 then break; k := k + j end; print(k) end;\n"
           "function H(n): Integer; var j; begin for j := 1 to n do if j = 4 then begin Result := j; Exit "
           "end; "
           "Result := -1 end;\n"
           "begin s := 0; for i := 1 to 10 do s := s + i; print(s); print(i); s := 0; for i := 5 to 1 do "
           "s := s + i; print(s);\n"
           "t := ''; for i := 1 to 3 do begin t := t + IntToStr(i); i := i + 10 end; print(t); P; "
           "print(H(10)); "
           "print(H(2));\n"
           "s := 1.5; for i := 1 to 3 do s := s + i; print(s); for i := 9223372036854775806 to "
           "9223372036854775807 do print(i) end."
        << "55\n10\n0\n123\n47\n4\n-1\n7,5\n9223372036854775806\n9223372036854775807";
    // Bounds beyond 32 bits work for indexing, Low, High and Length.
    QTest::newRow("arrays with 64-bit bounds")
        << "var a: array[-3000000000..-2999999999] of Integer;\n"
           "begin a[-3000000000] := 5; a[-2999999999] := 6; print(a[-3000000000] + a[-2999999999]); "
           "print(Low(a)); print(High(a)); print(Length(a)) end."
        << "11\n-3000000000\n-2999999999\n2";
}

// Shares printsOutput with the other output tables.
void TestScript::language() {
    printsOutput();
}

void TestScript::conversions_data() {
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QString>("output");
    // Each expression is wrapped in print(...) by conversions, so the output column is the printed
    // text.
    QTest::newRow("int + int") << "1 + 2"
                               << "3";
    // / always divides as floats, and the result prints with the workstation's ','.
    QTest::newRow("int / int is float") << "7 / 2"
                                        << "3,5";
    QTest::newRow("float text uses the workstation separator") << "0.25 + 1"
                                                               << "1,25";
    QTest::newRow("string + string") << "'a' + 'b'"
                                     << "ab";
    // When + meets a numeric string and a number it adds them; two strings are joined instead.
    QTest::newRow("numeric string + int is a sum") << "'10' + 5"
                                                   << "15";
    // * converts both numeric strings, so '3' * '4' is 12.
    QTest::newRow("string * int") << "'3' * '4'"
                                  << "12";
    // Text is read with the workstation decimal separator, so '1,5' is 1.5.
    QTest::newRow("workstation float string") << "'1,5' + 1"
                                              << "2,5";
    QTest::newRow("string compares with number numerically") << "'10' = 10"
                                                             << "True";
    // Two strings compare as text, so '1' < '9' makes '10' < '9' true.
    QTest::newRow("strings compare as text") << "'10' < '9'"
                                             << "True";
    // True converts to -1 as a number, while Ord(True), in the next row, is 1.
    QTest::newRow("True is -1 as a number") << "True + 0"
                                            << "-1";
    QTest::newRow("Boolean as text") << "'x' + IntToStr(Ord(True))"
                                     << "x1";
    // Unassigned acts as 0 in arithmetic and as '' in a comparison with a string.
    QTest::newRow("empty is 0 and ''") << "Unassigned + 1"
                                       << "1";
    QTest::newRow("empty equals empty string") << "Unassigned = ''"
                                               << "True";
    // Arithmetic with Null gives Null. Null equals Null but is not equal to 0.
    QTest::newRow("null propagates") << "VarIsNull(Null + 1)"
                                     << "True";
    QTest::newRow("null equals only null") << "(Null = Null) and not (Null = 0)"
                                           << "True";
    // Converting a float to an integer rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("float to int rounds half to even") << "IntToStr(2.5) + IntToStr(3.5)"
                                                      << "24";
    // Round(-2.5) gives -2 by the same half-to-even rule, and Trunc cuts toward zero.
    QTest::newRow("Round and Trunc") << "IntToStr(Round(-2.5)) + ' ' + IntToStr(Trunc(-2.7))"
                                     << "-2 -2";
    QTest::newRow("Round and Trunc at the ends of the integer range")
        << "IntToStr(Trunc(-9223372036854775808.0)) + ' ' + IntToStr(Round(9.2e18)) + ' ' + "
           "IntToStr(Trunc(-0.5))"
        << "-9223372036854775808 9200000000000000000 0";
    // Text converts to a Boolean, so not 'false' is True.
    QTest::newRow("string to Boolean") << "not 'false'"
                                       << "True";
    // Adding a number to a date keeps it a date; 2024 is a leap year, so the next day is 29
    // February.
    QTest::newRow("date plus a day stays a date")
        << "FormatDateTime('dd.mm.yyyy', StrToDate('28.02.2024') + 1)"
        << "29.02.2024";
    // A serial beyond any day count is no date: shown as an invalid one, never a wrapped cast.
    QTest::newRow("date far beyond the calendar")
        << "'[' + DateToStr(1e60) + '|' + DateToStr(-1e300) + '|' + FormatDateTime('yyyy', 3.3e55) + ']'"
        << "[||0]";
    // The day serial 45000 is 15.03.2023. DateTimeToStr leaves out a midnight time, so both texts
    // match.
    QTest::newRow("date as text drops midnight") << "DateToStr(45000) + '|' + DateTimeToStr(45000)"
                                                 << "15.03.2023|15.03.2023";
    // div cuts toward zero and mod takes the sign of the dividend, so -7 div 2 is -3 and -7 mod 2
    // is -1.
    QTest::newRow("div and mod") << "IntToStr(-7 div 2) + ' ' + IntToStr(-7 mod 2)"
                                 << "-3 -1";
    // The lowest Int64 has no positive twin; Abs and negation leave it as it is.
    QTest::newRow("Abs of the lowest Int64")
        << "IntToStr(Abs(-9223372036854775807 - 1)) + ' ' + IntToStr(Abs(-5)) + ' ' + IntToStr(Abs(7))"
        << "-9223372036854775808 5 7";
    // Negating text converts it to a number first; the lowest Int64 stays as it is, as with Abs.
    QTest::newRow("negated text of the lowest Int64") << "-'-9223372036854775808'"
                                                      << "-9223372036854775808";
    // %.20d pads to 20 digits after the minus sign.
    QTest::newRow("Format of the lowest Int64") << "Format('%d|%.20d', [-9223372036854775807 - 1, -5])"
                                                << "-9223372036854775808|-00000000000000000005";
    // VarToStr turns Null into '' without an error, unlike ShowMessage(Null) in errors_data.
    QTest::newRow("VarToStr of null") << "'[' + VarToStr(Null) + ']'"
                                      << "[]";
}

// Any script error fails the row with its message rather than escaping the test function as an
// exception.
void TestScript::conversions() {
    QFETCH(QString, expr);
    QFETCH(QString, output);
    try {
        QCOMPARE(run(QStringLiteral("print(%1)").arg(expr)), output);
    } catch (const EScriptError& e) {
        QFAIL(qPrintable(e.message()));
    }
}

void TestScript::errors_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    // The kind column holds these two values; errors compares them with e.kind() as ints.
    const int C = EScriptError::Compile, R = EScriptError::Runtime;
    // Lines count from 1 in the source, and the error is reported on the line of the offending
    // token.
    QTest::newRow("undeclared") << "print(1);\nprint(nothere)" << C << 2
                                << "Undeclared identifier: 'nothere'";
    QTest::newRow("missing then") << "var a;\nif a\nprint(1)" << C << 3
                                  << "'then' expected but 'print' found";
    QTest::newRow("unterminated string") << "\n\nprint('abc" << C << 3 << "Unterminated string";
    QTest::newRow("unknown library") << "uses NoSuchUnit;" << C << 1 << "Library not found: 'NoSuchUnit'";
    // Too many arguments to a script routine is a compile error, reported on the line of the call.
    QTest::newRow("too many args") << "procedure P(a); begin end;\nbegin\n P(1, 2) end." << C << 3
                                   << "Too many actual parameters calling P";
    // Argument counts of host routines are also checked when the script is compiled.
    QTest::newRow("host arg count") << "\nIntToStr()" << C << 2
                                    << "Not enough actual parameters calling IntToStr";
    // A var parameter needs something that can be assigned, and 1 + 2 is not.
    QTest::newRow("var param needs a variable")
        << "procedure P(var a); begin end;\nP(1 + 2)" << C << 2
        << "Types of actual and formal var parameters must be identical";
    // break outside a loop is rejected at compile time.
    QTest::newRow("break outside loop") << "\nbreak" << C << 2 << "break outside a loop";
    // The variable is only known to hold a string at run time, so the failure is a run-time error
    // on the multiplying line.
    QTest::newRow("conversion at run time")
        << "var a;\na := 'x';\na := a * 2" << R << 3
        << "Could not convert variant of type (String) into type (Double)";
    QTest::newRow("division by zero in a routine")
        << "procedure P;\nbegin\n  print(1 div 0)\nend;\nP" << R << 3 << "Division by zero";
    // A finally that runs while the exception passes through leaves its line and text unchanged.
    QTest::newRow("uncaught raise keeps its line")
        << "procedure P;\nbegin\n raise EConvertError.Create('bad')\nend;\nbegin try P finally print('f') "
           "end end."
        << R << 3 << "bad";
    // ShowMessage(Null) fails converting Null to a string, unlike VarToStr.
    QTest::newRow("null to string") << "\nShowMessage(Null)" << R << 2
                                    << "Could not convert variant of type (Null) into type (String)";
    // Indexing an empty list names the bad index in the message.
    QTest::newRow("list index") << "var l; l := TStringList.Create;\nprint(l[3])" << R << 2
                                << "List index out of bounds (3)";
    // Setting a member on an unassigned variable names the member in the message.
    QTest::newRow("nil member") << "var o;\no.Caption := 'x'" << R << 2
                                << "Object reference is nil (reading Caption)";
    // Round and Trunc of a value with no 64-bit integer fail as in Delphi.
    QTest::newRow("Round out of range")
        << "var x;\nx := Round(1e30)" << R << 2 << "Invalid floating point operation";
    // -9.3e18 lies below the lowest Int64, about -9.22e18, so Trunc has no integer to return.
    QTest::newRow("Trunc out of range")
        << "var x;\nx := Trunc(-9.3e18)" << R << 2 << "Invalid floating point operation";
    // 1e308 * 10 overflows to infinity, which Trunc refuses the same way.
    QTest::newRow("Trunc of infinity")
        << "var x;\nx := 1e308;\nx := Trunc(x * 10)" << R << 3 << "Invalid floating point operation";
    // Bounds far apart overflowed the size check and made an array of negative size.
    const QString badBounds = QStringLiteral("Invalid array bounds");
    // Counting from -9223372036854775807 to 1 overflows Int64, so the bounds are refused. The
    // declaration is checked at compile time, so print(1) never runs.
    QTest::newRow("array bounds far apart")
        << "print(1);\nvar a: array[-9223372036854775807..1] of Integer;" << C << 2 << badBounds;
    QTest::newRow("array bounds far apart in a routine")
        << "procedure P;\nvar a: array[-9223372036854775807..9223372036854775807] of Integer;\nbegin end;\nP"
        << C << 2 << badBounds;
    // A high bound below the low one is refused as well.
    QTest::newRow("array high below low") << "\nvar a: array[5..4] of Integer;" << C << 2 << badBounds;
    // 10,000,002 elements is over the allowed size.
    QTest::newRow("array too long") << "\nvar a: array[1..10000002] of Integer;" << C << 2 << badBounds;
    // 1e308 has no Int64 value, so the bound cannot become an integer.
    QTest::newRow("array bound with no integer")
        << "print(1);\nvar a: array[0..1e308] of Integer;" << C << 2
        << "Could not convert variant of type (Double) into type (Integer)";
    // Bounds of two different types, a character and an integer, are incompatible.
    QTest::newRow("array bounds of different types")
        << "\n\nvar a: array['x'..2] of Integer;" << C << 3 << "Incompatible types";
    // A multi-character string cannot be an ordinal bound.
    QTest::newRow("array bound a string") << "\n\nvar a: array['xy'..'z'] of Integer;" << C << 3
                                          << "Could not convert variant of type (String) into type (Integer)";
    // A subrange type gets its own message when its bounds are reversed.
    QTest::newRow("subrange bounds the wrong way round")
        << "var x;\ntype T = 5..1;" << C << 2 << "Low bound exceeds high bound";
    // Enumeration names share one scope, so aIki in B clashes with the aIki in A.
    QTest::newRow("enumeration name redeclared")
        << "var x;\ntype A = (aBir, aIki);\nB = (bBir, aIki);" << C << 3 << "Identifier redeclared: 'aIki'";
    // An index this far outside the bounds is reported with the index as the script wrote it.
    QTest::newRow("index far from a 64-bit low bound")
        << "var a: array[-3000000000..-2999999999] of Integer;\nprint(a[9223372036854775807])" << R << 2
        << "Variant or safe array index out of bounds (9223372036854775807)";
    // Each of these would allocate gigabytes in one statement.
    const QString tooWide = QStringLiteral("Format width or precision %1 too large (at most 100000)");
    // The width is checked before any text is built, and the message repeats the width asked for.
    QTest::newRow("Format width") << "var s;\ns := Format('%1900000000d', [1])" << R << 2
                                  << tooWide.arg(1900000000);
    // A width taken from the argument list by * is checked the same way.
    QTest::newRow("Format width from an argument")
        << "var s;\ns := Format('%-*s', [2000000000, 'a'])" << R << 2 << tooWide.arg(2000000000);
    QTest::newRow("Format precision")
        << "var s;\ns := Format('%.1900000000f', [1.5])" << R << 2 << tooWide.arg(1900000000);
    // A width too long for Int64 is reported as the highest Int64.
    QTest::newRow("Format width beyond Int64") << "var s;\ns := Format('%99999999999999999999x', [1])" << R
                                               << 2 << tooWide.arg(Q_INT64_C(9223372036854775807));
    // IntToHex has the same 100000 limit as Format widths.
    QTest::newRow("IntToHex length") << "var s;\ns := IntToHex(1, 2000000000)" << R << 2
                                     << "IntToHex length 2000000000 too large (at most 100000)";
    QTest::newRow("endless recursion") << "procedure P; begin P end;\nP" << R << 1 << "Stack overflow";
    // The initialiser lists three values for an array of two elements.
    QTest::newRow("typed constant with too many elements")
        << "print(1);\nconst A: array[0..1] of Integer = (1, 2, 3);" << C << 2
        << "Number of elements differs from declaration";
    QTest::newRow("uncaught bad cast") << "var o;\no := TStringList.Create;\no := o as Exception" << R << 3
                                       << "Invalid class typecast: TStringList cannot be cast to Exception";
    // Q is nested in P, so the main block cannot see it.
    QTest::newRow("nested routine unknown outside its routine")
        << "procedure P; procedure Q; begin end; begin Q end;\nbegin P; Q end." << C << 2
        << "Undeclared identifier: 'Q'";
    // An unknown record field fails at run time (kind R), not at compile time.
    QTest::newRow("undeclared record field") << "type TP = record X: Integer; end; var p: TP;\nprint(p.Z)"
                                             << R << 2 << "Undeclared field 'Z' of record TP";
    // StringOfChar, SetLength on strings and SetLength on arrays share a 10,000,000 limit.
    QTest::newRow("StringOfChar length") << "var s;\ns := StringOfChar('x', 2000000000)" << R << 2
                                         << "StringOfChar length 2000000000 too large (at most 10000000)";
    QTest::newRow("SetLength of a string") << "var s;\nSetLength(s, 10000001)" << R << 2
                                           << "SetLength length 10000001 too large (at most 10000000)";
    // SetLength checks every dimension, so the second one, 4000000000, is the one reported.
    QTest::newRow("SetLength of an array") << "var a: array of Integer;\nSetLength(a, 2, 4000000000)" << R
                                           << 2 << "SetLength length 4000000000 too large (at most 10000000)";
    // Delete's first parameter is a var parameter, so a joined expression fails at compile time.
    QTest::newRow("var argument of a library routine")
        << "var s;\nDelete(s + 'x', 1, 1)" << C << 2
        << "Types of actual and formal var parameters must be identical";
    QTest::newRow("library routine in with, no member of that name")
        << "var l; l := TStringList.Create;\nwith l do\n  print(StringOfChar('x'))" << R << 3
        << "Not enough actual parameters calling StringOfChar";

    // Nesting far beyond any real script is refused with an error; the parser, the interpreter
    // and freeing the tree recurse once per level, so these crashed on the stack before.
    const QString tooDeep = QString::fromUtf8("İç içe yapı çok derin: en çok 256 düzey olabilir");
    // The limit for operator chains that parse in a loop but still build one tree level per
    // operand.
    const QString tooComplex = QStringLiteral("Expression too complex: more than 1000 levels");
    // rep(s, n) repeats s n times, so rep("(", 3) is "(((".
    auto rep = [](const char* s, int n) { return QString::fromLatin1(s).repeated(n); };
    QTest::newRow("20,000 nested parentheses")
        << "var x;\nx := " + rep("(", 20000) + "1" + rep(")", 20000) << C << 2 << tooDeep;
    QTest::newRow("50,000 nested begin")
        << "var x;\n" + rep("begin ", 50000) + rep("end ", 50000) << C << 2 << tooDeep;
    QTest::newRow("50,000 nested if")
        << "var x;\n" + rep("if True then ", 50000) + "x := 1" << C << 2 << tooDeep;
    QTest::newRow("nesting too deep on a later line")
        << "var x;\nx := 1;\n" + rep("begin\n", 300) + rep("end\n", 300) << C << 260 << tooDeep;
    QTest::newRow("else-if chain with a nested if too deep")
        << "var x;\nif x = 1 then x := 2\nelse if x = 2 then\n" + rep("if True then ", 300) + "x := 3" << C
        << 4 << tooDeep;
    // Each unary minus counts as one level of nesting.
    QTest::newRow("50,000 nested unary minus")
        << "var x;\nx := " + rep("- ", 50000) + "1" << C << 2 << tooDeep;
    // Calls nested inside calls count the same way as parentheses.
    QTest::newRow("20,000 nested calls")
        << "var x;\nx := " + rep("IntToStr(", 20000) + "1" + rep(")", 20000) << C << 2 << tooDeep;
    // Nested array types are checked too, in a declaration rather than an expression.
    QTest::newRow("50,000 nested array types")
        << "var x;\nvar a: " + rep("array of ", 50000) + "Integer;" << C << 2 << tooDeep;
    // Chains read in a loop still make a tree as deep as they are long.
    QTest::newRow("200,000 operands") << "var x;\nx := x" + rep(" + x", 200000) << C << 2 << tooComplex;
    // A chain of 200,000 member accesses builds one tree level per member, like the chain of +
    // above.
    QTest::newRow("200,000 members") << "var x;\nx := x" + rep(".a", 200000) << C << 2 << tooComplex;
    // The row expects tooComplex, so 120 parentheses stay within the nesting limit. But each adds
    // nine more +, so the operator levels add up past 1000.
    QTest::newRow("parenthesised chains")
        << "var x;\nx := " + rep("(", 120) + "x" + rep(" + x + x + x + x + x + x + x + x + x)", 120) << C << 2
        << tooComplex;
    // Each level also holds a unary minus, and the error is still tooComplex.
    QTest::newRow("negated parenthesised chains")
        << "var x;\nx := " + rep("-(", 120) + "x" + rep(" + x + x + x + x + x + x + x + x + x)", 120) << C
        << 2 << tooComplex;
    // Each call of a body nested 250 levels deep takes stack for every level: the machine
    // stack runs out long before the call depth limit.
    QTest::newRow("recursion through a deeply nested body")
        << "procedure P(n);\nbegin\n  " + rep("begin ", 250) + "if n > 0 then P(n - 1)" + rep(" end", 250) +
               "\nend;\nP(1999)"
        << R << 3 << "Stack overflow";
}

// Each row must throw an EScriptError. Running to the end without one fails with "no error".
void TestScript::errors() {
    QFETCH(QString, source);
    QFETCH(int, kind);
    QFETCH(int, line);
    QFETCH(QString, text);
    PascalScripter s;
    // The output is thrown away; some rows print before they fail.
    s.setPrintHandler([](const QString&) {});
    s.setSource(source);
    try {
        s.execute();
        // QFAIL returns from the test function without throwing, so the catch below cannot swallow
        // it.
        QFAIL("no error");
    } catch (const EScriptError& e) {
        QCOMPARE(int(e.kind()), kind);
        QCOMPARE(e.text(), text);
        QCOMPARE(e.line(), line);
        // message() puts the line and the text into one string of exactly this form.
        QCOMPARE(e.message(), QStringLiteral("Error at line %1: %2").arg(line).arg(text));
    }
}

void TestScript::fullBooleanEvaluation() {
    // Both operands of and/or run even when the left one decides the result.
    QCOMPARE(run("var n; function T(v): Boolean; begin n := n + 1; Result := v end;\n"
                 "begin n := 0; if T(False) and T(True) then print('no'); if T(True) or T(False) then "
                 "print('yes'); print(n) end."),
             QStringLiteral("yes\n4"));
}

void TestScript::exceptionsFromHostAndAbort() {
    PascalScripter s;
    s.addProcedure(QStringLiteral("Fail"), 1, 1, [](ScriptCall& c) -> ScriptValue {
        // An EUserError thrown by a host routine reaches the script as an exception its handler
        // can catch, with the thrown text as Message.
        throw EUserError(QStringLiteral("host says ") + c.arg(0).toString());
    });
    QCOMPARE(runScript(s, "try Fail('no') except on E: Exception do print(E.Message) end"),
             QStringLiteral("host says no"));
    // A script that aborts silently ends as EAbort for the application's boundary.
    s.setSource("Abort");
    // An uncaught Abort leaves execute as EAbort rather than as an EScriptError.
    QVERIFY_THROWS_EXCEPTION(EAbort, s.execute());
    // but the script itself may catch it.
    QCOMPARE(runScript(s, "try Abort except on E: EAbort do print('aborted') end"),
             QStringLiteral("aborted"));
}

void TestScript::libraryDialogs() {
    FakeUi ui;
    SetUi(&ui);
    // With a fixed clock at 2024-05-06 14:30:05, Now, Date and the day and month names in the
    // output are known in advance.
    FixedClock clock(QDateTime(QDate(2024, 5, 6), QTime(14, 30, 5)));
    SetAppClock(&clock);
    QString out = run("ShowMessage('hi ' + FormatDateTime('dd/mm/yyyy hh:nn:ss', Now));\n"
                      "if MessageDlg('Sure?', mtConfirmation, [mbYes, mbNo], 0) = mrYes then print('yes');\n"
                      "print(Date = Int(Now)); print(FormatDateTime('dddd d mmmm', Date))");
    // The globals are removed before any QCOMPARE, because a failing QCOMPARE returns from the
    // function and would leave them set for later tests.
    SetAppClock(nullptr);
    SetUi(nullptr);
    // Date = Int(Now) holds because Date is Now with the time cut off.
    QCOMPARE(out, QString::fromUtf8("yes\nTrue\nPazartesi 6 Mayıs"));
    // The '/' in 'dd/mm/yyyy' is written with the workstation's date separator, giving 06.05.2024.
    QCOMPARE(ui.shown, (QStringList{"hi 06.05.2024 14:30:05", "Sure?"}));
    // mtConfirmation gives the box the caption Confirm, and the buttons set becomes the mbYes |
    // mbNo bit mask.
    QCOMPARE(ui.lastCaption, QStringLiteral("Confirm"));
    QCOMPARE(ui.lastButtons, unsigned(mbYes | mbNo));
}

void TestScript::formatting_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("output");
    // %5d pads on the left to five characters, and %-4s pads on the right to four.
    QTest::newRow("d s width") << "%d|%5d|%-4s|%s"
                               << "[42, 7, 'ab', 'x']"
                               << "42|    7|ab  |x";
    // A precision on %d pads with zeros to that many digits.
    QTest::newRow("precision of d") << "%.3d"
                                    << "[5]"
                                    << "005";
    // 2.345 to two decimals gives 2,35, half away from zero. %f with no precision writes two
    // decimals.
    QTest::newRow("f rounds halves away") << "%.2f|%f"
                                          << "[2.345, 1]"
                                          << "2,35|1,00";
    // 1234567.25 to one decimal rounds up to ,3, and %n groups the thousands with '.'.
    QTest::newRow("n groups thousands") << "%.1n"
                                        << "[1234567.25]"
                                        << "1.234.567,3";
    // %x writes hex in capitals, and %% writes a single %.
    QTest::newRow("x and %%") << "%x%%"
                              << "[255]"
                              << "FF%";
    // An explicit index moves the position: %1:s reads 'b', %0:s reads 'a', and the plain %s then
    // reads the argument after index 0, which is 'b' again.
    QTest::newRow("index continues from there") << "%1:s %0:s %s"
                                                << "['a', 'b']"
                                                << "b a b";
    // Each * takes the next argument as the width: 3 pads 4 to "  4", and the 2 with - pads 5 to
    // "5 ".
    QTest::newRow("star width") << "%*d|%-*d|"
                                << "[3, 4, 2, 5]"
                                << "  4|5 |";
}

void TestScript::formatting() {
    QFETCH(QString, format);
    QFETCH(QString, args);
    QFETCH(QString, output);
    try {
        // format and args are inserted raw into the script, so an args value must be valid Pascal
        // array syntax.
        QCOMPARE(run(QStringLiteral("print(Format('%1', %2))").arg(format, args)), output);
    } catch (const EScriptError& e) {
        QFAIL(qPrintable(e.message()));
    }
    // A %d given a string argument is a script error. This is checked once in every row.
    QVERIFY_THROWS_EXCEPTION(EScriptError, run("print(Format('%d', ['x']))"));
}

void TestScript::hostRegistration() {
    // The framework's registration: a data module object whose named components are data
    // sets, a FieldByName method returning TField objects with a read/write Value.
    QObject module;
    // Parented to module, so the data set and its field are freed with it at the end of the test.
    auto* q = new FakeDataSet;
    q->setObjectName(QStringLiteral("q"));
    q->setParent(&module);
    auto* field = new FakeField;
    field->setObjectName(QStringLiteral("ADI"));
    field->setParent(q);
    field->value = ScriptValue(QStringLiteral("Ali"));
    QStringList executed;
    PascalScripter s;
    // The script reaches the module as FSDM and its named children as members, so FSDM.q is the
    // data set.
    s.addObject(QStringLiteral("FSDM"), &module, QStringLiteral("TFSDM"));
    // The Qt meta-object ties the script class TDDSet to every FakeDataSet, so FSDM.q gets
    // FieldByName and Execute.
    s.defineClass(QStringLiteral("TDDSet"), {}, &FakeDataSet::staticMetaObject)
        .addMethod(QStringLiteral("FieldByName"), 1, 1,
                   [](ScriptCall& c) {
                       // c.self is the data set. Names compare without case, so 'adi' finds the
                       // field ADI.
                       for (QObject* f : c.self->children())
                           if (f->objectName().compare(c.arg(0).toString(), Qt::CaseInsensitive) == 0)
                               return ScriptValue::object(f);
                       // Raised as a run-time error, it reaches the script's handler as an
                       // Exception with this message.
                       throw ScriptRuntimeError(
                           QStringLiteral("Field '%1' not found").arg(c.arg(0).toString()));
                   })
        .addMethod(QStringLiteral("Execute"), 1, 1, [&](ScriptCall& c) {
            executed << c.arg(0).toString();
            return ScriptValue();
        });
    // The getter and setter both cast c.self to FakeField, which is safe only because the class is
    // tied to FakeField's meta-object.
    s.defineClass(QStringLiteral("TField"), {}, &FakeField::staticMetaObject)
        .addProperty(
            QStringLiteral("Value"), [](ScriptCall& c) { return static_cast<FakeField*>(c.self)->value; },
            [](ScriptCall& c) {
                static_cast<FakeField*>(c.self)->value = c.arg(0);
                return ScriptValue();
            });
    int inheritedCalls = 0;
    // Registering a routine named inherited makes the script's bare inherited call it.
    // language_data shows it does nothing when no such routine exists.
    s.addProcedure(QStringLiteral("inherited"), 0, 0, [&](ScriptCall&) {
        ++inheritedCalls;
        return ScriptValue();
    });
    s.addFunction(QStringLiteral("Confirm"), 1, 1,
                  [](ScriptCall& c) { return ScriptValue(c.arg(0).toString() == "ok"); });
    // fsdm.Q and 'ADI' show that both the registered name and the child name are found regardless
    // of case.
    QString out =
        runScript(s, "print(FSDM.q.FieldByName('adi').Value);\n"
                     "fsdm.Q.FieldByName('ADI').Value := 'Veli';\n"
                     "FSDM.q.Execute('UPDATE X SET A=1');\n"
                     "inherited;\n"
                     "print(Confirm('ok')); print(Confirm('no'));\n"
                     "try FSDM.q.FieldByName('YOK') except on E: Exception do print(E.Message) end");
    QCOMPARE(out, QStringLiteral("Ali\nTrue\nFalse\nField 'YOK' not found"));
    // The assignment of 'Veli' went through the setter to the C++ object.
    QCOMPARE(field->value.toString(), QStringLiteral("Veli"));
    QCOMPARE(executed, QStringList{"UPDATE X SET A=1"});
    QCOMPARE(inheritedCalls, 1);
}

void TestScript::qtObjects() {
    Gadget g;
    // buddy is owned by g, so the Buddy method finds it and the script can print its Name and
    // ClassName.
    auto* buddy = new QObject(&g);
    buddy->setObjectName(QStringLiteral("Buddy"));
    // deep sits under buddy, a grandchild of g, yet the script reaches it as G.EDTNAME. So child
    // names are found below the direct children too.
    auto* deep = new Gadget;
    deep->setObjectName(QStringLiteral("edtName"));
    deep->setParent(buddy);
    // A dynamic property the class does not declare, which the script can both read and write.
    g.setProperty("Extra", 5);
    PascalScripter s;
    s.addObject(QStringLiteral("G"), &g);
    // Count goes 0 + 2 = 2, then Bump and bump() add one each, so it prints 4. Slots run with or
    // without parentheses and in any case.
    QString out =
        runScript(s, "print(g.CAPTION); G.caption := 'new'; G.Count := G.Count + 2; G.Bump; g.bump();\n"
                     "print(G.Count); print(G.Ready); print(G.Add(2, 3)); print(G.Greet('you'));\n"
                     "print(G.Extra); G.Extra := 'changed';\n"
                     "print(G.Buddy.Name); print(G.EDTNAME.Caption); G.edtName.Caption := 'deep';\n"
                     "print(G.buddy.ClassName); print(G.ClassName)");
    QCOMPARE(out, QStringLiteral("start\n4\nTrue\n5\nhello you\n5\nBuddy\nstart\nQObject\nGadget"));
    QCOMPARE(g.caption(), QStringLiteral("new"));
    QCOMPARE(g.property("Extra").toString(), QStringLiteral("changed"));
    QCOMPARE(deep->caption(), QStringLiteral("deep"));

    // Read-only properties, unknown members and deleted objects fail as run-time errors.
    for (const char* src : {"G.Ready := False", "print(G.NoSuch)", "G.Add(1)"}) {
        s.setSource(QString::fromLatin1(src));
        QVERIFY_THROWS_EXCEPTION(EScriptError, s.execute());
    }
    QCOMPARE(runScript(s, "var o; o := G.Buddy; print(Assigned(o))"), QStringLiteral("True"));
}

void TestScript::formMode() {
    Gadget form;
    form.setObjectName(QStringLiteral("FTest"));
    auto* btn = new Gadget;
    btn->setObjectName(QStringLiteral("btnKaydet"));
    btn->setParent(&form);
    PascalScripter s;
    // With a form set, its properties, slots, invokables and named children are reachable without
    // a prefix, and Self is the form.
    s.setForm(&form);
    QString out = runScript(
        s, "procedure btnKaydetClick(Sender: TObject);\nbegin\n  Caption := 'clicked ' + Sender.Name;\nend;\n"
           "begin print(Self.Name); print(Caption); btnKaydet.Caption := 'Kaydet'; print(Add(1, 1)) end.");
    QCOMPARE(out, QStringLiteral("FTest\nstart\n2"));
    QCOMPARE(btn->caption(), QStringLiteral("Kaydet"));
    // Event handlers are called by name, with the sender.
    s.call(QStringLiteral("BTNKAYDETCLICK"), {ScriptValue::object(btn)});
    QCOMPARE(form.caption(), QStringLiteral("clicked btnKaydet"));
    // Names the form does not have are still compile errors.
    s.setSource("btnYok.Caption := 'x'; print(nope)");
    try {
        // compile alone reports the first unknown name, btnYok, before nope is reached.
        s.compile();
        QFAIL("compiled");
    } catch (const EScriptError& e) {
        QCOMPARE(e.text(), QStringLiteral("Undeclared identifier: 'btnYok'"));
    }
    // The script closes its own form (the form's published Close) and nothing else, and frees
    // no object it did not make.
    QCOMPARE(runScript(s, "Close; Self.Close"), QString());
    QCOMPARE(form.closes, 2);
    // Closing a child, deleteLater in any spelling and the destroyed signal must each fail, either
    // as a member closed to scripts or as an unknown name.
    for (const char* src : {"btnKaydet.Close", "btnKaydet.deleteLater", "Self.DeleteLater()",
                            "btnKaydet.destroyed", "deleteLater"}) {
        s.setSource(QString::fromLatin1(src));
        try {
            s.execute();
            QFAIL(src);
        } catch (const EScriptError& e) {
            QVERIFY2(e.text().contains(QLatin1String("not open to scripts")) ||
                         e.text().contains(QLatin1String("Undeclared identifier")),
                     qPrintable(e.text()));
        }
    }
    // Runs any deferred deletes, so a deleteLater that had got through would have removed btn
    // before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(form.findChild<Gadget*>(QStringLiteral("btnKaydet")), btn);
    QCOMPARE(btn->closes, 0);
}

void TestScript::routineAnalysis_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("inheritedAt");
    // firstCall and lastCall are the upper-cased names of the first and last calls in the order
    // they run. inheritedAt reports whether inherited came first, came last or neither.
    QTest::newRow("inherited first") << "inherited; ShowMessage('x');"
                                     << "INHERITED"
                                     << "SHOWMESSAGE" << int(ScriptRoutineInfo::InheritedFirst);
    QTest::newRow("inherited last") << "ShowMessage(IntToStr(1)); inherited;"
                                    << "INTTOSTR"
                                    << "INHERITED" << int(ScriptRoutineInfo::InheritedLast);
    QTest::newRow("inherited only") << "inherited"
                                    << "INHERITED"
                                    << "INHERITED" << int(ScriptRoutineInfo::InheritedFirst);
    QTest::newRow("no inherited") << "x := 1; Helper; Sender.Free"
                                  << "HELPER"
                                  << "HELPER" << int(ScriptRoutineInfo::NoInherited);
    // An inherited between other calls counts as NoInherited.
    QTest::newRow("inherited in the middle") << "Helper; inherited; Helper"
                                             << "HELPER"
                                             << "HELPER" << int(ScriptRoutineInfo::NoInherited);
    // The argument call IntToStr runs before ShowMessage, so it comes first.
    QTest::newRow("arguments are called before the call")
        << "ShowMessage(IntToStr(1))"
        << "INTTOSTR"
        << "SHOWMESSAGE" << int(ScriptRoutineInfo::NoInherited);
    // An inherited call with a name and arguments still counts as inherited, even though IntToStr
    // runs inside it.
    QTest::newRow("inherited with calls among its arguments first")
        << "inherited btnClick(IntToStr(1)); Helper"
        << "INHERITED"
        << "HELPER" << int(ScriptRoutineInfo::InheritedFirst);
    QTest::newRow("inherited with calls among its arguments last")
        << "Helper; inherited btnClick(IntToStr(1))"
        << "HELPER"
        << "INHERITED" << int(ScriptRoutineInfo::InheritedLast);
    // A body with no calls leaves both names empty.
    QTest::newRow("no calls") << "x := 1"
                              << ""
                              << "" << int(ScriptRoutineInfo::NoInherited);
}

void TestScript::routineAnalysis() {
    QFETCH(QString, body);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, inheritedAt);
    PascalScripter s;
    s.setSource(
        QStringLiteral(
            "procedure Helper; begin end;\n\nprocedure btnClick(Sender);\nvar x;\nbegin\n  %1\nend;\n")
            .arg(body));
    s.compile();
    QVector<ScriptRoutineInfo> all = s.routines();
    // Helper and btnClick: the main block is not listed as a routine.
    QCOMPARE(all.size(), 2);
    ScriptRoutineInfo info = s.routineInfo(QStringLiteral("BTNCLICK"));
    // The lookup name is upper-case, yet the info keeps the name as declared.
    QCOMPARE(info.name, QStringLiteral("btnClick"));
    QCOMPARE(info.line, 3);
    QCOMPARE(info.paramCount, 1);
    QCOMPARE(info.firstCall, first);
    QCOMPARE(info.lastCall, last);
    QCOMPARE(int(info.inheritedAt()), inheritedAt);
    // A name that can be no identifier throws rather than returning empty info.
    QVERIFY_THROWS_EXCEPTION(EScriptError, s.routineInfo(QStringLiteral("btn,Click")));
}

void TestScript::callRoutinesAndGlobals() {
    PascalScripter s;
    s.setSource(
        "var counter; function Next(step): Integer; begin counter := counter + step; Result := counter end;\n"
        "procedure Fill(var a); begin a := 1 end;");
    // compile alone is enough for call: the routines run without execute.
    s.compile();
    QVERIFY(s.hasRoutine(QStringLiteral("next")));
    QVERIFY(!s.hasRoutine(QStringLiteral("onFormBeforeShow")));
    // counter starts empty, and empty + 2 is 2. The next call adds 3 to that, giving 5.
    QCOMPARE(s.call(QStringLiteral("Next"), {ScriptValue(qint64(2))}).toInt(), 2);
    QCOMPARE(s.call(QStringLiteral("Next"), {ScriptValue(qint64(3))}).toInt(), 5); // globals persist
    // A procedure returns an empty value, and a plain value can be passed for a var parameter.
    QCOMPARE(s.call(QStringLiteral("Fill"), {ScriptValue()}).isEmpty(), true);
    // Next without its argument, or a routine that does not exist, throws.
    QVERIFY_THROWS_EXCEPTION(EScriptError, s.call(QStringLiteral("Next")));
    QVERIFY_THROWS_EXCEPTION(EScriptError, s.call(QStringLiteral("Missing")));
    s.execute(); // a new run starts with empty globals
    QCOMPARE(s.call(QStringLiteral("Next"), {ScriptValue(qint64(1))}).toInt(), 1);
    // Two scripters share nothing.
    PascalScripter other;
    QCOMPARE(runScript(other, "var counter; print(VarIsEmpty(counter))"), QStringLiteral("True"));
}

void TestScript::statementLimitStopsEndlessLoop() {
    PascalScripter s;
    // Counts statements run, so an endless loop ends with an error instead of hanging the test.
    s.setStatementLimit(10000);
    s.setSource("var i;\ni := 0;\nwhile True do\n  i := i + 1;");
    try {
        s.execute();
        QFAIL("endless loop ran out");
    } catch (const EScriptError& e) {
        QVERIFY(e.line() == 3 || e.line() == 4);
        QCOMPARE(e.text(), QStringLiteral("Script stopped: more than 10000 statements"));
    }
    // try/except and finally do not swallow the stop.
    s.setSource("try while True do ; except print('caught') end");
    // Sets the same source again through runScript. The limit stop is not caught by the script's
    // except.
    QVERIFY_THROWS_EXCEPTION(EScriptError, runScript(s, s.source()));
    // Exactly the budget is allowed.
    s.setStatementLimit(3);
    QCOMPARE(runScript(s, "print(1); print(2); print(3)"), QStringLiteral("1\n2\n3"));
    QVERIFY_THROWS_EXCEPTION(EScriptError, runScript(s, "print(1); print(2); print(3); print(4)"));
}

void TestScript::declareProcedure() {
    PascalScripter s;
    s.setSource("var a;\n\nbegin\n  a := 1;\nend.");
    // The line returned lies two below the new procedure header: split index line - 3 is source
    // line line - 2.
    int line = s.declareProcedure(QStringLiteral("onFormAfterShow"));
    QCOMPARE(s.source().split(u'\n').value(line - 3), QStringLiteral("procedure onFormAfterShow;"));
    s.compile();
    QVERIFY(s.hasRoutine(QStringLiteral("onFormAfterShow")));
    // Declaring it again finds the existing one.
    QCOMPARE(s.declareProcedure(QStringLiteral("ONFORMAFTERSHOW")), line - 2);
    PascalScripter empty;
    int l2 = empty.declareProcedure(QStringLiteral("onFormBeforeShow"));
    QCOMPARE(l2, 3);
    empty.compile();
    QVERIFY(empty.hasRoutine(QStringLiteral("onFormBeforeShow")));
}

void TestScript::printsOutput() {
    QFETCH(QString, source);
    QFETCH(QString, output);
    // A script error fails the row with its message, including the line.
    try {
        QCOMPARE(run(source), output);
    } catch (const EScriptError& e) {
        QFAIL(qPrintable(e.message()));
    }
}

void TestScript::stringRoutines_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    // Delete(s, 2, 3) turns 'abcdef' into 'aef', and a count past the end cuts to the end, giving
    // 'ae'. Index 0, an index past the end and a count of 0 all leave the text as it is.
    QTest::newRow("Delete") << "var s; s := 'abcdef'; Delete(s, 2, 3); print(s); Delete(s, 3, 99); print(s); "
                               "Delete(s, 0, 1); Delete(s, 5, 1); Delete(s, 1, 0); print(s)"
                            << "aef\nae\nae";
    // Insert at 3 gives 'abcdef'. An index below 1 inserts at the start, and one past the end
    // appends.
    QTest::newRow("Insert") << "var s; s := 'abef'; Insert('cd', s, 3); print(s); Insert('<', s, -4); "
                               "Insert('>', s, 100); print(s)"
                            << "abcdef\n<abcdef>";
    // An array element can be a var argument both to a library routine and to a script routine:
    // 'xyz' becomes 'wxyz' and then 'xyz' again.
    QTest::newRow("Delete and Insert on a list element and a routine's var")
        << "procedure Cut(var t); begin Delete(t, 1, 1) end;\n"
           "var a: array[0..1] of string; begin a[1] := 'xyz'; Insert('w', a[1], 1); Cut(a[1]); print(a[1]) "
           "end."
        << "xyz";
    // Without rfReplaceAll only the first match is replaced. rfIgnoreCase uses the Turkish case
    // rules. Inserted text is not searched again, so 'aaa' becomes 'aaaaaa'. An empty search text
    // changes nothing.
    QTest::newRow("StringReplace")
        << "print(StringReplace('a-b-c', '-', '+', [rfReplaceAll])); print(StringReplace('a-b-c', '-', '+', "
           "[]));"
           "print(StringReplace('Kapı kapı KAPI', 'KAPI', 'ev', [rfReplaceAll, rfIgnoreCase]));"
           "print(StringReplace('izmir İzmir', 'İZMİR', '*', [rfReplaceAll, rfIgnoreCase]));"
           "print(StringReplace('aaa', 'a', 'aa', [rfReplaceAll])); print(StringReplace('abc', '', 'x', "
           "[rfReplaceAll]))"
        << QString::fromUtf8("a+b+c\na+b-c\nev ev ev\n* *\naaaaaa\nabc");
    // StringOfChar uses the first character of a longer string and gives '' for a negative count.
    // SetLength pads a string with blanks when it grows.
    QTest::newRow("StringOfChar and SetLength")
        << "var s; print(StringOfChar('*', 5) + '|' + StringOfChar('ab', 2) + '|' + StringOfChar('x', -1) + "
           "'|');"
           "s := 'abcdef'; SetLength(s, 3); print(s); SetLength(s, 5); print('[' + s + ']'); SetLength(s, "
           "0); "
           "print(Length(s))"
        << "*****|aa||\nabc\n[abc  ]\n0";
    // CompareText gives -1, 0 or 1 without case. CompareStr('a', 'B') is the code difference, 97 -
    // 66 = 31.
    QTest::newRow("CompareStr and CompareText")
        << "print(CompareText('abc', 'ABD')); print(CompareText('ab', 'AB')); print(CompareText('abc', "
           "'ab'));"
           "print(CompareStr('a', 'B')); print(CompareStr('abc', 'abc')); print(CompareStr('a', 'ab'))"
        << "-1\n0\n1\n31\n0\n-1";
    // AnsiUpperCase and AnsiLowerCase pair i with İ and ı with I. UpperCase and LowerCase change
    // ASCII letters only, giving ıIİi.
    QTest::newRow("Ansi case rules are Turkish")
        << "print(AnsiUpperCase('istanbul ılık çay')); print(AnsiLowerCase('İSTANBUL IŞIK ÇAY'));"
           "print(UpperCase('ıi') + LowerCase('İI'))"
        << QString::fromUtf8("İSTANBUL ILIK ÇAY\nistanbul ışık çay\nıIİi");
    // Ç falls between C and D, and dotted and dotless i are separate letters, so 'ılık' sorts
    // before 'ilik'.
    QTest::newRow("AnsiCompareText in the Turkish alphabet")
        << "print(AnsiCompareText('çay', 'dağ')); print(AnsiCompareText('İZMİR', 'izmir'));"
           "print(AnsiCompareText('Şule', 'Zeki')); print(AnsiCompareText('ılık', 'ILIK')); "
           "print(AnsiCompareText('ılık', 'ilik'));"
           "print(AnsiCompareText('b', 'a'))"
        << "-1\n0\n-1\n0\n-1\n1";
    // '0' rounds 2.5 to 3 and -2.5 to -3, halves away from zero. 0.4 rounds to 0 and so takes the
    // zero section. 99.995 becomes 100,00. An empty pattern writes the general form, 1,5.
    QTest::newRow("FormatFloat")
        << "print(FormatFloat('#,##0.00', 1234567.891)); print(FormatFloat('0.00', 2.345));"
           "print(FormatFloat('#.##', 0.5)); print(FormatFloat('0.##', 1)); print(FormatFloat('000', 7));"
           "print(FormatFloat('#,##0', -1234567)); print(FormatFloat('0.00E+00', 12345));"
           "print(FormatFloat('0.0E-0', 0.00012)); print(FormatFloat('0;(0);\"sıfır\"', -5));"
           "print(FormatFloat('0;(0);\"sıfır\"', 0.4)); print(FormatFloat('\"TL \"#,##0.00', 99.995));"
           "print(FormatFloat('000-000', 123456)); print(FormatFloat('0', 2.5)); print(FormatFloat('0', "
           "-2.5));"
           "print(FormatFloat('', 1.5)); print(FormatFloat('#,##0.00', 0))"
        << QString::fromUtf8("1.234.567,89\n2,35\n,5\n1\n007\n-1.234.567\n1,23E+04\n1,2E-4\n(5)\nsıfır\n"
                             "TL 100,00\n123-456\n3\n-3\n1,5\n0,00");
}

void TestScript::dateRoutines_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    // EncodeDate(1899, 12, 30) is day serial 0. DecodeDate writes year, month and day into its var
    // arguments.
    QTest::newRow("EncodeDate and DecodeDate")
        << "var y, m, d; DecodeDate(EncodeDate(2024, 2, 29), y, m, d); print(Format('%d-%d-%d', [y, m, d]));"
           "print(DateToStr(EncodeDate(2025, 12, 31))); print(EncodeDate(1899, 12, 30) = 0)"
        << "2024-2-29\n31.12.2025\nTrue";
    // Decoding a date plus 8:05 gives hour 8 and minute 5, so h * 100 + n is 805.
    QTest::newRow("EncodeTime and DecodeTime")
        << "var h, n, s, ms; DecodeTime(EncodeTime(13, 45, 30, 250), h, n, s, ms); "
           "print(Format('%d:%d:%d.%d', [h, n, s, ms])); DecodeTime(EncodeDate(2024, 1, 1) + EncodeTime(8, "
           "5, 0, 0), h, n, s, ms);"
           "print(h * 100 + n); print(TimeToStr(EncodeTime(23, 59, 59, 0)))"
        << "13:45:30.250\n805\n23:59:59";
    // IncMonth keeps the time and clamps to the last day of the month: 31 January becomes 29
    // February 2024, and 31 March 2023 minus one month is 28 February.
    QTest::newRow("IncDay and IncMonth")
        << "var d; d := EncodeDate(2024, 1, 31) + EncodeTime(10, 30, 0, 0);"
           "print(DateToStr(IncDay(d))); print(DateToStr(IncDay(d, -31))); print(DateTimeToStr(IncMonth(d)));"
           "print(DateToStr(IncMonth(d, 13))); print(DateToStr(IncMonth(d, -2))); "
           "print(DateToStr(IncMonth(EncodeDate(2023, 3, 31), -1)))"
        << "01.02.2024\n31.12.2023\n29.02.2024 10:30:00\n28.02.2025\n30.11.2023\n28.02.2023";
    // DayOfWeek counts Sunday as 1, so Sunday 5 May gives 1 and Saturday 11 May gives 7.
    // DaysBetween counts whole days in either order, so the extra 0.75 adds nothing.
    QTest::newRow("DayOfWeek and DaysBetween")
        << "print(DayOfWeek(EncodeDate(2024, 5, 5))); print(DayOfWeek(EncodeDate(2024, 5, 6)));"
           "print(DayOfWeek(EncodeDate(2024, 5, 11))); print(DaysBetween(EncodeDate(2024, 1, 1), "
           "EncodeDate(2024, 3, 1)));"
           "print(DaysBetween(EncodeDate(2024, 3, 1) + 0.75, EncodeDate(2024, 1, 1))); "
           "print(DaysBetween(Date, Date))"
        << "1\n2\n7\n60\n60\n0";
    // Single-digit day and month are accepted: 5.3.2024 + 30 days is 04.04.2024. Dates in another
    // order, or days a month lacks, raise EConvertError.
    QTest::newRow("StrToDate and DateToStr in the workstation's format")
        << "var d; d := StrToDate('05.03.2024'); print(DateToStr(d)); print(DateToStr(StrToDate('5.3.2024') "
           "+ 30));"
           "try StrToDate('2024-03-05') except on E: EConvertError do print(E.Message) end;"
           "try StrToDate('31.02.2024') except on E: EConvertError do print(E.Message) end"
        << "05.03.2024\n04.04.2024\n'2024-03-05' is not a valid date\n'31.02.2024' is not a valid date";
    // Encoding refuses 29 February of a non-leap year, month 13, hour 24 and minute 60.
    QTest::newRow("bad dates and times are EConvertError")
        << "try EncodeDate(2023, 2, 29) except on E: EConvertError do print(E.Message) end;"
           "try EncodeDate(2024, 13, 1) except on E: EConvertError do print(E.Message) end;"
           "try EncodeTime(24, 0, 0, 0) except on E: EConvertError do print(E.Message) end;"
           "try EncodeTime(1, 60, 0, 0) except on E: EConvertError do print(E.Message) end"
        << "Invalid argument to date encode\nInvalid argument to date encode\nInvalid argument to time "
           "encode\n"
           "Invalid argument to time encode";
}

void TestScript::numberRoutines_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    // Max and Min keep integers as integers and give floats when either side is a float. Max of
    // the lowest Int64 and 5 is 5, with no overflow.
    QTest::newRow("Max and Min of integers and floats")
        << "print(Max(3, 7)); print(Min(3, 7)); print(Max(-9223372036854775807 - 1, 5)); print(Max(2.5, 1));"
           "print(Min(2, 1.5)); print(Min(-0.5, -0.25))"
        << "7\n3\n5\n2,5\n1,5\n-0,5";
    // Power(0, 0) is 1 and IntPower(2, -2) is 0,25. A negative base with a fractional exponent
    // raises EInvalidOp.
    QTest::newRow("Power and IntPower")
        << "print(Power(2, 10)); print(Power(9, 0.5)); print(Power(0, 0)); print(IntPower(2, -2)); "
           "print(IntPower(-3, 3));"
           "try Power(-8, 1 / 3) except on E: EInvalidOp do print(E.Message) end"
        << "1024\n3\n1\n0,25\n-27\nInvalid floating point operation";
    // 2000 draws check the ranges. RandomRange(8, 5), with its ends swapped, still stays in 5..7.
    // Random(0) and Random(1) both give 0.
    QTest::newRow("Random, Randomize and RandomRange stay in their ranges and reach both ends")
        << "var i, r, lo, hi, f, ok; Randomize; lo := 99; hi := -99; ok := True;\n"
           "for i := 1 to 2000 do begin r := Random(3); lo := Min(lo, r); hi := Max(hi, r); f := Random;"
           "  if (f < 0) or (f >= 1) then ok := False; r := RandomRange(8, 5); if (r < 5) or (r > 7) then ok "
           ":= False end;\n"
           "print(lo); print(hi); print(ok); print(Random(0)); print(Random(1))"
        << "0\n2\nTrue\n0\n0";
}

void TestScript::numberTextRules_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    // StrToFloat takes the decimal separator only: the thousands separator and '.' are refused.
    const QString tryFloat = QStringLiteral("procedure F(s); begin try print(StrToFloat(s)) except on E: "
                                            "EConvertError do print(E.Message) end end;\n");
    // Every one of these texts contains a '.', which StrToFloat refuses whatever surrounds it.
    QTest::newRow("StrToFloat refuses the thousands separator")
        << tryFloat + "F('1.500'); F('1.500,25'); F('1.5'); F('1,5.0')"
        << "'1.500' is not a valid floating point value\n'1.500,25' is not a valid floating point value\n"
           "'1.5' is not a valid floating point value\n'1,5.0' is not a valid floating point value";
    // Blanks at either end are trimmed, a sign may come before ',5', a trailing ',' is allowed and
    // e may be lower case. An empty text, a lone ',', an unfinished exponent and an exponent that
    // overflows are refused.
    QTest::newRow("StrToFloat takes blanks, signs, the decimal separator and exponents")
        << tryFloat + "F(' 1,5 '); F('-2'); F('+,5'); F('3,'); F('1,5E3'); F('2e-2'); F(''); F(','); "
                      "F('1E'); F('1e999')"
        << "1,5\n-2\n0,5\n3\n1500\n0,02\n'' is not a valid floating point value\n',' is not a valid floating "
           "point value\n"
           "'1E' is not a valid floating point value\n'1e999' is not a valid floating point value";
    // Val reads leading blanks only; a trailing one makes the text no integer.
    QTest::newRow("StrToInt and StrToIntDef with blanks")
        << "print(StrToIntDef('7 ', -1)); print(StrToIntDef(' 7', -1)); print(StrToIntDef('7', -1));"
           "try StrToInt('7 ') except on E: EConvertError do print(E.Message) end; print(StrToInt('  -12'))"
        << "-1\n7\n7\n'7 ' is not a valid integer value\n-12";
    // Every general float text writes exponents as Delphi does: E20, E-5, no plus sign.
    QTest::newRow("general float text: FloatToStr, variant text, Format %g, FormatFloat ''")
        << "print(FloatToStr(1E20)); print(FloatToStr(-1.5E-20)); print(FloatToStr(1E15)); "
           "print(FloatToStr(0.00001));"
           "print(1E20); print('x' + FloatToStr(2.5E100)); print(Format('%g', [1E20])); "
           "print(FormatFloat('', 1E20));"
           "print(FormatFloat('0', 1E19)); print(FloatToStr(123456789012345))"
        << "1E20\n-1,5E-20\n1E15\n1E-5\n1E20\nx2,5E100\n1E20\n1E20\n1E19\n123456789012345";
}

void TestScript::stringListTurkishOrder_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    // The list is filled out of order, so Sort, Sorted and IndexOf have work to do.
    const QString fill = QStringLiteral("var l; l := TStringList.Create; l.CommaText := "
                                        "'Zeki,Şule,ılgın,Can,Çetin,İpek,Irmak,Ömer,Oya,Uğur,Ümit,c';\n");
    // Ç after C, I (ı) before İ (i), Ö after O, Ş after S, Ü after U; case by the Turkish rules.
    const QString order = QString::fromUtf8("c,Can,Çetin,ılgın,Irmak,İpek,Oya,Ömer,Şule,Uğur,Ümit,Zeki");
    // Sort and setting Sorted must give the same order.
    QTest::newRow("Sort") << fill + "l.Sort; print(l.CommaText); l.Free" << order;
    QTest::newRow("Sorted := True") << fill + "l.Sorted := True; print(l.CommaText); l.Free" << order;
    // Add on a sorted list returns the index where the item lands: Irmak goes after Can, Çetin and
    // ılgın, at 3.
    QTest::newRow("Add to a sorted list")
        << "var l; l := TStringList.Create; l.Sorted := True;\n"
           "l.Add('Zeki'); l.Add('Şule'); l.Add('Çetin'); l.Add('Can'); l.Add('İpek'); l.Add('ılgın');"
           "print(l.Add('Irmak')); print(l.CommaText); l.Free"
        << QString::fromUtf8("3\nCan,Çetin,ılgın,Irmak,İpek,Şule,Zeki");
    QTest::newRow("IndexOf and Values find names by the same rules")
        << fill + "print(l.IndexOf('İPEK')); print(l.IndexOf('ipek')); print(l.IndexOf('ILGIN')); "
                  "print(l.IndexOf('Ipek'));"
                  "l.Text := 'IŞIK=1'#13#10'şehir=2'; print(l.Values['ışık']); print(l.Values['ŞEHİR']); "
                  "print(l.Values['isik']); l.Free"
        << "5\n5\n2\n-1\n1\n2\n";
}

void TestScript::everydayRoutines_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    // TryStrToInt and TryStrToFloat leave the variable unchanged when they fail, so i stays 12 and
    // f stays 2,25.
    QTest::newRow("StrToFloatDef, TryStrToInt, TryStrToFloat")
        << "var i, f; print(StrToFloatDef('1,5', 0)); print(StrToFloatDef('1.5', -1)); i := 7; "
           "print(TryStrToInt('12', i)); print(i); print(TryStrToInt('1 2', i)); print(i); f := 0; "
           "print(TryStrToFloat('2,25', f)); print(f); print(TryStrToFloat('x', f)); print(f)"
        << "1,5\n-1\nTrue\n12\nFalse\n12\nTrue\n2,25\nFalse\n2,25";
    // With precision 4, 123456 cannot be written in fixed form and becomes 1,235E5. 0.125 to two
    // decimals rounds up to 0,13.
    QTest::newRow("FloatToStrF")
        << "print(FloatToStrF(1234.567, ffFixed, 15, 2)); print(FloatToStrF(1234.567, ffNumber, 15, 2)); "
           "print(FloatToStrF(1234.5, ffCurrency, 15, 2)); print(FloatToStrF(-1234.5, ffCurrency, 15, 2)); "
           "print(FloatToStrF(1234.5, ffExponent, 4, 2)); print(FloatToStrF(1234.567, ffGeneral, 5, 0)); "
           "print(FloatToStrF(123456, ffFixed, 4, 2)); print(FloatToStrF(0.125, ffFixed, 15, 2))"
        << "1234,57\n1.234,57\n1.234,50 TL\n-1.234,50 TL\n1,235E+03\n1234,6\n1,235E5\n0,13";
    // Currency keeps four decimals: 1.23456 becomes 1,2346, and StrToCurr refuses the thousands
    // separator.
    QTest::newRow("currency routines keep four decimals")
        << "print(CurrToStr(1234.5)); print(CurrToStr(1.23456)); print(StrToCurr('12,34567')); "
           "print(FormatCurr('#,##0.00', 1234.5)); "
           "try StrToCurr('1.234,5') except on E: EConvertError do print(E.Message) end"
        << "1234,5\n1,2346\n12,3457\n1.234,50\n'1.234,5' is not a valid floating point value";
    // 1900 is a century year and not a leap year, while 2000 is. EndOfTheMonth gives the last
    // second of the month.
    QTest::newRow("parts of a date, months and leap years")
        << "var d; d := EncodeDate(2024, 2, 15) + EncodeTime(13, 45, 0, 0); print(YearOf(d)); "
           "print(MonthOf(d)); "
           "print(DayOf(d)); print(DaysInMonth(d)); print(IsLeapYear(2024)); print(IsLeapYear(1900)); "
           "print(IsLeapYear(2000)); print(DateToStr(StartOfTheMonth(d))); "
           "print(DateTimeToStr(EndOfTheMonth(d))); print(DateTimeToStr(DateOf(d)))"
        << "2024\n2\n15\n29\nTrue\nFalse\nTrue\n01.02.2024\n29.02.2024 23:59:59\n15.02.2024";
    // CompareDate compares the day only, so a and a + 0.1 give 0. 08:30 on 1 March to midnight on
    // 3 March is 39.5 hours, which counts as 39. 2024-02-29 is one day short of 24 full years, so
    // YearsBetween gives 23. WeekOf follows ISO 8601 week numbers.
    QTest::newRow("reading, comparing and spanning dates")
        << "var a, b; a := StrToDateTime('01.03.2024 08:30:00'); b := StrToDateTime('3.3.2024'); "
           "print(FormatDateTime('dd.mm.yyyy hh:nn', a)); print(CompareDate(a, b)); print(CompareDate(b, "
           "a)); "
           "print(CompareDate(a, a + 0.1)); print(HoursBetween(a, b)); "
           "print(FormatDateTime('hh:nn:ss', StrToTime('7:05:09'))); "
           "print(YearsBetween(EncodeDate(2000, 3, 1), EncodeDate(2024, 2, 29))); "
           "print(YearsBetween(EncodeDate(2000, 3, 1), EncodeDate(2024, 3, 1))); "
           "print(WeekOf(EncodeDate(2024, 12, 30))); print(WeekOf(EncodeDate(2021, 1, 3))); "
           "try StrToDateTime('32.01.2024') except on E: EConvertError do print(E.Message) end; "
           "try StrToTime('25:00') except on E: EConvertError do print(E.Message) end"
        << "01.03.2024 08:30\n-1\n1\n0\n39\n07:05:09\n23\n24\n1\n53\n'32.01.2024' is not a valid date and "
           "time\n'25:00' is not a valid time";
    // PosEx from 3 finds the 'a' at 4, and an offset of 0 or past the end gives 0. RightStr longer
    // than the text returns it all, LeftStr with a negative count gives '', and AnsiPos counts
    // characters.
    QTest::newRow("searching and cutting text")
        << QString::fromUtf8(
               "print(PosEx('a', 'banana', 3)); print(PosEx('a', 'banana', 7)); "
               "print(PosEx('a', 'banana', 0)); print(PosEx('an', 'banana')); "
               "print(LeftStr('Ankara', 3)); print(RightStr('Ankara', 4)); print(RightStr('ab', 5)); "
               "print('[' + LeftStr('ab', -1) + ']'); print(AnsiPos('şı', 'Kışık'))")
        << "4\n0\n0\n2\nAnk\nkara\nab\n[]\n3";
    // SameText compares ASCII only, so İ and i differ. AnsiCompareStr puts lower case before
    // upper. AnsiQuotedStr doubles any quote inside the text.
    QTest::newRow("comparing, quoting and repeating text")
        << QString::fromUtf8("print(SameText('ABC', 'abc')); print(SameText('İ', 'i')); "
                             "print(AnsiReplaceStr('a-b-c', '-', '+')); print(AnsiCompareStr('a', 'A')); "
                             "print(AnsiCompareStr('Şule', 'Zeki')); print(AnsiCompareStr('b', 'a')); "
                             "print(AnsiCompareStr('x', 'x')); print(AnsiQuotedStr('it''s', '''')); "
                             "print(AnsiQuotedStr('a\"b', '\"')); print(DupeString('ab', 3)); "
                             "print('[' + DupeString('x', 0) + ']'); print(ReverseString('Çanta'))")
        << QString::fromUtf8("True\nFalse\na+b+c\n-1\n-1\n1\n0\n'it''s'\n\"a\"\"b\"\nababab\n[]\natnaÇ");
    // RoundTo(2.5, 0) rounds half to even, giving 2, and RoundTo(1234, 2) gives 1200.
    // SimpleRoundTo rounds halves away from zero in both signs.
    QTest::newRow("ordinals, rounding and constants")
        << "print(Succ(5)); print(Pred('b')); print(Odd(3)); print(Odd(-4)); print(Ceil(1.2)); "
           "print(Ceil(-1.2)); "
           "print(Floor(-1.2)); print(Floor(2)); print(RoundTo(1.235, -2)); print(RoundTo(2.5, 0)); "
           "print(RoundTo(1234, 2)); print(SimpleRoundTo(1.235)); print(SimpleRoundTo(-1.235)); "
           "print(FormatFloat('0.00000', Exp(1))); print(FormatFloat('0.0000', Pi)); print(Succ(False))"
        << "6\na\nTrue\nFalse\n2\n-1\n-2\n2\n1,24\n2\n1200\n1,24\n-1,24\n2,71828\n3,1416\nTrue";
    // BoolToStr gives -1 and 0 unless its second argument asks for words. An extension ends at the
    // last path separator, so 'a.b\c' has none. ExtractFilePath keeps the trailing separator.
    QTest::newRow("Booleans, variants and file names")
        << "print(BoolToStr(True)); print(BoolToStr(False)); print(BoolToStr(True, True)); "
           "print(VarToStrDef(Null, 'yok')); print(VarToStrDef(5, 'yok')); print(VarToStrDef(Unassigned, "
           "'-')); "
           "print(ExtractFileName('C:\\Rapor\\ocak.txt')); print(ExtractFileName('/tmp/a.psc')); "
           "print('[' + ExtractFileExt('a.b\\c') + ']'); print(ExtractFileExt('x.tar.gz')); "
           "print(ExtractFilePath('C:\\Rapor\\ocak.txt')); print(FileExists('/nonexistent/x')); Sleep(1); "
           "print('ok')"
        << "-1\n0\nTrue\nyok\n5\n-\nocak.txt\na.psc\n[]\n.gz\nC:\\Rapor\\\nFalse\nok";
    // Every unit name in uses is accepted without an error.
    QTest::newRow("the units' names are accepted")
        << "uses SysUtils, DateUtils, StrUtils, Math;\nbegin print(Floor(RoundTo(2.345, -1) * 10)) end."
        << "23";
}

// InputBox and InputQuery ask through the program's input dialog.
void TestScript::inputDialogs() {
    // Records each question as caption|prompt|value and gives the queued answers in order. Once
    // the queue is empty it declines, leaving the value unchanged.
    struct AnsweringUi : FakeUi {
        QStringList asked;
        QStringList answers;
        bool inputQuery(const QString& caption, const QString& prompt, QString& value, bool) override {
            asked << caption + u'|' + prompt + u'|' + value;
            if (answers.isEmpty()) return false;
            value = answers.takeFirst();
            return true;
        }
    } ui;
    // Two answers for four questions, so the third and fourth calls are declined.
    ui.answers = QStringList{QStringLiteral("205"), QStringLiteral("Ayşe")};
    SetUi(&ui);
    const QString out = run(QString::fromUtf8("var s; print(InputBox('Oda', 'Oda no:', '101')); s := 'Ali'; "
                                              "print(InputQuery('Misafir', 'Adı:', s)); print(s); "
                                              "print(InputBox('Oda', 'Oda no:', '101')); "
                                              "print(InputQuery('Misafir', 'Adı:', s)); print(s)"));
    SetUi(nullptr);
    // A declined InputBox returns its default, '101'. A declined InputQuery returns False and
    // leaves s as it was.
    QCOMPARE(out, QString::fromUtf8("205\nTrue\nAyşe\n101\nFalse\nAyşe"));
    // InputQuery offers the variable's current value as the default, so the second question shows
    // the first answer.
    QCOMPARE(ui.asked, (QStringList{"Oda|Oda no:|101", QString::fromUtf8("Misafir|Adı:|Ali"),
                                    "Oda|Oda no:|101", QString::fromUtf8("Misafir|Adı:|Ayşe")}));
}

void TestScript::ordinalTypesAndSets_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    const QString days = QStringLiteral("type TGun = (gPzt, gSal, gCar, gPer, gCum, gCmt, gPaz);\n");
    // After the for loop g holds gPaz, High(TGun), which the case sends to its second arm.
    QTest::newRow("enumeration: ordinals, bounds, neighbours and loops")
        << days +
               "var g: TGun; begin g := gCar; print(Ord(g)); print(Ord(Low(TGun))); print(Ord(High(TGun))); "
               "print(Succ(g) = gPer); print(g > gSal); for g := gCum to High(TGun) do print(Ord(g)); "
               "case g of gPzt..gCum: print('hafta içi'); gCmt, gPaz: print('hafta sonu') end end."
        << QString::fromUtf8("2\n0\n6\nTrue\nTrue\n4\n5\n6\nhafta sonu");
    // Including gCum twice keeps one copy. for-in visits members in ordinal order, so it prints 0,
    // 2 and then 1, 2, 6 for [gSal..gCar, gPaz].
    QTest::newRow("set of an enumeration with Include, Exclude, in and for-in")
        << days + "var s: set of TGun; g: TGun; begin print(gSal in s); Include(s, gCum); Include(s, gPzt); "
                  "Include(s, gCum); print(gCum in s); Exclude(s, gCum); print(gCum in s); Include(s, gCar); "
                  "for g in s do print(Ord(g)); s := [gSal..gCar, gPaz]; for g in s do print(Ord(g)) end."
        << "False\nTrue\nFalse\n0\n2\n1\n2\n6";
    // for-in over a set of Char yields its characters in order, including the 'd' added later.
    QTest::newRow("set of Char")
        << "var c: set of Char; ch: Char; begin c := ['a'..'c', 'x']; print('b' in c); print('d' in c); "
           "Include(c, 'd'); print('d' in c); for ch in c do print(ch) end."
        << "True\nFalse\nTrue\na\nb\nc\nd\nx";
    // High(THarf) - Low(THarf) by Ord is 'Z' - 'A' = 25.
    QTest::newRow("subrange types and their bounds")
        << "type TOdaNo = 100..999; THarf = 'A'..'Z';\nvar o: TOdaNo; begin print(Low(TOdaNo)); "
           "print(High(TOdaNo)); o := 205; print(o + 1); print(Ord(High(THarf)) - Ord(Low(THarf))) end."
        << "100\n999\n206\n25";
    // t[i, j] and t[i][j] reach the same element. The diagonal sums 0 + 11 + 22 = 33.
    QTest::newRow("a rate grid: array[0..2, 0..2] of Integer")
        << "var t: array[0..2, 0..2] of Integer; i, j, s: Integer; begin for i := 0 to 2 do for j := 0 to 2 "
           "do "
           "t[i, j] := i * 10 + j; print(t[2, 1]); print(t[1][2]); print(High(t)); print(High(t[0])); s := "
           "0; "
           "for i := Low(t) to High(t) do s := s + t[i, i]; print(s) end."
        << "21\n12\n2\n2\n33";
    // An array indexed by TGun has seven elements, and Low(k) of the subrange 1..3 is 1.
    QTest::newRow("arrays indexed by an enumeration, a subrange and bounds from 1")
        << days +
               "type TKat = 1..3;\nvar fiyat: array[TGun] of Integer; k: array[TKat, gPzt..gSal] of string; "
               "begin fiyat[gCmt] := 250; print(fiyat[gCmt]); print(Length(fiyat)); k[3, gSal] := 'x'; "
               "print(k[3, gSal]); print(Low(k)); print(High(k)) end."
        << "250\n7\nx\n1\n3";
    // New elements of a dynamic array are 0, and a string yields its characters. The last loop
    // prints 'once' for 5 and then breaks at the 0.
    QTest::newRow("for-in over arrays, strings and lists")
        << QString::fromUtf8(
               "var a: array of Integer; c, s; l; begin SetLength(a, 3); a[0] := 5; a[2] := 7; "
               "for c in a do print(c); for c in 'Işık' do print(c); l := TStringList.Create; "
               "l.CommaText := 'x,y'; for s in l do print(s); for c in a do begin if c = 0 then "
               "break; print('once') end end.")
        << QString::fromUtf8("5\n0\n7\nI\nş\nı\nk\nx\ny\nonce");
    // Enumeration names declared inside P are constants of P only; each type starts counting at 0.
    QTest::newRow("enumeration names are constants of their scope")
        << "type TRenk = (rKirmizi, rMavi);\nprocedure P; type TYon = (yKuzey, yGuney); begin "
           "print(Ord(yGuney)) "
           "end;\nbegin P; print(Ord(rMavi)) end."
        << "1\n1";
}

void TestScript::stringListMembers_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    const QString make = QStringLiteral("var l, i; l := TStringList.Create;\n");
    // A sorted list ignores duplicates by default, compared without case by the Turkish rules.
    QTest::newRow("sorted list ignores duplicates")
        << make + "l.Sorted := True; l.CommaText := 'Ankara,ankara,Bursa,Bursa'; print(l.Count); "
                  "print(l.CommaText); print(l.Add('BURSA')); print(l.Add('Adana')); print(l.Count)"
        << "2\nAnkara,Bursa\n1\n0\n3";
    // IŞIK and ışık differ only in case and count as one item, but işik has a dotted i and is
    // kept.
    QTest::newRow("dotted and dotless i are different letters")
        << make + QString::fromUtf8(
                      "l.Sorted := True; l.Add('IŞIK'); l.Add('ışık'); l.Add('işik'); print(l.Count)")
        << "2";
    // dupAccept keeps b, a and B, all three. Under dupError the Add raises EStringListError and
    // the count stays 3.
    QTest::newRow("dupAccept keeps them, dupError refuses")
        << make +
               "l.Sorted := True; l.Duplicates := dupAccept; l.CommaText := 'b,a,B'; print(l.Count); "
               "l.Duplicates := dupError; try l.Add('A') except on E: EStringListError do print(E.Message) "
               "end; print(l.Count); print(l.Duplicates = dupError)"
        << "3\nString list does not allow duplicates\n3\nTrue";
    // An unsorted list keeps every duplicate. Switching Sorted on afterwards removes none of them.
    QTest::newRow("duplicates apply to sorted lists only")
        << make + "l.CommaText := 'a,a,A'; print(l.Count); l.Sorted := True; print(l.Count)"
        << "3\n3";
    // Find returns True with the index of a match, or False with the index where the text would
    // go: Deniz after Çetin is 2 and A is 0. IndexOf('ZEKİ') matches Zeki by the Turkish rules.
    QTest::newRow("Find: the match or where it would go")
        << make +
               QString::fromUtf8("l.Sorted := True; l.CommaText := 'Can,Çetin,Zeki';\n"
                                 "i := -1; print(l.Find('çetin', i)); print(i); print(l.Find('Deniz', i)); "
                                 "print(i); print(l.Find('A', i)); print(i); print(l.IndexOf('ZEKİ')); "
                                 "print(l.IndexOf('x'))")
        << "True\n1\nFalse\n2\nFalse\n0\n2\n-1";
    // Inside with, Find's var argument i is still the outer variable.
    QTest::newRow("Find in a with block")
        << make + "l.Sorted := True; l.CommaText := 'b,c'; with l do if Find('c', i) then print(i)"
        << "1";
    // The delimiter at the very end leaves an empty last item; blanks separate items.
    QTest::newRow("CommaText with a trailing comma")
        << make + "l.CommaText := 'a,b,'; print(l.Count); print('[' + l[2] + ']'); l.CommaText := 'a,b, ';"
                  "print(l.Count); l.CommaText := ','; print(l.Count); l.CommaText := ''; print(l.Count)"
        << "3\n[]\n2\n2\n0";
    // A blank splits ' x y' into x and y. Quotes keep 'a, b' as one item, "" inside quotes is one
    // quote, and ,, makes an empty item. CommaText writes the items back with that quoting.
    QTest::newRow("CommaText blanks, quotes and empty items")
        << make + "l.CommaText := ' x y,\"a, b\",\"q\"\"t\",,z'; print(l.Count); print(l[2]); print(l[3]); "
                  "print('[' + l[4] + ']'); print(l.CommaText)"
        << "6\na, b\nq\"t\n[]\nx,y,\"a, b\",\"q\"\"t\",,z";
    // Without StrictDelimiter, blanks also split: 'a b;c;' gives a, b, c and ''. With it, it gives
    // 'a b', c and ''. QuoteChar changes which quote keeps x;y together.
    QTest::newRow("Delimiter, QuoteChar, StrictDelimiter and DelimitedText")
        << make + "l.Delimiter := ';'; l.DelimitedText := 'a b;c;'; print(l.Count); "
                  "l.StrictDelimiter := True; l.DelimitedText := 'a b;c;'; print(l.Count); print(l[0]); "
                  "print(l.DelimitedText); l.QuoteChar := ''''; l.DelimitedText := '''x;y'';z'; print(l[0]); "
                  "print(l.DelimitedText); print(l.CommaText)"
        << "4\n3\na b\na b;c;\nx;y\n'x;y';z\nx;y,z";
    // Delimiter holds one character, so a two-character string is refused with a type error.
    QTest::newRow("Delimiter is one character")
        << make + "try l.Delimiter := ';;' except on E: Exception do print(E.Message) end"
        << "Incompatible types: 'Char' and 'String'";
    // An item without '=' has an empty value, and an index past the end raises EStringListError.
    QTest::newRow("IndexOfName and ValueFromIndex")
        << make + QString::fromUtf8(
                      "l.Text := 'ADI=Ali'#13#10'soyadı=Şen'#13#10'boş'; print(l.IndexOfName('SOYADI')); "
                      "print(l.IndexOfName('yok')); print(l.ValueFromIndex[1]); "
                      "print('[' + l.ValueFromIndex[2] + ']');"
                      "try l.ValueFromIndex[3] except on E: EStringListError do print(E.Message) end")
        << QString::fromUtf8("1\n-1\nŞen\n[]\nList index out of bounds (3)");
}

// SaveToFile writes the workstation's code page; LoadFromFile reads that or UTF-8, as the program
// reads any text file.
void TestScript::stringListFiles() {
    // The directory and the files in it are removed when dir goes out of scope at the end of the
    // test.
    QTemporaryDir dir;
    const QString path = dir.filePath("l.txt");
    const QString utf8Path = dir.filePath("u.txt");
    QFile u(utf8Path);
    QVERIFY(u.open(QIODevice::WriteOnly));
    // Writes a UTF-8 file with two lines, which LoadFromFile must read as well as the workstation
    // code page.
    u.write(QString::fromUtf8("\xEF\xBB\xBFğüşİ\r\nsatır").toUtf8());
    u.close();
    // Each %n is filled with a temporary path. None of them holds a quote, so the paths sit inside
    // the Pascal literals as they are.
    const QString out = run(QString::fromUtf8("var l; l := TStringList.Create; l.Add('Işık'); l.Add('çay');"
                                              "l.SaveToFile('%1'); l.Clear; l.LoadFromFile('%1'); "
                                              "print(l.CommaText); l.LoadFromFile('%2'); print(l.CommaText);"
                                              "try l.LoadFromFile('%3') except on E: EFOpenError do "
                                              "print(E.ClassName) end; print(l.Count);"
                                              "try l.SaveToFile('%4') except on E: EFCreateError do "
                                              "print(E.ClassName) end")
                                .arg(path, utf8Path, dir.filePath("none.txt"), dir.filePath("no/dir/x.txt")));
    // A failed LoadFromFile leaves the two items already loaded. A save into a directory that does
    // not exist raises EFCreateError.
    QCOMPARE(out, QString::fromUtf8("Işık,çay\nğüşİ,satır\nEFOpenError\n2\nEFCreateError"));
    // FileExists is False for the directory itself.
    QCOMPARE(run(QStringLiteral("print(FileExists('%1')); print(FileExists('%2'))").arg(path, dir.path())),
             QStringLiteral("True\nFalse"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compares the raw saved bytes, so a change of code page or line break shows here even when
    // LoadFromFile still reads the text back.
    QCOMPARE(f.readAll(), QByteArray("I\xFE\xFDk\r\n\xE7"
                                     "ay\r\n"));
}

void TestScript::arraysAndTypeBounds_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    // An empty dynamic array has High -1. SetLength keeps existing elements and makes new ones 0,
    // so a[0] + a[4] is 5, and shrinking keeps a[0].
    QTest::newRow("dynamic array with SetLength, Length, High and Low")
        << "var a: array of Integer; begin print(Length(a)); print(High(a)); SetLength(a, 3); "
           "print(Length(a)); "
           "print(High(a)); print(Low(a)); print(a[2]); a[0] := 5; SetLength(a, 5); print(a[0] + a[4]); "
           "SetLength(a, 1); print(Length(a)); print(a[0]) end."
        << "0\n-1\n3\n2\n0\n0\n5\n1\n5";
    // New elements get their type's zero: '' for strings, False for Booleans, 0 for Doubles and an
    // empty Variant.
    QTest::newRow("new elements start as their type's zero")
        << "var s: array of string; b: array[1..2] of Boolean; f: array of Double; v: array of Variant;\n"
           "begin SetLength(s, 2); SetLength(f, 1); SetLength(v, 1); print('[' + s[1] + ']'); print(b[2]); "
           "print(f[0] + 0.5); print(VarIsEmpty(v[0])) end."
        << "[]\nFalse\n0,5\nTrue";
    // SetLength(m, 2, 3) sizes both levels; later each row can be resized on its own.
    QTest::newRow("SetLength of several dimensions")
        << "var m: array of array of Integer; begin SetLength(m, 2, 3); m[1][2] := 7; print(Length(m)); "
           "print(Length(m[1])); print(m[1][2] + m[0][0]); SetLength(m[0], 4); print(High(m[0])) end."
        << "2\n3\n7\n3";
    // Each Grow adds one element holding the new length, so a is 1, 2 and prints 12.
    QTest::newRow("SetLength through a var parameter")
        << "procedure Grow(var a); begin SetLength(a, Length(a) + 1); a[High(a)] := Length(a) end;\n"
           "var a: array of Integer; begin Grow(a); Grow(a); print(a[0] * 10 + a[1]) end."
        << "12";
    // Constant arrays keep their declared bounds. G[1][0] + G[0, 1] is 3 + 2 = 5.
    QTest::newRow("typed constant arrays")
        << "const A: array[0..2] of string = ('x', 'y', 'z'); One: array[1..1] of Integer = (7);\n"
           "G: array[0..1] of array[0..1] of Integer = ((1, 2), (3, 4));\n"
           "begin print(A[0] + A[2]); print(Length(A)); print(High(A)); print(One[1]); print(G[1][0] + G[0, "
           "1]) end."
        << "xz\n3\n2\n7\n5";
    // Initial values fill the array, and they can be assigned over afterwards.
    QTest::newRow("array variables with initial values")
        << "var V: array[1..2] of Integer = (10, 20);\nbegin print(V[1] + V[2]); V[1] := 1; print(V[1]) end."
        << "30\n1";
    // Integer here has the range of Int64, while LongInt keeps 32 bits.
    QTest::newRow("High and Low of ordinal types")
        << "print(High(Integer)); print(Low(Integer)); print(High(Int64)); print(High(LongInt)); "
           "print(Low(LongInt));"
           "print(High(Cardinal)); print(High(Byte)); print(Low(ShortInt)); print(High(Word)); "
           "print(High(SmallInt));"
           "print(High(Boolean)); print(Low(Boolean)); print(Ord(High(AnsiChar))); print(Ord(Low(Char)))"
        << "9223372036854775807\n-9223372036854775808\n9223372036854775807\n2147483647\n-2147483648\n"
           "4294967295\n255\n-128\n65535\n32767\nTrue\nFalse\n255\n0";
    // A variable named Byte hides the type, so High(Byte) is High of the string 'abc', which is 3.
    QTest::newRow("High and Low of a declared array type, and of a variable named like a type")
        << "type TDays = array[1..7] of Integer; var Byte;\nbegin print(Low(TDays)); print(High(TDays)); "
           "Byte := 'abc'; print(High(Byte)) end."
        << "1\n7\n3";
}

void TestScript::typeCasts_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    QTest::newRow("objects the script made")
        << "var o; o := TStringList.Create; print(o is TStringList); (o as TStringList).Add('x'); "
           "print((o as TStringList).Count); print(o is Exception); o.Free"
        << "True\n1\nFalse";
    QTest::newRow("exceptions")
        << "try raise EConvertError.Create('bad') except on E: Exception do begin print(E is EConvertError); "
           "print(E is EVariantError); print((E as EConvertError).Message); print((E as "
           "Exception).ClassName) end end"
        << "True\nFalse\nbad\nEConvertError";
    QTest::newRow("nil as anything is nil")
        << "var o; o := nil; print(Assigned(o as TStringList)); print(o is TStringList)"
        << "False\nFalse";
    // Q matches TDDSet through the class defined on FakeDataSet. G matches its Qt class name,
    // Gadget, and any host object is a QObject.
    QTest::newRow("host objects by their script class and their Qt class")
        << "print(Q is TDDSet); print((Q as TDDSet).FieldByName('ADI').Value); print(G is Gadget); "
           "print((G as Gadget).Caption); print(G is TDDSet); print(G is QObject)"
        << "True\nAli\nTrue\nstart\nFalse\nTrue";
    // The message names the object's class and the target, or says the value is no object at all.
    QTest::newRow("a bad cast names both classes")
        << "var o; o := TStringList.Create; try (o as EConvertError).Message := 'x' except on E: "
           "EInvalidCast do "
           "print(E.Message) end;\ntry (G as TDDSet).FieldByName('ADI') except on E: EInvalidCast do "
           "print(E.Message) end;\n"
           "try print(Q as TStringList) except on E: EInvalidCast do print(E.Message) end;\n"
           "try print(5 as TStringList) except on E: EInvalidCast do print(E.Message) end"
        << "Invalid class typecast: TStringList cannot be cast to EConvertError\n"
           "Invalid class typecast: Gadget cannot be cast to TDDSet\n"
           "Invalid class typecast: TDDSet cannot be cast to TStringList\n"
           "Invalid class typecast: Integer is not an object";
}

void TestScript::typeCasts() {
    QFETCH(QString, source);
    QFETCH(QString, output);
    // Every row gets new host objects and a new scripter, so no row sees what an earlier one
    // changed.
    Gadget g;
    FakeDataSet q;
    auto* field = new FakeField;
    field->setObjectName(QStringLiteral("ADI"));
    field->setParent(&q);
    field->value = ScriptValue(QStringLiteral("Ali"));
    PascalScripter s;
    s.addObject(QStringLiteral("G"), &g);
    s.addObject(QStringLiteral("Q"), &q);
    s.defineClass(QStringLiteral("TDDSet"), {}, &FakeDataSet::staticMetaObject)
        .addMethod(QStringLiteral("FieldByName"), 1, 1, [](ScriptCall& c) {
            // findChild matches the object name exactly, case included, and gives nullptr when
            // nothing matches.
            return ScriptValue::object(c.self->findChild<QObject*>(c.arg(0).toString()));
        });
    // Value has only a getter here, so these rows read fields and never write them.
    s.defineClass(QStringLiteral("TField"), {}, &FakeField::staticMetaObject)
        .addProperty(QStringLiteral("Value"),
                     [](ScriptCall& c) { return static_cast<FakeField*>(c.self)->value; });
    try {
        QCOMPARE(runScript(s, source), output);
    } catch (const EScriptError& e) {
        QFAIL(qPrintable(e.message()));
    }
}

void TestScript::nestedRoutinesAndRecords_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    // AddUp adds 4 + 3 + 2 + 1 = 10 into the outer acc, and Inner, two levels down, doubles it to
    // 20. Total(10) gives 55 * 2 = 110.
    QTest::newRow("nested routines read and write the outer locals, at any depth")
        << "function Total(n: Integer): Integer;\nvar acc: Integer;\n"
           "  procedure AddUp(k: Integer); begin acc := acc + k; if k > 1 then AddUp(k - 1) end;\n"
           "  function Twice: Integer;\n    function Inner: Integer; begin Inner := acc * 2 end;\n"
           "  begin Result := Inner end;\nbegin acc := 0; AddUp(n); Result := Twice end;\n"
           "begin print(Total(4)); print(Total(10)) end."
        << "20\n110";
    // Each F call has its own s and n: F(1) builds '11', F(2) wraps it as '2112', and F(3) gives
    // '321123'.
    QTest::newRow("each call of the outer routine has its own locals")
        << "function F(n: Integer): string; var s;\n  procedure Mark; begin s := s + IntToStr(n) end;\n"
           "begin s := ''; Mark; if n > 1 then s := s + F(n - 1); Mark; Result := s end;\nprint(F(3))"
        << "321123";
    // B calls its sibling A, then adds 'b', and Build calls A again: 'a' + 'b' + 'a'.
    QTest::newRow("siblings call each other and reach the outer Result")
        << "function Build: string;\n  procedure A; begin Result := Result + 'a' end;\n"
           "  procedure B; begin A; Result := Result + 'b' end;\nbegin Result := ''; B; A end;\nprint(Build)"
        << "aba";
    // Add2 changes an outer record field through a var parameter. x.A becomes 1 + 2 = 3, and p
    // gets A = 5 and B = 2, which sum to 7.
    QTest::newRow("outer locals as var arguments, nested constants and types")
        << "procedure P; const K = 5; type TPair = record A, B: Integer; end; var x, p: TPair;\n"
           "  procedure Add2(var v); begin v := v + 2 end;\n  procedure Fill; begin p.A := K; Add2(p.B) "
           "end;\n"
           "begin x.A := 1; Add2(x.A); Fill; print(x.A); print(p.A + p.B) end;\nP"
        << "3\n7";
    // h := g copies the nested record and the array as well, so renaming h or moving its room
    // leaves g alone. list[1].Room.No goes 5 then 10, and list[0] stays 0.
    QTest::newRow("records: fields, copies, arrays of records, nested records, var parameters")
        << "type TRoom = record No: Integer; Kind: string; end;\n"
           "TGuest = record Name: string; Room: TRoom; Tags: array[1..2] of string; end;\n"
           "var g, h: TGuest; list: array[0..1] of TGuest;\n"
           "procedure Rename(var x: TGuest; n); begin x.Name := n end;\n"
           "begin g.Name := 'Ali'; g.Room.No := 101; g.Tags[2] := 'vip'; h := g; h.Name := 'Can'; h.Room.No "
           ":= 102;\n"
           "Rename(g, 'Veli'); print(g.Name + ' ' + IntToStr(g.Room.No) + ' ' + h.Name + ' ' + "
           "IntToStr(h.Room.No) + ' ' "
           "+ h.Tags[2] + '[' + g.Room.Kind + ']');\n"
           "list[1].Room.No := 5; list[1].Room.No := list[1].Room.No * 2; print(list[1].Room.No + "
           "list[0].Room.No) end."
        << "Veli 101 Can 102 vip[]\n10";
    // Make(2, 3) gives 2 + 3 * 10 = 32. A function's array result can be indexed and measured
    // directly.
    QTest::newRow("functions returning records and arrays")
        << "type TP = record X, Y: Integer; end;\n"
           "function Make(a, b): TP; begin Result.X := a; Result.Y := b end;\n"
           "function Squares(n): array of Integer; var i; begin SetLength(Result, n); for i := 0 to n - 1 do "
           "Result[i] := i * i end;\n"
           "var p: TP; begin p := Make(2, 3); print(p.X + p.Y * 10); print(Squares(4)[3]); "
           "print(Length(Squares(2))) end."
        << "32\n9\n2";
    // P0.X * P0.Y is 3 * 4 = 12. The local record c starts at zero on each call, so Count prints 1
    // twice.
    QTest::newRow("record constants and records made anew on each call")
        << "type TP = record X, Y: Integer; end;\nconst P0: TP = (X: 3; Y: 4);\n"
           "procedure Count; var c: TP; begin c.X := c.X + 1; print(c.X) end;\nbegin print(P0.X * P0.Y); "
           "Count; Count end."
        << "12\n1\n1";
}

void TestScript::pscRun_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    auto rep = [](const char* s, int n) { return QString::fromLatin1(s).repeated(n); };
    // The usage text psc-run writes to standard error when its options are wrong.
    const QString usage =
        QStringLiteral("usage: psc-run [--limit STATEMENTS] SCRIPT.psc\n"
                       "  --limit  statements a run may execute (default 10000000, 0: no limit)\n");
    // psc-run writes ShowMessage text to standard output as a line, just as it writes print.
    QTest::newRow("prints and shows") << QStringList() << "print('a'); ShowMessage('b')" << 0 << "a\nb\n"
                                      << "";
    // A compile error exits with 1 before anything runs, so print(1) writes nothing.
    QTest::newRow("compile error") << QStringList() << "print(1);\nprint(" << 1 << ""
                                   << "Error at line 2: Expression expected but 'end of file' found\n";
    // Output written before the failing statement still reaches standard output.
    QTest::newRow("run-time error") << QStringList() << "print(1);\nprint(1 div 0)" << 1 << "1\n"
                                    << "Error at line 2: Division by zero\n";
    QTest::newRow("deep nesting is an error")
        << QStringList() << "print(1);\nprint(" + QString(20000, u'(') + "1" + QString(20000, u')') + ")" << 1
        << "" << QString::fromUtf8("Error at line 2: İç içe yapı çok derin: en çok 256 düzey olabilir\n");
    // Each call inside a with block was read twice, so nested calls took time doubling per level.
    QTest::newRow("calls nested in a with block") << QStringList()
                                                  << "var l; l := TStringList.Create;\nwith l do print(" +
                                                         rep("IntToStr(", 40) + "1" + rep(")", 40) + ")"
                                                  << 0 << "1\n"
                                                  << "";
    // Bounds that overflow are refused before the script runs, so the 1 is never printed.
    QTest::newRow("array bounds that overflow the size")
        << QStringList() << "print(1);\nvar a: array[-9223372036854775807..1] of Integer;" << 1 << ""
        << "Error at line 2: Invalid array bounds\n";
    // An endless loop ends by itself.
    QTest::newRow("default statement limit")
        << QStringList() << "print(1);\nwhile True do ;" << 1 << "1\n"
        << "Error at line 2: Script stopped: more than 10000000 statements\n";
    QTest::newRow("--limit") << QStringList{"--limit", "4"}
                             << "print(1); print(2);\nprint(3); print(4); print(5)" << 1 << "1\n2\n3\n4\n"
                             << "Error at line 2: Script stopped: more than 4 statements\n";
    // A limit that is no number exits with 2 and the usage text, without running the script.
    QTest::newRow("--limit needs a count")
        << QStringList{"--limit", "many"} << "print(1)" << 2 << "" << usage;
}

void TestScript::pscRun() {
    QFETCH(QStringList, options);
    QFETCH(QString, source);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QFile f(dir.filePath("t.psc"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The script is written as UTF-8, so the Turkish nesting message and source text keep their
    // characters.
    f.write(source.toUtf8());
    f.close();
    QProcess p;
    // The tool is found under the directory named by OSTREL_BINARY_DIR. The script path is
    // appended after the row's options.
    p.start(qEnvironmentVariable("OSTREL_BINARY_DIR") + "/tools/psc-run/psc-run", options << f.fileName());
    // Waits up to 30 seconds, and the default-limit row has to stop within that time.
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), out);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), err);
}

// Builds a main() with a QCoreApplication and no GUI, which is enough for the deferred deletes and
// QProcess used here.
QTEST_GUILESS_MAIN(TestScript)
#include "tst_script.moc"
