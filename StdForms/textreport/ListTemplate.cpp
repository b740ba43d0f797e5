/*
 * Builds a grid's default text list template and writes it once to the template folder. The
 * options choose the header labels and the numeric slot marker. BuildListTemplate lays out the
 * header lines, then adds one title, rule and slot segment per column. CreateListTemplateFromGrid
 * writes only when no file of that name exists yet.
 */
#include "ListTemplate.h"

#include "AppHome.h"
#include "TextReportTemplate.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Cuts s to width and pads it with blanks, so each piece is exactly width characters; e.g.
// "ABCDEF" at 4 gives "ABCD", "AB" gives "AB  ".
QString padded(const QString& s, qsizetype width) {
    return s.left(width).leftJustified(width, u' ');
}

} // namespace

ListTemplateOptions ListTemplateOptions::ForLists(const QString& languageCode, bool foreignLanguage) {
    ListTemplateOptions o;
    o.turkishLabels = languageCode == QLatin1String("TR");
    o.foreignLanguage = foreignLanguage;
    return o;
}

ListTemplateOptions ListTemplateOptions::ForRecordForms(bool foreignLanguage) {
    ListTemplateOptions o;
    o.turkishLabels = !foreignLanguage;
    o.maker = foreignLanguage ? QStringLiteral(" Morvane") : QStringLiteral(" Morvane Bilisim");
    o.foreignLanguage = foreignLanguage;
    o.slotLineLimit = 1000;
    return o;
}

QStringList BuildListTemplate(const QList<ListTemplateColumn>& columns, const QString& caption,
                              const ListTemplateOptions& options) {
    const bool tr = options.turkishLabels;
    const QString dateLabel = tr ? QStringLiteral("Tarih :") : QStringLiteral("Date  :");
    const QString timeLabel = tr ? QStringLiteral("Saat  :") : QStringLiteral("Time  :");
    const QString userLabel = tr ? QStringLiteral("Yetki.:") : QStringLiteral("User  :");
    // Titles in columns 2 to 86, labels in 88 to 94, slots in 96 to 105.
    QStringList lines;
    lines << QString();
    lines << padded(options.maker, 87) + dateLabel + " [BUGUN   ]";
    lines << " " + padded("[UNVAN1", 84) + "] " + timeLabel + " [>BUSAAT ]";
    lines << " " + padded("[UNVAN2", 84) + "] " + userLabel + " [PYETKILI]";
    lines << " " + caption;
    lines << QString();

    QString titles, rules, slotLine;
    for (const ListTemplateColumn& c : columns) {
        QString name = c.fieldName;
        if (IsNumberOrFlagFieldType(c.kind)) name = (options.foreignLanguage ? "|" : ">") + name;
        // Characters are pixels over 8, but at least the slot name plus its two brackets; e.g. 80
        // pixels and a seven-character name give max(10, 9) = 10.
        qsizetype width = std::max<qsizetype>(c.pixelWidth / 8, name.size() + 2);
        const QString upper = c.fieldName.toUpper();
        if (upper == QLatin1String("TARIH") || upper == QStringLiteral("TARİH"))
            width = std::max<qsizetype>(width, 10);
        titles += " " + padded(c.title, width);
        rules += " " + QString(width, u'-');
        // The name is padded to width - 2, so with its brackets the slot is as wide as its title
        // and rule.
        slotLine += " [" + name.leftJustified(width - 2, u' ') + "]";
    }
    QString inner = slotLine.mid(1);
    // Only the inner text is cut, so the braces stay even when a slot is split.
    if (options.slotLineLimit > 0) inner.truncate(options.slotLineLimit);
    lines << titles << rules << "{" + inner + "}";
    return lines;
}

bool CreateListTemplateFromGrid(const QList<ListTemplateColumn>& columns, const QString& templateName,
                                const QString& caption, const ListTemplateOptions& options) {
    const QString path = TextReportTemplate::PathOf(templateName);
    // An existing file is never overwritten; the result is false then, as it is when the folder
    // cannot be made.
    if (QFileInfo::exists(path)) return false;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return false;
    return TextReportTemplate::WriteLines(path, BuildListTemplate(columns, caption, options));
}
