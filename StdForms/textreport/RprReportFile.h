#pragma once
#include "TextReportTemplate.h"

#include <QString>
#include <QStringList>

// A report file: one SQL statement on its first line, an optional output-kind line, and the
// layout, a text-report template. Same encoding rules as templates.
class RprReportFile {
public:
    QString sql;
    bool hasOutputKind = false;
    int outputKind = 0; // as written; see effectiveOutputKind
    QStringList layout;

    static RprReportFile FromLines(const QStringList& lines);
    QStringList toLines() const;
    bool load(const QString& path);
    bool save(const QString& path) const;

    // <program folder><rprFolderName>/<fileName>; on SQL Server the file of the same name in
    // <program folder>RprSS/ when there is one.
    static QString PathOf(const QString& fileName, const QString& rprFolderName, bool sqlServer);
    // A line is an output-kind line when, without its blanks, it reads as an integer.
    static bool ReadOutputKind(const QString& line, int* kind = nullptr);
    // Run as a query: "SELECT" first stands within characters 1 to 4, or "TRANSFORM" within
    // 1 to 9 (upper case); anything else is executed and outputs nothing.
    static bool IsQuery(const QString& sql);
    // The statement with every BUGUN replaced by the program date literal.
    QString sqlFor(const QString& programDateLiteral) const;
    // Kind 7 needs its band-report companion <fr3Folder><fileName less ".RPR">.FR3; without
    // it the report goes to Excel (2). -1 when the file names no kind.
    int effectiveOutputKind(const QString& fr3Folder, const QString& fileName) const;
    static QString CompanionFr3(const QString& fr3Folder, const QString& fileName);

    TextReportTemplate layoutTemplate() const { return TextReportTemplate(layout); }
    // The layout as the template Tsr/<fileName> the engine runs.
    bool writeLayout(const QString& templatePath) const;
};
