/*
 * The script IDE window: an editor memo with breakpoint and executable marks, a read-only console,
 * a routine explorer, a watch list, a find dialog, a status bar, menus and a toolbar, all built in
 * the constructor. The debugging features depend on a ScriptDebugger that attach creates when
 * SetScripter receives a TMScripter and that detach destroys; without one, the run commands do
 * nothing. Every edit sets m_modified. Before each run command, SourceCheck either recompiles or,
 * during a run, resets the run and queues the command to be repeated. Compile syncs breakpoints,
 * executable marks and the explorer with the new source, and the debugger's signals drive
 * UpdateActions and the execution-point display.
 */
#include "TFDebugForm.h"

#include "Clock.h"
#include "Dialogs.h"
#include "Errors.h"
#include "ScriptDebugger.h"
#include "ScriptError.h"
#include "ScriptFindDialog.h"
#include "ScriptMemoEdit.h"
#include "ScriptWatchList.h"
#include "TMScripter.h"
#include "Translate.h"
#include "UiServices.h"
#include "WorkstationFormat.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Qt filter syntax, with ";;" between entries; shared by the open and save dialogs.
const char* const kFileFilter = "Pascal script files (*.psc);;All files (*.*)";

// The routines the standard forms call by name, as the "Standart Events" menu offers them.
struct StandardEventItem {
    const char* caption;
    const char* routine;
};
// The caption is translated for the menu text; the routine name goes to StandardEvent and also
// serves as the tooltip and the object name suffix.
constexpr StandardEventItem kStandardEvents[] = {
    {"Before Show", "onFormBeforeShow"},        {"After Show", "onFormAfterShow"},
    {"Before Close", "onFormBeforeClose"},      {"Before Record Post", "onRecordBeforePost"},
    {"After Record Post", "onRecordAfterPost"}, {"Before Delete", "onRecordBeforeDelete"},
    {"After Delete", "onRecordAfterDelete"},
};

} // namespace

TFDebugForm::TFDebugForm(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FDebugForm"));
    setWindowTitle(QStringLiteral("Zelto Designer IDE"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 640);
    // Callers reach the memo right after construction: the form is built at once.
    create();
}

TFDebugForm::~TFDebugForm() {
    // A running debugger is reset and deleted before the form's children go away.
    detach();
}

// ---- building ----

QAction* TFDebugForm::addCommand(const char* name, const QString& caption, const QKeySequence& key,
                                 const std::function<void()>& run) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // The window-wide shortcut context means the shortcut fires only while this window is
        // active.
        a->setShortcutContext(Qt::WindowShortcut);
    }
    // run is captured by value, so the reference passed in need not outlive this call; every
    // command goes through RunGuarded.
    connect(a, &QAction::triggered, this, [run] { RunGuarded(run); });
    addAction(a); // shortcuts work while any part of the window has the focus
    return a;
}

