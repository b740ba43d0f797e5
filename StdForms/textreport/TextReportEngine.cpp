/*
 * Turns a text-report template into printable lines. Run reads the template from its file and
 * Render takes the lines as given; both reset the per-run state in startRun and then let runLines
 * walk m_lines with m_index. On that walk a query marker runs the query below it, the detail line
 * grows into one line per data row with group, subgroup and report totals, and every other line
 * gets its printer codes decoded and its header slots filled. Lines are inserted in front of
 * m_index while the walk goes on, so the loop rereads the list size on each pass. The totals
 * vectors hold one value per detail slot, at the slot number minus one.
 */
#include "TextReportEngine.h"

#include "ReportSqlText.h"

#include "Clock.h"
#include "Errors.h"
#include "TextReportContext.h"
#include "TextReportData.h"
#include "Win1254.h"
#include "WorkstationFormat.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

const QChar Esc(0x1B);

bool isHeaderNumeric(DbFieldType t) {
    return t == DbFieldType::Float || t == DbFieldType::Currency;
}

bool isDetailNumeric(DbFieldType t) {
    return t == DbFieldType::Float || t == DbFieldType::Integer || t == DbFieldType::Smallint ||
           t == DbFieldType::Word || t == DbFieldType::Currency;
}

bool isClockType(DbFieldType t) {
    return t == DbFieldType::DateTime || t == DbFieldType::Time || t == DbFieldType::Date;
}

bool namesClock(const QString& name) {
    const QString u = name.toUpper();
    return u.contains(QLatin1String("SAAT")) || u.contains(QLatin1String("TIME"));
}

// Rejects empty text and text with blanks around it: " 5" is false even though "5" reads as 5.
bool readInt(const QString& text, int& out) {
    bool ok = false;
    const QString t = text.trimmed();
    if (t.isEmpty() || t != text) return false;
    out = t.toInt(&ok);
    return ok;
}

int requireInt(const QString& text) {
    int v = 0;
    if (!readInt(text, v)) throw EUserError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

// Maps the low byte of the value to its Windows-1254 character.
QChar byteChar(int value) {
    return QChar(Win1254::toUnicode(static_cast<unsigned char>(value & 0xFF)));
}

// Suffix of computed balance cells and totals: " (B)" above zero, " (A)" below, " (-)" at exactly
// zero.
QString balanceSuffix(double v) {
    if (v > 0) return QStringLiteral(" (B)");
    if (v < 0) return QStringLiteral(" (A)");
    return QStringLiteral(" (-)");
}

// A date and time as text to "HH:MM"; unchanged when it reads as neither.
QString clockText(const QVariant& value, const QString& text, const WorkstationFormat& fmt) {
    // Typed values are tried first. Text is then tried as a time, then as a date and a time split
    // at the first blank, then as a date alone, which gives midnight.
    const int type = value.typeId();
    if (type == QMetaType::QDateTime) return value.toDateTime().time().toString(QStringLiteral("HH:mm"));
    if (type == QMetaType::QTime) return value.toTime().toString(QStringLiteral("HH:mm"));
    if (type == QMetaType::QDate) return QStringLiteral("00:00");
    bool ok = false;
    const QString t = text.trimmed();
    QTime time = fmt.parseTime(t, &ok);
    if (ok) return time.toString(QStringLiteral("HH:mm"));
    const qsizetype blank = t.indexOf(u' ');
    if (blank > 0) {
        bool dateOk = false;
        fmt.parseDate(t.left(blank), &dateOk);
        time = fmt.parseTime(t.mid(blank + 1), &ok);
        if (dateOk && ok) return time.toString(QStringLiteral("HH:mm"));
    }
    fmt.parseDate(t, &ok);
    if (ok) return QStringLiteral("00:00");
    return text;
}

QString fieldError(const QString& name) {
    return QStringLiteral("Alan bulunamadı (Field '%1' not found)").arg(name);
}

} // namespace

TextReportEngine::TextReportEngine(TextReportContext& context) : m_ctx(context), m_fmt(Workstation()) {}

