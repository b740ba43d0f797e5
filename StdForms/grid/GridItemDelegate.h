#pragma once
#include "StdGridView.h"

#include <QPointer>
#include <QStyledItemDelegate>

class TField;

// Draws and edits the cells of a grid view: the columns' colours, fonts and alignment, the
// even and odd row styles, and an editor per field kind. Editors write into the dataset's
// current record; the record itself posts when the focused row changes.
class GridItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridItemDelegate(StdGridView* view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // Tall enough for whole letters of the cell's font: dots over capitals, tails below.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The editor's text as a value of the field; raises EUserError when the field cannot
    // take it.
    static QVariant editorValue(QWidget* editor, const TField* field);
    // Whether the editor's text suits the field; message tells why not.
    static bool validate(QWidget* editor, const TField* field, QString* message);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QPointer<StdGridView> m_view;
};