void TFDebugForm::buildComponents() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    m_memo = new ScriptMemoEdit(this);
    m_memo->setObjectName(QStringLiteral("ScriptMemo"));
    ScriptMemo = m_memo;
    m_memo->document()->setUndoRedoEnabled(true);
    // Hover hints come from ValueHint, which tries parameter hints first and then debugger values.
    m_memo->setHintProvider([this](const QString& token) { return ValueHint(token); });

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    SourceExplorer1 = new QTreeWidget(this);
    SourceExplorer1->setObjectName(QStringLiteral("SourceExplorer1"));
    SourceExplorer1->setHeaderHidden(true);
    SourceExplorer1->setRootIsDecorated(false);
    SourceExplorer1->setUniformRowHeights(true);
    connect(SourceExplorer1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
        // The item data holds the routine's 1-based line from refreshExplorer, while gotoLine
        // counts from 0.
        m_memo->gotoLine(item->data(0, Qt::UserRole).toInt() - 1);
        m_memo->setFocus();
    });

    Splitter2 = new QSplitter(Qt::Vertical, this);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->addWidget(m_memo);
    Splitter2->addWidget(Memo1);
    Splitter2->setStretchFactor(0, 4);
    Splitter2->setStretchFactor(1, 1);
    // Starting sizes only; on resize the stretch factors give the memo four parts to the console's
    // one.
    Splitter2->setSizes({480, 100});
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(SourceExplorer1);
    Splitter1->addWidget(Splitter2);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({170, 730});

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // updateStatus fills only panels 0 to 2: the cursor position, the insert or overwrite mode,
    // and the time and date.
    const int widths[6] = {50, 200, 120, 50, 50, 50};
    for (int i = 0; i < 6; ++i) {
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setMinimumWidth(widths[i]);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        StatusBar1->addWidget(panel);
        StatusPanels[i] = panel;
    }
    // Lock-key states cannot be read here: their panels stay empty.

    m_watchList = new ScriptWatchList(this);
    // Without a debugger the result is empty, which the watch list shows as its placeholder; a
    // hint of "value = 42" becomes "42", since the prefix is 8 characters long.
    m_watchList->setEvaluator([this](const QString& e) -> QString {
        if (!m_debugger) return {};
        const QString hint = m_debugger->valueHint(e);
        return hint.startsWith(QLatin1String("value = ")) ? hint.mid(8) : hint;
    });
    m_findDialog = new ScriptFindDialog(m_memo, this);

    // m_memo, m_watchList and m_findDialog must already exist, because buildMenus wires the memo's
    // context menu; the layout then needs MainMenu and ToolBar1, which buildMenus creates.
    buildMenus();
    lay->setMenuBar(MainMenu);
    lay->addWidget(ToolBar1);
    lay->addWidget(Splitter1, 1);
    lay->addWidget(StatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    // Every 200 ms, which keeps the clock panel current.
    connect(Timer1, &QTimer::timeout, this, &TFDebugForm::updateStatus);
    Timer1->start();

    connect(m_memo->document(), &QTextDocument::contentsChanged, this, [this] {
        // Any edit marks the compiled code as stale and forgets the last answer, so SourceCheck
        // asks again.
        m_modified = true;
        m_lastAnswer = 0;
    });
    connect(m_memo, &QPlainTextEdit::cursorPositionChanged, this, &TFDebugForm::updateStatus);
    connect(m_memo, &ScriptMemoEdit::overwriteModeChanged, this, &TFDebugForm::updateStatus);
    connect(m_memo, &ScriptMemoEdit::gutterClicked, this,
            [this](int line) { RunGuarded([this, line] { ToggleBreakpoint(line); }); });
    // The form starts unmodified, whatever change signals fired while it was being built.
    m_modified = false;
    updateStatus();
    // With no debugger yet, this disables every run command.
    UpdateActions();
}