// Resets every per-run field, so one engine can run several templates; clearing m_rowSettingsRead
// makes each run read the printer settings again.
void TextReportEngine::startRun(const QString& templateName, TextReportData* headerData,
                                TextReportData* detailData) {
    m_name = templateName;
    m_upperName = templateName.toUpper();
    m_header = headerData;
    m_detail = detailData;
    m_lines.clear();
    m_index = 0;
    m_prevGroup.clear();
    m_prevSubgroup.clear();
    m_curSubgroup.clear();
    m_hasGroup = m_hasSubgroup = false;
    m_rowCounter = m_listed = m_groupCount = m_subgroupCount = 0;
    m_badFieldAsked = false;
    m_rowSettingsRead = false;
    m_slots.clear();
}

QStringList TextReportEngine::Run(const QString& templateName, TextReportData* headerData,
                                  TextReportData* detailData) {
    startRun(templateName, headerData, detailData);
    LoadTextTemplate();
    runLines();
    return m_lines;
}

QStringList TextReportEngine::Render(const QString& templateName, const QStringList& lines,
                                     TextReportData* headerData, TextReportData* detailData) {
    startRun(templateName, headerData, detailData);
    m_lines = lines;
    runLines();
    return m_lines;
}

bool TextReportEngine::nameHolds(QLatin1String marker) const {
    return m_upperName.contains(marker);
}

// Throws a user error, naming the path, when the template file cannot be read.
void TextReportEngine::LoadTextTemplate() {
    const QString path = TextReportTemplate::PathOf(m_name);
    bool ok = false;
    m_lines = TextReportTemplate::ReadLines(path, &ok);
    if (!ok) throw EUserError(path + " " + m_ctx.translate(QStringLiteral("Form Dosyasi Bulunamadi")));
}

// The bound is m_lines.size() on each pass, because takeQuery removes lines and the detail
// expansion inserts them.
void TextReportEngine::runLines() {
    for (m_index = 0; m_index < m_lines.size(); ++m_index) {
        if (TextReportTemplate::IsQueryMarker(m_lines[m_index])) {
            takeQuery();
            --m_index; // the line now at the index is processed
            continue;
        }
        QString line = m_lines[m_index];
        // Printer codes in the detail line are not replaced.
        if (TextReportTemplate::IsDetailLine(line)) {
            ExpandDetailLine();
            continue;
        }
        DecodePrinterCodes(line);
        FillHeaderLine(line);
        m_lines[m_index] = line;
    }
}

// A marker on the last line runs nothing and is only removed. Otherwise the SQL line below it gets
// BUGUN replaced and the open dialog's conditions spliced after WHERE, and then both lines are
// removed. The result replaces m_detail, and a nullptr result leaves the later detail line blank.
void TextReportEngine::takeQuery() {
    m_lines.removeAt(m_index);
    if (m_index >= m_lines.size()) return;
    QString sql = m_lines[m_index];
    sql.replace(QLatin1String("BUGUN"), m_ctx.sqlProgramDate());
    const QString conditions = m_ctx.conditionText();
    sql = ReportSqlText::SpliceAfterWhere(sql, conditions, m_ctx.sqlServer());
    m_detail = m_ctx.runQuery(sql);
    m_lines.removeAt(m_index);
}

// Each group is overwritten with the same number of blanks and its bytes are inserted in front.
// The line grows by the byte count, while the printed columns after the group stay where the
// template put them. A badly written group is still replaced after the message is shown.
void TextReportEngine::DecodePrinterCodes(QString& line) {
    qsizetype from = 0, start = 0, length = 0;
    while (TextReportTemplate::NextPrinterCodeGroup(line, from, start, length)) {
        bool ok = true;
        const QString bytes = TextReportTemplate::PrinterCodeText(line.mid(start, length), &ok);
        if (!ok) m_ctx.showInfo(QStringLiteral("Yazıcı Komutları Hatalı; Formatı <027015> Şeklinde Olmalı"));
        line.replace(start, length, QString(length, u' '));
        line.insert(start, bytes);
        // What was put in is printer bytes, never the start of another group.
        from = start + bytes.size() + length;
    }
}

