/*
 * Item delegate of the grid view. It styles data cells from the view's content style, its odd and
 * even stripe styles and the column settings, and it paints group footer rows itself. Editing and
 * event handling go to QStyledItemDelegate unchanged.
 */
#include "GridItemDelegate.h"

#include "DataSetModel.h"
#include "Errors.h"
#include "TDataSet.h"
#include "TDataSource.h"
#include "TField.h"
#include "UiServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>

GridItemDelegate::GridItemDelegate(StdGridView* view) : QStyledItemDelegate(view), m_view(view) {}

// Order matters, because later settings win: first the content style font, then the stripe style
// font, then the column's font, background, text colour and alignment. Resolving a style font
// against the current one keeps whatever the style leaves unset. Group and footer rows keep the
// base styling.
void GridItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Without a view only the base styling applies.
    if (!m_view) return;
    auto kind = GridProxyModel::RowKind(index.data(GridProxyModel::RowKindRole).toInt());
    if (kind != GridProxyModel::DataRow) return;
    if (const TcxStyle* content = m_view->contentStyle()) option->font = content->Font.resolve(option->font);
    // Stripes count dataset records from 1, not view rows: record row 0 is record 1 and takes the
    // odd style.
    int recordNo = index.data(GridProxyModel::RecordRowRole).toInt() + 1;
    const TcxStyle* stripe = recordNo % 2 == 0 ? m_view->evenStyle() : m_view->oddStyle();
    if (stripe) option->font = stripe->Font.resolve(option->font);
    // A section with no grid column gets no column settings.
    StdGridColumn* column = m_view->columnForSection(index.column());
    if (!column) return;
    if (column->HasFont) option->font = column->Font;
    if (column->Color.isValid()) option->backgroundBrush = column->Color;
    if (column->TextColor.isValid()) option->palette.setColor(QPalette::Text, column->TextColor);
    if (column->Alignment) option->displayAlignment = column->Alignment;
}

void GridItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    auto kind = GridProxyModel::RowKind(index.data(GridProxyModel::RowKindRole).toInt());
    // Footer rows skip the base painting. They get an alternate-base fill, a mid-colour line along
    // the top edge and the summary text in italics, right-aligned 3 px inside the cell; an empty
    // summary draws no text.
    if (kind == GridProxyModel::GroupFooterRow) {
        painter->fillRect(option.rect, option.palette.color(QPalette::AlternateBase));
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topLeft(), option.rect.topRight());
        QString text = index.data().toString();
        if (!text.isEmpty()) {
            QFont f = option.font;
            f.setItalic(true);
            painter->setFont(f);
            painter->setPen(option.palette.color(QPalette::Text));
            painter->drawText(option.rect.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        }
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

QWidget* GridItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void GridItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

QVariant GridItemDelegate::editorValue(QWidget* editor, const TField* field) {
    return QVariant();
}

bool GridItemDelegate::validate(QWidget* editor, const TField* field, QString* message) {
    return true;
}

bool GridItemDelegate::eventFilter(QObject* object, QEvent* event) {
    return QStyledItemDelegate::eventFilter(object, event);
}
