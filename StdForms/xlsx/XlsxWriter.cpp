/*
 * Writes an XlsxWorkbook to an .xlsx file through libxlsxwriter. write makes the target folder,
 * reserves a hidden name beside the target, opens a constant-memory workbook there, passes each
 * sheet to writeSheet, closes the workbook and renames the result over the target. writeSheet
 * walks rows 1 to the last used row. For each row it takes the column styles from XlsxStyleSweep,
 * picks each cell's value from the written cells or else the row block's single pass, and gets its
 * format from RowFormats. RowFormats keeps formats per column between style changes and asks
 * FormatCache, which makes one lxw_format per distinct style key for the whole workbook.
 */
#include "XlsxWriter.h"

#include "XlsxNumberFormat.h"
#include "XlsxStyleSweep.h"
#include "XlsxWorkbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <array>
#include <cstdio>

namespace {

// The longest text a spreadsheet cell holds.
constexpr qsizetype kMaxCellText = 32767;

// Bits above the low 24 are dropped, so 0x1FF0000 goes out as 0xFF0000; FormatCache calls this
// only for values of 0 or more.
lxw_color_t lxwColor(qint64 rgb) {
    // The library reads 0 as "no colour"; black has its own value.
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb & 0xFFFFFF);
}

// Maps each border enumerator to the library constant of the same look.
uint8_t lxwBorder(XlsxCellStyle::Border b) {
    using B = XlsxCellStyle::Border;
    switch (b) {
    case B::None:
        return LXW_BORDER_NONE;
    case B::Hair:
        return LXW_BORDER_HAIR;
    case B::Thin:
        return LXW_BORDER_THIN;
    case B::Medium:
        return LXW_BORDER_MEDIUM;
    case B::Thick:
        return LXW_BORDER_THICK;
    case B::Double:
        return LXW_BORDER_DOUBLE;
    case B::Dotted:
        return LXW_BORDER_DOTTED;
    case B::Dashed:
        return LXW_BORDER_DASHED;
    case B::MediumDashed:
        return LXW_BORDER_MEDIUM_DASHED;
    case B::DashDot:
        return LXW_BORDER_DASH_DOT;
    case B::MediumDashDot:
        return LXW_BORDER_MEDIUM_DASH_DOT;
    case B::DashDotDot:
        return LXW_BORDER_DASH_DOT_DOT;
    case B::MediumDashDotDot:
        return LXW_BORDER_MEDIUM_DASH_DOT_DOT;
    case B::SlantDashDot:
        return LXW_BORDER_SLANT_DASH_DOT;
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer;
    // it becomes no border.
    return LXW_BORDER_NONE;
}

// Each control character below 0x20 other than tab, LF and CR becomes _x, four upper-case hex
// digits and _, so U+0001 gives "_x0001_" and U+001B gives "_x001B_"; every other character is
// copied as it is.
QString escapedText(const QString& text) {
    QString out;
    for (QChar ch : text) {
        if (ch.unicode() < 0x20 && ch != u'\t' && ch != u'\n' && ch != u'\r')
            out += QStringLiteral("_x") +
                   QString::number(ch.unicode(), 16).toUpper().rightJustified(4, u'0') + u'_';
        else
            out += ch;
    }
    return out;
}

// text as UTF-8 in out, which is kept from cell to cell so that a clean text costs no
// allocation. Characters XML 1.0 cannot carry are written in the file format's own _xHHHH_
// escape.
const char* xmlSafeUtf8(const QString& text, QByteArray& out) {
    // One full scan decides the path, so a text with a single control character anywhere takes the
    // escaping path.
    bool clean = true;
    for (QChar ch : text)
        if (ch.unicode() < 0x20 && ch != u'\t' && ch != u'\n' && ch != u'\r') clean = false;
    if (clean) {
        // requiredSpace gives an upper bound, so the buffer is first grown to it and then cut to
        // the bytes actually written.
        QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        out.resize(encoder.requiredSpace(text.size()));
        out.resize(encoder.appendToBuffer(out.data(), text) - out.data());
        if (encoder.hasError()) out = text.toUtf8(); // a lone surrogate, as toUtf8 writes it
        // The pointer lives in out, so it is valid only until the next call reuses out for the
        // next cell.
        return out.constData();
    }
    // Only texts with control characters pay for a new escaped string.
    out = escapedText(text).toUtf8();
    return out.constData();
}

// Shared by every sheet of one workbook; each format comes from workbook_add_format, so its
// pointer belongs to that workbook.
class FormatCache {
public:
    explicit FormatCache(lxw_workbook* wb) : m_wb(wb) {}
    lxw_format* get(const XlsxResolvedStyle& s) {
        // nullptr is the library's default format, so unstyled cells add no format to the file.
        if (s.isDefault()) return nullptr;
        // Styles with equal keys share one format, so the key must cover every field set below.
        const QString key = s.key();
        auto it = m_formats.constFind(key);
        if (it != m_formats.constEnd()) return *it;
        // Fields holding their empty value (empty font name, size 0 or less, negative colour, no
        // border, rotation 0, General alignment, empty number format) leave the format as the
        // library made it.
        lxw_format* f = workbook_add_format(m_wb);
        if (!s.fontName.isEmpty()) format_set_font_name(f, s.fontName.toUtf8().constData());
        if (s.fontSize > 0) format_set_font_size(f, s.fontSize);
        if (s.fontColor >= 0) format_set_font_color(f, lxwColor(s.fontColor));
        if (s.bold) format_set_bold(f);
        if (s.italic) format_set_italic(f);
        if (s.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
        // A fill is drawn as a solid pattern in the background colour.
        if (s.fill >= 0) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxwColor(s.fill));
        }
        // A border colour counts only when there is a border; with Border::None it is ignored.
        if (s.border != XlsxCellStyle::Border::None) {
            format_set_border(f, lxwBorder(s.border));
            if (s.borderColor >= 0) format_set_border_color(f, lxwColor(s.borderColor));
        }
        if (s.rotation) format_set_rotation(f, int16_t(s.rotation));
        if (s.wrap) format_set_text_wrap(f);
        switch (s.align) {
        case XlsxCellStyle::HAlign::Left:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case XlsxCellStyle::HAlign::Center:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case XlsxCellStyle::HAlign::Right:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        // General sets nothing, leaving alignment to the cell's type.
        case XlsxCellStyle::HAlign::General:
            break;
        }
        if (!s.numberFormat.isEmpty()) format_set_num_format(f, s.numberFormat.toUtf8().constData());
        // Stored only after every setter ran, so the cached format is complete.
        m_formats.insert(key, f);
        return f;
    }

private:
    lxw_workbook* m_wb;
    // Style key to the format made for it.
    QHash<QString, lxw_format*> m_formats;
};