// The value is cut to the width, then right-aligned, centred or left-aligned. Centring 3
// characters in width 10 puts (10 - 3 + 1) / 2 = 4 blanks in front and 3 after. Every '[' and ']'
// left in the cell becomes a blank.
QString TextReportEngine::layoutCell(QString value, qsizetype width, bool right, bool centred) const {
    value.truncate(width);
    if (right) {
        if (value.size() < width) value.prepend(QString(width - value.size(), u' '));
    } else if (centred) {
        const qsizetype before = value.size();
        // (W - length) / 2 + length, in real numbers: the odd blank goes in front.
        const qsizetype front = (width - before + 1) / 2;
        value.prepend(QString(front, u' '));
    }
    if (value.size() < width) value.append(QString(width - value.size(), u' '));
    for (QChar& c : value)
        if (c == u'[' || c == u']') c = u' ';
    return value;
}

// Names are compared case-sensitively, except UNVAN1 and MORVANE.
QString TextReportEngine::headerValue(const HeaderSlotCodes& codes) {
    const QString& name = codes.name;
    if (name == QLatin1String("PYETKILI")) return m_ctx.userCode();
    if (name == QLatin1String("GTARIH")) return m_fmt.dateText(ClockToday());
    if (name == QLatin1String("BUGUN")) return m_fmt.dateText(m_ctx.programDate());
    // "BUGUN+7" gives the program date plus 7 days; anything after "+" that is no integer throws.
    if (name.startsWith(QLatin1String("BUGUN+")))
        return m_fmt.dateText(m_ctx.programDate().addDays(requireInt(name.mid(6))));
    if (name == QLatin1String("FILITRE")) return m_ctx.reportFilterText();
    if (name.toUpper() == QLatin1String("UNVAN1")) return m_ctx.reportTitle1();
    if (name == QLatin1String("UNVAN2")) return m_ctx.reportTitle2();
    if (name == QLatin1String("BUSAAT")) return m_fmt.timeText(ClockNow().time());
    if (name.toUpper() == QLatin1String("MORVANE")) return m_ctx.companyTitle();

    // A dotted name is a field position with its dots removed, so "0.3" reads as field 3. A bad or
    // out-of-range position throws, unlike a missing field name.
    if (name.contains(u'.')) {
        QString digits = name;
        digits.remove(u'.');
        const int field = requireInt(digits);
        if (!m_header || field < 0 || field >= m_header->fieldCount())
            throw EUserError(QStringLiteral("List index out of bounds (%1)").arg(field));
        return headerFieldText(codes, field, false);
    }
    // An unknown name, and any exception while its field is formatted, prints UNDEFINED.
    const int field = m_header ? m_header->fieldIndex(name) : -1;
    if (field < 0) return QStringLiteral("UNDEFINED");
    try {
        return headerFieldText(codes, field, true);
    } catch (const std::exception&) {
        return QStringLiteral("UNDEFINED");
    }
}

QString TextReportEngine::headerFieldText(const HeaderSlotCodes& codes, int field, bool byName) {
    const DbFieldType type = m_header->fieldType(field);
    // Amounts in words come before any type check, so they work on any field that gives a number.
    if (codes.amountInWords) return m_ctx.amountInWords(m_header->number(field));
    // Only Float and Currency count as numbers here; integer fields fall through to their text.
    if (isHeaderNumeric(type)) {
        if (m_header->isNull(field)) return QString();
        double v = m_header->number(field);
        if (codes.multiply) v *= 1000000.0;
        if (codes.divide) v /= 1000000.0;
        int decimals = codes.decimals;
        if (type == DbFieldType::Currency && decimals == 0) decimals = 2;
        return m_fmt.numberText(v, decimals);
    }
    // The clock rule applies only to fields found by name. It keeps 5 characters from two before
    // the first colon: "09:05:00" gives "09:05". With no colon it keeps the first 5.
    QString text = m_header->text(field);
    // A time of day from a field whose name says so; numbers keep their own text.
    if (byName && namesClock(codes.name)) {
        if (isClockType(type)) text = clockText(m_header->value(field), text, m_fmt);
        const qsizetype colon = text.indexOf(u':');
        text = text.mid(std::max<qsizetype>(0, colon - 2), 5);
    }
    return text;
}

