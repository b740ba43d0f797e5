#pragma once
#include <QObject>

// The enumerations of the dataset export component, with the values the spreadsheet
// program gave them, and the colour type its properties carry.
namespace scExcelExport {
Q_NAMESPACE

enum THAlignment { haGeneral = 1, haLeft = -4131, haRight = -4152, haCenter = -4108 };
Q_ENUM_NS(THAlignment)
enum TBorderWeight { bwHairline = 1, bwMedium = -4138, bwThick = 4, bwThin = 2 };
Q_ENUM_NS(TBorderWeight)
enum TBorderLineStyle {
    blContinuous = 1,
    blDash = -4115,
    blDashDot = 4,
    blDashDotDot = 5,
    blDot = -4118,
    blDouble = -4119,
    blSlantDashDot = 13,
    // The same line as blContinuous; a member of its own so stored settings keep their name.
    blLine = 0x10001,
    blNone = -4142
};
Q_ENUM_NS(TBorderLineStyle)
enum TConnectTo { ctNewExcel, ctNewWorkbook, ctOpenWorkbook, ctNewWorksheet };
Q_ENUM_NS(TConnectTo)
enum TDataPipe { dpDataSet, dpCustom };
Q_ENUM_NS(TDataPipe)
enum TStyleColumnWidth {
    cwDefault,
    cwOwnerWidth,
    cwAutoFit,
    cwFieldDisplayWidth,
    cwFieldDataSize,
    cwEnhAutoFit
};
Q_ENUM_NS(TStyleColumnWidth)
enum TSummarySelection { ssNone, ssValues, ssGiven };
Q_ENUM_NS(TSummarySelection)
enum TSummaryCalculation { scSUM, scMIN, scMAX };
Q_ENUM_NS(TSummaryCalculation)

// A colour as the form files store it: $00BBGGRR, or a system colour with the top byte set.
using TColor = qint32;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindowText = qint32(0xFF000008);

constexpr bool IsSystemColor(TColor c) {
    return (quint32(c) & 0xFF000000u) != 0;
}
// $00BBGGRR to 0xRRGGBB; system colours give -1 (the reader's automatic colour).
constexpr qint64 ColorToRgb(TColor c) {
    if (IsSystemColor(c)) return -1;
    const quint32 v = quint32(c);
    return qint64(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}
constexpr TColor RgbToColor(quint32 rgb) {
    return TColor(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}
} // namespace scExcelExport
