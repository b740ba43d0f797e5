/*
 * Reads and writes a report file made of SQL on the first line, an optional numeric output kind on
 * the second, and layout lines after that. FromLines and toLines mirror each other. The path
 * helpers prefer the RprSS folder for SQL Server and fall back when a companion FR3 file is
 * missing.
 */
#include "RprReportFile.h"

#include "AppHome.h"

#include <QFileInfo>

RprReportFile RprReportFile::FromLines(const QStringList& lines) {
    RprReportFile f;
    if (lines.isEmpty()) return f;
    f.sql = lines.first();
    qsizetype rest = 1;
    // The second line counts as the output kind only when it reads as a number; otherwise it is
    // the first layout line.
    if (lines.size() > 1 && ReadOutputKind(lines[1], &f.outputKind)) {
        f.hasOutputKind = true;
        rest = 2;
    }
    f.layout = lines.mid(rest);
    return f;
}

QStringList RprReportFile::toLines() const {
    QStringList out{sql};
    if (hasOutputKind) out << QString::number(outputKind);
    out += layout;
    return out;
}

bool RprReportFile::load(const QString& path) {
    bool ok = false;
    const QStringList lines = TextReportTemplate::ReadLines(path, &ok);
    if (ok) *this = FromLines(lines);
    return ok;
}

bool RprReportFile::save(const QString& path) const {
    return TextReportTemplate::WriteLines(path, toLines());
}

QString RprReportFile::PathOf(const QString& fileName, const QString& rprFolderName, bool sqlServer) {
    if (sqlServer) {
        const QString ss = AppPath("RprSS/" + fileName);
        if (QFileInfo(ss).isFile()) return ss;
    }
    return AppPath(rprFolderName + "/" + fileName);
}

bool RprReportFile::ReadOutputKind(const QString& line, int* kind) {
    QString t = line;
    t.remove(u' ');
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
    // After blanks are removed, the line must be an optional sign and at least one digit, at most
    // ten characters in all; e.g. " - 3" gives -3.
    if (i == t.size() || t.size() > 10) return false;
    for (qsizetype j = i; j < t.size(); ++j)
        if (t[j] < u'0' || t[j] > u'9') return false;
    if (kind) *kind = t.toInt();
    return true;
}

bool RprReportFile::IsQuery(const QString& sql) {
    const QString u = sql.toUpper();
    const qsizetype s = u.indexOf(QLatin1String("SELECT"));
    const qsizetype t = u.indexOf(QLatin1String("TRANSFORM"));
    // A query starts with SELECT within its first four characters or with TRANSFORM within its
    // first nine, which allows a few leading blanks.
    return (s >= 0 && s < 4) || (t >= 0 && t < 9);
}

QString RprReportFile::sqlFor(const QString& programDateLiteral) const {
    QString s = sql;
    s.replace(QLatin1String("BUGUN"), programDateLiteral);
    return s;
}

QString RprReportFile::CompanionFr3(const QString& fr3Folder, const QString& fileName) {
    QString base = fileName;
    const qsizetype dot = base.toUpper().lastIndexOf(QLatin1String(".RPR"));
    if (dot >= 0) base.remove(dot, 4);
    return ResolvePath(fr3Folder + base + ".FR3");
}

int RprReportFile::effectiveOutputKind(const QString& fr3Folder, const QString& fileName) const {
    if (!hasOutputKind) return -1;
    // Kind 7 becomes 2 when the FR3 file next to the report is not there.
    if (outputKind == 7 && !QFileInfo(CompanionFr3(fr3Folder, fileName)).isFile()) return 2;
    return outputKind;
}

bool RprReportFile::writeLayout(const QString& templatePath) const {
    return TextReportTemplate::WriteLines(templatePath, layout);
}