// Each slot is replaced by a cell of its own width, so the columns of later slots do not move; the
// search resumes after the slot.
void TextReportEngine::FillHeaderLine(QString& line) {
    TextReportSlot slot;
    qsizetype from = 0;
    while (TextReportTemplate::NextSlot(line, from, slot)) {
        const HeaderSlotCodes codes = TextReportTemplate::ParseHeaderSlot(line.mid(slot.start, slot.width));
        const QString value = headerValue(codes);
        line.replace(slot.start, slot.width,
                     layoutCell(value, slot.width, codes.rightAligned, codes.centred));
        from = slot.start + slot.width;
    }
}

// Sizes all four vectors to the slot count of the compiled detail line, so it must follow
// compileDetailLine.
void TextReportEngine::ClearTotals() {
    const size_t n = m_slots.size();
    m_reportTotals.assign(n, 0.0);
    m_groupTotals.assign(n, 0.0);
    m_subgroupTotals.assign(n, 0.0);
    m_rowValues.assign(n, 0.0);
}

// Slot numbers are 1-based: slot 3 is a[2].
double TextReportEngine::slotValue(const std::vector<double>& a, int slotNo) const {
    // Slot 00 and slots the line does not have read 0.
    return slotNo >= 1 && size_t(slotNo) <= a.size() ? a[size_t(slotNo) - 1] : 0.0;
}

void TextReportEngine::setSlotValue(std::vector<double>& a, int slotNo, double v) const {
    if (slotNo >= 1 && size_t(slotNo) <= a.size()) a[size_t(slotNo) - 1] = v;
}

// Inserts in front of the current line and advances past the new line, so the line being processed
// stays just after everything inserted.
void TextReportEngine::insertLine(const QString& line) {
    m_lines.insert(m_index++, line);
}

// The character at the split column, shifted by offset to allow for a bold prefix, is dropped. The
// text before it and the text after it become two lines, and the second is cut to secondLimit when
// that is positive. Without a split column, or when the text is shorter, one line is inserted.
void TextReportEngine::insertSplit(const QString& text, qsizetype offset, qsizetype secondLimit) {
    const qsizetype at = m_splitColumn < 0 ? -1 : m_splitColumn + offset;
    if (at < 0 || at >= text.size()) {
        insertLine(text);
        return;
    }
    insertLine(text.left(at));
    QString second = text.mid(at + 1);
    if (secondLimit > 0) second.truncate(secondLimit);
    insertLine(second);
}

// Resolves each slot's field once per expansion, so rows are not looked up by name again.
// Row-number and computed slots have no field. A dotted position is set only when it reads as an
// integer within range. Only slots found by name get the clock rule.
void TextReportEngine::compileDetailLine() {
    m_slots.clear();
    TextReportSlot s;
    qsizetype from = 0;
    while (TextReportTemplate::NextSlot(m_detailLine, from, s)) {
        RowSlot r;
        r.start = s.start;
        r.width = s.width;
        r.codes = TextReportTemplate::ParseDetailSlot(m_detailLine.mid(s.start, s.width));
        if (!r.codes.rowNumber && !r.codes.computed) {
            const QString& name = r.codes.name;
            if (name.contains(u'.')) {
                QString digits = name;
                digits.remove(u'.');
                int pos = -1;
                if (readInt(digits, pos) && pos >= 0 && pos < m_detail->fieldCount()) r.field = pos;
            } else {
                r.field = m_detail->fieldIndex(name);
                r.clock = namesClock(name);
            }
            r.missing = r.field < 0;
            if (!r.missing) {
                const DbFieldType t = m_detail->fieldType(r.field);
                r.numeric = isDetailNumeric(t);
                r.currency = t == DbFieldType::Currency;
            }
        }
        m_slots.push_back(r);
        from = s.start + s.width;
    }
}

