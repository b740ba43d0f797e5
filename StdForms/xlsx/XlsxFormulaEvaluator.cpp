/*
 * Computes the number a cell formula gives on a worksheet. A formula may be a literal number, one
 * cell reference, or one call of SUM, MIN, MAX, COUNT, AVERAGE or SUMIF. Cells holding formulas
 * are evaluated by a new evaluator one level deeper, which kMaxDepth cuts off. NaN marks a formula
 * that cannot be computed. Where a cell's value is wanted, a failed cell formula reads as 0 and
 * not a number.
 */
#include "XlsxFormulaEvaluator.h"

#include "XlsxAddress.h"
#include "XlsxWorksheet.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Arguments split at top-level commas; quoted text and nested parentheses kept whole.
QStringList splitArgs(const QString& text) {
    // Each piece is trimmed, and an empty text still gives one empty argument. Example: "A1:A3,
    // MAX(B1,2), \"a,b\"" gives three arguments.
    QStringList out;
    QString cur;
    int depth = 0;
    bool quoted = false;
    for (QChar ch : text) {
        if (ch == u'"') quoted = !quoted;
        if (!quoted) {
            if (ch == u'(') ++depth;
            if (ch == u')') --depth;
            if (ch == u',' && depth == 0) {
                out << cur.trimmed();
                cur.clear();
                continue;
            }
        }
        cur += ch;
    }
    out << cur.trimmed();
    return out;
}

bool isQuoted(const QString& s) {
    return s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"');
}

// A SUMIF criterion: "1", 1, ">0", "<>x", "abc".
struct Criterion {
    enum Op { Eq, Ne, Lt, Le, Gt, Ge } op = Eq;
    bool numeric = false;
    double number = 0;
    QString text;

    // Operators are tried longest first, so "<>" and "<=" are not read as "<". Example: ">=10"
    // gives Ge with number 10, while "abc" stays Eq and is compared only as text.
    explicit Criterion(QString s) {
        if (isQuoted(s)) s = s.mid(1, s.size() - 2);
        static const std::pair<const char*, Op> ops[] = {{"<>", Ne}, {"<=", Le}, {">=", Ge},
                                                         {"<", Lt},  {">", Gt},  {"=", Eq}};
        for (const auto& [sym, o] : ops)
            if (s.startsWith(QLatin1String(sym))) {
                op = o;
                s = s.mid(qsizetype(qstrlen(sym)));
                break;
            }
        number = s.toDouble(&numeric);
        text = s;
    }
    bool matches(const XlsxCell& c, double value, bool isNumber) const {
        if (numeric && isNumber) {
            switch (op) {
            case Eq:
                return value == number;
            case Ne:
                return value != number;
            case Lt:
                return value < number;
            case Le:
                return value <= number;
            case Gt:
                return value > number;
            case Ge:
                return value >= number;
            }
        }
        // Text comparison applies only to a non-numeric criterion against a text cell. Ne matches
        // anything unequal, so "<>x" accepts number and empty cells. Lt through Ge never match by
        // text.
        const QString t = c.kind == XlsxCell::Text ? c.text : QString();
        const bool eq = !numeric && t.compare(text, Qt::CaseInsensitive) == 0;
        return op == Ne ? !eq : (op == Eq && eq);
    }
};

} // namespace

double XlsxFormulaEvaluator::evaluate(const QString& formula) const {
    // The depth bound ends a chain of cell formulas that reaches back to itself with NaN instead
    // of endless recursion.
    if (m_depth > kMaxDepth) return kNaN;
    QString f = formula.trimmed();
    if (f.startsWith(u'=')) f = f.mid(1).trimmed();
    bool ok = false;
    const double n = f.toDouble(&ok);
    // A plain number, "=5" included, is returned as it is.
    if (ok) return n;
    const qsizetype open = f.indexOf(u'(');
    // With no "(" after the first character, or no closing ")", only a single cell name can
    // remain. "(1)" lands here and gives NaN.
    if (open <= 0 || !f.endsWith(u')')) {
        const XlsxCellRef ref = XlsxAddress::parseCell(f);
        if (!ref.valid()) return kNaN;
        bool isNumber = false;
        return cellNumber(ref.row, ref.col, &isNumber);
    }
    // The name before "(" is upper-cased, so "sum(A1:A2)" works too. The text between the outer
    // parentheses is split into arguments.
    return call(f.left(open).trimmed().toUpper(), splitArgs(f.mid(open + 1, f.size() - open - 2)));
}

