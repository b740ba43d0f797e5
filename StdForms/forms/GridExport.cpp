/*
 * Exports the rows a grid view shows to a text, XML, HTML or xlsx file. walk flattens the proxy's
 * group tree, depth first, into Line values (group heading, record, group footer, grand footer)
 * and hands each one to a sink. Every exporter builds its output from that sequence, reading cells
 * from the dataset model and footers from the proxy's summaries. Any failure ends in fail, which
 * throws EUserError.
 */
#include "GridExport.h"

#include "DataSetModel.h"
#include "Errors.h"
#include "GridProxyModel.h"
#include "StdGridView.h"
#include "TField.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A column without a field exports as an empty cell; otherwise the field formats the model's value
// with textFor.
QString cellText(StdGridView* view, int row, StdGridColumn* c) {
    TField* f = c->Field();
    return f ? f->textFor(view->dataSetModel()->valueAt(row, f), true) : QString();
}

// A set column alignment decides; with none set, only numeric fields are right-aligned.
bool rightAligned(StdGridColumn* c) {
    if (c->Alignment) return c->Alignment & Qt::AlignRight;
    TField* f = c->Field();
    return f && f->IsNumeric();
}

// Emits the lines under parent in view order, recursing into each group just after its heading, so
// the sequence is depth first.
void walkGroup(StdGridView* view, GridProxyModel* p, const QModelIndex& parent, int level,
               const GridExport::LineSink& sink) {
    const int n = p->rowCount(parent);
    for (int i = 0; i < n; ++i) {
        QModelIndex idx = p->index(i, 0, parent);
        switch (p->rowKind(idx)) {
        case GridProxyModel::GroupRow:
            sink({GridExport::GroupLine, level, -1, idx.data().toString(), idx});
            walkGroup(view, p, idx, level + 1, sink);
            break;
        case GridProxyModel::DataRow:
            sink({GridExport::DataLine, level, p->recordRow(idx), QString(), QModelIndex()});
            break;
        case GridProxyModel::GroupFooterRow:
            // A footer row lies among its group's children, one level deeper than the group; level
            // - 1 and the parent index give it the group's level and let footerText find the
            // group's summaries.
            sink({GridExport::GroupFooterLine, level - 1, -1, QString(), parent});
            break;
        }
    }
}

// Writes through a temporary file beside the target, renamed over it at the end.
void saveText(const QString& path, const QByteArray& bytes) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) GridExport::fail(path, out.errorString());
    // A short write counts as failure. fail throws, so commit is reached only after a full write,
    // and an uncommitted QSaveFile discards its temporary file.
    if (out.write(bytes) != bytes.size()) GridExport::fail(path, out.errorString());
    if (!out.commit()) GridExport::fail(path, out.errorString());
}

} // namespace

// Always throws; the reason is added in brackets only when it is non-empty.
void GridExport::fail(const QString& path, const QString& reason) {
    QString message = QStringLiteral("Dosya yazılamadı : ") + QDir::toNativeSeparators(path);
    if (!reason.isEmpty()) message += QStringLiteral(" (") + reason + u')';
    throw EUserError(message);
}

void GridExport::walk(StdGridView* view, const LineSink& sink) {
    GridProxyModel* p = view->proxy();
    walkGroup(view, p, QModelIndex(), 0, sink);
    if (view->FooterVisible()) sink({FooterLine, 0, -1, QString(), QModelIndex()});
}

// The grand footer uses the view's own footer text and a group footer the proxy's summary of
// line.group; a column with no model section has none.
QString GridExport::footerText(StdGridView* view, const Line& line, StdGridColumn* column) {
    if (column->section() < 0) return QString();
    if (line.kind == FooterLine) return view->footerText(column);
    return line.group.isValid() ? view->proxy()->summaryText(line.group, column->section()) : QString();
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

// Works in two passes: walk collects every line's cells while widening the columns, then the
// padded lines are joined with CRLF and saved as UTF-8.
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
    walk(view, [&](const Line& l) {
        Out o{l, {}};
        if (l.kind == DataLine || l.kind == GroupFooterLine || l.kind == FooterLine)
            for (int i = 0; i < cols.size(); ++i) {
                QString t =
                    l.kind == DataLine ? cellText(view, l.row, cols[i]) : footerText(view, l, cols[i]);
                // Breaks and tabs become spaces, so a record stays on one output line and its
                // length is its width.
                t.replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
                width[size_t(i)] = std::max(width[size_t(i)], int(t.size()));
                o.cells << t;
            }
        lines.push_back(std::move(o));
    });
    // Example: width 8 and "12,50" give "   12,50" right-aligned and "12,50   " otherwise; cells
    // follow one another with no separator.
    auto pad = [&](const QString& t, int i) {
        return rightAligned(cols[i]) ? t.rightJustified(width[size_t(i)]) : t.leftJustified(width[size_t(i)]);
    };
    QString out;
    QStringList header;
    for (int i = 0; i < cols.size(); ++i)
        header << cols[i]->Caption().leftJustified(width[size_t(i)]);
    out += header.join(QString()) + QStringLiteral("\r\n");
    for (const Out& o : lines) {
        if (o.line.kind == GroupLine) {
            // A heading is indented two spaces per level and ignores the column widths.
            out += QString(o.line.level * 2, u' ') + o.line.text + QStringLiteral("\r\n");
            continue;
        }
        QString row;
        for (int i = 0; i < cols.size(); ++i)
            row += pad(o.cells[i], i);
        out += row + QStringLiteral("\r\n");
    }
    saveText(path, out.toUtf8());
}

