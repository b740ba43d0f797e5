#pragma once
#include <QTreeWidget>

class QMimeData;

// The field list's tree: one group per data source, one item per field, each field item a
// drag source. What it drags names the data source and the field, so a drop needs nothing of
// the tree itself.
class FieldListTree : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr const char* MimeType = "application/x-ostrel-designer-field";

    explicit FieldListTree(QWidget* parent = nullptr);

    QTreeWidgetItem* AddGroup(const QString& dataSourceName);
    QTreeWidgetItem* AddItem(QTreeWidgetItem* group, const QString& fieldName);

    // The drag of a field item; nullptr when the items hold no field (a group).
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;

    // What a drag of this tree carries; false for anything else.
    static QMimeData* FieldMimeData(const QString& dataSourceName, const QString& fieldName);
    static bool ReadFieldMimeData(const QMimeData* data, QString& dataSourceName, QString& fieldName);

signals:
    // A mouse press on the tree with the modifiers held at that moment.
    void Pressed(Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
