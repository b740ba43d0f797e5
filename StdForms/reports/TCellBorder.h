/*
 * Holds the fill colour, border colour, border weight and line style of one area of the exported
 * sheet as plain public fields. Q_PROPERTY exposes them by name. The defaults are a white
 * background and a black, medium-weight border whose line style is blNone.
 */
#pragma once
#include "ExcelExportTypes.h"

#include <QObject>

// Background and lines of one area of the exported sheet.
class TCellBorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(int BackColor MEMBER BackColor)
    Q_PROPERTY(int BorderColor MEMBER BorderColor)
    Q_PROPERTY(scExcelExport::TBorderWeight Weight MEMBER Weight)
    Q_PROPERTY(scExcelExport::TBorderLineStyle LineStyle MEMBER LineStyle)
public:
    explicit TCellBorder(QObject* parent = nullptr) : QObject(parent) {}

    scExcelExport::TColor BackColor = scExcelExport::clWhite;
    scExcelExport::TColor BorderColor = scExcelExport::clBlack;
    scExcelExport::TBorderWeight Weight = scExcelExport::bwMedium;
    scExcelExport::TBorderLineStyle LineStyle = scExcelExport::blNone;

    void Assign(const TCellBorder& other);
};
