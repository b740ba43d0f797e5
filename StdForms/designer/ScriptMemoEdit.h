#pragma once
#include <QPlainTextEdit>

#include <functional>

class PascalHighlighter;
class QCompleter;
class QStringListModel;
class ScriptGutter;

// The script editor's memo: Pascal colouring, a gutter with line numbers and the debugger's
// marks (breakpoints, executable lines, the active line), word completion, parameter hints for
// the message routines and value hints for the word under the mouse.
//
// Marks live on the text blocks, so they move with their lines as lines are added above.
class ScriptMemoEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ScriptMemoEdit(QWidget* parent = nullptr);

    PascalHighlighter* Highlighter() const { return m_highlighter; }
    ScriptGutter* Gutter() const { return m_gutter; }
    QCompleter* Completer() const { return m_completer; }

    // Lines count from 0 here.
    bool hasBreakpointMark(int line) const;
    void setBreakpointMark(int line, bool on);
    QList<int> breakpointMarks() const;
    bool isExecutableMark(int line) const;
    void setExecutableMark(int line, bool on);
    void clearExecutableMarks();
    // The line the debugger stands on; -1 for none. Shown only while the display is on.
    int activeLine() const { return m_activeLine; }
    void setActiveLine(int line);
    bool activeLineVisible() const { return m_activeLineVisible; }
    void setActiveLineVisible(bool on);

    // Moves the cursor to a line and column (both from 0) and shows it.
    void gotoLine(int line, int column = 0);
    int cursorLine() const;
    int cursorColumn() const;

    // The words offered besides the fixed ones ("ShowMessage", "MessageDlg").
    void setCompletionWords(const QStringList& words);
    QStringList completionWords() const;
    // Shows the list for the word being typed (Ctrl+Space).
    void showCompletion();

    // The parameters of a routine whose call is being typed, "" when none is known.
    static QString parameterHint(const QString& routine);
    // The hint shown now for the call being typed, "" when none.
    QString currentParameterHint() const { return m_paramHint; }

    // The identifier or member chain (a.b.c) at a viewport position; "" off a word.
    QString tokenAt(const QPoint& viewportPos) const;
    // Answers value hints for tokens; "" shows nothing.
    void setHintProvider(std::function<QString(const QString&)> provider) {
        m_hintProvider = std::move(provider);
    }
    QString hintFor(const QString& token) const { return m_hintProvider ? m_hintProvider(token) : QString(); }

    // The rectangle of a block in viewport coordinates (for the gutter).
    QRectF blockRect(const QTextBlock& block) const;
    using QPlainTextEdit::firstVisibleBlock;

signals:
    // A click in the gutter on a line (from 0).
    void gutterClicked(int line);
    void overwriteModeChanged(bool overwrite);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    void updateGutterArea(const QRect& rect, int dy);
    void updateExtraSelections();
    void insertCompletion(const QString& word);
    QString wordBeforeCursor() const;
    void updateParameterHint(QChar typed);

    PascalHighlighter* m_highlighter = nullptr;
    ScriptGutter* m_gutter = nullptr;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_words = nullptr;
    QStringList m_extraWords;
    int m_activeLine = -1;
    bool m_activeLineVisible = false;
    QString m_paramHint;
    std::function<QString(const QString&)> m_hintProvider;
};
