/*
 * Extends QPlainTextEdit with debugger marks stored as LineMarks user data on each text block. It
 * also adds a ScriptGutter child in a left viewport margin, a QCompleter over a sorted string list
 * model, a tooltip for parameter hints and value hints for the word under the mouse. Mark setters
 * rebuild the line backgrounds (extra selections) and repaint the gutter, and updateRequest is
 * forwarded so the gutter scrolls with the text. keyPressEvent decides between the open completion
 * list, Ctrl+Space, Insert, Escape and normal editing, then updates the hint and the list. ToolTip
 * events find the token under the mouse and ask the hint provider for text.
 */
#include "ScriptMemoEdit.h"

#include "PascalHighlighter.h"
#include "ScriptGutter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QToolTip>

namespace {

// The debugger's marks of one line.
struct LineMarks : QTextBlockUserData {
    bool breakpoint = false;
    bool executable = false;
};

// The static_cast requires that every user data set on this document's blocks is a LineMarks; the
// result is null when a block has none.
LineMarks* marksOf(const QTextBlock& block) {
    return static_cast<LineMarks*>(block.userData());
}

// Created on the first mark of a line; after setUserData the block owns it.
LineMarks* ensureMarks(QTextBlock block) {
    if (!block.userData()) block.setUserData(new LineMarks);
    return marksOf(block);
}

// Identifier characters are letters, digits and '_'. They are used for the word before the cursor,
// the hint routine name and tokens.
bool identPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Always in the completion list, whatever setCompletionWords is given.
const QStringList& fixedWords() {
    static const QStringList words = {QStringLiteral("ShowMessage"), QStringLiteral("MessageDlg")};
    return words;
}

} // namespace

ScriptMemoEdit::ScriptMemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPointSize(10);
    setFont(mono);
    // Tab stops every four spaces of the font.
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
    m_highlighter = new PascalHighlighter(document());
    m_gutter = new ScriptGutter(this);
    // Reserves the gutter's width on the left; resizeEvent places the gutter in that margin.
    setViewportMargins(m_gutter->gutterWidth(), 0, 0, 0);
    connect(this, &QPlainTextEdit::updateRequest, this, &ScriptMemoEdit::updateGutterArea);
    // Closes the hint once the text left of the cursor no longer holds a '(', for example after
    // the cursor moves to the start of the line.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!m_paramHint.isEmpty() && !textCursor().block().text().left(cursorColumn()).contains(u'(')) {
            m_paramHint.clear();
            QToolTip::hideText();
        }
    });

    m_words = new QStringListModel(this);
    m_completer = new QCompleter(m_words, this);
    m_completer->setWidget(this);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
            &ScriptMemoEdit::insertCompletion);
    // Starts the list with the fixed words only.
    setCompletionWords({});
}

// ---- marks ----

bool ScriptMemoEdit::hasBreakpointMark(int line) const {
    // For a line out of range, findBlockByNumber gives an invalid block with no user data, so the
    // answer is false.
    const LineMarks* m = marksOf(document()->findBlockByNumber(line));
    return m && m->breakpoint;
}

void ScriptMemoEdit::setBreakpointMark(int line, bool on) {
    QTextBlock b = document()->findBlockByNumber(line);
    if (!b.isValid()) return;
    // Breakpoints also colour the line background, so extra selections are rebuilt. Executable
    // marks below only repaint the gutter.
    ensureMarks(b)->breakpoint = on;
    updateExtraSelections();
    m_gutter->update();
}

// Lines are listed in document order, ascending.
QList<int> ScriptMemoEdit::breakpointMarks() const {
    QList<int> out;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        if (const LineMarks* m = marksOf(b); m && m->breakpoint) out << b.blockNumber();
    return out;
}

bool ScriptMemoEdit::isExecutableMark(int line) const {
    const LineMarks* m = marksOf(document()->findBlockByNumber(line));
    return m && m->executable;
}

void ScriptMemoEdit::setExecutableMark(int line, bool on) {
    QTextBlock b = document()->findBlockByNumber(line);
    if (!b.isValid()) return;
    ensureMarks(b)->executable = on;
    m_gutter->update();
}

void ScriptMemoEdit::clearExecutableMarks() {
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        if (LineMarks* m = marksOf(b)) m->executable = false;
    m_gutter->update();
}

void ScriptMemoEdit::setActiveLine(int line) {
    // Setting the same line again returns early, so the cursor is not moved back. While the
    // display is off, the line is only stored, and turning the display on later does not move the
    // cursor.
    if (m_activeLine == line) return;
    m_activeLine = line;
    if (m_activeLineVisible && line >= 0) {
        QTextCursor c(document()->findBlockByNumber(line));
        setTextCursor(c);
        ensureCursorVisible();
    }
    updateExtraSelections();
    m_gutter->update();
}

void ScriptMemoEdit::setActiveLineVisible(bool on) {
    if (m_activeLineVisible == on) return;
    m_activeLineVisible = on;
    updateExtraSelections();
    m_gutter->update();
}

