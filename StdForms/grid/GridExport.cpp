/*
 * Writes a grid view's lines to a file as fixed-width text, XML, HTML or an xlsx workbook. walk
 * drives every format: it asks the proxy for all lines with every group expanded, turns each into
 * a Line, and appends the overall footer last when the view shows it. The text, XML and HTML
 * exporters consume these lines through a sink, build the whole content in memory and hand it to
 * saveText. The xlsx exporter collects the lines into GridSheetRows, which the worksheet reads as
 * a row source, getting typed values back. Every failure goes through fail, which throws
 * EUserError naming the file.
 */
#include "GridExport.h"

#include "DataSetModel.h"
#include "Errors.h"
#include "FileSave.h"
#include "GridProxyModel.h"
#include "StdGridView.h"
#include "TField.h"
#include "XlsxNumberFormat.h"
#include "XlsxRowSource.h"
#include "XlsxWorkbook.h"
#include "XlsxWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

QString cellText(StdGridView* view, int row, StdGridColumn* c) {
    // The text the grid shows for that cell.
    return view->cellTextAt(row, c);
}

bool rightAligned(StdGridColumn* c) {
    // An explicit alignment wins; when Alignment is zero, numeric fields right-align and columns
    // without a field left-align.
    if (c->Alignment) return c->Alignment & Qt::AlignRight;
    TField* f = c->Field();
    return f && f->IsNumeric();
}

// Writes through a temporary file beside the target, renamed over it at the end.
void saveText(const QString& path, const QByteArray& bytes) {
    QString error;
    // fail throws, so a failed write never returns normally.
    if (!FileSave::Write(path, bytes, &error)) GridExport::fail(path, error);
}

// The grid's lines as the rows of a sheet, read from the grid when the sheet is written: a
// data line from its dataset row, a group line as its caption, a footer line as its sums.
class GridSheetRows : public XlsxRowSource {
public:
    // Each column's field and type are captured once; a column without a field gets a null field
    // and Unknown, so its data cells come out empty.
    GridSheetRows(StdGridView* view, const QList<StdGridColumn*>& cols) : m_view(view), m_cols(cols) {
        for (StdGridColumn* c : cols) {
            TField* f = c->Field();
            m_fields.push_back(f);
            m_types.push_back(f ? f->DataType() : DbFieldType::Unknown);
        }
    }
    void add(const GridExport::Line& l) {
        // A data line keeps its dataset row; every other line gets the next index into m_groups
        // and m_texts, which grow together. Example: the third non-data line gets ref 2. A group
        // caption is indented two spaces per level, so level 2 gives four spaces; footer lines
        // push an empty text to keep both lists the same length.
        int ref = l.row;
        if (l.kind != GridExport::DataLine) {
            ref = int(m_groups.size());
            m_groups.push_back(l.group);
            m_texts << (l.kind == GridExport::GroupLine ? QString(l.level * 2, u' ') + l.text : QString());
        }
        m_lines.push_back({quint8(l.kind), ref});
    }
    GridExport::LineKind kind(int row) const { return GridExport::LineKind(m_lines[size_t(row)].kind); }
    DbFieldType type(int col) const { return m_types[size_t(col)]; }

    int rowCount() const override { return int(m_lines.size()); }
    int columnCount() const override { return int(m_cols.size()); }
    QVariant value(int row, int col) const override {
        const Entry& e = m_lines[size_t(row)];
        TField* f = m_fields[size_t(col)];
        // Converts a worksheet row and column into the value for that cell, by line kind.
        switch (GridExport::LineKind(e.kind)) {
        case GridExport::GroupLine:
            // A group line's caption goes in the first column only.
            return col == 0 ? QVariant(m_texts[e.ref]) : QVariant();
        case GridExport::DataLine:
            // A masked cell gives its display text instead of the raw value.
            if (f && m_view->dataSetModel()->cellMasked(e.ref, f))
                return m_view->dataSetModel()->displayText(e.ref, f);
            return f ? dataValue(f, m_types[size_t(col)], m_view->dataSetModel()->valueAt(e.ref, f))
                     : QVariant();
        case GridExport::GroupFooterLine:
        case GridExport::FooterLine:
            // A column without a field gets an empty footer cell.
            return f ? footerValue(e, col) : QVariant();
        }
        return {};
    }

private:
    struct Entry {
        quint8 kind;
        int ref; // the dataset model row of a data line, else the index of its group
    };

