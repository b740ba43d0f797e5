#pragma once
#include <QDialog>
#include <QPointer>

class QListWidget;
class StdGridView;

// The column chooser: every column of the view with a tick for the ones that show.
class GridColumnChooser : public QDialog {
    Q_OBJECT
public:
    explicit GridColumnChooser(StdGridView* view, QWidget* parent = nullptr);
    QListWidget* list() const { return m_list; }
    // Shows and hides the columns as ticked.
    void apply();
    void done(int r) override;

private:
    QPointer<StdGridView> m_view;
    QListWidget* m_list;
};
