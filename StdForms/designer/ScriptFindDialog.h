#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Find and replace over the script memo, as one non-modal window in two modes. Nothing found
// says "Text not found".
class ScriptFindDialog : public QDialog {
    Q_OBJECT
public:
    ScriptFindDialog(QPlainTextEdit* memo, QWidget* parent = nullptr);

    // Opens in find or in replace mode, with the memo's selection (or the word at the cursor)
    // as the text to find.
    void open(bool replace);
    bool replaceMode() const { return m_replaceMode; }

    // From the cursor on, wrapping once to the start; false (and the message) when not found.
    bool findNext();
    // Replaces the selection when it is a match, then finds the next one.
    bool replace();
    // Replaces every match; the number replaced (the message when none).
    int replaceAll();

    QLineEdit* FindEdit = nullptr;
    QLineEdit* ReplaceEdit = nullptr;
    QCheckBox* MatchCase = nullptr;
    QCheckBox* WholeWord = nullptr;
    QPushButton* btnFindNext = nullptr;
    QPushButton* btnReplace = nullptr;
    QPushButton* btnReplaceAll = nullptr;

private:
    bool selectionMatches() const;
    void notFound();

    QPlainTextEdit* m_memo;
    bool m_replaceMode = false;
    QWidget* m_replaceLabel = nullptr;
};
