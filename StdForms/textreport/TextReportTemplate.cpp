/*
 * Reads, writes and picks apart the text-report template format. Files are decoded into lines and
 * encoded back with CR LF, and template kinds come from markers in the name. Lines are scanned for
 * the detail line, bracket slots and angle-bracket printer-code groups. Slot texts become code
 * records by blanking each recognised code in a working copy of the same width, so every index
 * still lines up with the slot as written. The name is what remains once blanks and a ':' pair are
 * stripped.
 */
#include "TextReportTemplate.h"

#include "AppHome.h"
#include "FileSave.h"
#include "TextFile.h"
#include "Win1254.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// StrToInt without blanks: an optional sign and decimal digits.
bool readInt(const QString& text, int& out) {
    qsizetype i = 0;
    bool negative = false;
    // Only a leading sign is allowed. An empty text or a bare sign is refused, and so is any
    // blank.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    if (i == text.size()) return false;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return false;
        v = v * 10 + (text[i].unicode() - u'0');
        // The magnitude is limited to 2147483647 for either sign, checked in 64 bits before
        // narrowing.
        if (v > 0x7fffffff) return false;
    }
    out = int(negative ? -v : v);
    return true;
}

int slotNumber(const QString& text, QString& error) {
    int v = 0;
    // On failure the value is 0 and only the first error is kept, so a later bad number does not
    // overwrite it.
    if (!readInt(text, v) && error.isEmpty())
        error = QStringLiteral("'%1' is not a valid integer value").arg(text);
    return v;
}

// Every blank removed, then the first ":" together with the character after it.
QString slotName(QString s) {
    // Example: " A B:xC" becomes "AB:xC", then ":x" goes, leaving "ABC". A ':' at the very end
    // takes only itself.
    s.remove(u' ');
    qsizetype colon = s.indexOf(u':');
    if (colon >= 0) s.remove(colon, 2);
    return s;
}

// The slot text with its brackets and "*M" / "/M" markers turned into blanks.
QString openSlot(const QString& slotText, bool& multiply, bool& divide) {
    QString s = slotText;
    // Blanking instead of removing keeps the copy as wide as the slot, so code positions 1, 2 and
    // 3 stay valid.
    if (!s.isEmpty()) s[0] = u' ';
    if (s.size() > 1) s[s.size() - 1] = u' ';
    multiply = s.contains(QLatin1String("*M"));
    divide = s.contains(QLatin1String("/M"));
    // The markers are found anywhere in the slot and each is blanked in place.
    s.replace(QLatin1String("*M"), QLatin1String("  "));
    s.replace(QLatin1String("/M"), QLatin1String("  "));
    return s;
}

QChar at(const QString& s, qsizetype i) {
    // Past the end this returns a null character, which matches no code.
    return i < s.size() ? s[i] : QChar();
}

} // namespace

QString TextReportTemplate::PathOf(const QString& templateName) {
    return AppPath("Tsr/" + templateName);
}

QStringList TextReportTemplate::DecodeLines(const QByteArray& bytes) {
    QString text;
    // Decoding is stateless and checked with hasError, so a single invalid UTF-8 sequence sends
    // the whole file to Windows-1254. A byte order mark is dropped only on the UTF-8 path.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError()) {
        text = asUtf8;
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    } else {
        text = Win1254::decode(bytes);
    }
    // CR LF, LF and a lone CR each end a line; a break at the end opens no further line.
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Example: "a\r\nb\n" gives "a","b", and "a\n\nb" gives "a","","b". Text after the last break
    // forms the last line.
    if (start < n) lines << text.mid(start);
    return lines;
}

QByteArray TextReportTemplate::EncodeLines(const QStringList& lines) {
    QString text;
    qsizetype size = 0;
    // Every line, the last one included, ends in CR LF. The reserve counts those two characters
    // per line.
    for (const QString& l : lines)
        size += l.size() + 2;
    text.reserve(size);
    for (const QString& l : lines) {
        text += l;
        text += QLatin1String("\r\n");
    }
    // Windows-1254 as the peers write it; the whole file in UTF-8 once a line holds a
    // character the code page lacks (a '?' in the SQL line would change the query).
    TextFile::Encoding encoding = TextFile::Encoding::Win1254;
    return TextFile::encode(text, encoding, false);
}

QStringList TextReportTemplate::ReadLines(const QString& path, bool* ok) {
    QFile f(path);
    // A directory, or a file that cannot be opened, gives no lines with *ok false. An empty file
    // gives no lines with *ok true.
    if (QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly)) {
        if (ok) *ok = false;
        return {};
    }
    if (ok) *ok = true;
    return DecodeLines(f.readAll());
}

bool TextReportTemplate::WriteLines(const QString& path, const QStringList& lines) {
    return FileSave::Write(path, EncodeLines(lines));
}

bool TextReportTemplate::load(const QString& path) {
    bool ok = false;
    QStringList l = ReadLines(path, &ok);
    // On failure the lines already held stay as they were.
    if (ok) lines = l;
    return ok;
}

