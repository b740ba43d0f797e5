/*
 * Clones a line by copying it, color and width included.
 */
#include "ReportLine.h"

std::unique_ptr<ReportObject> ReportLine::clone() const {
    return std::make_unique<ReportLine>(*this);
}
