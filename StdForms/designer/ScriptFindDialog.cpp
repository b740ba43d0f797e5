/*
 * Runs find and replace for a QPlainTextEdit from a non-modal tool window, searching its document
 * with QTextDocument::find and flags taken from the two check boxes. open switches between find
 * and replace mode by showing or hiding the replace controls, and seeds the find text from the
 * selection or the word at the cursor. findNext puts the match into the memo's cursor as a
 * selection. replace depends on that selection: it replaces it only if it is still a match, then
 * calls findNext. replaceAll walks the whole document from its start inside a single edit block.
 */
#include "ScriptFindDialog.h"

#include "Translate.h"
#include "UiServices.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

ScriptFindDialog::ScriptFindDialog(QPlainTextEdit* memo, QWidget* parent) : QDialog(parent), m_memo(memo) {
    setObjectName(QStringLiteral("FindDialog"));
    setWindowFlag(Qt::Tool);
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    form->addRow(Translate(QStringLiteral("Text to find:")), FindEdit);
    ReplaceEdit = new QLineEdit(this);
    ReplaceEdit->setObjectName(QStringLiteral("ReplaceEdit"));
    auto* replaceLabel = new QLabel(Translate(QStringLiteral("Replace with:")), this);
    form->addRow(replaceLabel, ReplaceEdit);
    lay->addLayout(form);
    MatchCase = new QCheckBox(Translate(QStringLiteral("Match case")), this);
    MatchCase->setObjectName(QStringLiteral("MatchCase"));
    WholeWord = new QCheckBox(Translate(QStringLiteral("Whole words only")), this);
    WholeWord->setObjectName(QStringLiteral("WholeWord"));
    lay->addWidget(MatchCase);
    lay->addWidget(WholeWord);
    auto* buttons = new QHBoxLayout;
    // Every button has autoDefault turned off, so Enter does not press whichever button has focus;
    // only btnFindNext, made default below, answers Enter.
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnFindNext = button("btnFindNext", Translate(QStringLiteral("Find next")));
    btnFindNext->setDefault(true);
    btnReplace = button("btnReplace", Translate(QStringLiteral("Replace")));
    btnReplaceAll = button("btnReplaceAll", Translate(QStringLiteral("Replace all")));
    QPushButton* close = button("btnClose", Translate(QStringLiteral("Close")));
    lay->addLayout(buttons);
    // Kept so that open can hide the label together with ReplaceEdit.
    m_replaceLabel = replaceLabel;
    connect(btnFindNext, &QPushButton::clicked, this, [this] { findNext(); });
    connect(btnReplace, &QPushButton::clicked, this, [this] { replace(); });
    connect(btnReplaceAll, &QPushButton::clicked, this, [this] { replaceAll(); });
    // Close only hides the window, so the dialog and its find text are kept for the next open.
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
}

void ScriptFindDialog::open(bool replace) {
    m_replaceMode = replace;
    setWindowTitle(replace ? Translate(QStringLiteral("Replace")) : Translate(QStringLiteral("Find")));
    ReplaceEdit->setVisible(replace);
    m_replaceLabel->setVisible(replace);
    btnReplace->setVisible(replace);
    btnReplaceAll->setVisible(replace);
    QTextCursor c = m_memo->textCursor();
    // c is a copy of the memo's cursor, so selecting the word here does not change the selection
    // the user sees.
    if (!c.hasSelection()) c.select(QTextCursor::WordUnderCursor);
    const QString word = c.selectedText();
    // selectedText marks line breaks as U+2029, so a selection across lines is not taken. An empty
    // word keeps the previous find text.
    if (!word.isEmpty() && !word.contains(QChar::ParagraphSeparator)) FindEdit->setText(word);
    show();
    raise();
    FindEdit->setFocus();
    FindEdit->selectAll();
}

// Read from the check boxes at each search, so a change to them applies to the next search.
static QTextDocument::FindFlags flagsOf(const QCheckBox* matchCase, const QCheckBox* wholeWord) {
    QTextDocument::FindFlags f;
    if (matchCase->isChecked()) f |= QTextDocument::FindCaseSensitively;
    if (wholeWord->isChecked()) f |= QTextDocument::FindWholeWords;
    return f;
}

void ScriptFindDialog::notFound() {
    Ui().messageBox(Translate(QStringLiteral("Text not found")), windowTitle(), MsgIcon::Information, mbOK);
}

bool ScriptFindDialog::findNext() {
    const QString text = FindEdit->text();
    if (text.isEmpty()) return false;
    const QTextDocument::FindFlags f = flagsOf(MatchCase, WholeWord);
    QTextDocument* doc = m_memo->document();
    // When the cursor has a selection, the search starts after it, so repeated Find next does not
    // return the same match again.
    QTextCursor found = doc->find(text, m_memo->textCursor(), f);
    // Wraps once by searching again from position 0. If the only match is the current selection,
    // it is found again here.
    if (found.isNull()) found = doc->find(text, 0, f);
    if (found.isNull()) {
        notFound();
        return false;
    }
    m_memo->setTextCursor(found);
    m_memo->ensureCursorVisible();
    return true;
}

// For example, with find text "ab" and "ab" selected, a search from the selection's start returns
// the same range, so the result is true. With "abc" selected, the match ends earlier, so the
// result is false. The whole-words flag is checked the same way.
bool ScriptFindDialog::selectionMatches() const {
    const QTextCursor c = m_memo->textCursor();
    if (!c.hasSelection()) return false;
    // Found again from the selection's start, the match must be the selection itself.
    const QTextCursor again =
        m_memo->document()->find(FindEdit->text(), c.selectionStart(), flagsOf(MatchCase, WholeWord));
    return !again.isNull() && again.selectionStart() == c.selectionStart() &&
           again.selectionEnd() == c.selectionEnd();
}

bool ScriptFindDialog::replace() {
    if (selectionMatches()) {
        QTextCursor c = m_memo->textCursor();
        // insertText overwrites the selection and leaves the cursor after the new text, so the
        // findNext below continues after the replacement.
        c.insertText(ReplaceEdit->text());
        m_memo->setTextCursor(c);
    }
    return findNext();
}

int ScriptFindDialog::replaceAll() {
    const QString text = FindEdit->text();
    if (text.isEmpty()) return 0;
    const QTextDocument::FindFlags f = flagsOf(MatchCase, WholeWord);
    QTextDocument* doc = m_memo->document();
    // A separate cursor brackets the edits, so every insertText in the loop becomes part of one
    // undo step.
    QTextCursor edit(doc);
    edit.beginEditBlock(); // one undo step
    int count = 0;
    QTextCursor c = doc->find(text, 0, f);
    while (!c.isNull()) {
        c.insertText(ReplaceEdit->text());
        ++count;
        // c has no selection after insertText and sits after the inserted text, so the inserted
        // text is never searched again. Replacing "a" with "aa" therefore ends after one pass
        // instead of looping.
        c = doc->find(text, c, f);
    }
    edit.endEditBlock();
    // The message appears only when nothing was replaced.
    if (count == 0) notFound();
    return count;
}
