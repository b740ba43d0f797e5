#pragma once

#include <QLineEdit>

// A line editor with an input mask.
class TMaskEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString EditMask READ inputMask WRITE setInputMask)
public:
    explicit TMaskEdit(QWidget* parent = nullptr);
};
