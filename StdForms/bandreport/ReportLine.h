#pragma once
#include "ReportColor.h"
#include "ReportObject.h"

// A line from the object's top left to its bottom right: a rule has height (or width) 0.
class ReportLine : public ReportObject {
public:
    explicit ReportLine(QString objectName = {}) : ReportObject(std::move(objectName)) {}
    Kind kind() const override { return Kind::Line; }
    std::unique_ptr<ReportObject> clone() const override;

    quint32 color = ReportColor::Black;
    qreal lineWidth = 1;
};
