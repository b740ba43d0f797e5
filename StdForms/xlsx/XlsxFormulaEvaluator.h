#pragma once
#include <QString>

class XlsxWorksheet;

// Works out the result a file stores beside a formula, so that readers which do not
// calculate see the right number. Knows SUM, MIN, MAX, COUNT, AVERAGE and SUMIF over cell
// ranges and numbers; anything else gives NaN (stored as 0, for the reader to calculate).
class XlsxFormulaEvaluator {
public:
    explicit XlsxFormulaEvaluator(const XlsxWorksheet& sheet, int depth = 0)
        : m_sheet(sheet), m_depth(depth) {}
    double evaluate(const QString& formula) const;

    // Formulas reading formulas nest at most this deep; a circle gives NaN.
    static constexpr int kMaxDepth = 64;

private:
    double call(const QString& name, const QStringList& args) const;
    double cellNumber(int row, int col, bool* isNumber) const;
    const XlsxWorksheet& m_sheet;
    int m_depth;
};