// Runs once per run. The bold strings are ESC plus the configured byte, and a setting that is no
// integer throws. m_ledgerSums is set only for an exact match with a name in the list.
void TextReportEngine::readRowSettings() {
    if (m_rowSettingsRead) return;
    m_rowSettingsRead = true;
    const QString printer = QStringLiteral("Printer");
    m_boldByFont = m_ctx.readPCConfig(printer, QStringLiteral("FONT Alanina Göre Koyu Yaz"),
                                      QStringLiteral("0")) == QLatin1String("1");
    if (m_boldByFont) {
        m_boldOn = QString(Esc) +
                   byteChar(requireInt(m_ctx.readPCConfig(
                       printer, QStringLiteral("Dos Çıktısında Koyu Yazı Modu"), QStringLiteral("71"))));
        m_boldOff =
            QString(Esc) +
            byteChar(requireInt(m_ctx.readPCConfig(
                printer, QStringLiteral("Dos Çıktısında Koyu Yazı Modu İptali"), QStringLiteral("72"))));
    }
    static const char* const ledgers[] = {"FMIZAN.LST",     "FMIZAN0.LST",  "FMIZAN1.LST",
                                          "FMIZANKUM0.LST", "FMIZAN2.LST",  "FMIZAN3.LST",
                                          "FMIZANX.LST",    "FMUHFISI.RPF", "YEVDEF.RPR"};
    m_ledgerSums = false;
    for (const char* l : ledgers)
        if (m_upperName == QLatin1String(l)) m_ledgerSums = true;
}

// MinimumRows reads the line before it is cut after '}', so nothing after the brace reaches the
// output.
void TextReportEngine::ExpandDetailLine() {
    QString line = m_lines[m_index];
    const qsizetype close = line.indexOf(u'}');
    m_minimumRows = TextReportTemplate::MinimumRows(line);
    line.truncate(close + 1);

    // The page header of DOS printing; a detail line on the first lines has none.
    m_ctx.setDosLines(m_index >= 2 ? m_lines[m_index - 2] : QString(),
                      m_index >= 1 ? m_lines[m_index - 1] : QString());

    // For .RPR and .LST templates, the conditions go in as one line, cut to the detail width less
    // one, plus an empty line, two lines above the detail line (or at the top). m_index moves by 2
    // so it still points at the detail line.
    const QString conditions = m_ctx.reportConditions();
    if ((nameHolds(QLatin1String(".RPR")) || nameHolds(QLatin1String(".LST"))) && !conditions.isEmpty()) {
        QString c = " " + conditions.trimmed();
        c.truncate(std::max<qsizetype>(0, line.size() - 1));
        m_ctx.setReportConditions(c);
        const int at = std::max(0, m_index - 2);
        m_lines.insert(at, c);
        m_lines.insert(at + 1, QString());
        m_index += 2;
    }
    // The detail line itself becomes a single blank. With no data it stays the only trace of the
    // expansion.
    m_lines[m_index] = QStringLiteral(" ");
    if (!m_detail) return;

    // Braces turn into blanks rather than being removed, so slot columns keep their template
    // positions.
    m_braceColumn = std::max<qsizetype>(0, line.indexOf(u'{'));
    line.replace(u'{', u' ');
    line.replace(u'}', u' ');
    m_detailLine = line;
    m_splitColumn = line.indexOf(TextReportTemplate::SplitMark);
    compileDetailLine();
    ClearTotals();
    readRowSettings();

    m_detail->disableControls();
    // Whether the expansion ends or throws, the data goes back to its first row and its views
    // follow it again; a failing first() inside the guard is swallowed so that enableControls
    // still runs.
    auto restore = qScopeGuard([this] {
        try {
            m_detail->first();
        } catch (...) {
            // The data could not go back: nothing more to do for it here.
        }
        m_detail->enableControls();
    });
    m_detail->first();
    if (m_boldByFont) m_fontField = m_detail->fieldIndex(QStringLiteral("Font"));
    m_koduField = m_ledgerSums ? m_detail->fieldIndex(QStringLiteral("KODU")) : -1;
    expandRows();
}

