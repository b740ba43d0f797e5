#pragma once
#include "DataAwareEditor.h"

#include <QCheckBox>

// A check box bound to a flag field; a click is stored at once.
class TDBCheckBox : public QCheckBox, public DataAwareEditor {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
public:
    explicit TDBCheckBox(QWidget* parent = nullptr);
};
