/*
 * Gives each text-report test its own program folder with a Tsr template directory, pins the
 * application clock to a fixed moment, resets the workstation number format and fills a report
 * context with known titles, user and program date. Templates go into Tsr, copied from the golden
 * files in the source tree or built from lines, before an engine runs on the context. The free
 * functions read expected output and compare it line by line with readable messages.
 */
#pragma once
// A program folder of its own, a fixed clock and the workstation format for text-report runs.
#include "AppHome.h"
#include "BasicTextReportContext.h"
#include "Clock.h"
#include "TextReportTable.h"
#include "Win1254.h"
#include "WorkstationFormat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace textreporttest {

inline QString GoldenPath(const QString& name) {
    return qEnvironmentVariable("OSTREL_SOURCE_DIR") + "/tests/textreport/golden/" + name;
}

inline QStringList ReadUtf8Lines(const QString& path) {
    QFile f(path);
    // A missing file yields one marker line rather than an empty list, so the comparison fails
    // naming the path.
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing %1>").arg(path)};
    QString text = QString::fromUtf8(f.readAll());
    // One trailing newline is dropped so split adds no empty last line: "a\nb\n" gives {"a", "b"}.
    if (text.endsWith(u'\n')) text.chop(1);
    return text.split(u'\n');
}

// Line ends and control bytes made visible, for messages.
inline QString Visible(const QString& line) {
    QString out;
    for (QChar c : line) {
        if (c.unicode() < 0x20)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    // The bars show trailing spaces, and "a\r" becomes "|a\x0d|".
    return "|" + out + "|";
}

// Compares line by line and names the first difference.
inline bool SameLines(const QStringList& actual, const QStringList& expected, QString* why) {
    const qsizetype n = std::max(actual.size(), expected.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString a = i < actual.size() ? actual[i] : QStringLiteral("<none>");
        const QString e = i < expected.size() ? expected[i] : QStringLiteral("<none>");
        if (a != e) {
            *why =
                QStringLiteral("line %1:\n  actual   %2\n  expected %3").arg(i).arg(Visible(a), Visible(e));
            return false;
        }
    }
    return true;
}

class TextReportFixture {
public:
    TextReportFixture() : clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))) {
        AppHome::set(home.path());
        QDir(home.path()).mkpath(QStringLiteral("Tsr"));
        // The clock member is built before this call, and the destructor clears it again before
        // that member is destroyed.
        SetAppClock(&clock);
        Workstation() = WorkstationFormat();
        ctx.UserCode = QStringLiteral("ALI");
        ctx.ProgramDate = QDate(2024, 2, 29);
        ctx.ReportFilterText = QStringLiteral("Filtre: tumu");
        ctx.ReportTitle1 = QStringLiteral("OTEL MORVANE");
        ctx.ReportTitle2 = QStringLiteral("ANTALYA");
        ctx.CompanyTitle = QStringLiteral("MORVANE TEST DB");
        ctx.ProgramDateLiteral = QStringLiteral("'2024-02-29'");
    }
    ~TextReportFixture() { SetAppClock(nullptr); }

    QString tsr(const QString& name) const { return home.path() + "/Tsr/" + name; }
    // Puts a template into Tsr under the name the run uses.
    bool installTemplate(const QString& goldenName, const QString& templateName) const {
        // QFile::copy does not overwrite an existing file, so an earlier template of that name is
        // removed first.
        QFile::remove(tsr(templateName));
        return QFile::copy(GoldenPath(goldenName), tsr(templateName));
    }
    bool writeTemplate(const QString& templateName, const QStringList& lines) const {
        QFile f(tsr(templateName));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        // Lines are joined with CRLF, with one after the last line too, and stored in
        // Windows-1254.
        f.write(Win1254::encode(lines.join(QStringLiteral("\r\n")) + "\r\n"));
        return true;
    }

    QTemporaryDir home;
    FixedClock clock;
    BasicTextReportContext ctx;
};

} // namespace textreporttest