// Writes a Grid element with a Columns list, then Rows holding Group elements nested as the groups
// are, with Row and GroupFooter children made of Cell elements, and a Footer after Rows.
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
    // openGroups counts the Group elements still open; rowsOpen makes Rows close only once.
    int openGroups = 0;
    bool rowsOpen = true;
    auto cells = [&](const Line& l) {
        for (StdGridColumn* c : cols) {
            x.writeStartElement(QStringLiteral("Cell"));
            x.writeAttribute(QStringLiteral("field"), c->FieldName());
            x.writeCharacters(l.kind == DataLine ? cellText(view, l.row, c) : footerText(view, l, c));
            x.writeEndElement();
        }
    };
    // Closes every open group, then Rows; it runs for the grand footer and again at the end, where
    // it then does nothing.
    auto closeRows = [&] {
        for (; openGroups > 0; --openGroups)
            x.writeEndElement();
        if (rowsOpen) x.writeEndElement();
        rowsOpen = false;
    };
    // Example: with groups open at levels 0 and 1, a heading at level 0 closes both and opens its
    // own, and a data line at level 2 closes none. A group footer closes nothing, so it stays
    // inside the group it sums.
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
            // Footer is a sibling of Rows, so the rows and groups are closed first.
            closeRows();
            x.writeStartElement(QStringLiteral("Footer"));
            cells(l);
            x.writeEndElement();
            break;
        }
    });
    closeRows();
    x.writeEndElement(); // Grid
    x.writeEndDocument();
    saveText(path, bytes);
}

void GridExport::exportHtml(StdGridView* view, const QString& path, const QString& title) {
    const QList<StdGridColumn*> cols = view->visibleColumns();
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
            // A heading spans all columns and is indented 4 px plus 16 px per level: level 2 gives
            // 36 px.
            h += QStringLiteral("<tr class=\"group\"><td colspan=\"%1\" style=\"padding-left:%2px\">")
                     .arg(cols.size())
                     .arg(4 + 16 * l.level) +
                 l.text.toHtmlEscaped() + QStringLiteral("</td></tr>\r\n");
            break;
        case DataLine:
            h += QStringLiteral("<tr>") + cellsOf(l) + QStringLiteral("</tr>\r\n");
            break;
        default:
            h += QStringLiteral("<tr class=\"footer\">") + cellsOf(l) + QStringLiteral("</tr>\r\n");
        }
    });
    h += QStringLiteral("</tbody>\r\n</table>\r\n</body>\r\n</html>\r\n");
    saveText(path, h.toUtf8());
}