// Rebuilt from nothing on each call: breakpoint lines get a pale red background, and the shown
// active line gets blue with white text.
void ScriptMemoEdit::updateExtraSelections() {
    QList<QTextEdit::ExtraSelection> sel;
    auto lineSelection = [&](int line, const QColor& back, const QColor& fore) {
        QTextBlock b = document()->findBlockByNumber(line);
        if (!b.isValid()) return;
        QTextEdit::ExtraSelection s;
        s.cursor = QTextCursor(b);
        s.format.setBackground(back);
        if (fore.isValid()) s.format.setForeground(fore);
        // FullWidthSelection colours the whole line width, although the cursor has no selection.
        s.format.setProperty(QTextFormat::FullWidthSelection, true);
        sel << s;
    };
    for (int line : breakpointMarks())
        lineSelection(line, QColor(0xFF, 0xD0, 0xD0), QColor());
    if (m_activeLineVisible && m_activeLine >= 0)
        lineSelection(m_activeLine, QColor(0x20, 0x40, 0xD0), Qt::white);
    setExtraSelections(sel);
}

// ---- cursor ----

void ScriptMemoEdit::gotoLine(int line, int column) {
    // A negative line becomes 0 and a line past the end becomes the last one. The column is
    // limited to length-1, since length counts the block separator: for "abc" (length 4), column
    // 10 becomes 3, the end of the line.
    QTextBlock b = document()->findBlockByNumber(qMax(0, line));
    if (!b.isValid()) b = document()->lastBlock();
    QTextCursor c(b);
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, qBound(0, column, b.length() - 1));
    setTextCursor(c);
    ensureCursorVisible();
}

int ScriptMemoEdit::cursorLine() const {
    return textCursor().blockNumber();
}

int ScriptMemoEdit::cursorColumn() const {
    return textCursor().positionInBlock();
}

// ---- gutter ----

QRectF ScriptMemoEdit::blockRect(const QTextBlock& block) const {
    // blockBoundingGeometry is in document coordinates; shifting it by contentOffset gives
    // viewport coordinates, which the gutter paints in.
    return blockBoundingGeometry(block).translated(contentOffset());
}

void ScriptMemoEdit::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    const QRect cr = contentsRect();
    m_gutter->setGeometry(QRect(cr.left(), cr.top(), m_gutter->gutterWidth(), cr.height()));
}

// A non-zero dy means the viewport scrolled, so the gutter scrolls by the same amount; otherwise
// only the changed strip is repainted.
void ScriptMemoEdit::updateGutterArea(const QRect& rect, int dy) {
    if (dy)
        m_gutter->scroll(0, dy);
    else
        m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
}

// ---- completion and hints ----

void ScriptMemoEdit::setCompletionWords(const QStringList& words) {
    m_extraWords = words;
    QStringList all = fixedWords();
    // Duplicates are dropped without regard to case, so "showmessage" is not added beside
    // "ShowMessage". The case-insensitive sort matches the CaseInsensitivelySortedModel setting,
    // which requires the model to be sorted that way.
    for (const QString& w : words)
        if (!all.contains(w, Qt::CaseInsensitive)) all << w;
    all.sort(Qt::CaseInsensitive);
    m_words->setStringList(all);
}

QStringList ScriptMemoEdit::completionWords() const {
    return m_words->stringList();
}

// Scans back over identifier characters from the cursor. "x := Sho|" gives "Sho", and a cursor
// right after a space gives "".
QString ScriptMemoEdit::wordBeforeCursor() const {
    const QTextCursor c = textCursor();
    const QString line = c.block().text();
    int i = c.positionInBlock();
    const int end = i;
    while (i > 0 && identPart(line.at(i - 1)))
        --i;
    return line.mid(i, end - i);
}

void ScriptMemoEdit::showCompletion() {
    const QString prefix = wordBeforeCursor();
    m_completer->setCompletionPrefix(prefix);
    // Hides the list when nothing matches; an empty prefix matches every word.
    if (m_completer->completionCount() == 0) {
        m_completer->popup()->hide();
        return;
    }
    // The first entry is preselected, so Enter takes it at once.
    m_completer->popup()->setCurrentIndex(m_completer->completionModel()->index(0, 0));
    QRect r = cursorRect();
    // The popup is wide enough for the longest entry plus a scroll bar.
    r.setWidth(m_completer->popup()->sizeHintForColumn(0) +
               m_completer->popup()->verticalScrollBar()->sizeHint().width());
    m_completer->complete(r);
}

void ScriptMemoEdit::insertCompletion(const QString& word) {
    QTextCursor c = textCursor();
    const int typed = int(wordBeforeCursor().size());
    // Selects the typed part to the left and overwrites it, so "sho" becomes "ShowMessage" in the
    // list's spelling.
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, typed);
    c.insertText(word);
    setTextCursor(c);
}

