/*
 * Clones pictures by copying; an image from a file replaces the current one only once it decodes.
 */
#include "ReportPicture.h"

std::unique_ptr<ReportObject> ReportPicture::clone() const {
    return std::make_unique<ReportPicture>(*this);
}

bool ReportPicture::loadFile(const QString& path) {
    QImage loaded;
    if (!loaded.load(path)) return false;
    image = loaded;
    return true;
}