void TFDebugForm::buildMenus() {
    QStyle* st = style();
    actRun = addCommand("actRun", Translate(QStringLiteral("Run")), QKeySequence(Qt::Key_F9),
                        [this] { RunCommand(cmdRun); });
    actRun->setIcon(st->standardIcon(QStyle::SP_MediaPlay));
    actPause = addCommand("actPause", Translate(QStringLiteral("Pause")),
                          QKeySequence(Qt::SHIFT | Qt::Key_F9), [this] {
                              if (m_debugger) m_debugger->pause();
                          });
    actPause->setIcon(st->standardIcon(QStyle::SP_MediaPause));
    actStepOver = addCommand("actStepOver", Translate(QStringLiteral("Step over")), QKeySequence(Qt::Key_F8),
                             [this] { RunCommand(cmdStepOver); });
    actStepOver->setIcon(st->standardIcon(QStyle::SP_MediaSeekForward));
    actTraceInto = addCommand("actTraceInto", Translate(QStringLiteral("Trace into")),
                              QKeySequence(Qt::Key_F7), [this] { RunCommand(cmdTraceInto); });
    actTraceInto->setIcon(st->standardIcon(QStyle::SP_ArrowDown));
    actRunToCursor = addCommand("actRunToCursor", Translate(QStringLiteral("Run to cursor")),
                                QKeySequence(Qt::Key_F4), [this] { RunCommand(cmdRunToCursor); });
    actRunUntilReturn =
        addCommand("actRunUntilReturn", Translate(QStringLiteral("Run until return")),
                   QKeySequence(Qt::SHIFT | Qt::Key_F11), [this] { RunCommand(cmdRunUntilReturn); });
    actShowExecPoint = addCommand("actShowExecPoint", Translate(QStringLiteral("Show execution point")), {},
                                  [this] { ShowExecutionPoint(true); });
    actReset = addCommand("actReset", Translate(QStringLiteral("Script reset")),
                          QKeySequence(Qt::CTRL | Qt::Key_F2), [this] {
                              if (!m_debugger) return;
                              // Once the reset is done the form is no longer running, so
                              // ShowExecutionPoint clears the active line.
                              m_debugger->reset();
                              ShowExecutionPoint(false);
                              m_memo->setActiveLineVisible(false);
                          });
    actReset->setIcon(st->standardIcon(QStyle::SP_MediaStop));
    actEvaluate = addCommand("actEvaluate", Translate(QStringLiteral("Evaluate/modify")),
                             QKeySequence(Qt::CTRL | Qt::Key_F7), [] {});
    actAddWatch = addCommand(
        "actAddWatch", Translate(QStringLiteral("Add watch")), QKeySequence(Qt::CTRL | Qt::Key_F5), [this] {
            m_watchList->show();
            QTextCursor c = m_memo->textCursor();
            // With no selection, the word under the cursor is the default expression; if the query
            // is cancelled nothing is added.
            if (!c.hasSelection()) c.select(QTextCursor::WordUnderCursor);
            QString expression = c.selectedText();
            if (Ui().inputQuery(Translate(QStringLiteral("Add watch")),
                                Translate(QStringLiteral("Expression:")), expression, false))
                m_watchList->addWatch(expression);
        });
    actViewWatches = addCommand("actViewWatches", Translate(QStringLiteral("View watches")),
                                QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W), [this] {
                                    m_watchList->show();
                                    // Refreshes on every show, so the values match the current
                                    // stop.
                                    m_watchList->refresh();
                                });
    actToggleBreakpoint =
        addCommand("actToggleBreakpoint", Translate(QStringLiteral("Toggle breakpoint")),
                   QKeySequence(Qt::Key_F5), [this] { ToggleBreakpoint(m_memo->cursorLine()); });
    actViewBreakpoints = addCommand("actViewBreakpoints", Translate(QStringLiteral("View breakpoints")),
                                    QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B), [] {});
    actNew = addCommand("actNew", Translate(QStringLiteral("New")), {}, [this] { FileNew(); });
    actNew->setIcon(st->standardIcon(QStyle::SP_FileIcon));
    actOpen = addCommand("actOpen", Translate(QStringLiteral("Open")), QKeySequence(Qt::CTRL | Qt::Key_O),
                         [this] { FileOpen(); });
    actOpen->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
    actSave = addCommand("actSave", Translate(QStringLiteral("Save")), QKeySequence(Qt::CTRL | Qt::Key_S),
                         [this] { FileSave(); });
    actSave->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    actSaveAs =
        addCommand("actSaveAs", Translate(QStringLiteral("Save as...")), {}, [this] { FileSaveAs(); });
    // The memo's own editing; the memo takes these keys itself while it has the focus.
    actCut = addCommand("actCut", Translate(QStringLiteral("Cut")), QKeySequence(Qt::CTRL | Qt::Key_X),
                        [this] { m_memo->cut(); });
    actCopy = addCommand("actCopy", Translate(QStringLiteral("Copy")), QKeySequence(Qt::CTRL | Qt::Key_C),
                         [this] { m_memo->copy(); });
    actPaste = addCommand("actPaste", Translate(QStringLiteral("Paste")), QKeySequence(Qt::CTRL | Qt::Key_V),
                          [this] { m_memo->paste(); });
    actUndo = addCommand("actUndo", Translate(QStringLiteral("Undo")), QKeySequence(Qt::CTRL | Qt::Key_Z),
                         [this] { m_memo->undo(); });
    actRedo = addCommand("actRedo", Translate(QStringLiteral("Redo")), {}, [this] { m_memo->redo(); });
    actFind = addCommand("actFind", Translate(QStringLiteral("&Find")), QKeySequence(Qt::CTRL | Qt::Key_F),
                         [this] { m_findDialog->open(false); });
    actReplace = addCommand("actReplace", Translate(QStringLiteral("&Replace")),
                            QKeySequence(Qt::CTRL | Qt::Key_R), [this] { m_findDialog->open(true); });
    actCodeExplorer = addCommand("actCodeExplorer", Translate(QStringLiteral("Code explorer")), {}, [this] {
        // isVisibleTo is used rather than isVisible, so the toggle still works while the IDE
        // window itself is hidden.
        SourceExplorer1->setVisible(!SourceExplorer1->isVisibleTo(this));
        actCodeExplorer->setChecked(SourceExplorer1->isVisibleTo(this));
    });
    actCodeExplorer->setCheckable(true);
    actCodeExplorer->setChecked(true);
    actAbout = addCommand("actAbout", Translate(QStringLiteral("About")), {}, [this] {
        Ui().messageBox(
            Translate(QStringLiteral("Script Studio IDE: Pascal script editor and debugger of the form "
                                     "designer.")),
            Translate(QStringLiteral("About")), MsgIcon::Information, mbOK);
    });
    mnuConsole = addCommand("mnuConsole", Translate(QStringLiteral("Console")), {},
                            [this] { Memo1->setVisible(mnuConsole->isChecked()); });
    mnuConsole->setCheckable(true);
    mnuConsole->setChecked(true);
    mnuClearConsole = addCommand("mnuClearConsole", Translate(QStringLiteral("Clear console")), {},
                                 [this] { Memo1->clear(); });

    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    QMenu* file = MainMenu->addMenu(Translate(QStringLiteral("&File")));
    file->addActions({actNew, actOpen, actSave, actSaveAs});
    QMenu* edit = MainMenu->addMenu(Translate(QStringLiteral("&Edit")));
    edit->addActions({actUndo, actRedo});
    edit->addSeparator();
    edit->addActions({actCut, actCopy, actPaste});
    edit->addSeparator();
    edit->addActions({actFind, actReplace});
    QMenu* view = MainMenu->addMenu(Translate(QStringLiteral("&View")));
    view->addActions({actCodeExplorer, mnuConsole, mnuClearConsole, actViewWatches, actViewBreakpoints});
    QMenu* run = MainMenu->addMenu(Translate(QStringLiteral("&Run")));
    run->addActions({actRun, actPause, actStepOver, actTraceInto, actRunToCursor, actRunUntilReturn,
                     actShowExecPoint, actReset});
    run->addSeparator();
    run->addActions({actEvaluate, actAddWatch, actToggleBreakpoint});
    mnuStandartEvents = MainMenu->addMenu(Translate(QStringLiteral("Standart Events")));
    mnuStandartEvents->setObjectName(QStringLiteral("mnuStandartEvents"));
    for (const StandardEventItem& ev : kStandardEvents) {
        QAction* item = mnuStandartEvents->addAction(Translate(QString::fromLatin1(ev.caption)));
        const QString routine = QString::fromLatin1(ev.routine);
        item->setObjectName(QStringLiteral("mnu") + routine);
        item->setToolTip(routine);
        item->setStatusTip(routine);
        connect(item, &QAction::triggered, this,
                [this, routine] { RunGuarded([&] { StandardEvent(routine); }); });
    }
    QMenu* help = MainMenu->addMenu(Translate(QStringLiteral("&Help")));
    help->addAction(actAbout);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->addActions({actNew, actOpen, actSave});
    ToolBar1->addSeparator();
    ToolBar1->addActions({actRun, actPause, actReset});
    ToolBar1->addSeparator();
    ToolBar1->addActions({actStepOver, actTraceInto, actRunToCursor, actToggleBreakpoint, actAddWatch});

    MemoPopup = new QMenu(this);
    MemoPopup->setObjectName(QStringLiteral("MemoPopup"));
    MemoPopup->addActions({actCut, actCopy, actPaste});
    MemoPopup->addSeparator();
    MemoPopup->addActions({actToggleBreakpoint, actRunToCursor, actAddWatch, actEvaluate});
    m_memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_memo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { MemoPopup->popup(m_memo->viewport()->mapToGlobal(pos)); });
}

