/*
 * Defines the destructor and copies a rectangle into the geometry fields.
 */
#include "ReportObject.h"

ReportObject::~ReportObject() = default;

void ReportObject::setRect(const QRectF& r) {
    left = r.left();
    top = r.top();
    width = r.width();
    height = r.height();
}