bool TextReportTemplate::save(const QString& path) const {
    return WriteLines(path, lines);
}

bool TextReportTemplate::NameHolds(const QString& name, QLatin1String marker) {
    return name.contains(marker, Qt::CaseInsensitive);
}

TextReportTemplate::Kind TextReportTemplate::KindOf(const QString& name) {
    if (NameHolds(name, QLatin1String(".RPF"))) return Kind::Record;
    if (NameHolds(name, QLatin1String(".LST"))) return Kind::List;
    if (NameHolds(name, QLatin1String(".SBL"))) return Kind::PerRecord;
    if (NameHolds(name, QLatin1String(".RPR"))) return Kind::ReportFile;
    return Kind::Plain;
}

bool TextReportTemplate::IsDetailLine(const QString& line) {
    // A line counts when it holds a "{" and a "}" anywhere, in either order.
    return line.contains(u'{') && line.contains(u'}');
}

bool TextReportTemplate::IsQueryMarker(const QString& line) {
    return line.contains(QLatin1String(">>>>>>>>>>>>>>>"));
}

bool TextReportTemplate::IsConverterStop(const QString& line) {
    // A query marker holds nine '>' as well, so it also stops the converter.
    return line.contains(QLatin1String(">>>>>>>>>"));
}

int TextReportTemplate::detailLineIndex() const {
    // The query line after a marker is skipped even if it holds braces. The first other line
    // holding both braces is the detail line.
    for (int i = 0; i < lines.size(); ++i) {
        if (IsQueryMarker(lines[i]))
            ++i; // the marker and its query are no template lines
        else if (IsDetailLine(lines[i]))
            return i;
    }
    return -1;
}

QStringList TextReportTemplate::converterLines() const {
    QStringList out;
    for (const QString& l : lines) {
        // Lines from the first nine-'>' line on are left out. When there is no such line, every
        // line is returned.
        if (IsConverterStop(l)) break;
        out << l;
    }
    return out;
}

bool TextReportTemplate::NextSlot(const QString& line, qsizetype from, TextReportSlot& slot) {
    const qsizetype open = line.indexOf(u'[', from);
    if (open < 0) return false;
    const qsizetype close = line.indexOf(u']', open + 1);
    if (close < 0) return false;
    slot.start = open;
    // The width counts both brackets: "[ab]" at column 0 gives start 0 and width 4. In "[a[b]" the
    // slot runs from the first "[" to the "]", so the inner "[" is included.
    slot.width = close - open + 1;
    return true;
}

QList<TextReportSlot> TextReportTemplate::Slots(const QString& line) {
    QList<TextReportSlot> out;
    TextReportSlot s;
    qsizetype from = 0;
    while (NextSlot(line, from, s)) {
        out << s;
        // The search resumes after the closing bracket, so slots never overlap.
        from = s.start + s.width;
    }
    return out;
}

HeaderSlotCodes TextReportTemplate::ParseHeaderSlot(const QString& slotText) {
    HeaderSlotCodes codes;
    QString s = openSlot(slotText, codes.multiply, codes.divide);
    // Codes are read only inside the brackets: "[]" has none.
    const qsizetype inner = slotText.size() - 1;
    // For "[]" inner is 1, so code(1) is null and no position outside the brackets is rewritten.
    auto code = [&](qsizetype i) { return i < inner ? at(s, i) : QChar(); };
    // The '%' is blanked where it stood. The code read next at position 1 is then a blank, so no
    // alignment code can follow '%'.
    if (code(1) == u'%') {
        codes.amountInWords = true;
        s[1] = u' ';
    }
    const QChar first = code(1);
    // Example: "[~3Sum]" gives right alignment, 3 decimals and the name "Sum", while "[~]" gives 2
    // decimals because code(2) is null there.
    if (first == u'$' || first == u'>' || first == u'~' || first == EuroCode) {
        codes.rightAligned = true;
        codes.decimals = 0;
        if (first == u'~') {
            // The character after "~" is the decimals digit whatever it is.
            const QChar d = code(2);
            codes.decimals = isDigit(d) ? d.unicode() - u'0' : 2;
            if (d != QChar()) s[2] = u' ';
        } else if (first != u'>') {
            codes.decimals = 2;
        }
        s[1] = u' ';
    } else if (first == u':') {
        codes.centred = true;
        s[1] = u' ';
    }
    codes.name = slotName(s);
    return codes;
}

