#pragma once
#include <QComboBox>

#include <functional>

// The inspector's drop-down editor: its list is asked for anew each time it opens, so it
// shows the data sources and fields the form has now.
class InspectorComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit InspectorComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}
    std::function<QStringList()> ValuesList;
    // Fills the list from ValuesList, keeping the text shown.
    void Refill();
    void showPopup() override;
};