QString ScriptMemoEdit::parameterHint(const QString& routine) {
    static const QList<std::pair<QString, QString>> hints = {
        {QStringLiteral("ShowMessage"), QStringLiteral("const Msg: string")},
        {QStringLiteral("MessageDlg"),
         QStringLiteral(
             "const Msg: string; DlgType: TMsgDlgType; Buttons: TMsgDlgButtons; HelpCtx: Longint")},
        {QStringLiteral("Print"), QStringLiteral("const Text: string")}};
    // Matched without regard to case; "Print" has a hint though it is not a fixed completion word.
    for (const auto& [name, params] : hints)
        if (routine.compare(name, Qt::CaseInsensitive) == 0) return params;
    return {};
}

void ScriptMemoEdit::updateParameterHint(QChar typed) {
    // Any ')' closes the hint, even one closing an inner call.
    if (typed == u')') {
        m_paramHint.clear();
        QToolTip::hideText();
        return;
    }
    if (typed != u'(') return;
    // The word before the bracket just typed.
    const QTextCursor c = textCursor();
    const QString line = c.block().text();
    // The '(' just typed sits at positionInBlock-1. Spaces before it are skipped, so "ShowMessage
    // (" finds "ShowMessage".
    int end = c.positionInBlock() - 1;
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    int i = end;
    while (i > 0 && identPart(line.at(i - 1)))
        --i;
    m_paramHint = parameterHint(line.mid(i, end - i));
    if (!m_paramHint.isEmpty())
        QToolTip::showText(viewport()->mapToGlobal(cursorRect().bottomLeft()), m_paramHint, this);
}

QString ScriptMemoEdit::tokenAt(const QPoint& viewportPos) const {
    const QTextCursor c = cursorForPosition(viewportPos);
    const QString line = c.block().text();
    int pos = c.positionInBlock();
    // cursorForPosition rounds to the nearest gap: the character under the mouse is either side.
    if (pos < line.size() && !identPart(line.at(pos)) && pos > 0 && identPart(line.at(pos - 1))) --pos;
    // If pos is still not on an identifier character, the one before it is tried; otherwise there
    // is no token.
    if (pos >= line.size() || !identPart(line.at(pos))) {
        if (pos > 0 && pos <= line.size() && identPart(line.at(pos - 1)))
            --pos;
        else
            return {};
    }
    int start = pos;
    // Extends left over identifier characters and over dots that follow one. Hovering "Caption" in
    // "Form1.Button1.Caption" gives the whole chain, while the right side stops at the word's end,
    // so hovering "Form1" gives "Form1" only.
    while (start > 0 && (identPart(line.at(start - 1)) ||
                         (line.at(start - 1) == u'.' && start > 1 && identPart(line.at(start - 2)))))
        --start;
    int end = pos;
    while (end < line.size() && identPart(line.at(end)))
        ++end;
    // Rejects tokens that start with a digit, such as "123" or "1abc".
    if (!line.at(start).isLetter() && line.at(start) != u'_') return {};
    return line.mid(start, end - start);
}

// ---- keys and events ----

void ScriptMemoEdit::keyPressEvent(QKeyEvent* e) {
    if (m_completer->popup()->isVisible()) {
        switch (e->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Tab:
        case Qt::Key_Escape:
            // Ignored and not handled here, so these keys are not typed into the text while the
            // list is open.
            e->ignore(); // the completer's popup takes them
            return;
        default:
            break;
        }
    }
    if (e->key() == Qt::Key_Space && (e->modifiers() & Qt::ControlModifier)) {
        showCompletion();
        return;
    }
    // Only a bare Insert toggles overwrite mode, and listeners are told the new mode.
    if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
        setOverwriteMode(!overwriteMode());
        emit overwriteModeChanged(overwriteMode());
        return;
    }
    // Escape is taken only while a hint is shown; otherwise it goes to the base editor.
    if (e->key() == Qt::Key_Escape && !m_paramHint.isEmpty()) {
        m_paramHint.clear();
        QToolTip::hideText();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
    const QString typed = e->text();
    // Runs after the base editor has inserted the character, so a typed '(' is already in the line
    // that updateParameterHint reads.
    if (typed.size() == 1) updateParameterHint(typed.at(0));
    if (m_completer->popup()->isVisible()) {
        // Narrow the open list as the word grows; a non-word key closes it.
        const QString prefix = wordBeforeCursor();
        if (prefix.isEmpty())
            m_completer->popup()->hide();
        else
            showCompletion();
    }
}

// Over the gutter the position lies outside the viewport, so no token is read. Returning true
// stops the base class from showing a tooltip of its own.
bool ScriptMemoEdit::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        const QPoint vp = viewport()->mapFromGlobal(he->globalPos());
        const QString token = viewport()->rect().contains(vp) ? tokenAt(vp) : QString();
        const QString hint = token.isEmpty() ? QString() : hintFor(token);
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), hint, this);
        return true;
    }
    return QPlainTextEdit::event(e);
}
