/*
 * Lists data sources as groups with their fields as items, and lets a field item be dragged as
 * mime data holding only the data source and field names. FieldMimeData writes that payload with
 * QDataStream under MimeType, and ReadFieldMimeData reads it back on the drop side. A mouse press
 * is announced with its modifiers before the tree handles it.
 */
#include "FieldListTree.h"

#include <QDataStream>
#include <QMimeData>
#include <QMouseEvent>

FieldListTree::FieldListTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    // The tree is only a drag source; nothing can be dropped onto it.
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
}

QTreeWidgetItem* FieldListTree::AddGroup(const QString& dataSourceName) {
    auto* group = new QTreeWidgetItem(this, QStringList{dataSourceName});
    // Only fields are dragged; a group opens and closes.
    group->setFlags(Qt::ItemIsEnabled);
    group->setExpanded(true);
    return group;
}

QTreeWidgetItem* FieldListTree::AddItem(QTreeWidgetItem* group, const QString& fieldName) {
    auto* item = new QTreeWidgetItem(group, QStringList{fieldName});
    // A group gets only ItemIsEnabled, so it can be neither selected nor dragged; a field item can
    // be both.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    return item;
}

// Top-level groups have no parent, so the first item that has one is a field. Its group's text
// names the data source. Only one field goes into a drag.
QMimeData* FieldListTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
    for (QTreeWidgetItem* item : items)
        if (item && item->parent()) return FieldMimeData(item->parent()->text(0), item->text(0));
    return nullptr;
}

QStringList FieldListTree::mimeTypes() const {
    return {QString::fromLatin1(MimeType)};
}

QMimeData* FieldListTree::FieldMimeData(const QString& dataSourceName, const QString& fieldName) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The order must match ReadFieldMimeData: data source name first, then field name.
    out << dataSourceName << fieldName;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(MimeType), bytes);
    return data;
}

bool FieldListTree::ReadFieldMimeData(const QMimeData* data, QString& dataSourceName, QString& fieldName) {
    if (!data || !data->hasFormat(QString::fromLatin1(MimeType))) return false;
    QDataStream in(data->data(QString::fromLatin1(MimeType)));
    in >> dataSourceName >> fieldName;
    // A truncated or foreign payload fails the stream status. An empty field name also gives
    // false, while an empty data source name is accepted.
    return in.status() == QDataStream::Ok && !fieldName.isEmpty();
}

void FieldListTree::mousePressEvent(QMouseEvent* event) {
    // Emitted before the base handler, so listeners get the modifiers before the selection changes
    // or a drag starts.
    emit Pressed(event->modifiers());
    QTreeWidget::mousePressEvent(event);
}