    // Numeric types become double and booleans bool so the sheet stores typed cells. Date and time
    // types are coerced through the field and normalised to a QDateTime, a bare date taking
    // midnight and a bare time a fixed base date, then narrowed back to the declared kind. Any
    // other type becomes the field's text.
    static QVariant dataValue(TField* f, DbFieldType t, const QVariant& v) {
        // A null value leaves the cell empty.
        if (v.isNull()) return {};
        switch (t) {
        case DbFieldType::Smallint:
        case DbFieldType::Integer:
        case DbFieldType::Word:
        case DbFieldType::AutoInc:
        case DbFieldType::Largeint:
        case DbFieldType::Float:
        case DbFieldType::Currency:
        case DbFieldType::BCD:
            return v.toDouble();
        case DbFieldType::Boolean:
            return v.toBool();
        case DbFieldType::Date:
        case DbFieldType::Time:
        case DbFieldType::DateTime: {
            const QVariant c = f->coerce(v);
            const QDateTime dt = c.typeId() == QMetaType::QDate   ? QDateTime(c.toDate(), QTime(0, 0))
                                 : c.typeId() == QMetaType::QTime ? QDateTime(QDate(1899, 12, 30), c.toTime())
                                                                  : c.toDateTime();
            if (t == DbFieldType::Date) return dt.date();
            if (t == DbFieldType::Time) return dt.time();
            return dt;
        }
        default:
            return f->textFor(v, true);
        }
    }

    QVariant footerValue(const Entry& e, int col) const {
        StdGridColumn* c = m_cols[col];
        // For a footer line this entry holds -1, pushed from its Line's group.
        const int group = m_groups[size_t(e.ref)];
        const bool footer = GridExport::LineKind(e.kind) == GridExport::FooterLine;
        // The overall footer asks the proxy for group -1; a group footer asks for its own group.
        const QVariant v = m_view->proxy()->groupSummaryValue(footer ? -1 : group, c->section());
        if (v.isNull()) return {};
        // Numeric summaries become double cells; any other summary is written as the text
        // footerText gives.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong) return v.toDouble();
        // A Line rebuilt with just the kind and group, which is all footerText reads besides the
        // column.
        GridExport::Line l{GridExport::LineKind(e.kind), 0, -1, QString(), group};
        return GridExport::footerText(m_view, l, c);
    }

    StdGridView* m_view;
    QList<StdGridColumn*> m_cols;
    std::vector<TField*> m_fields;
    std::vector<DbFieldType> m_types;
    std::vector<Entry> m_lines;
    std::vector<int> m_groups;
    QStringList m_texts;
};

} // namespace

void GridExport::fail(const QString& path, const QString& reason) {
    // The path is shown with native separators, and a non-empty reason is appended in parentheses.
    QString message = QStringLiteral("Dosya yazılamadı : ") + QDir::toNativeSeparators(path);
    if (!reason.isEmpty()) message += QStringLiteral(" (") + reason + u')';
    throw EUserError(message);
}

void GridExport::walk(StdGridView* view, const LineSink& sink) {
    // All rows, every group open, whatever the view shows.
    GridProxyModel* p = view->proxy();
    // ref means the group number for group and group footer rows, and the dataset row for data
    // rows.
    p->walkAllLines([&](GridProxyModel::RowKind kind, int level, int ref) {
        switch (kind) {
        case GridProxyModel::GroupRow:
            sink({GroupLine, level, -1, p->groupText(ref), ref});
            break;
        case GridProxyModel::DataRow:
            sink({DataLine, level, ref, QString(), -1});
            break;
        case GridProxyModel::GroupFooterRow:
            sink({GroupFooterLine, level, -1, QString(), ref});
            break;
        }
    });
    // The overall footer comes only when the view shows it, and always after every other line.
    if (view->FooterVisible()) sink({FooterLine, 0, -1, QString(), -1});
}

