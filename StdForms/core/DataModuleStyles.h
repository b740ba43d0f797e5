#pragma once
#include <QColor>
#include <QFont>
#include <QString>

// Shared appearance objects of the data module that the start-up settings tune.

struct TcxStyle {
    QFont Font;
    QColor Color;
};
// Even and odd grid rows, grid content.
extern TcxStyle cxStyleEven, cxStyleOdd, cxStyleCOntent;
// Columns of lookup fields and of calculated fields in the standard forms' grids.
extern TcxStyle cxStyleFilter, cxSCalculated;

// Background colours of the Excel export: data, summary and title, as the module's export
// component stores them ($CCFFFF, $400080, $804000 in $BBGGRR).
struct TExcelColours {
    QColor Data = QColor(0xFF, 0xFF, 0xCC);
    QColor Summary = QColor(0x80, 0x00, 0x40);
    QColor Title = QColor(0x00, 0x40, 0x80);
};
extern TExcelColours ExcelRprColours;

// The component localizer: a file of Turkish texts for the platform's own strings.
struct TcxLocalizer {
    bool Active = false;
    QString FileName;
    int Locale = 0;
};
extern TcxLocalizer cxLocalizer1;

// The Windows user name of the start-up (at most 30 characters).
extern QString WindowsUserName;

void ResetDataModuleStyles();