// ---- scripter ----

void TFDebugForm::SetScripter(TMScripter* scripter) {
    // Passing the same scripter again does nothing, so a run in progress is not reset.
    if (scripter == m_scripter) return;
    // The old debugger goes first, taking its hook off the old scripter.
    detach();
    m_scripter = scripter;
    attach();
    UpdateActions();
}

void TFDebugForm::attach() {
    if (!m_scripter) return;
    // Parented to the form, but detach deletes it explicitly.
    m_debugger = new ScriptDebugger(m_scripter, this);
    connect(m_debugger, &ScriptDebugger::paused, this, [this](int) {
        ShowExecutionPoint(false);
        UpdateActions();
    });
    connect(m_debugger, &ScriptDebugger::resumed, this, &TFDebugForm::UpdateActions);
    connect(m_debugger, &ScriptDebugger::runStateChanged, this, [this](bool) {
        ShowExecutionPoint(false);
        UpdateActions();
    });
    // The console; once the IDE is gone, print goes where the scripter sends it.
    QPointer<TFDebugForm> self(this);
    // Output goes to the console only while this form exists and is still attached to the calling
    // scripter; a null argument prints as "Null".
    m_scripter->addProcedure(QStringLiteral("print"), 1, 1, [self](ScriptCall& c) {
        const QString text = c.arg(0).isNull() ? QStringLiteral("Null") : c.arg(0).toString();
        if (self && self->m_scripter == c.scripter)
            self->Memo1->appendPlainText(text);
        else
            c.scripter->print(text);
        return ScriptValue();
    });
    // Compile shows errors as messages only while a debugger is attached; otherwise it rethrows
    // them.
    m_showCompileErrors = true;
    // Whatever was compiled was compiled into another scripter: the next run compiles.
    m_modified = true;
    refreshExplorer();
}

