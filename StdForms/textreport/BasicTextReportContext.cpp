/*
 * Implements the context members that keep a record: each call first notes what it read, asked or
 * queried in its list, then answers from values set beforehand.
 */
#include "BasicTextReportContext.h"

#include "WorkstationFormat.h"

QString BasicTextReportContext::amountInWords(double amount) {
    // Only the program's context knows the words; here the amount stands for them.
    return "#" + Workstation().numberText(amount, 2) + "#";
}

QString BasicTextReportContext::readPCConfig(const QString& section, const QString& key, const QString& def) {
    const QString k = section + "/" + key;
    SettingsRead << k;
    return PCConfig.value(k, def);
}

bool BasicTextReportContext::askYesNoCancel(const QString& text) {
    Asked << text;
    // Answers are used up in order; once the list is empty, every further question gets Yes.
    return Answers.isEmpty() ? true : Answers.takeFirst();
}

TextReportData* BasicTextReportContext::runQuery(const QString& sql) {
    Queries << sql;
    return Query ? Query(sql) : nullptr;
}
