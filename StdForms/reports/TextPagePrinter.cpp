/*
 * Lays report lines out in pages on a TextLineDevice. The header that each later page repeats is
 * the most recent "-" rule together with the line just above it. Page breaks only start once such
 * a header exists. Each break writes a rule line and a page number ending in a form feed, then
 * blanks and the header.
 */
#include "TextPagePrinter.h"

#include "TextLineDevice.h"

namespace {

// Blanks and the rule character only, at least one of each.
bool isRule(const QString& line, QChar rule) {
    // " ---- ----" counts as a rule but "-----" does not, because both a blank and the rule
    // character are needed.
    bool blank = false, mark = false;
    for (QChar c : line) {
        if (c == u' ')
            blank = true;
        else if (c == rule)
            mark = true;
        else
            return false;
    }
    return blank && mark;
}

QString pageNumberLine(int page) {
    return QStringLiteral(" Sayfa : ") + QString::number(page);
}

} // namespace

void PrintTextPages(const QStringList& lines, TextLineDevice& device, const TextPageSettings& s) {
    // The page-end arithmetic needs more than the three lines a page header takes.
    const bool paged = s.pageLength > 3;
    int pageLength = s.pageLength;
    device.setFont(s.fontName, s.fontSize, true, s.fixedPitch);
    device.setLinesToFit(lines);
    // A later page: three blanks, the two header lines, its share of the report and the
    // three footer lines.
    if (paged) device.setLinesPerSheet(s.pageLength + 5);
    bool bold = true;
    QStringList header;
    const int n = int(lines.size());
    for (int i = 0; i < n; ++i) {
        const QString& line = lines[i];
        if (paged && !header.isEmpty() && i > 0 && i % pageLength == 0) {
            device.writeLine(QString());
            device.setBold(true);
            device.writeLine(QStringLiteral(" ___________"));
            // With a page length of 75, the first break comes at i = 75 and prints page 74 / 75 +
            // 1 = 1. After it, the length drops by 3 for the header the next page repeats.
            device.writeLine(pageNumberLine((i - 1) / pageLength + 1) + " " + QChar(0x0C));
            if (i != n - 1) {
                for (int k = 0; k < 3; ++k)
                    device.writeLine(QString());
                for (const QString& h : header)
                    device.writeLine(h);
            }
            device.setBold(false);
            bold = false;
            pageLength = s.pageLength - 3;
        }
        // A "=" rule after the header turns bold back on until the next "-" rule.
        if (!header.isEmpty() && isRule(line, u'=')) {
            device.setBold(true);
            bold = true;
        }
        const QString code = line.mid(1, 3);
        // For example, " 120 Kasa" has code "120" and a blank at index 4, so it is written in bold
        // when boldAccountLines is on and bold is off.
        if (s.boldAccountLines && !bold && code.size() == 3 && code >= QLatin1String("100") &&
            code <= QLatin1String("999") && line.size() > 4 && line[4] == u' ') {
            device.setBold(true);
            device.writeLine(line);
            device.setBold(false);
        } else {
            device.writeLine(line);
        }
        if (isRule(line, u'-')) {
            header = QStringList{i > 0 ? lines[i - 1] : QString(), line};
            device.setBold(false);
            bold = false;
        }
    }
    // The last page gets its footer only when fewer than pageLength - 3 lines fell on it. Blanks
    // first pad it to pageLength - 2 lines, and no form feed follows the footer.
    if (paged && !header.isEmpty() && n % pageLength < pageLength - 3) {
        for (int k = n % pageLength; k < pageLength - 2; ++k)
            device.writeLine(QString());
        device.setBold(true);
        device.writeLine(QStringLiteral(" ___________"));
        device.writeLine(pageNumberLine((n - 1) / pageLength + 1));
    }
    device.finish();
}
