#pragma once
#include <QPlainTextEdit>

// The several lines of a memo's text in the property table. Like a line edit it reports when
// the user is done with it (leaving it, or Ctrl+Enter), so a text is taken whole, never half typed.
class BandMemoTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BandMemoTextEdit(const QString& text, QWidget* parent = nullptr);

signals:
    void editingFinished();

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
