#pragma once
#include <QModelIndex>
#include <QString>

#include <functional>

class StdGridView;
class StdGridColumn;

// Exports of a grid view: every row that passes its filter, groups expanded, the columns that
// show, in grid order. Text is fixed-width without separators, XML and HTML carry the texts the
// cells show (escaped), a spreadsheet carries typed cells. Every file is written whole or not at
// all (a temporary file renamed over the target); a failure raises EUserError naming the file.
class GridExport {
public:
    enum Format { Text, Xml, Html, Xlsx };
    static void exportTo(StdGridView* view, const QString& path, Format format,
                         const QString& title = QString());
    static void exportText(StdGridView* view, const QString& path);
    static void exportXml(StdGridView* view, const QString& path);
    static void exportHtml(StdGridView* view, const QString& path, const QString& title = QString());
    static void exportXlsx(StdGridView* view, const QString& path, const QString& sheetName = QString());

    // The lines of a grid in export order: group rows, data rows and footer rows (the group
    // footers while they show, the footer last while it shows).
    enum LineKind { GroupLine, DataLine, GroupFooterLine, FooterLine };
    struct Line {
        LineKind kind;
        int level;      // depth of a group line (0 outermost); groups above a data line
        int row;        // the dataset model row of a data line
        QString text;   // a group line's caption
        int group = -1; // the group a group footer line sums (GridProxyModel's number)
    };
    using LineSink = std::function<void(const Line&)>;
    // Walks the lines in order; footer texts come from footerText.
    static void walk(StdGridView* view, const LineSink& sink);
    // A cell of a footer line: the summary of column in the group (group footers) or overall.
    static QString footerText(StdGridView* view, const Line& line, StdGridColumn* column);

    [[noreturn]] static void fail(const QString& path, const QString& reason = QString());
};