// Fills one copy of the detail line from the current row. m_rowValues is cleared first, so a
// formula reads 0 for any slot that comes later on the same line.
void TextReportEngine::expandRow() {
    QString text = m_detailLine;
    std::fill(m_rowValues.begin(), m_rowValues.end(), 0.0);
    for (size_t k = 0; k < m_slots.size(); ++k) {
        const RowSlot& rs = m_slots[k];
        const DetailSlotCodes& sp = rs.codes;
        const int slotNo = int(k) + 1;
        if (sp.group) m_hasGroup = true;
        if (sp.subgroup) m_hasSubgroup = true;

        QString cell;
        bool number = false;
        double v = 0;
        if (sp.rowNumber) {
            cell = QString::number(m_rowCounter + 1);
        } else if (sp.computed) {
            if (!sp.formulaError.isEmpty()) throw EUserError(sp.formulaError);
            // A running slot sets, at each level, its total to the left slot's total minus the
            // right slot's total. It shows the innermost level seen so far: subgroup, then group,
            // then report.
            if (sp.running) {
                for (std::vector<double>* a : {&m_reportTotals, &m_groupTotals, &m_subgroupTotals})
                    setSlotValue(*a, slotNo, slotValue(*a, sp.left) - slotValue(*a, sp.right));
                v = slotValue(m_hasSubgroup ? m_subgroupTotals
                              : m_hasGroup  ? m_groupTotals
                                            : m_reportTotals,
                              slotNo);
            } else {
                const double a = slotValue(m_rowValues, sp.left), b = slotValue(m_rowValues, sp.right);
                switch (sp.op.unicode()) {
                case u'+':
                    v = a + b;
                    break;
                case u'-':
                    v = a - b;
                    break;
                case u'*':
                    v = a * b;
                    break;
                case u'/':
                    // Division by zero gives 0 instead of failing.
                    v = b == 0 ? 0 : a / b;
                    break;
                default:
                    v = 0;
                }
                m_rowValues[k] = v;
                m_reportTotals[k] += v;
                m_groupTotals[k] += v;
                m_subgroupTotals[k] += v;
            }
            number = true;
        } else if (rs.missing) {
            // On the first row every missing field is asked about; on later rows only until one
            // question has been answered. Names starting with '3' are never asked about. Answering
            // other than Yes throws, and the cell stays blank.
            if ((!m_badFieldAsked || m_rowCounter == 0) && !sp.name.startsWith(u'3')) {
                if (!m_ctx.askYesNoCancel(sp.name + m_ctx.translate(QStringLiteral(
                                                        " isimli alan hatali ; Devam Edilsin mi ?"))))
                    throw EUserError(fieldError(sp.name));
                m_badFieldAsked = true;
            }
        } else if (rs.numeric) {
            // A null stays blank and adds nothing.
            if (!m_detail->isNull(rs.field)) {
                v = m_detail->number(rs.field);
                number = true;
                // In ledger mode only rows whose KODU text is exactly 3 characters long add to the
                // report and group totals. Subgroup totals and row values get nothing, and a
                // missing KODU field throws.
                if (m_ledgerSums) {
                    if (m_koduField < 0) throw EUserError(fieldError(QStringLiteral("KODU")));
                    if (m_detail->text(m_koduField).size() == 3) {
                        m_reportTotals[k] += v;
                        m_groupTotals[k] += v;
                    }
                } else {
                    m_reportTotals[k] += v;
                    m_groupTotals[k] += v;
                    m_subgroupTotals[k] += v;
                    m_rowValues[k] = v;
                }
            }
        } else {
            cell = m_detail->text(rs.field);
            if (rs.clock) cell = clockText(m_detail->value(rs.field), cell, m_fmt);
        }

        // The scale by a million changes only the shown value, not the totals. Currency with 0
        // decimals shows 2.
        if (number) {
            double shown = v;
            if (sp.multiply) shown *= 1000000.0;
            if (sp.divide) shown /= 1000000.0;
            int decimals = sp.decimals;
            if (rs.currency && decimals == 0) decimals = 2;
            cell = m_fmt.numberText(shown, decimals);
            if (sp.computed && sp.balance) cell += balanceSuffix(shown);
        }

        text.replace(rs.start, rs.width, layoutCell(cell, rs.width, sp.rightAligned, sp.centred));

        // A new group value first closes the open subgroup without a caption, then prints the old
        // group's totals and the new caption. This happens before the row's own line is inserted.
        // Clearing m_prevSubgroup makes the next subgroup caption follow. On the first row
        // m_prevGroup is empty, so only the caption appears.
        if (sp.group) {
            if (cell != m_prevGroup) {
                if (m_hasSubgroup && m_subgroupCount > 0) InsertSubgroupTotals(SubgroupMode::NoCaption);
                InsertGroupTotals(cell);
                if (m_hasSubgroup) m_prevSubgroup.clear();
            }
            m_prevGroup = cell;
        } else if (sp.subgroup) {
            m_curSubgroup = cell;
        }
    }

    // Just after a group break m_groupCount is 0, so the subgroup prints its caption without
    // totals.
    if (m_hasSubgroup && m_curSubgroup != m_prevSubgroup) {
        InsertSubgroupTotals(m_groupCount != 0 ? SubgroupMode::Plain : SubgroupMode::NoTotals);
        m_prevSubgroup = m_curSubgroup;
    }
    ++m_rowCounter;

    // When the row's Font field is 1, the line is wrapped in the bold codes, and the split column
    // is shifted by the prefix length.
    qsizetype offset = 0;
    if (m_boldByFont && m_fontField >= 0 && !m_detail->isNull(m_fontField) &&
        m_detail->number(m_fontField) == 1) {
        text = m_boldOn + text + m_boldOff;
        offset = m_boldOn.size();
    }
    insertSplit(text, offset, 0);
    ++m_listed;
    ++m_groupCount;
    ++m_subgroupCount;
}