// The formats of one row's columns, kept while the ranges over the rows stay the same.
class RowFormats {
public:
    // Holds a reference to cache, which must outlive this object.
    explicit RowFormats(FormatCache& cache) : m_cache(cache) {}
    // Only the address of styles is kept, so the vector must live until the next reset; both slot
    // arrays are emptied and sized to its column count.
    void reset(const std::vector<XlsxResolvedStyle>& styles) {
        m_styles = &styles;
        m_plain.assign(styles.size(), {});
        m_date.assign(styles.size(), {});
    }
    // col is 1-based. A per-cell fill wins and skips the slots; columns past the styles get the
    // plain style; the rest are looked up once per column, and date cells once per column and date
    // kind.
    lxw_format* forCell(const XlsxWorksheet& sheet, int row, int col, const XlsxCell* cell) {
        static const XlsxResolvedStyle kPlain;
        const size_t i = size_t(col - 1);
        const XlsxResolvedStyle& base = i < m_styles->size() ? (*m_styles)[i] : kPlain;
        // A Date cell gets a date, time or date-time code only when its column format is not
        // already a date format; otherwise the column's own format shows it.
        const bool date =
            cell && cell->kind == XlsxCell::Date && !XlsxNumberFormat::isDateFormat(base.numberFormat);
        quint32 fill = 0;
        // Fills vary cell by cell, so each such cell builds its own style and goes straight to
        // FormatCache, whose key still keeps one format per distinct fill.
        if (sheet.cellFill(row, col, &fill)) {
            XlsxResolvedStyle s = base;
            s.fill = fill;
            if (date) s.numberFormat = dateCode(cell->dateKind);
            return m_cache.get(s);
        }
        // Past the styled columns a plain cell uses the default format and a date cell a style
        // holding only the date code.
        if (i >= m_styles->size()) {
            if (!date) return nullptr;
            XlsxResolvedStyle s;
            s.numberFormat = dateCode(cell->dateKind);
            return m_cache.get(s);
        }
        if (!date) {
            auto& slot = m_plain[i];
            // known tells a stored nullptr (default format) from a slot not yet looked up.
            if (!slot.known) slot = {true, m_cache.get(base)};
            return slot.format;
        }
        // dateKind indexes an array of three, so it must lie in 0 to 2.
        auto& slot = m_date[i][cell->dateKind];
        if (!slot.known) {
            XlsxResolvedStyle s = base;
            s.numberFormat = dateCode(cell->dateKind);
            slot = {true, m_cache.get(s)};
        }
        return slot.format;
    }

private:
    struct Slot {
        bool known = false;
        lxw_format* format = nullptr;
    };
    // TimeOnly gives the time code, DateAndTime the date-time code, any other kind the date code.
    static QString dateCode(XlsxCell::DateKind k) {
        return k == XlsxCell::TimeOnly      ? XlsxNumberFormat::timeFormat()
               : k == XlsxCell::DateAndTime ? XlsxNumberFormat::dateTimeFormat()
                                            : XlsxNumberFormat::dateFormat();
    }
    FormatCache& m_cache;
    const std::vector<XlsxResolvedStyle>* m_styles = nullptr;
    std::vector<Slot> m_plain;
    // Three slots per column, one per date kind.
    std::vector<std::array<Slot, 3>> m_date;
    std::vector<bool> m_showsDates;
};

