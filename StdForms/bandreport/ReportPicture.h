#pragma once
#include "ReportMemo.h"

#include <QImage>

// A picture, kept in the design itself (a logo filled in at run time replaces the image).
class ReportPicture : public ReportObject {
public:
    explicit ReportPicture(QString objectName = {}) : ReportObject(std::move(objectName)) {}
    Kind kind() const override { return Kind::Picture; }
    std::unique_ptr<ReportObject> clone() const override;

    // False when the file is missing or no image; the picture is then unchanged.
    bool loadFile(const QString& path);

    QImage image;
    bool keepAspectRatio = true;
    bool center = true;
    ReportFrame frame;
};
