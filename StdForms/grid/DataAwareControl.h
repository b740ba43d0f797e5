#pragma once

class QWidget;
class TDataSource;

// What every data-aware control of the forms offers, so a form can treat them alike without
// knowing their classes: the rights of a dialog switch whether data may be changed through
// them, and Enter moves on except where the control keeps it.
class DataAwareControl {
public:
    virtual ~DataAwareControl() = default;
    // The widget itself.
    virtual QWidget* controlWidget() = 0;
    virtual TDataSource* DataSource() const = 0;
    // Whether the user may change data through the control: a grid switches its editing, an
    // editor its enabling.
    virtual void setDataChangeAllowed(bool on) = 0;
    virtual bool dataChangeAllowed() const = 0;
    virtual bool isDataGrid() const { return false; }
    // Enter stays with the control instead of moving the focus on: a grid moves between its
    // cells, a memo breaks the line.
    virtual bool keepsEnter() const { return isDataGrid(); }
};

// The data-aware control a widget is, or is inside of (a grid's cell editor); nullptr when none.
// Stops at the window.
DataAwareControl* EnclosingDataAwareControl(QWidget* w);