// Writes a bold caption row and sets column widths, then one sheet row per line, with numbers,
// booleans and dates written as typed cells where the field type allows.
void GridExport::exportXlsx(StdGridView* view, const QString& path, const QString& sheetName) {
    const QList<StdGridColumn*> cols = view->visibleColumns();
    QFileInfo target(path);
    // libxlsxwriter writes by name: a temporary name beside the target, renamed at the end.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open()) fail(path, temp.errorString());
    const QByteArray tempName = QFile::encodeName(temp.fileName());
    // The temporary file only reserves a unique name in the target's folder, so the final rename
    // stays on one file system; the library then writes to that name.
    temp.close();
    const QByteArray tmpDir = QFile::encodeName(target.absolutePath());
    lxw_workbook_options options = {};
    // In constant-memory mode rows must come in increasing order, which walk's single pass gives;
    // the library's own scratch files go to the target's folder as well.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmpDir.constData());
    lxw_workbook* wb = workbook_new_opt(tempName.constData(), &options);
    if (!wb) fail(path);
    // Sheet names are capped at 31 characters and may not hold []:*?/\, so those become
    // underscores; an empty name gives Sayfa1. The ASCII bytes replaced never occur inside a UTF-8
    // multibyte character.
    QByteArray sheet = (sheetName.isEmpty() ? QStringLiteral("Sayfa1") : sheetName.left(31)).toUtf8();
    for (char& ch : sheet)
        if (QByteArrayView("[]:*?/\\").contains(ch)) ch = '_';
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.constData());
    if (!ws) ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format* dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "dd.mm.yyyy hh:mm:ss");
    lxw_format* time = workbook_add_format(wb);
    format_set_num_format(time, "hh:mm:ss");
    lxw_format* groupFormat = workbook_add_format(wb);
    format_set_bold(groupFormat);
    format_set_bg_color(groupFormat, 0xEEEEEE);
    lxw_format* footer = workbook_add_format(wb);
    format_set_italic(footer);

    struct Column {
        TField* field;
        lxw_format* format;
        DbFieldType type;
    };
    // Field, number format and type are worked out once per column instead of per cell; only
    // currency, date, time and date-time columns get a format.
    std::vector<Column> kinds;
    for (StdGridColumn* c : cols) {
        TField* f = c->Field();
        DbFieldType t = f ? f->DataType() : DbFieldType::Unknown;
        lxw_format* fmt = t == DbFieldType::Currency   ? money
                          : t == DbFieldType::Date     ? date
                          : t == DbFieldType::Time     ? time
                          : t == DbFieldType::DateTime ? dateTime
                                                       : nullptr;
        kinds.push_back({f, fmt, t});
    }
    lxw_row_t r = 0;
    for (int i = 0; i < cols.size(); ++i) {
        worksheet_write_string(ws, r, lxw_col_t(i), cols[i]->Caption().toUtf8().constData(), bold);
        // Pixel widths become character units at 7 px each, with a minimum of 6: a 140 px column
        // gets 20.
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), std::max(6.0, cols[i]->Width() / 7.0), nullptr);
    }
    DataSetModel* model = view->dataSetModel();
    lxw_error error = LXW_NO_ERROR;
    walk(view, [&](const Line& l) {
        // Every line takes the next sheet row, headings included; row 0 holds the captions.
        ++r;
        if (l.kind == GroupLine) {
            QByteArray t = (QString(l.level * 2, u' ') + l.text).toUtf8();
            worksheet_write_string(ws, r, 0, t.constData(), groupFormat);
            return;
        }
        for (size_t i = 0; i < kinds.size(); ++i) {
            const Column& k = kinds[i];
            if (!k.field) continue;
            lxw_col_t col = lxw_col_t(i);
            // Footers write the proxy's raw summary, taken from the root for the grand footer.
            // Double and long long values go in as numbers, money-formatted in currency columns;
            // anything else goes in as summary text, and a null leaves the cell blank.
            if (l.kind != DataLine) {
                QVariant v = l.kind == FooterLine
                                 ? view->proxy()->summaryValue(QModelIndex(), cols[int(i)]->section())
                                 : view->proxy()->summaryValue(l.group, cols[int(i)]->section());
                if (v.isNull()) continue;
                if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
                    worksheet_write_number(ws, r, col, v.toDouble(),
                                           k.type == DbFieldType::Currency ? money : footer);
                else
                    worksheet_write_string(ws, r, col, footerText(view, l, cols[int(i)]).toUtf8().constData(),
                                           footer);
                continue;
            }
            const QVariant v = model->valueAt(l.row, k.field);
            if (v.isNull()) continue;
            lxw_error e = LXW_NO_ERROR;
            switch (k.type) {
            case DbFieldType::Smallint:
            case DbFieldType::Integer:
            case DbFieldType::Word:
            case DbFieldType::AutoInc:
            case DbFieldType::Largeint:
            case DbFieldType::Float:
            case DbFieldType::Currency:
            case DbFieldType::BCD:
                e = worksheet_write_number(ws, r, col, v.toDouble(), k.format);
                break;
            case DbFieldType::Boolean:
                e = worksheet_write_boolean(ws, r, col, v.toBool() ? 1 : 0, nullptr);
                break;
            case DbFieldType::Date:
            case DbFieldType::Time:
            case DbFieldType::DateTime: {
                QVariant c = k.field->coerce(v);
                // coerce brings the value to the field's type. A date becomes midnight of that
                // day, and a time is put on 1899-12-31.
                QDateTime dt = c.typeId() == QMetaType::QDate   ? QDateTime(c.toDate(), QTime(0, 0))
                               : c.typeId() == QMetaType::QTime ? QDateTime(QDate(1899, 12, 31), c.toTime())
                                                                : c.toDateTime();
                lxw_datetime x = {dt.date().year(),   dt.date().month(),
                                  dt.date().day(),    dt.time().hour(),
                                  dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
                // Milliseconds become a fraction of a second, so 5 s 250 ms gives 5.25. Zeroed
                // date parts make libxlsxwriter store a time of day without a date.
                if (k.type == DbFieldType::Time) x.year = x.month = x.day = 0;
                e = worksheet_write_datetime(ws, r, col, &x, k.format);
                break;
            }
            default:
                e = worksheet_write_string(ws, r, col, k.field->textFor(v, true).toUtf8().constData(),
                                           nullptr);
            }
            // Only the first error is kept and writing goes on; the error is judged after the
            // workbook is closed.
            if (e != LXW_NO_ERROR && error == LXW_NO_ERROR) error = e;
        }
    });
    // workbook_close always runs, because it writes the file and frees the workbook; its error
    // counts only when no cell failed.
    lxw_error closed = workbook_close(wb);
    if (error == LXW_NO_ERROR) error = closed;
    if (error != LXW_NO_ERROR) {
        QFile::remove(temp.fileName());
        fail(path, QString::fromUtf8(lxw_strerror(error)));
    }
    // On failure the partial file is removed and errno's text becomes the reason.
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp.fileName());
        fail(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    // The temporary path is gone after the rename; auto-removal is turned off so the object's
    // destructor does nothing to it.
    temp.setAutoRemove(false);
}
