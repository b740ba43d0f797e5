#pragma once
#include "GridItemDelegate.h"

#include <QPointer>

class TFConfig;

// The value cells of the settings list's secret rows: drawn as stars and opened empty (the
// entry masked), so a new value replaces the old one without showing it; an editor left
// untouched writes nothing. Other cells are drawn and edited as every grid cell.
class ConfigValueDelegate : public GridItemDelegate {
    Q_OBJECT
public:
    ConfigValueDelegate(StdGridView* view, TFConfig* form);

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Public: what a cell shows can be read without painting it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool masked(const QModelIndex& index) const;

private:
    QPointer<StdGridView> m_grid;
    QPointer<TFConfig> m_form;
};