void TFDebugForm::detach() {
    if (!m_debugger) return;
    // A run still going ends before its debugger does.
    if (m_debugger->isRunning()) m_debugger->reset();
    delete m_debugger; // takes its statement hook off the scripter
    m_debugger = nullptr;
    m_showCompileErrors = false;
}

bool TFDebugForm::IsRunning() const {
    return m_debugger && m_debugger->isRunning();
}

bool TFDebugForm::IsPaused() const {
    return m_debugger && m_debugger->isPaused();
}

// ---- running ----

bool TFDebugForm::SourceCheck(int command) {
    // Remembered so that, after a Yes answer, the run that started earlier can repeat this command
    // on the new source.
    m_pending = command;
    if (m_modified) {
        if (IsRunning()) {
            // After a No answer the question is not asked again until the next edit, and the run
            // goes on with the old code.
            if (m_lastAnswer != mrNo) {
                m_lastAnswer = Ui().messageBox(
                    Translate(QStringLiteral("Script source has been modified. Start again?")), windowTitle(),
                    MsgIcon::Question, mbYesNoCancel);
                if (m_lastAnswer == mrCancel) {
                    m_pending = cmdNone;
                    return false;
                }
                // m_pending stays set, and the RunCommand that started the halted run picks it up
                // once that run returns.
                if (m_lastAnswer == mrYes) {
                    // Carried out again on the new source once the halted run has returned.
                    m_debugger->reset();
                    return false;
                }
            }
        } else {
            // Not running, a run starts on what the memo holds, whatever was answered during
            // the run before.
            Compile();
        }
    }
    // Reached on No, on an unmodified source or after a compile; nothing is pending then.
    m_pending = cmdNone;
    return true;
}

