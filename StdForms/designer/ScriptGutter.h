#pragma once
#include <QWidget>

class ScriptMemoEdit;

// The memo's left margin: line numbers of four digits, a dot on each executable line, a red
// disc on each breakpoint and an arrow on the active line. A click asks the memo to toggle
// the breakpoint of the line clicked.
class ScriptGutter : public QWidget {
    Q_OBJECT
public:
    explicit ScriptGutter(ScriptMemoEdit* memo);

    QSize sizeHint() const override;
    int gutterWidth() const;
    // The line index (from 0) at a y position of the gutter, -1 below the last line.
    int lineAt(int y) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    ScriptMemoEdit* m_memo;
};
