#pragma once
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

// A slot of a template line: from a "[" to the first "]" after it, both included.
struct TextReportSlot {
    qsizetype start = -1;
    qsizetype width = 0;
};

// What the codes of a header or footer slot ask for.
struct HeaderSlotCodes {
    QString name;
    bool multiply = false; // "*M"
    bool divide = false;   // "/M"
    bool amountInWords = false;
    bool rightAligned = false;
    bool centred = false;
    int decimals = 0;
};

// What the codes of a detail-line slot ask for.
struct DetailSlotCodes {
    QString name;
    QChar firstCode; // the first character inside the brackets, as written
    bool multiply = false;
    bool divide = false;
    bool rowNumber = false; // second code "#"
    bool group = false;     // "^"
    bool subgroup = false;  // "_"
    bool computed = false;  // second code "&"
    bool running = false;   // "&&"
    bool balance = false;   // "BA" in a computed slot
    int left = 0;           // NN of &NNoMM
    QChar op;
    int right = 0; // MM
    // Set when NN or MM is no number: the conversion error the row raises.
    QString formulaError;
    bool rightAligned = false;
    bool centred = false;
    int decimals = 0;
    // Shown in the group and grand-total lines, and with how many decimals there (a currency
    // field adds 2 on top of these; that needs the data).
    bool totalled = false;
    int totalDecimals = 0;
};

// The page picture of a text report (header lines with slots, one detail line repeated per
// row, footer lines) and the rules of its format: kinds by name, kinds of lines, slots and
// their codes, printer-code groups. Files are read as UTF-8 when they are valid UTF-8, else
// as Windows-1254, and written in Windows-1254 with CR LF.
class TextReportTemplate {
public:
    enum class Kind { List, Record, PerRecord, ReportFile, Plain };

    TextReportTemplate() = default;
    explicit TextReportTemplate(QStringList lines) : lines(std::move(lines)) {}

    QStringList lines;

    // <program folder>Tsr/<name>, found whatever the case of its parts.
    static QString PathOf(const QString& templateName);
    bool load(const QString& path);
    bool save(const QString& path) const;

    static QStringList DecodeLines(const QByteArray& bytes);
    static QByteArray EncodeLines(const QStringList& lines);
    static QStringList ReadLines(const QString& path, bool* ok = nullptr);
    // Written at once: a temporary file, then renamed over the old one.
    static bool WriteLines(const QString& path, const QStringList& lines);

    // Kind markers anywhere in the name, compared in upper case.
    static bool NameHolds(const QString& name, QLatin1String marker);
    // ".RPF" wins over ".LST", then ".SBL", then ".RPR".
    static Kind KindOf(const QString& name);

    static bool IsDetailLine(const QString& line);
    // Fifteen ">": the next line is the template's own query.
    static bool IsQueryMarker(const QString& line);
    // Nine ">": the band-report converter reads no further.
    static bool IsConverterStop(const QString& line);
    int detailLineIndex() const;
    QStringList converterLines() const;

    // The slot that starts at the first "[" at or after from; a "]" before that "[" is plain
    // text. False when there is none.
    static bool NextSlot(const QString& line, qsizetype from, TextReportSlot& slot);
    static QList<TextReportSlot> Slots(const QString& line);
    static HeaderSlotCodes ParseHeaderSlot(const QString& slotText);
    static DetailSlotCodes ParseDetailSlot(const QString& slotText);
    // The field names of the detail line's field slots, left to right.
    QStringList detailFieldNames() const;
    // The two digits after the "}" of a detail line; 0 when they are not there or no number.
    static int MinimumRows(const QString& detailLine);

    // The euro sign of code page 1254 (byte 0x80): a format code like "$".
    static constexpr QChar EuroCode = QChar(0x20AC);
    // "é" of code page 1254 (byte 0xE9) in the detail line splits each row at its column.
    static constexpr QChar SplitMark = QChar(0x00E9);

    // Printer-code groups: "<" digits ">"; a ">" before that "<" is plain text.
    static bool NextPrinterCodeGroup(const QString& line, qsizetype from, qsizetype& start,
                                     qsizetype& length);
    // The characters of the bytes the group's digits name, three digits a byte. ok is false
    // when a piece is no number: the bytes read before it are returned.
    static QString PrinterCodeText(const QString& group, bool* ok = nullptr);
};