void TextReportEngine::expandRows() {
    while (!m_detail->eof()) {
        expandRow();
        m_detail->next();
    }

    // With row values at 0, the closing totals subtract nothing, and the final group call prints
    // totals only when a group was open; at eof it prints no caption.
    std::fill(m_rowValues.begin(), m_rowValues.end(), 0.0);
    if (m_hasSubgroup && m_subgroupCount > 0) InsertSubgroupTotals(SubgroupMode::Plain);
    InsertGroupTotals(QString());

    // The "=" rule: from the column after "{" to the "}" column, or up to the split column.
    const qsizetype n = m_detailLine.size();
    // With "{" at column 3 and a detail line of 50 characters, this gives 1 + 3 blanks + 45 + 1
    // '=' = 50 characters.
    if (m_splitColumn < 0) {
        const qsizetype blanks = m_braceColumn;
        const qsizetype rule = std::max<qsizetype>(0, n - 2 - blanks);
        insertLine(" " + QString(blanks, u' ') + QString(rule, u'=') + "=");
    } else {
        const qsizetype p = m_splitColumn + 1;
        insertLine(" " + QString(std::max<qsizetype>(0, p - 2), u'=') + "=");
    }

    static const char* const differenceLedgers[] = {"FMIZAN.LST", "FMIZAN2.LST", "FMIZANKUM0.LST",
                                                    "FMIZAN3.LST", "FMIZANX.LST"};
    bool difference = false;
    for (const char* l : differenceLedgers)
        if (m_upperName == QLatin1String(l)) difference = true;
    // Slots 5 and 6 get the positive part of slot 3 minus slot 4 and of slot 4 minus slot 3: 100
    // and 60 give 40 and 0.
    if (difference && m_ctx.trialBalanceByDifference()) {
        const double d = slotValue(m_reportTotals, 3), c = slotValue(m_reportTotals, 4);
        setSlotValue(m_reportTotals, 5, std::max(0.0, d - c));
        setSlotValue(m_reportTotals, 6, std::max(0.0, c - d));
    }

    insertSplit(totalsText(m_reportTotals, false, true), 0, 255);

    // Pads with empty lines until the listed rows reach the template's minimum.
    for (int i = m_listed; i < m_minimumRows; ++i)
        insertLine(QString());

    // The footer is printed unless the setting turns it off or the template name holds ".RPF".
    if (m_ctx.readPCConfig(QStringLiteral("Rapor Ciktisi"), QStringLiteral("Listelenen Kismi Yazsin"),
                           QStringLiteral("1")) == QLatin1String("1") &&
        !nameHolds(QLatin1String(".RPF"))) {
        insertLine(QStringLiteral(" "));
        insertLine(QStringLiteral(" _______________"));
        insertLine(m_ctx.translate(QStringLiteral(" Listelenen")) + QString::asprintf("%5d", m_listed));
    }
}

