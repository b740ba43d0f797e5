#pragma once
#include "TFormML.h"

class QRadioButton;
class QSpinBox;

// The designer's size dialog: width and height of the selected controls, each unchanged,
// shrunk to the smallest, grown to the largest or set to a value.
class DesignSizeDialog : public TFormML {
    Q_OBJECT
public:
    enum Choice { NoChange, Smallest, Largest, Value };

    explicit DesignSizeDialog(QWidget* parent = nullptr);

    Choice WidthChoice() const;
    Choice HeightChoice() const;
    // Sizes the controls as chosen; returns the ones that changed.
    QList<QWidget*> Apply(const QList<QWidget*>& controls) const;

    QRadioButton* rbWidth[4] = {};
    QRadioButton* rbHeight[4] = {};
    QSpinBox* seWidth = nullptr;
    QSpinBox* seHeight = nullptr;

protected:
    void buildComponents() override;
};