double XlsxFormulaEvaluator::cellNumber(int row, int col, bool* isNumber) const {
    XlsxCell c;
    *isNumber = false;
    // A cell the sheet does not hold reads as 0 and not a number.
    if (!m_sheet.cellAt(row, col, &c)) return 0;
    switch (c.kind) {
    case XlsxCell::Number:
    case XlsxCell::Date:
        *isNumber = true;
        return c.number;
    case XlsxCell::Formula: {
        const double v = XlsxFormulaEvaluator(m_sheet, m_depth + 1).evaluate(c.text);
        *isNumber = !std::isnan(v);
        return *isNumber ? v : 0;
    }
    default:
        return 0;
    }
}

double XlsxFormulaEvaluator::call(const QString& name, const QStringList& args) const {
    // The numbers of the arguments: cells of ranges and literal numbers.
    auto numbers = [&](const QStringList& list, bool* failed) {
        std::vector<double> out;
        for (const QString& a : list) {
            const XlsxRange r = XlsxAddress::parseRange(a);
            // A single cell name also parses as a one-cell range, so an empty or text cell given
            // alone is skipped. Any other argument is evaluated, and one NaN fails the whole call,
            // as SUM() does with its one empty argument.
            if (r.valid()) {
                for (int row = r.firstRow; row <= r.lastRow; ++row)
                    for (int col = r.firstCol; col <= r.lastCol; ++col) {
                        bool isNumber = false;
                        const double v = cellNumber(row, col, &isNumber);
                        if (isNumber) out.push_back(v);
                    }
                continue;
            }
            const double v = XlsxFormulaEvaluator(m_sheet, m_depth + 1).evaluate(a);
            if (std::isnan(v))
                *failed = true;
            else
                out.push_back(v);
        }
        return out;
    };
    bool failed = false;
    if (name == QLatin1String("SUMIF")) {
        if (args.size() < 2 || args.size() > 3) return kNaN;
        const XlsxRange range = XlsxAddress::parseRange(args[0]);
        // The sum range is walked with the same offsets as the criterion range, starting from its
        // own top-left, whatever size it was written with. Example: SUMIF(A1:A3,">0",B1) adds from
        // B1 through B3.
        const XlsxRange sum = args.size() == 3 ? XlsxAddress::parseRange(args[2]) : range;
        if (!range.valid() || !sum.valid()) return kNaN;
        const Criterion crit(args[1]);
        double total = 0;
        for (int dr = 0; dr < range.rows(); ++dr)
            for (int dc = 0; dc < range.cols(); ++dc) {
                bool isNumber = false;
                const int row = range.firstRow + dr, col = range.firstCol + dc;
                const double v = cellNumber(row, col, &isNumber);
                XlsxCell cell;
                m_sheet.cellAt(row, col, &cell);
                if (!crit.matches(cell, v, isNumber)) continue;
                bool sumIsNumber = false;
                const double s = cellNumber(sum.firstRow + dr, sum.firstCol + dc, &sumIsNumber);
                if (sumIsNumber) total += s;
            }
        return total;
    }
    const std::vector<double> v = numbers(args, &failed);
    if (failed) return kNaN;
    if (name == QLatin1String("SUM")) {
        double total = 0;
        for (double x : v)
            total += x;
        return total;
    }
    if (name == QLatin1String("MIN") || name == QLatin1String("MAX")) {
        // With no numbers, MIN and MAX give 0 while AVERAGE below gives NaN.
        if (v.empty()) return 0;
        double m = v.front();
        for (double x : v)
            m = name == QLatin1String("MIN") ? std::min(m, x) : std::max(m, x);
        return m;
    }
    if (name == QLatin1String("COUNT")) return double(v.size());
    if (name == QLatin1String("AVERAGE")) {
        if (v.empty()) return kNaN;
        double total = 0;
        for (double x : v)
            total += x;
        return total / double(v.size());
    }
    // Any other function name gives NaN.
    return kNaN;
}
