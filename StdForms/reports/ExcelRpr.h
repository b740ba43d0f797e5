#pragma once

class TscExcelExport;

// The shared data module's export component, made on first use with the module's stored
// settings (titles in row 5, data from row 6, sums below, Arial, the module's colours) and
// owned by the module. The framework's Excel routines configure and run it.
TscExcelExport* ExcelRpr();
// Gives a component the stored settings of ExcelRpr.
void ApplyExcelRprSettings(TscExcelExport& e);