DetailSlotCodes TextReportTemplate::ParseDetailSlot(const QString& slotText) {
    DetailSlotCodes codes;
    QString s = openSlot(slotText, codes.multiply, codes.divide);
    const qsizetype inner = slotText.size() - 1;
    auto code = [&](qsizetype i) { return i < inner ? at(s, i) : QChar(); };
    // This is kept before any rewrite, so the totals below are decided from the code as written,
    // not from the '+' or '>' it may become.
    codes.firstCode = code(1);

    // A '#' as second code marks the row-number slot, whatever the first code is.
    codes.rowNumber = code(2) == u'#';
    if (code(1) == u'^') {
        codes.group = true;
        s[1] = u' ';
    } else if (code(1) == u'_') {
        codes.subgroup = true;
        s[1] = u' ';
    }
    // Example: "[+&01+02]" reads NN from index 3 ("01"), the operator at 5 ('+') and MM from 6
    // ("02"). With "&&" each part sits one place further right. "BA" anywhere in the slot asks for
    // a balance.
    if (code(2) == u'&') {
        codes.computed = true;
        codes.running = code(3) == u'&';
        const qsizetype k = codes.running ? 4 : 3;
        codes.left = slotNumber(s.mid(k, 2), codes.formulaError);
        codes.op = at(s, k + 2);
        codes.right = slotNumber(s.mid(k + 3, 2), codes.formulaError);
        codes.balance = s.contains(QLatin1String("BA"));
    }

    codes.decimals = 0;
    // A '~' followed by a digit takes that many decimals and is then rewritten as '+', so the
    // alignment step below right-aligns it. A '|' is likewise rewritten as '>'.
    if (code(1) == u'~') {
        if (isDigit(code(2))) {
            codes.decimals = code(2).unicode() - u'0';
            s[2] = u' ';
        }
        s[1] = u'+';
    }
    // A computed slot ends with 2 decimals. Its second code is '&', so no digit read below can
    // change that.
    if (codes.computed) codes.decimals = 2;
    if (code(1) == u'|') {
        if (isDigit(code(2))) {
            codes.decimals = code(2).unicode() - u'0';
            s[2] = u' ';
        }
        s[1] = u'>';
    }
    // The first code is read again after the rewrites, so '~' and '|' slots land in the
    // right-aligned branch.
    const QChar first = code(1);
    if (first == u'$' || first == EuroCode) codes.decimals = 2;
    if (first == u'$' || first == u'+' || first == u'>' || first == EuroCode) {
        codes.rightAligned = true;
        s[1] = u' ';
    } else if (first == u':') {
        codes.centred = true;
        s[1] = u' ';
    }
    codes.name = slotName(s);

    const QChar w = codes.firstCode;
    // '|' and '>' slots are right-aligned but not totalled.
    codes.totalled = w == u'+' || w == u'~' || w == u'$' || w == EuroCode;
    if (w == u'~')
        codes.totalDecimals = isDigit(at(slotText, 2)) ? at(slotText, 2).unicode() - u'0' : 2;
    else if (w == u'$' || w == EuroCode || (codes.computed && codes.balance))
        codes.totalDecimals = 2;
    return codes;
}

QStringList TextReportTemplate::detailFieldNames() const {
    QStringList out;
    const int d = detailLineIndex();
    if (d < 0) return out;
    QString line = lines[d];
    // Only the part up to and including "}" is scanned for slots.
    line.truncate(line.indexOf(u'}') + 1);
    for (const TextReportSlot& s : Slots(line)) {
        const DetailSlotCodes codes = ParseDetailSlot(line.mid(s.start, s.width));
        // Row-number, computed and nameless slots hold no field.
        if (codes.rowNumber || codes.computed || codes.name.isEmpty()) continue;
        out << codes.name;
    }
    return out;
}

int TextReportTemplate::MinimumRows(const QString& detailLine) {
    const qsizetype close = detailLine.indexOf(u'}');
    // Example: a detail line ending in "}05" asks for 5 rows. A single character, or a non-digit,
    // after "}" gives 0.
    if (close < 0 || detailLine.size() - close - 1 < 2) return 0;
    const QChar a = detailLine[close + 1], b = detailLine[close + 2];
    if (!isDigit(a) || !isDigit(b)) return 0;
    return (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
}

bool TextReportTemplate::NextPrinterCodeGroup(const QString& line, qsizetype from, qsizetype& start,
                                              qsizetype& length) {
    const qsizetype open = line.indexOf(u'<', from);
    if (open < 0) return false;
    const qsizetype close = line.indexOf(u'>', open + 1);
    if (close < 0) return false;
    start = open;
    length = close - open + 1;
    return true;
}

QString TextReportTemplate::PrinterCodeText(const QString& group, bool* ok) {
    // The "<" and ">" are cut off and blanks removed, then the digits are read three at a time.
    QString digits = group.mid(1, group.size() - 2);
    digits.remove(u' ');
    QString out;
    if (ok) *ok = true;
    // An empty group such as "<>" gives an empty text with ok true.
    for (qsizetype i = 0; i < digits.size(); i += 3) {
        int v = 0;
        // A short last piece is read as it stands, so "<6566>" reads 656 and then 6.
        if (!readInt(digits.mid(i, 3), v)) {
            if (ok) *ok = false;
            break;
        }
        // Only the low byte counts, so 656 gives 656 & 0xFF = 144. Each byte is mapped through
        // code page 1254.
        out += QChar(Win1254::toUnicode(static_cast<unsigned char>(v & 0xFF)));
    }
    return out;
}
