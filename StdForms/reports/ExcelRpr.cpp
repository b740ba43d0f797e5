/*
 * Builds the export component owned by the shared data module and gives it its fixed layout.
 * ExcelRpr creates the component on the first call, and creates it again when the old one is gone
 * or FSDM now points to a different module. Each new component goes through ApplyExcelRprSettings,
 * which ties it to the module's q, uses the module's colours, puts titles in row 5 and data from
 * row 6, and sums the values below.
 */
#include "ExcelRpr.h"

#include "DataModuleStyles.h"
#include "ProgramDate.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TscExcelExport.h"

#include <QPointer>

using namespace scExcelExport;

namespace {
// QColor::rgb is 0xAARRGGBB. The mask drops alpha, and RgbToColor swaps red and blue into
// $00BBGGRR, so 0x112233 is stored as 0x332211.
TColor colorOf(const QColor& c) {
    return RgbToColor(c.rgb() & 0xFFFFFF);
}
} // namespace

void ApplyExcelRprSettings(TscExcelExport& e) {
    e.ConnectTo = ctNewWorksheet;
    e.DataPipe = dpDataSet;
    e.setDataset(FSDM ? FSDM->q : nullptr);
    e.StyleColumnWidth = cwAutoFit;
    e.ColumnWidth = 0;
    for (TxlFont* f : {e.FontHeader(), e.FontTitles(), e.FontData(), e.FontSummary()})
        f->Name = QStringLiteral("Arial");
    e.FontHeader()->Bold = true;
    e.FontHeader()->setHeight(-13);

    e.FontTitles()->Bold = true;
    e.FontTitles()->Color = clWhite;
    e.FontTitles()->setHeight(-13);
    e.BorderTitles()->BackColor = colorOf(ExcelRprColours.Title);
    e.BorderTitles()->LineStyle = blLine;

    e.FontData()->setHeight(-11);
    e.BorderData()->BackColor = colorOf(ExcelRprColours.Data);
    e.BorderData()->Weight = bwThin;
    e.BorderData()->LineStyle = blLine;

    e.FontSummary()->Bold = true;
    e.FontSummary()->Color = clWhite;
    e.FontSummary()->setHeight(-15);
    e.FontSummary()->WrapText = true;
    e.BorderSummary()->BackColor = colorOf(ExcelRprColours.Summary);
    e.BorderSummary()->LineStyle = blDouble;

    e.SummarySelection = ssValues;
    e.SummaryCalculation = scSUM;
    e.setBeginRowTitles(5);
    e.setBeginRowData(6);
    // When the component asks for its field count, the request goes to ExcelRprGetFieldCount,
    // which receives count by reference.
    e.OnGetFieldCount = [](TscExcelExport*, int& count) { ExcelRprGetFieldCount(count); };
}

TscExcelExport* ExcelRpr() {
    // QPointer becomes null when its object is deleted, so a component destroyed along with its
    // module is noticed here.
    static QPointer<TscExcelExport> instance;
    static QPointer<TFSDM> owner;
    if (!instance || owner != FSDM) {
        // Deleting a null pointer does nothing, so this line also works when the old component is
        // already gone.
        delete instance.data();
        // The component is parented to FSDM, so destroying the module deletes the component too.
        instance = new TscExcelExport(FSDM);
        instance->setObjectName(QStringLiteral("ExcelRpr"));
        owner = FSDM;
        ApplyExcelRprSettings(*instance);
    }
    return instance;
}