// Only totalled slots get a number, right-aligned in the slot width; all others are blank. With
// takeRowOut the current row's values are subtracted, because a group break happens while that
// row's values are already in the totals.
QString TextReportEngine::totalsText(const std::vector<double>& totals, bool takeRowOut,
                                     bool withBalance) const {
    QString text = m_detailLine;
    for (size_t k = 0; k < m_slots.size(); ++k) {
        const RowSlot& rs = m_slots[k];
        const DetailSlotCodes& sp = rs.codes;
        QString cell;
        if (sp.totalled) {
            // The tiny addend keeps a total that is a hair below a half from rounding down.
            const double v = takeRowOut ? totals[k] - m_rowValues[k] + 0.00000000001 : totals[k];
            int decimals = sp.totalDecimals;
            // Currency shows 2 decimals unless the slot's first code is '~'.
            if (rs.currency && sp.firstCode != u'~') decimals = 2;
            cell = m_fmt.numberText(v, decimals);
            if (withBalance && sp.computed && sp.balance) cell += balanceSuffix(v);
            cell = layoutCell(cell, rs.width, true, false);
        } else {
            cell = QString(rs.width, u' ');
        }
        text.replace(rs.start, rs.width, cell);
    }
    return text;
}

// The count text, exactly 12 characters, replaces the first 12 characters of the totals line. The
// caption's dotted underline has the caption's length. Resetting the totals to m_rowValues carries
// the current row's earlier slot values into the new group.
void TextReportEngine::InsertGroupTotals(const QString& newGroupValue) {
    const qsizetype n = m_detailLine.size();
    const qsizetype ruleLength = m_splitColumn >= 0 ? m_splitColumn + 1 - 3 : n - 3;
    const QString rule(std::max<qsizetype>(0, ruleLength), u'_');
    if (!m_prevGroup.isEmpty()) {
        insertLine(" " + rule + "_");
        QString totals = totalsText(m_groupTotals, true, true);
        totals = QString::asprintf(" Adet : %4d", m_groupCount) + totals.mid(12);
        insertSplit(totals, 0, 255);
        insertLine(QString());
    }
    if (!m_detail->eof()) {
        QString caption;
        if (nameHolds(QLatin1String("YEVDEF"))) {
            const QString value = newGroupValue.left(std::max<qsizetype>(0, n - 4));
            caption = m_boldByFont ? m_boldOn + " " + value + m_boldOff : " " + value;
        } else {
            caption = " Grup : " + newGroupValue.left(std::max<qsizetype>(0, n - 12));
        }
        insertLine(caption);
        insertLine(" " + QString(std::max<qsizetype>(0, caption.size() - 1), u'.'));
    }
    m_groupTotals = m_rowValues;
    m_groupCount = 0;
}

// NoTotals skips the totals block and NoCaption skips the caption. The caption is padded with dots
// to the detail width less one, and the totals restart from the current row's values, as for
// groups.
void TextReportEngine::InsertSubgroupTotals(SubgroupMode mode) {
    const qsizetype n = m_detailLine.size();
    const QString rule = QStringLiteral("  ") + QString(std::max<qsizetype>(0, n - 3 - 2), u'.');
    if (!m_prevSubgroup.isEmpty() && mode != SubgroupMode::NoTotals) {
        insertLine(" " + rule + ".");
        QString totals = totalsText(m_subgroupTotals, true, false);
        totals = QString::asprintf("   Adet:%4d", m_subgroupCount) + totals.mid(12);
        insertLine(totals);
        insertLine(QString());
    }
    if (!m_detail->eof() && mode != SubgroupMode::NoCaption) {
        QString caption = "   Alt Grup : " + m_curSubgroup.left(std::max<qsizetype>(0, n - 12));
        if (caption.size() < n - 1) caption.append(QString(n - 1 - caption.size(), u'.'));
        insertLine(caption);
    }
    m_subgroupTotals = m_rowValues;
    m_subgroupCount = 0;
}