QString lxwMessage(lxw_error e) {
    return QString::fromUtf8(lxw_strerror(e));
}

// Writes one sheet; on failure false, with the message in error when error is not null.
bool writeSheet(lxw_workbook* wb, FormatCache& formats, const XlsxWorksheet& sheet, bool active,
                QString* error) {
    // A null worksheet means the library refused the name; the message quotes it.
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.name().toUtf8().constData());
    if (!ws) {
        if (error) *error = QStringLiteral("Geçersiz sayfa adı: \"%1\"").arg(sheet.name());
        return false;
    }
    if (active) worksheet_activate(ws);
    // Columns are 1-based here and 0-based in the library; a negative width means the default
    // width.
    for (const auto& [col, info] : sheet.columns()) {
        lxw_row_col_options opt{};
        opt.hidden = info.hidden ? 1 : 0;
        worksheet_set_column_opt(ws, lxw_col_t(col - 1), lxw_col_t(col - 1),
                                 info.width < 0 ? LXW_DEF_COL_WIDTH : info.width, nullptr, &opt);
    }
    if (sheet.printGridLines) worksheet_gridlines(ws, LXW_SHOW_ALL_GRIDLINES);
    // & starts the header's control codes, so each literal & is doubled and &C centres the text:
    // "A&B" goes out as "&CA&&B", cut to 255 characters.
    if (!sheet.centerHeader.isEmpty()) {
        QString h = sheet.centerHeader;
        h.replace(u'&', QStringLiteral("&&"));
        worksheet_set_header(ws, (QStringLiteral("&C") + h).left(255).toUtf8().constData());
    }

    const XlsxRowSource* source = sheet.rowBlock();
    // One message for both checks of the source, before the pass and after it.
    const QString changed =
        QStringLiteral("\"%1\" sayfasına aktarılan veriler değişti; aktarımı yeniden yapınız.")
            .arg(sheet.name());
    if (source && !source->valid()) {
        if (error) *error = changed;
        return false;
    }
    // beginPass and endPass bracket the single reading of the row block; endPass reports whether
    // the data stayed the same.
    if (source) source->beginPass();
    XlsxStyleSweep sweep(sheet);
    RowFormats rowFormats(formats);
    // Rows after the last written cell are still visited when they are styled or end a merge.
    int lastRow = std::max(sheet.lastRow(), sweep.lastStyledRow());
    for (const XlsxRange& m : sheet.merges())
        lastRow = std::max(lastRow, m.lastRow);
    const XlsxRange block = sheet.rowBlockRange();

    // A merge takes the format of its top-left cell, given that cell's value so a date cell gets a
    // date format, and lays an empty string over the range.
    auto mergeAt = [&](const XlsxRange& m) {
        XlsxCell first;
        const bool has = sheet.cellAt(m.firstRow, m.firstCol, &first);
        worksheet_merge_range(ws, lxw_row_t(m.firstRow - 1), lxw_col_t(m.firstCol - 1),
                              lxw_row_t(m.lastRow - 1), lxw_col_t(m.lastCol - 1), "",
                              rowFormats.forCell(sheet, m.firstRow, m.firstCol, has ? &first : nullptr));
    };

    // Reused for every cell; passCell fills it in place.
    XlsxCell cell;
    QByteArray utf8;
    for (int r = 1; r <= lastRow; ++r) {
        const auto& styles = sweep.row(r);
        // Slots survive across rows until the sweep reports new ranges, so one lookup per column
        // can serve many rows.
        if (sweep.changed()) rowFormats.reset(styles);
        // A merge is registered from its last row: in constant-memory mode earlier rows are
        // gone, and the writes it makes there are refused, so the values written stay. A
        // one-row merge goes first and its cells overwrite the blanks it laid down.
        for (const XlsxRange& m : sheet.merges())
            if (m.firstRow == r && m.lastRow == r) mergeAt(m);
        const bool inBlock = block.valid() && r >= block.firstRow && r <= block.lastRow;
        // Each column that is written, styled or inside the row block is visited.
        const int lastCol =
            std::max({int(sheet.writtenRow(r).size()), int(styles.size()), inBlock ? block.lastCol : 0});
        const lxw_row_t row = lxw_row_t(r - 1);
        const auto& written = sheet.writtenRow(r);
        for (int c = 1; c <= lastCol; ++c) {
            // Each cell of the row block is read once, through the pass, even under a cell
            // written over it.
            const XlsxCell* over =
                size_t(c) <= written.size() && written[size_t(c - 1)].kind != XlsxCell::Empty
                    ? &written[size_t(c - 1)]
                    : nullptr;
            const bool fromBlock = inBlock && c >= block.firstCol && c <= block.lastCol;
            if (fromBlock) source->passCell(r - block.firstRow, c - block.firstCol, cell);
            // A written cell overrides the row block; a column outside both is empty.
            if (over)
                cell = *over;
            else if (!fromBlock)
                cell = XlsxCell();
            const bool has = cell.hasValue();
            lxw_format* f = rowFormats.forCell(sheet, r, c, has ? &cell : nullptr);
            const lxw_col_t col = lxw_col_t(c - 1);
            lxw_error e = LXW_NO_ERROR;
            // An empty cell is written only when it has a format, so unstyled empty cells add
            // nothing to the file.
            if (!has) {
                if (f) e = worksheet_write_blank(ws, row, col, f);
            } else {
                switch (cell.kind) {
                case XlsxCell::Number:
                case XlsxCell::Date:
                    // A date is stored as a number; only its number format makes it look like a
                    // date.
                    e = worksheet_write_number(ws, row, col, cell.number, f);
                    break;
                case XlsxCell::Boolean:
                    e = worksheet_write_boolean(ws, row, col, cell.number != 0, f);
                    break;
                case XlsxCell::Text:
                    // An empty text is a blank, written only when styled; a longer text is cut to
                    // 32767 characters, so one of 40000 keeps its first 32767 before escaping.
                    e = cell.text.isEmpty()
                            ? (f ? worksheet_write_blank(ws, row, col, f) : LXW_NO_ERROR)
                            : worksheet_write_string(ws, row, col,
                                                     xmlSafeUtf8(cell.text.size() > kMaxCellText
                                                                     ? cell.text.left(kMaxCellText)
                                                                     : cell.text,
                                                                 utf8),
                                                     f);
                    break;
                case XlsxCell::Formula:
                    // The formula goes out with the value formulaValue gives as its stored result.
                    e = worksheet_write_formula_num(ws, row, col, cell.text.toUtf8().constData(), f,
                                                    sheet.formulaValue(cell));
                    break;
                default:
                    break;
                }
            }
            // The first failing write ends the sheet with the library's message.
            if (e != LXW_NO_ERROR) {
                if (error) *error = lxwMessage(e);
                return false;
            }
        }
        // Merges over several rows are registered after their last row's cells are written.
        for (const XlsxRange& m : sheet.merges())
            if (m.lastRow == r && m.firstRow < r) mergeAt(m);
    }
    // A false endPass means the source changed while it was read.
    if (source && !source->endPass()) {
        if (error) *error = changed;
        return false;
    }
    return true;
}

} // namespace

