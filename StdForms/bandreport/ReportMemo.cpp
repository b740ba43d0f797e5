/*
 * Gives each new memo a 10-point Arial font and clones memos by copying.
 */
#include "ReportMemo.h"

ReportMemo::ReportMemo(QString objectName) : ReportObject(std::move(objectName)) {
    font.setFamily(QStringLiteral("Arial"));
    font.setPointSizeF(10);
}

std::unique_ptr<ReportObject> ReportMemo::clone() const {
    return std::make_unique<ReportMemo>(*this);
}