void TFDebugForm::RunCommand(int command) {
    // Commands outside the range cmdRun to cmdRunToCursor are ignored.
    if (!m_debugger || command < cmdRun || command > cmdRunToCursor) return;
    if (!SourceCheck(command)) return;
    // Read before the call: a command that starts the run is treated below as the end of that run.
    const bool started = !IsRunning();
    switch (command) {
    case cmdRun:
        m_debugger->run();
        break;
    case cmdTraceInto:
        m_debugger->traceInto();
        break;
    case cmdStepOver:
        m_debugger->stepOver();
        break;
    case cmdRunUntilReturn:
        m_debugger->runUntilReturn();
        break;
    case cmdRunToCursor:
        // Memo lines count from 0 and debugger lines from 1.
        m_debugger->runToCursor(m_memo->cursorLine() + 1);
        break;
    }
    const bool endsHere =
        command == cmdRun || command == cmdRunToCursor || command == cmdRunUntilReturn || started;
    if (endsHere && m_pending != cmdNone) {
        // A command given inside this run chose to start again: the run has unwound now.
        const int again = m_pending;
        m_pending = cmdNone;
        QPointer<TFDebugForm> self(this);
        // Queued, so the repeat starts from the event loop once this call stack has unwound; the
        // QPointer drops it if the form is gone by then.
        QMetaObject::invokeMethod(
            this,
            [self, again] {
                if (self) RunGuarded([&] { self->RunCommand(again); });
            },
            Qt::QueuedConnection);
    }
    UpdateActions();
}

void TFDebugForm::Compile() {
    if (!m_scripter) return;
    m_scripter->setSource(m_memo->toPlainText());
    try {
        m_scripter->compile();
    } catch (const EScriptError& e) {
        // With errors quiet (detached, or during ToggleBreakpoint) the exception reaches the
        // caller, and m_modified stays set.
        if (!m_showCompileErrors) throw;
        ShowError(
            TranslatedText(Translate(QStringLiteral("Error at line %1: %2")).arg(e.line()).arg(e.text())));
        // Error positions count from 1; a column of 0 is clamped to the start of the line.
        m_memo->gotoLine(e.line() - 1, qMax(0, e.column() - 1));
        m_memo->setFocus();
        Abort();
    }
    // Lines here count from 1, hence the minus one when the memo marks them.
    const QSet<int> executable = m_scripter->executableLines();
    // The engine keeps breakpoints by line number while the marks move with their lines as
    // the text changes: the marks decide, and a mark left on a line that runs nothing goes.
    if (m_debugger) {
        m_debugger->clearBreakpoints();
        for (int line : m_memo->breakpointMarks())
            if (!m_debugger->toggleBreakpoint(line + 1)) m_memo->setBreakpointMark(line, false);
    }
    // New code has no execution point until the next stop.
    m_memo->setActiveLine(-1);
    m_memo->clearExecutableMarks();
    for (int line : executable)
        m_memo->setExecutableMark(line - 1, true);
    refreshExplorer();
    m_modified = false;
}

void TFDebugForm::ToggleBreakpoint(int line) {
    if (!m_debugger) return;
    // Marks of a source that changed since its last compile would point at the wrong lines.
    if (m_modified && !IsRunning()) {
        // Compile errors are silent here and swallowed, and the rollback restores the previous
        // setting on exit.
        const QScopedValueRollback<bool> quiet(m_showCompileErrors, false);
        try {
            Compile();
        } catch (const std::exception&) {
        }
    }
    // Only lines marked executable take a breakpoint; other clicks are ignored.
    if (!m_memo->isExecutableMark(line)) return;
    m_debugger->toggleBreakpoint(line + 1);
    // The mark is flipped together with the debugger's breakpoint so that the two stay in step.
    m_memo->setBreakpointMark(line, !m_memo->hasBreakpointMark(line));
}

