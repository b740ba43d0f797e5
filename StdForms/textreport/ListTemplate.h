#pragma once
#include "DbTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

// A column of a grid as the default list template sees it.
struct ListTemplateColumn {
    QString fieldName;
    QString title;
    int pixelWidth = 0;
    // The kind of the grid data's field of that name; Unknown when the data has none.
    DbFieldType kind = DbFieldType::Unknown;
};

// The language rules of a default list template.
struct ListTemplateOptions {
    bool turkishLabels = true; // "Tarih :", "Saat  :", "Yetki.:"; else "Date  :", "Time  :", "User  :"
    QString maker = QStringLiteral(" Morvane Bilisim");
    bool foreignLanguage = false; // numeric slots take "|" in place of ">"
    int slotLineLimit = 0;        // characters of the slot line kept inside the braces; 0 keeps all

    // The list forms' rule: Turkish labels only for the language code "TR" exactly.
    static ListTemplateOptions ForLists(const QString& languageCode, bool foreignLanguage);
    // The record forms' rule: Turkish while no foreign language is on, the maker shortened
    // otherwise, and a slot line of at most 1000 characters.
    static ListTemplateOptions ForRecordForms(bool foreignLanguage);
};

// The default list template of a grid: three header lines of 105 characters, the caption,
// the column titles, their rules and the detail line.
QStringList BuildListTemplate(const QList<ListTemplateColumn>& columns, const QString& caption,
                              const ListTemplateOptions& options);
// Writes <program folder>Tsr/<templateName> when there is no such file yet (an existing one
// stays untouched); true when it was written.
bool CreateListTemplateFromGrid(const QList<ListTemplateColumn>& columns, const QString& templateName,
                                const QString& caption, const ListTemplateOptions& options);
