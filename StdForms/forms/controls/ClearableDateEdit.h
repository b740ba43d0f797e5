#pragma once
#include <QDateEdit>

// A date box the clerk can empty from the keyboard. Empty is the minimum date, shown as the
// special-value text: with the whole text selected, Del or Backspace sets it, and a date typed
// into the empty box is taken.
class ClearableDateEdit : public QDateEdit {
    Q_OBJECT
public:
    using QDateEdit::QDateEdit;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