QString GridExport::footerText(StdGridView* view, const Line& line, StdGridColumn* column) {
    // A column without a header section has no summary.
    if (column->section() < 0) return QString();
    if (line.kind == FooterLine) return view->footerText(column);
    // A group footer line whose group is -1 gives an empty cell.
    return line.group >= 0 ? view->proxy()->groupSummaryText(line.group, column->section()) : QString();
}

void GridExport::exportTo(StdGridView* view, const QString& path, Format format, const QString& title) {
    switch (format) {
    case Text:
        exportText(view, path);
        break;
    case Xml:
        exportXml(view, path);
        break;
    case Html:
        exportHtml(view, path, title);
        break;
    case Xlsx:
        exportXlsx(view, path, title);
        break;
    }
}

void GridExport::exportText(StdGridView* view, const QString& path) {
    const QList<StdGridColumn*> cols = view->visibleColumns();
    // Fixed width: each column as wide as its longest text, caption included.
    std::vector<int> width(size_t(cols.size()));
    for (int i = 0; i < cols.size(); ++i)
        width[size_t(i)] = int(cols[i]->Caption().size());
    struct Out {
        Line line;
        QStringList cells;
    };
    std::vector<Out> lines;
    // First pass: collect every cell text so widths are known before any padding.
    walk(view, [&](const Line& l) {
        Out o{l, {}};
        if (l.kind == DataLine || l.kind == GroupFooterLine || l.kind == FooterLine)
            for (int i = 0; i < cols.size(); ++i) {
                QString t =
                    l.kind == DataLine ? cellText(view, l.row, cols[i]) : footerText(view, l, cols[i]);
                // Line breaks and tabs become spaces, so each grid line stays one text line and
                // its length counts correctly toward the width.
                t.replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
                width[size_t(i)] = std::max(width[size_t(i)], int(t.size()));
                o.cells << t;
            }
        lines.push_back(std::move(o));
    });
    auto pad = [&](const QString& t, int i) {
        return rightAligned(cols[i]) ? t.rightJustified(width[size_t(i)]) : t.leftJustified(width[size_t(i)]);
    };
    QString out;
    QStringList header;
    for (int i = 0; i < cols.size(); ++i)
        header << cols[i]->Caption().leftJustified(width[size_t(i)]);
    out += header.join(QString()) + QStringLiteral("\r\n");
    for (const Out& o : lines) {
        // Group lines are not padded or counted in the widths; they are indented two spaces per
        // level.
        if (o.line.kind == GroupLine) {
            out += QString(o.line.level * 2, u' ') + o.line.text + QStringLiteral("\r\n");
            continue;
        }
        QString row;
        for (int i = 0; i < cols.size(); ++i)
            row += pad(o.cells[i], i);
        out += row + QStringLiteral("\r\n");
    }
    // Lines end in CR LF and the file is UTF-8.
    saveText(path, out.toUtf8());
}

