#pragma once
#include "TFormML.h"
#include "TextFile.h"

#include <QPointer>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeWidget;
class ScriptDebugger;
class ScriptFindDialog;
class ScriptMemoEdit;
class ScriptWatchList;
class TMScripter;

// The script IDE: the form script's editor with its debugger. Runs under the engine's
// debugger, which executes a run inside the command that started it and pumps events while
// paused, so commands given while paused run nested inside that run.
class TFDebugForm : public TFormML {
    Q_OBJECT
public:
    // Run commands by number, as a command left pending is carried out again.
    enum Command {
        cmdNone = 0,
        cmdRun = 1,
        cmdTraceInto = 2,
        cmdStepOver = 3,
        cmdRunUntilReturn = 4,
        cmdRunToCursor = 5
    };

    explicit TFDebugForm(QWidget* parent = nullptr);
    ~TFDebugForm() override;

    // The editor memo; the inspector, the tool window and the menu designer use its text.
    QPlainTextEdit* ScriptMemo = nullptr;

    // The scripter the memo edits and the debugger runs. The IDE attaches its debugger,
    // console and compile-error handling here, and gives them back when it goes.
    void SetScripter(TMScripter* scripter);
    TMScripter* Scripter() const { return m_scripter; }

    ScriptMemoEdit* Editor() const { return m_memo; }
    ScriptDebugger* Debugger() const { return m_debugger; }
    ScriptWatchList* WatchList() const { return m_watchList; }
    ScriptFindDialog* FindDialog() const { return m_findDialog; }

    // ---- state ----
    QString FileName() const { return m_fileName; }
    bool SourceModified() const { return m_modified; }
    int PendingCommand() const { return m_pending; }
    bool IsRunning() const;
    bool IsPaused() const;

    // ---- commands ----
    void RunCommand(int command);
    // The memo text into the scripter and compiled: marks, explorer and completion words are
    // renewed. A compile error shows "Error at line %d: %s", puts the cursor there and aborts.
    void Compile();
    // Lines from 0; only a line marked executable takes a breakpoint.
    void ToggleBreakpoint(int line);
    // The "Standart Events" items: declares the routine (unless the script has it) and puts
    // the cursor on the line the engine reports.
    void StandardEvent(const QString& routine);
    void ShowExecutionPoint(bool byCommand);
    void UpdateActions();
    // The hint for a word under the mouse: a known routine's parameters, else its value.
    QString ValueHint(const QString& token);

    void FileNew();
    void FileOpen();
    void FileSave();
    void FileSaveAs();
    // Loads a file as the script (nothing when it does not exist) / saves the memo in the
    // encoding the file was read in, CR LF.
    bool LoadFromFile(const QString& path);
    void SaveToFile(const QString& path);

    // ---- components ----
    QMenuBar* MainMenu = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QSplitter* Splitter1 = nullptr; // code explorer | editor and console
    QSplitter* Splitter2 = nullptr; // editor | console
    QTreeWidget* SourceExplorer1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // the console
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanels[6] = {};
    QTimer* Timer1 = nullptr;
    QMenu* mnuStandartEvents = nullptr;
    QMenu* MemoPopup = nullptr;

    QAction *actRun = nullptr, *actPause = nullptr, *actStepOver = nullptr, *actTraceInto = nullptr,
            *actRunToCursor = nullptr, *actRunUntilReturn = nullptr, *actShowExecPoint = nullptr,
            *actReset = nullptr, *actEvaluate = nullptr, *actAddWatch = nullptr, *actViewWatches = nullptr,
            *actToggleBreakpoint = nullptr, *actViewBreakpoints = nullptr, *actNew = nullptr,
            *actOpen = nullptr, *actSave = nullptr, *actSaveAs = nullptr, *actCut = nullptr,
            *actCopy = nullptr, *actPaste = nullptr, *actUndo = nullptr, *actRedo = nullptr,
            *actFind = nullptr, *actReplace = nullptr, *actCodeExplorer = nullptr, *actAbout = nullptr,
            *mnuConsole = nullptr, *mnuClearConsole = nullptr;

protected:
    void buildComponents() override;
    void FormClose() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QAction* addCommand(const char* name, const QString& caption, const QKeySequence& key,
                        const std::function<void()>& run);
    void buildMenus();
    bool SourceCheck(int command);
    void setCaption();
    void updateStatus();
    void refreshExplorer();
    void attach();
    void detach();

    ScriptMemoEdit* m_memo = nullptr;
    TMScripter* m_scripter = nullptr;
    ScriptDebugger* m_debugger = nullptr;
    ScriptWatchList* m_watchList = nullptr;
    ScriptFindDialog* m_findDialog = nullptr;
    QString m_fileName;
    TextFile m_file; // the encoding the file was read in
    bool m_modified = false;
    int m_lastAnswer = 0;
    int m_pending = cmdNone;
    bool m_showCompileErrors = false;
};