void TFDebugForm::ShowExecutionPoint(bool byCommand) {
    // Once the run is over there is no point to show: the line goes, the display stays as set.
    if (IsRunning()) m_memo->setActiveLineVisible(true);
    // Debugger lines count from 1; -1 means no active line.
    const int line = IsRunning() ? m_debugger->currentLine() - 1 : -1;
    if (line != m_memo->activeLine()) {
        m_memo->setActiveLine(line);
        // A changed line refreshes the watches only when they are visible, while an explicit
        // command always refreshes them.
        if (m_watchList->isVisible()) m_watchList->refresh();
    }
    if (byCommand) m_watchList->refresh();
}

void TFDebugForm::UpdateActions() {
    if (!actRun) return;
    const bool has = m_debugger != nullptr;
    const bool running = IsRunning();
    const bool paused = IsPaused();
    // A run command can either start an idle script or continue a paused one.
    const bool canStart = has && (!running || paused);
    actRun->setEnabled(canStart);
    actStepOver->setEnabled(canStart);
    actTraceInto->setEnabled(canStart);
    actRunToCursor->setEnabled(canStart);
    actPause->setEnabled(running && !paused);
    actRunUntilReturn->setEnabled(running && paused);
    actShowExecPoint->setEnabled(running && paused);
    actEvaluate->setEnabled(running && paused);
    actReset->setEnabled(running);
    actViewBreakpoints->setEnabled(false);
}

void TFDebugForm::StandardEvent(const QString& routine) {
    if (!m_scripter) return;
    const QString text = m_memo->toPlainText();
    // declareProcedure then works on exactly what the memo shows.
    if (text != m_scripter->source()) m_scripter->setSource(text);
    // Returns the routine's line counted from 1; if the routine already exists the source is left
    // as it was, and only the cursor moves.
    const int line = m_scripter->declareProcedure(routine);
    if (m_scripter->source() != text) {
        // One undo step, like any edit of the user's.
        QTextCursor c(m_memo->document());
        c.beginEditBlock();
        c.select(QTextCursor::Document);
        c.insertText(m_scripter->source());
        c.endEditBlock();
    }
    m_memo->gotoLine(line - 1);
    m_memo->setFocus();
}

QString TFDebugForm::ValueHint(const QString& token) {
    // For "Form1.Show" the last part is "Show"; a parameter hint applies only to an unqualified
    // token, and a qualified one falls through to the debugger.
    const QString last = token.section(u'.', -1);
    const QString params = ScriptMemoEdit::parameterHint(last);
    if (!params.isEmpty() && last == token) return QStringLiteral("procedure %1(%2)").arg(token, params);
    if (!m_debugger) return {};
    return m_debugger->valueHint(token); // errors give no hint
}

// ---- files ----

void TFDebugForm::setCaption() {
    // With no file the title ends in "[]".
    setWindowTitle(QStringLiteral("Script Studio IDE [") + m_fileName + u']');
}

void TFDebugForm::FileNew() {
    if (Ui().messageBox(Translate(QStringLiteral("Discard current script and create a new blank script?")),
                        windowTitle(), MsgIcon::Question, mbYesNo) == mrYes) {
        m_memo->clear();
        m_fileName.clear();
        m_file = TextFile();
    }
    setCaption();
}

void TFDebugForm::FileOpen() {
    const QString path = Ui().openFileName(Translate(QStringLiteral("Select file")), QDir::currentPath(),
                                           QString::fromLatin1(kFileFilter));
    if (!path.isEmpty()) LoadFromFile(path);
    setCaption();
}

