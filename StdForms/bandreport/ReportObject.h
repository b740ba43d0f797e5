#pragma once
#include <QRectF>
#include <QString>

#include <memory>

// What a band holds: a memo, a picture or a line. Geometry is in 1/96 inch from the band's top
// left; a portrait A4 page holds 718 across, a landscape one 1060 (reaching into the margin).
class ReportObject {
public:
    enum class Kind { Memo, Picture, Line };

    explicit ReportObject(QString objectName = {}) : name(std::move(objectName)) {}
    virtual ~ReportObject();
    virtual Kind kind() const = 0;
    virtual std::unique_ptr<ReportObject> clone() const = 0;

    QRectF rect() const { return {left, top, width, height}; }
    void setRect(const QRectF& r);

    QString name;
    qreal left = 0;
    qreal top = 0;
    qreal width = 0;
    qreal height = 0;
    bool visible = true;
};