void GridExport::exportXml(StdGridView* view, const QString& path) {
    const QList<StdGridColumn*> cols = view->visibleColumns();
    QByteArray bytes;
    QXmlStreamWriter x(&bytes);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("Grid"));
    x.writeAttribute(QStringLiteral("name"), view->objectName());
    x.writeStartElement(QStringLiteral("Columns"));
    for (StdGridColumn* c : cols) {
        x.writeEmptyElement(QStringLiteral("Column"));
        x.writeAttribute(QStringLiteral("field"), c->FieldName());
        x.writeAttribute(QStringLiteral("caption"), c->Caption());
    }
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("Rows"));
    // openGroups counts the Group elements still open; rowsOpen tells whether the Rows element is
    // still open.
    int openGroups = 0;
    bool rowsOpen = true;
    auto cells = [&](const Line& l) {
        for (StdGridColumn* c : cols) {
            x.writeStartElement(QStringLiteral("Cell"));
            x.writeAttribute(QStringLiteral("field"), c->FieldName());
            // QXmlStreamWriter escapes the text.
            x.writeCharacters(l.kind == DataLine ? cellText(view, l.row, c) : footerText(view, l, c));
            x.writeEndElement();
        }
    };
    auto closeRows = [&] {
        // Closes every open group, then Rows, and marks both closed, so a second call writes
        // nothing.
        for (; openGroups > 0; --openGroups)
            x.writeEndElement();
        if (rowsOpen) x.writeEndElement();
        rowsOpen = false;
    };
    walk(view, [&](const Line& l) {
        // A data or group line at a shallower level closes the groups it leaves.
        if (l.kind == GroupLine || l.kind == DataLine)
            for (; openGroups > l.level; --openGroups)
                x.writeEndElement();
        switch (l.kind) {
        case GroupLine:
            x.writeStartElement(QStringLiteral("Group"));
            x.writeAttribute(QStringLiteral("level"), QString::number(l.level));
            x.writeAttribute(QStringLiteral("text"), l.text);
            ++openGroups;
            break;
        case DataLine:
            x.writeStartElement(QStringLiteral("Row"));
            cells(l);
            x.writeEndElement();
            break;
        case GroupFooterLine:
            x.writeStartElement(QStringLiteral("GroupFooter"));
            cells(l);
            x.writeEndElement();
            break;
        case FooterLine:
            // The overall footer becomes a sibling of Rows under Grid, so everything above it is
            // closed first.
            closeRows();
            x.writeStartElement(QStringLiteral("Footer"));
            cells(l);
            x.writeEndElement();
            break;
        }
    });
    // Closes Rows when no footer line has already done so.
    closeRows();
    x.writeEndElement(); // Grid
    x.writeEndDocument();
    saveText(path, bytes);
}