bool TFDebugForm::LoadFromFile(const QString& path) {
    // A missing path or a directory gives false without an error, while an unreadable file throws.
    if (!QFileInfo(path).isFile()) return false;
    TextFile file;
    if (!file.load(path)) throw EUserError(Translate(QStringLiteral("%1 okunamadı.")).arg(path));
    // The TextFile that did the loading is kept, and later saves go through it.
    m_file = file;
    m_memo->setPlainText(file.text());
    m_fileName = path;
    setCaption();
    return true;
}

void TFDebugForm::SaveToFile(const QString& path) {
    if (!m_file.save(path, m_memo->toPlainText()))
        throw EUserError(Translate(QStringLiteral("%1 yazılamadı:")).arg(path) + u' ' + m_file.errorString());
}

void TFDebugForm::FileSave() {
    // With no file name yet, saving asks for one.
    if (m_fileName.isEmpty()) {
        FileSaveAs();
        return;
    }
    SaveToFile(m_fileName);
    setCaption();
}

void TFDebugForm::FileSaveAs() {
    const QString path = Ui().saveFileName(Translate(QStringLiteral("Save file to")), QDir::currentPath(),
                                           QString::fromLatin1(kFileFilter), QStringLiteral("psc"));
    // A cancelled dialog leaves the name unchanged, and a failed save throws before the name is
    // replaced.
    if (!path.isEmpty()) {
        SaveToFile(path);
        m_fileName = path;
    }
    setCaption();
}

// ---- the window ----

void TFDebugForm::refreshExplorer() {
    SourceExplorer1->clear();
    QStringList words;
    if (m_scripter) {
        // Sorted by line, so the explorer lists routines in source order.
        QVector<ScriptRoutineInfo> routines = m_scripter->routines();
        std::sort(routines.begin(), routines.end(),
                  [](const ScriptRoutineInfo& a, const ScriptRoutineInfo& b) { return a.line < b.line; });
        for (const ScriptRoutineInfo& r : routines) {
            auto* item = new QTreeWidgetItem(SourceExplorer1, {r.name});
            item->setData(0, Qt::UserRole, r.line);
            item->setToolTip(0, (r.isFunction ? QStringLiteral("function ") : QStringLiteral("procedure ")) +
                                    r.name);
            words << r.name;
        }
    }
    // With no scripter, the completion list is emptied as well.
    m_memo->setCompletionWords(words);
}

void TFDebugForm::updateStatus() {
    // The timer and the cursor signals can fire before the panels exist.
    if (!StatusPanels[0]) return;
    StatusPanels[0]->setText(QStringLiteral("%1:%2").arg(m_memo->cursorColumn()).arg(m_memo->cursorLine()));
    StatusPanels[1]->setText(m_memo->overwriteMode() ? Translate(QStringLiteral("Overwrite"))
                                                     : Translate(QStringLiteral("Insert")));
    const QDateTime now = ClockNow();
    StatusPanels[2]->setText(Workstation().timeText(now.time()) + u' ' + Workstation().dateText(now.date()));
}

void TFDebugForm::FormClose() {
    // The window belongs to its owner (the tool window, the menu designer), which frees it.
    CloseAction = caHide;
    if (IsRunning()) {
        // Any answer but Yes keeps the window open and the run going.
        if (Ui().messageBox(Translate(QStringLiteral("Script debug session in progress. Terminate?")),
                            windowTitle(), MsgIcon::Question, mbYesNoCancel) != mrYes) {
            CloseAction = caNone;
            return;
        }
        m_debugger->reset();
        m_memo->setActiveLineVisible(false);
    }
}

void TFDebugForm::keyPressEvent(QKeyEvent* e) {
    // Esc belongs to the editor (hints, completion), it does not close the IDE.
    if (e->key() == Qt::Key_Escape) {
        // Accepted here, so TFormML never sees Esc.
        e->accept();
        return;
    }
    TFormML::keyPressEvent(e);
}
