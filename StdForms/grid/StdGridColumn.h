#pragma once
#include "GridSummary.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>

class StdGridView;
class TField;

enum class GridSortOrder { None = 0, Ascending = 1, Descending = 2 };

// One column of a grid view: which field it shows and how. The view owns its columns; a
// change of a property shows at once. Sort and group positions are set through the view, which
// keeps them consistent across columns.
class StdGridColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE setFieldName)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int Width READ Width WRITE setWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
    Q_PROPERTY(int Band READ Band WRITE setBand)
    Q_PROPERTY(int Index READ Index)
    Q_PROPERTY(int SortIndex READ SortIndex)
    Q_PROPERTY(int GroupIndex READ GroupIndex)
    Q_PROPERTY(QString EditMask MEMBER EditMask)
    Q_PROPERTY(bool EllipsisButton MEMBER EllipsisButton)
public:
    StdGridColumn(StdGridView* view, const QString& fieldName);

    StdGridView* GridView() const { return m_view; }
    QString FieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);
    // The field in the view's dataset; nullptr while the dataset is closed or lacks it.
    TField* Field() const;
    // The caption given, else the field's display label, else the field name.
    QString Caption() const;
    void setCaption(const QString& caption);
    int Width() const { return m_width; }
    void setWidth(int width);
    bool Visible() const { return m_visible; }
    void setVisible(bool on);
    int Band() const { return m_band; }
    void setBand(int band);
    // Position among the view's columns, left to right.
    int Index() const;

    GridSortOrder SortOrder() const { return m_sortOrder; }
    int SortIndex() const { return m_sortIndex; }
    int GroupIndex() const { return m_groupIndex; }

    // Appearance: colours and fonts of cells (invalid: the view's style), alignment of the
    // cell text (0: numbers right, the rest left).
    QColor Color;
    QColor TextColor;
    QFont Font;
    bool HasFont = false;
    // The title's background and font colour (invalid: the header's own), and its font
    // (HasHeaderFont false: the header's own).
    QColor HeaderColor;
    QColor HeaderTextColor;
    QFont HeaderFont;
    bool HasHeaderFont = false;
    Qt::Alignment Alignment;
    // A Boolean field's cells show these texts ("Evet;Hayır": true;false) instead of a tick.
    QString BooleanTexts;
    // The text a cell of this column shows for a value of field.
    QString cellText(const TField* field, const QVariant& value) const;
    // Input mask of the cell editor (QLineEdit syntax); an ellipsis button in the editor
    // raises the view's ellipsisButtonClicked.
    QString EditMask;
    bool EllipsisButton = false;
    bool ReadOnly = false;
    // The summary of the footer and the group footers.
    GridSummaryKind Summary = GridSummaryKind::None;

    // The header section of the column in the view, -1 while its field does not show.
    int section() const { return m_section; }

private:
    friend class StdGridView;
    void changed();
    QPointer<StdGridView> m_view;
    QString m_fieldName;
    QString m_caption;
    int m_width = 100;
    bool m_visible = true;
    int m_band = 0;
    GridSortOrder m_sortOrder = GridSortOrder::None;
    int m_sortIndex = -1;
    int m_groupIndex = -1;
    int m_section = -1;
};
