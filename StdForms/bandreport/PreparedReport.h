#pragma once
#include "ReportMemo.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

// A laid-out report: pages of placed items, in 1/96 inch from the paper's top left, ready to be
// drawn on any device.
class PreparedReport {
public:
    struct Item {
        enum class Kind : quint8 { Text, Picture, Line };
        Kind kind = Kind::Text;
        QString name; // the design object's name
        QRectF rect;
        // The band was cut at the page's bottom: the item is shorter than designed.
        bool clipped = false;

        // Text
        QString text;
        QFont font;
        QColor textColor;
        QColor fill; // invalid for none
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
        bool wordWrap = true;
        ReportFrame frame;

        // Picture
        QImage image;
        bool keepAspectRatio = true;
        bool center = true;

        // Line (from rect's top left to its bottom right)
        QColor lineColor;
        qreal lineWidth = 1;
    };

    struct Page {
        QSizeF paperMm; // the portrait size
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        QSizeF size; // as it lies, in units
        std::vector<Item> items;
    };

    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    // The items of that object on the page, in order (every page when page is -1).
    std::vector<const Item*> itemsNamed(const QString& name, int page = -1) const;
    // Texts of every text item of the page in placing order.
    QStringList texts(int page) const;
    void clear() { pages.clear(); }
};