void GridExport::exportHtml(StdGridView* view, const QString& path, const QString& title) {
    const QList<StdGridColumn*> cols = view->visibleColumns();
    // The title, or the view's object name when the title is empty, is HTML-escaped before use.
    const QString name = (title.isEmpty() ? view->objectName() : title).toHtmlEscaped();
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>") + name +
         QStringLiteral("</title>\r\n<style>table{border-collapse:collapse}td,th{border:1px solid #999;"
                        "padding:2px 4px}th{background:#ddd}.group{background:#eee;font-weight:bold}"
                        ".footer td{background:#f4f4f4;font-style:italic}.n{text-align:right}</style>\r\n"
                        "</head>\r\n<body>\r\n<table>\r\n<thead><tr>");
    for (StdGridColumn* c : cols)
        h += QStringLiteral("<th>") + c->Caption().toHtmlEscaped() + QStringLiteral("</th>");
    h += QStringLiteral("</tr></thead>\r\n<tbody>\r\n");
    auto cellsOf = [&](const Line& l) {
        QString r;
        for (StdGridColumn* c : cols) {
            QString t = l.kind == DataLine ? cellText(view, l.row, c) : footerText(view, l, c);
            r += (rightAligned(c) ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>")) +
                 t.toHtmlEscaped() + QStringLiteral("</td>");
        }
        return r;
    };
    walk(view, [&](const Line& l) {
        switch (l.kind) {
        case GroupLine:
            // A group caption spans every column, indented 4 px plus 16 px per level: level 2
            // gives 36 px.
            h += QStringLiteral("<tr class=\"group\"><td colspan=\"%1\" style=\"padding-left:%2px\">")
                     .arg(cols.size())
                     .arg(4 + 16 * l.level) +
                 l.text.toHtmlEscaped() + QStringLiteral("</td></tr>\r\n");
            break;
        case DataLine:
            h += QStringLiteral("<tr>") + cellsOf(l) + QStringLiteral("</tr>\r\n");
            break;
        // Both group footer and overall footer lines share the footer row style.
        default:
            h += QStringLiteral("<tr class=\"footer\">") + cellsOf(l) + QStringLiteral("</tr>\r\n");
        }
    });
    h += QStringLiteral("</tbody>\r\n</table>\r\n</body>\r\n</html>\r\n");
    saveText(path, h.toUtf8());
}

void GridExport::exportXlsx(StdGridView* view, const QString& path, const QString& sheetName) {
    const QList<StdGridColumn*> cols = view->visibleColumns();
    // The writer makes missing folders; an export names an existing one, as the other formats do.
    const QFileInfo target(path);
    // A missing folder fails up front with the system's text for ENOENT as the reason.
    if (!target.absoluteDir().exists()) fail(path, QString::fromLocal8Bit(std::strerror(ENOENT)));

    XlsxWorkbook book;
    // An empty name gets a fixed default; any other is cut to the format's 31-character limit, and
    // the characters the format forbids in sheet names become underscores.
    QString name = sheetName.isEmpty() ? QStringLiteral("Sayfa1") : sheetName.left(31);
    for (QChar& ch : name)
        if (QStringView(u"[]:*?/\\").contains(ch)) ch = u'_';
    XlsxWorksheet* ws = nullptr;
    try {
        ws = book.addWorksheet(name);
    } catch (const EUserError&) {
        // Any EUserError from the chosen name falls back to the sheet's default name.
        ws = book.addWorksheet(); // a name the file format refuses: the sheet's default one
    }

    const int n = int(cols.size());
    for (int i = 0; i < n; ++i) {
        ws->setText(1, i + 1, cols[i]->Caption());
        // Captions fill row 1. Width divided by 7 with a floor of 6: a width of 100 gives about
        // 14.3, a width of 35 gives 6.
        ws->setColumnWidth(i + 1, std::max(6.0, cols[i]->Width() / 7.0));
    }
    XlsxCellStyle bold;
    bold.bold = true;
    // Row 1 is bold only when there is at least one column, since a range with no columns would be
    // empty.
    if (n > 0) ws->applyStyle(XlsxRange(1, 1, 1, n), bold);

    // Shared, because the worksheet keeps reading the rows through setRowBlock until the book is
    // written.
    auto lines = std::make_shared<GridSheetRows>(view, cols);
    walk(view, [&](const Line& l) { lines->add(l); });
    // Data starts under the captions: 10 lines give rows 2 to 11.
    const int firstRow = 2, lastRow = firstRow + lines->rowCount() - 1;
    if (lines->rowCount() > 0 && n > 0) {
        // Money and date-time columns carry their formats on every row below the captions;
        // dates and times get theirs from the cells.
        std::vector<bool> money(size_t(n), false);
        for (int i = 0; i < n; ++i) {
            const DbFieldType t = lines->type(i);
            XlsxCellStyle f;
            if (t == DbFieldType::Currency) f.numberFormat = QStringLiteral("#,##0.00");
            if (t == DbFieldType::DateTime) f.numberFormat = XlsxNumberFormat::dateTimeFormat();
            money[size_t(i)] = t == DbFieldType::Currency;
            // Every column gets a style over the data rows; columns that are neither money nor
            // date-time get one with no number format.
            ws->applyStyle(XlsxRange(firstRow, i + 1, lastRow, i + 1), f);
        }
        XlsxCellStyle group;
        group.bold = true;
        group.fill = 0xEEEEEE;
        XlsxCellStyle footer;
        footer.italic = true;
        for (int r = 0; r < lines->rowCount(); ++r) {
            const LineKind k = lines->kind(r);
            // A group line's style covers its first cell only, where its caption is.
            if (k == GroupLine) ws->applyStyle(XlsxRange(firstRow + r, 1, firstRow + r, 1), group);
            if (k != GroupFooterLine && k != FooterLine) continue;
            // Footer sums in italics, money sums in their money format.
            for (int c = 0; c < n;) {
                if (money[size_t(c)]) {
                    ++c;
                    continue;
                }
                int e = c;
                while (e + 1 < n && !money[size_t(e + 1)])
                    ++e;
                ws->applyStyle(XlsxRange(firstRow + r, c + 1, firstRow + r, e + 1), footer);
                c = e + 1;
            }
        }
    }
    // The row source supplies every line from row 2, column 1.
    ws->setRowBlock(firstRow, 1, lines);

    QString error;
    // A writer message that already names the path fails without a reason, so the path is not
    // shown twice.
    if (!XlsxWriter::write(book, path, &error)) error.contains(path) ? fail(path) : fail(path, error);
}