// Writes the whole book to path; false, with a message in error when given, on any failure.
bool XlsxWriter::write(const XlsxWorkbook& book, const QString& path, QString* error) {
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) {
        if (error) *error = QStringLiteral("Klasör oluşturulamadı: %1").arg(target.absolutePath());
        return false;
    }
    // A name of our own beside the target, free now; the library creates the file itself.
    QString partial;
    {
        // The probe lies in the target's folder, so the final rename stays inside one folder; its
        // file is removed when probe goes out of scope.
        QTemporaryFile probe(target.absolutePath() + QStringLiteral("/.xlsx-XXXXXX"));
        if (!probe.open()) {
            if (error) *error = QStringLiteral("Dosya yazılamadı: %1").arg(path);
            return false;
        }
        partial = probe.fileName();
    }
    // Every return before dismiss removes the partial file.
    auto dropPartial = qScopeGuard([&] { QFile::remove(partial); });

    // options keeps a pointer into tmpDir, which lives until the function returns.
    const QByteArray tmpDir = QFile::encodeName(target.absolutePath());
    lxw_workbook_options options{};
    // In constant-memory mode rows must be written in ascending order, which writeSheet keeps.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmpDir.constData());
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(partial).constData(), &options);
    if (!wb) {
        if (error) *error = QStringLiteral("Dosya yazılamadı: %1").arg(path);
        return false;
    }
    // One cache for all sheets, so a style used on several sheets yields one format.
    FormatCache formats(wb);
    QString sheetError;
    bool ok = true;
    // Stops at the first sheet that fails.
    for (int i = 0; i < book.sheetCount() && ok; ++i)
        ok = writeSheet(wb, formats, *book.sheet(i), book.sheet(i) == book.activeSheet(), &sheetError);
    // A book with no sheets still gets one sheet with the library's default name.
    if (book.sheetCount() == 0) workbook_add_worksheet(wb, nullptr);
    // Closed even after a failed sheet, so the workbook is always closed.
    const lxw_error closed = workbook_close(wb);
    if (!ok || closed != LXW_NO_ERROR) {
        // A sheet's error comes before the close error.
        if (error) *error = ok ? lxwMessage(closed) : sheetError;
        return false;
    }
    // On failure the target is untouched and the guard removes the partial file.
    if (std::rename(QFile::encodeName(partial).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        if (error) *error = QStringLiteral("Dosya yazılamadı: %1").arg(path);
        return false;
    }
    dropPartial.dismiss();
    return true;
}
