/*
 * Turns a text report template into a band report and runs it. ConvertTemplate calls three steps
 * in order. LoadTemplate reads the lines. ScanTemplate finds the title and parses the detail line
 * into the AlanR columns, GroupField and LastColumn. BuildReport loads the Sablon.FR3 design, or
 * falls back to the built-in one, then fills its memos and lays the columns out scaled to the page
 * width. ShowReport and PrintReport then prepare the design through BandReportEngine with the six
 * data slots. BuildReport checks column fields against frDB's data, so that slot should be bound
 * before conversion.
 */
#include "TFFastReport3.h"

#include "AppFolders.h"
#include "AppHome.h"
#include "BandReport.h"
#include "BandReportDesigner.h"
#include "BandReportEngine.h"
#include "BandReportFile.h"
#include "BandReportPainter.h"
#include "DataSetReportData.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FsdmGlobals.h"
#include "PreparedReport.h"
#include "ProgramDate.h"
#include "ReportDataSlot.h"
#include "ReportLine.h"
#include "ReportMemo.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TField.h"
#include "TextReportTemplate.h"
#include "Translate.h"
#include "TurkishText.h"
#include "UiServices.h"

#include <QFileInfo>
#include <QPrinter>

#include <cmath>

namespace {

// The content widths of a portrait and a landscape page in report units. Their difference of 342
// is how far widenToLandscape stretches or moves objects.
constexpr qreal kPortraitWidth = 718;
constexpr qreal kLandscapeWidth = 1060;
// A light fill for every other row and the group header.
constexpr quint32 kStripe = 0xF0F0F0;
constexpr quint32 kLightGrey = 0xDCDCDC;

QFont fontOfSize(qreal points, bool bold = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

ReportMemo* plainMemo(ReportBand* band, const QString& name, const QRectF& rect, const QString& text = {}) {
    ReportMemo* m = band->addMemo(name, rect, text);
    m->font = fontOfSize(8);
    return m;
}

// A field of frDB as the designs write it.
QString fieldExpression(const QString& field) {
    // For example, "TUTAR" becomes frDB."TUTAR".
    return QStringLiteral("frDB.\"%1\"").arg(field);
}

bool isDateTimeKind(DbFieldType t) {
    return t == DbFieldType::Date || t == DbFieldType::Time || t == DbFieldType::DateTime;
}

bool isFloatKind(DbFieldType t) {
    return t == DbFieldType::Float || t == DbFieldType::Currency;
}

// The objects reaching the right edge of a portrait page grow (full width) or move (placed on
// the right) with the page turned to landscape.
void widenToLandscape(ReportPage& page) {
    // Only objects whose right edge lies within 1 unit of 718 change. One starting at the left
    // edge grows by 342, so a full-width memo becomes 1060 wide. Any other is moved right by 342,
    // so a memo at left 558 moves to 900.
    const qreal delta = kLandscapeWidth - kPortraitWidth;
    for (const auto& band : page.bands())
        for (const auto& o : band->objects()) {
            if (std::abs(o->left + o->width - kPortraitWidth) > 1) continue;
            if (o->left < 1)
                o->width += delta;
            else
                o->left += delta;
        }
}

} // namespace

TFFastReport3::TFFastReport3(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FFastReport3"));
}

TFFastReport3::~TFFastReport3() = default;

void TFFastReport3::buildComponents() {
    setWindowTitle(QStringLiteral("FastReport3"));
    // fr holds the built-in design until BuildReport or LoadDesign replaces it.
    fr = BuiltInDesign();
    auto slot = [this](const char* name) { return new ReportDataSlot(QString::fromLatin1(name), this); };
    frDB = slot("frDB");
    frDB2 = slot("frDB2");
    frDB3 = slot("frDB3");
    frDB4 = slot("frDB4");
    frDB5 = slot("frDB5");
    frDB6 = slot("frDB6");
    auto detailQuery = [this](const char* name) {
        auto* q = new TDDSet(this);
        q->setObjectName(QString::fromLatin1(name));
        // The detail queries get the data module's connection and data source only when FSDM
        // exists.
        if (FSDM) {
            q->setConnection(FSDM->DB);
            q->setDataSource(FSDM->dsq);
        }
        return q;
    };
    qFRD = detailQuery("qFRD");
    QFRD2 = detailQuery("QFRD2");
    QFRD3 = detailQuery("QFRD3");
    // The design is made for the module's scratch query; the detail queries serve slots 2 and 3.
    if (FSDM) frDB->setDataSet(FSDM->q);
    frDB2->setDataSet(qFRD);
    frDB3->setDataSet(QFRD2);
    frxDesigner1 = new QObject(this);
    frxDesigner1->setObjectName(QStringLiteral("frxDesigner1"));
    frxDesigner1->setProperty("DefaultScriptLanguage", QStringLiteral("PascalScript"));
    frxDesigner1->setProperty("TemplatesExt", QStringLiteral("fr3"));
}

QList<ReportDataSlot*> TFFastReport3::dataSlots() const {
    return {frDB, frDB2, frDB3, frDB4, frDB5, frDB6};
}

// The bands run title, page header, column header, group header, master data, group footer, footer
// and page footer. BuildReport later finds the bands and memos by these names and writes this
// design as Sablon.FR3 when that file is missing.
std::unique_ptr<BandReport> TFFastReport3::BuiltInDesign() {
    auto r = std::make_unique<BandReport>();
    ReportPage* p = r->addPage(QStringLiteral("Page1"));
    const qreal w = kPortraitWidth;

    ReportBand* title = p->addBand(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 64);
    ReportMemo* memo1 =
        title->addMemo(QStringLiteral("Memo1"), QRectF(0, 34, w, 26), QStringLiteral("Report"));
    memo1->font = fontOfSize(14, true); // the Title style
    memo1->fontColor = ReportColor::Navy;
    memo1->hAlign = ReportMemo::HAlign::Center;
    memo1->allowExpressions = false;
    ReportMemo* unvan = plainMemo(title, QStringLiteral("Unvan1"), QRectF(0, 0, 400, 32));
    unvan->wordWrap = false;
    unvan->allowExpressions = false;
    ReportMemo* now = plainMemo(title, QStringLiteral("Memo2"), QRectF(w - 160, 0, 160, 32),
                                QStringLiteral("[Date]\n[Time]"));
    now->hAlign = ReportMemo::HAlign::Right;

    ReportBand* pageHeader = p->addBand(BandType::PageHeader, QStringLiteral("PageHeader1"), 20);
    plainMemo(pageHeader, QStringLiteral("Kosullar"), QRectF(0, 1, w, 18))->allowExpressions = false;

    ReportBand* header = p->addBand(BandType::Header, QStringLiteral("Header1"), 19);
    header->dataBand = QStringLiteral("MasterData1");
    header->reprintOnNewPage = true;

    ReportBand* groupHeader = p->addBand(BandType::GroupHeader, QStringLiteral("GroupHeader1"), 20);
    groupHeader->dataBand = QStringLiteral("MasterData1");
    ReportMemo* gmemo = plainMemo(groupHeader, QStringLiteral("GMemo"), QRectF(0, 1, w, 18));
    gmemo->fillColor = kLightGrey;
    gmemo->font.setBold(true);

    ReportBand* master = p->addBand(BandType::MasterData, QStringLiteral("MasterData1"), 18);
    master->dataSlot = QStringLiteral("frDB");
    ReportMemo* memo4 = plainMemo(master, QStringLiteral("Memo4"), QRectF(0, 0, w, 18));
    memo4->hideZeros = true;
    // The condition is non-zero on odd line numbers, so every other row gets the stripe fill.
    memo4->highlight.condition = QStringLiteral("<Line#> mod 2");
    memo4->highlight.fillColor = kStripe;

    ReportBand* groupFooter = p->addBand(BandType::GroupFooter, QStringLiteral("GroupFooter1"), 20);
    groupFooter->dataBand = QStringLiteral("MasterData1");
    groupFooter->addLine(QStringLiteral("Line1"), QRectF(0, 0, w, 0));

    ReportBand* footer = p->addBand(BandType::Footer, QStringLiteral("Footer1"), 20);
    footer->dataBand = QStringLiteral("MasterData1");
    footer->addLine(QStringLiteral("Line2"), QRectF(0, 0, w, 0));

    ReportBand* pageFooter = p->addBand(BandType::PageFooter, QStringLiteral("PageFooter1"), 22);
    pageFooter->addLine(QStringLiteral("Line3"), QRectF(0, 0, w, 0));
    plainMemo(pageFooter, QStringLiteral("Yetkili"), QRectF(0, 3, 300, 16))->allowExpressions = false;
    plainMemo(pageFooter, QStringLiteral("Memo3"), QRectF(w - 100, 3, 100, 16), QStringLiteral(" [Page#]"))
        ->hAlign = ReportMemo::HAlign::Right;
    return r;
}

void TFFastReport3::LoadTemplate() {
    const QString path = TextReportTemplate::PathOf(TemplateName);
    bool ok = false;
    QStringList lines = TextReportTemplate::ReadLines(path, &ok);
    // An unreadable file throws EUserError and leaves TemplateLines as it was.
    if (!ok) throw EUserError(path + Translate(QStringLiteral(" Form Dosyasi Bulunamadi")));
    TemplateLines = lines;
}

void TFFastReport3::ScanTemplate() {
    static const char* const titleMarkers[] = {"LİSTESİ", "R A P O R U", "RAPORU",      "L İ S T E S İ",
                                               "L I S T", "LIST",        "R E P O R T", "REPORT"};
    static const char* const analysisMarkers[] = {"A N A L İ Z İ", "ANALİZİ", "A N A L Y ", "ANALY"};
    // Title markers count only on lines that are not detail lines, while analysis markers count on
    // any line. The last matching line becomes the title.
    TitleLine.clear();
    QString columnTitles;
    for (int i = 0; i < TemplateLines.size(); ++i) {
        const QString& line = TemplateLines[i];
        // Column titles come from the line two above the current one. Up to index 2 they stay
        // empty.
        if (i > 2) columnTitles = TemplateLines[i - 2];
        const bool detail = TextReportTemplate::IsDetailLine(line);
        const QString upper = TurkishUpper(line);
        bool title = false;
        if (!detail)
            for (const char* m : titleMarkers)
                title = title || upper.contains(QString::fromUtf8(m));
        for (const char* m : analysisMarkers)
            title = title || upper.contains(QString::fromUtf8(m));
        if (title) TitleLine = line.trimmed();
        // ParseDetailLine clears AlanR each time, so the last detail line before a converter stop
        // defines the columns. The stop line itself is still scanned before the loop ends.
        if (detail) ParseDetailLine(line, columnTitles);
        if (TextReportTemplate::IsConverterStop(line)) break;
    }
}

void TFFastReport3::ParseDetailLine(QString detailLine, QString titleLine) {
    AlanR.clear();
    GroupField.clear();
    LastColumn = -1;
    // Only the text from the first '{' to the next '}' is parsed, taken at the same columns from
    // both the detail line and the title line. A line without both braces leaves no columns.
    const qsizetype open = detailLine.indexOf(u'{');
    const qsizetype close = detailLine.indexOf(u'}', open + 1);
    if (open < 0 || close < 0) return;
    QString d = detailLine.mid(open, close - open + 1);
    QString t = titleLine.mid(open, close - open + 1);
    // The title text is padded to the detail text's width, so later indexes into t stay in range.
    if (t.size() < d.size()) t = t.leftJustified(d.size());
    TDataSet* data = frDB ? frDB->DataSet() : nullptr;
    // Characters removed from each slot's text to leave the field name.
    static const QString dropped = QStringLiteral("$>~|^+ []") + TextReportTemplate::EuroCode;

    qsizetype from = 0;
    for (int r = 0;; ++r) {
        TextReportSlot slot;
        if (!TextReportTemplate::NextSlot(d, from, slot)) break;
        const qsizetype start = slot.start, end = slot.start + slot.width - 1;
        QString s = d.mid(start, slot.width);
        // The second character of the slot is its format code, and the third character holds the
        // decimal-digit count for '~' and '|'.
        const QChar code = s.size() > 1 ? s[1] : QChar();
        const QChar next = s.size() > 2 ? s[2] : QChar();
        const bool euro = code == TextReportTemplate::EuroCode;
        TAlan col;

        qsizetype k = start;
        // The title is taken from the start of the word that runs into the slot up to the slot's
        // end. A heading that begins a few columns left of the slot is therefore kept whole.
        while (k > 0 && t[k - 1] != u' ')
            --k;
        col.Title = t.mid(k, end - k + 1).trimmed();

        col.Alignment = (QStringLiteral("$+>|~").contains(code) && !code.isNull()) || euro
                            ? QStringLiteral("Right")
                            : QStringLiteral("Left");
        if (code == u'+' || code == u'>' || code == u'|' || code == u'~')
            col.DisplayFormat = QStringLiteral("###,###");
        // With '~' or '|', the next character 1 gives one decimal, 3 gives three and 4 gives four.
        // Anything else gives two.
        if (code == u'~' || code == u'|') {
            if (next == u'1')
                col.DisplayFormat = QStringLiteral("###,###.#");
            else if (next == u'3')
                col.DisplayFormat = QStringLiteral("###,###.###");
            else if (next == u'4')
                col.DisplayFormat = QStringLiteral("###,###.####");
            else
                col.DisplayFormat = QStringLiteral("###,###.##");
        }
        if (code == u'$' || euro) col.DisplayFormat = QStringLiteral("###,###.##");
        const bool group = code == u'^';
        // Only '$', '+', '~' and the euro code are summed. '>' and '|' are formatted as numbers
        // but get no total.
        col.Sum = code == u'$' || code == u'+' || code == u'~' || euro;
        col.Width = int(slot.width);
        const DetailSlotCodes codes = TextReportTemplate::ParseDetailSlot(s);
        col.Computed = codes.computed && codes.formulaError.isEmpty();
        col.Running = codes.running;
        col.Left = codes.left;
        col.Right = codes.right;
        col.Op = codes.op;
        col.Multiply = codes.multiply;
        col.Divide = codes.divide;

        QString name = s;
        if (codes.multiply) name.replace(QLatin1String("*M"), QString());
        if (codes.divide) name.replace(QLatin1String("/M"), QString());
        // Removes the decimal digit that follows '~' or '|' so it does not end up in the field
        // name.
        if ((code == u'~' || code == u'|') && next >= u'1' && next <= u'9') name.remove(2, 1);
        // Strips underscores at position 0 or 1 until none remain there. For example, "a__b"
        // becomes "ab".
        for (;;) {
            if (!name.isEmpty() && name[0] == u'_')
                name.remove(0, 1);
            else if (name.size() > 1 && name[1] == u'_')
                name.remove(1, 1);
            else
                break;
        }
        for (QChar c : dropped)
            name.remove(c);
        // Each colon is removed with the character after it. For example, "AD:2" becomes "AD".
        for (qsizetype colon = name.indexOf(u':'); colon >= 0; colon = name.indexOf(u':'))
            name.remove(colon, 2);
        // A name like ".03" stands for frDB's field at zero-based position 3. Unparsable digits
        // count as 0, and a position out of range or missing data leaves the name empty.
        if (name.startsWith(u'.')) {
            bool ok = false;
            int position = name.mid(1, 2).toInt(&ok);
            if (!ok) position = 0;
            const TField* f =
                data && position >= 0 && position < data->FieldCount() ? data->Fields(position) : nullptr;
            name = f ? f->FieldName : QString();
        }
        col.FieldName = name;
        if (group) GroupField = name;
        AlanR.push_back(col);

        // The name, cut or padded to the slot width, is written into both texts. Later slots'
        // title scans then see names instead of codes.
        const QString padded = name.leftJustified(slot.width, u' ', true);
        d.replace(start, slot.width, padded);
        t.replace(start, slot.width, padded);
        LastColumn = r;
        from = start + slot.width;
    }
}

QString TFFastReport3::valueExpression(int column, const DataSetReportData* data) const {
    // Computed columns combine two plain columns given by 1-based indexes. For example, Left 2,
    // Right 3 and Op '*' give "(frDB."A" * frDB."B")". A running column, a self reference, a
    // computed operand or an unknown operator gives an empty expression.
    if (column < 0 || column >= int(AlanR.size())) return QString();
    const TAlan& c = AlanR[size_t(column)];
    if (c.Computed) {
        // The running form sums what came before: the band layer has no such expression.
        if (c.Running || c.Left == column + 1 || c.Right == column + 1) return QString();
        const TAlan* l = c.Left >= 1 && c.Left <= int(AlanR.size()) ? &AlanR[size_t(c.Left - 1)] : nullptr;
        const TAlan* r = c.Right >= 1 && c.Right <= int(AlanR.size()) ? &AlanR[size_t(c.Right - 1)] : nullptr;
        if (!l || !r || l->Computed || r->Computed || !QStringLiteral("+-*/").contains(c.Op))
            return QString();
        const QString a = valueExpression(c.Left - 1, data), b = valueExpression(c.Right - 1, data);
        if (a.isEmpty() || b.isEmpty()) return QString();
        return "(" + a + " " + c.Op + " " + b + ")";
    }
    if (c.FieldName.isEmpty() || c.FieldName == QLatin1String("#") || c.FieldName == QLatin1String("LINE#"))
        return QString();
    // A field the query does not have: an empty column, not a report that will not run.
    if (data && data->fieldCount() > 0 && data->fieldIndex(c.FieldName) < 0) return QString();
    const QString field = fieldExpression(c.FieldName);
    // Divide and Multiply scale the field by one million in the expression.
    if (c.Divide) return "(" + field + " / 1000000)";
    if (c.Multiply) return "(" + field + " * 1000000)";
    return field;
}

void TFFastReport3::BuildReport() {
    // 1: the template design, written first when it is missing; a design that cannot be read
    // leaves the built-in one.
    try {
        const QString sablon = AppPath(Fr3FolderName + QStringLiteral("/Sablon.FR3"));
        // The Fr3 folder is touched before Sablon.FR3 is written.
        Fr3Folder();
        if (!QFileInfo::exists(sablon)) BandReportFile::save(*BuiltInDesign(), sablon);
        fr = BandReportFile::load(sablon);
    } catch (const std::exception&) {
        fr = BuiltInDesign();
    }
    // The page is Page1, else the first page, else a new Page1, so the steps below always have a
    // page.
    ReportPage* page = fr->findPage(QStringLiteral("Page1"));
    if (!page) page = fr->page(0);
    if (!page) page = fr->addPage(QStringLiteral("Page1"));

    // 2
    ReportBand* groupHeader = fr->findBand(QStringLiteral("GroupHeader1"));
    ReportBand* groupFooter = fr->findBand(QStringLiteral("GroupFooter1"));
    // Without a group field both group bands are removed from the page, and the pointers are
    // nulled so the later steps skip them.
    if (!GroupField.isEmpty()) {
        if (groupHeader) groupHeader->condition = fieldExpression(GroupField);
        if (ReportMemo* g = fr->findMemo(QStringLiteral("GMemo")))
            g->text = u'[' + fieldExpression(GroupField) + u']';
    } else {
        for (ReportBand* b : {groupHeader, groupFooter})
            if (b) page->removeBand(b);
        groupHeader = groupFooter = nullptr;
    }

    // 3: a template without columns has no width and gets a title-only report.
    int total = 0;
    for (const TAlan& c : AlanR)
        if (!c.FieldName.isEmpty()) total += c.Width;
    qreal scale = 0;
    if (total > 0) {
        // A total of 140 characters or more switches to landscape. For example, total 100 with
        // LastColumn 9 gives (718 - 27) / 100 = 6.91 units per character. Total 200 with
        // LastColumn 12 gives (1060 - 36) / 200 = 5.12. The 3-unit gap left between columns is
        // subtracted first.
        if (total > 139) {
            page->orientation = QPageLayout::Landscape;
            widenToLandscape(*page);
        }
        scale = ((total < 140 ? kPortraitWidth : kLandscapeWidth) - 3 * LastColumn) / qreal(total);
    }

    // 4
    if (ReportMemo* m = fr->findMemo(QStringLiteral("Memo1"))) {
        m->text = TitleLine;
        m->allowExpressions = false;
    }
    if (ReportMemo* m = fr->findMemo(QStringLiteral("Yetkili"))) {
        m->text = QStringLiteral("Yetkili:") + (FSDM ? FSDM->UserCode : QString());
        m->allowExpressions = false;
    }
    if (!ReportConditions.isEmpty())
        if (ReportMemo* m = fr->findMemo(QStringLiteral("Kosullar"))) {
            m->text = ReportConditions;
            m->allowExpressions = false;
        }

    // 5
    ReportMemo* unvan = fr->findMemo(QStringLiteral("Unvan1"));
    // When the design lacks Unvan1, it is added to the title band, which is itself inserted at the
    // top when missing.
    if (!fr->findObject(QStringLiteral("Unvan1"))) {
        ReportBand* title = fr->findBand(QStringLiteral("ReportTitle1"));
        if (!title)
            title = page->insertBand(
                0, std::make_unique<ReportBand>(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 40));
        unvan = plainMemo(title, QStringLiteral("Unvan1"), QRectF(0, 0, 400, 32));
        unvan->wordWrap = false;
    }
    if (unvan) {
        unvan->text = QStringLiteral("Morvane \n") + HotelCode();
        unvan->allowExpressions = false;
    }

    // 6
    ReportBand* header = fr->findBand(QStringLiteral("Header1"));
    ReportBand* master = fr->findBand(QStringLiteral("MasterData1"));
    ReportBand* footer = fr->findBand(QStringLiteral("Footer1"));
    // With no column width, every data band is hidden and only the title, page header and page
    // footer print.
    if (total == 0) {
        for (ReportBand* b : {header, master, footer, groupHeader, groupFooter})
            if (b) b->visible = false;
        return;
    }
    DataSetReportData* data = frDB ? frDB->reportData() : nullptr;
    qreal left = 0;
    for (int r = 0; r < int(AlanR.size()); ++r) {
        TAlan& c = AlanR[size_t(r)];
        if (c.FieldName.isEmpty()) continue;
        // A 10-character column at scale 6.91 is 69 units wide.
        const qreal w = std::round(c.Width * scale);
        const auto align =
            c.Alignment == QLatin1String("Right") ? ReportMemo::HAlign::Right : ReportMemo::HAlign::Left;
        if (header) {
            ReportMemo* m =
                plainMemo(header, QStringLiteral("MemoH%1").arg(r), QRectF(left, 1, w, 16), c.Title);
            m->fillColor = ReportColor::Maroon;
            m->fontColor = ReportColor::White;
            m->wordWrap = false;
            m->allowExpressions = false;
        }
        ReportDisplayFormat numeric;
        if (master) {
            ReportMemo* m = plainMemo(master, QStringLiteral("MemoD%1").arg(r), QRectF(left, 2, w, 15));
            // A row-number column shows the line number.
            if (c.FieldName == QLatin1String("#")) {
                m->text = QStringLiteral("[Line#]");
                c.FieldName = QStringLiteral("LINE#");
            } else {
                const QString value = valueExpression(r, data);
                m->text = value.isEmpty() ? QString() : u'[' + value + u']';
                const int field = data && !c.Computed ? data->fieldIndex(c.FieldName) : -1;
                const DbFieldType kind = c.Computed || c.Multiply || c.Divide ? DbFieldType::Float
                                         : field >= 0                         ? data->fieldType(field)
                                                                              : DbFieldType::Unknown;
                if (value.isEmpty()) {
                    // A column the query cannot fill stays in its place, empty.
                } else if (isDateTimeKind(kind)) {
                    const QString& n = c.FieldName;
                    // For example, "GIRIS_SAAT" gets HH:MM, while "DateTime" and "TarihSaat" get
                    // "c".
                    const bool timeName =
                        (n.contains(QLatin1String("TIME")) || n.contains(QLatin1String("Time")) ||
                         n.contains(QLatin1String("SAAT"))) &&
                        !n.contains(QLatin1String("Date")) && !n.contains(QLatin1String("Tarih")) &&
                        !n.contains(QStringLiteral("Tarıh"));
                    m->displayFormat =
                        ReportDisplayFormat(ReportDisplayFormat::Kind::DateTime,
                                            timeName ? QStringLiteral("HH:MM") : QStringLiteral("c"));
                } else if (isFloatKind(kind) && !c.DisplayFormat.isEmpty()) {
                    numeric = ReportDisplayFormat(ReportDisplayFormat::Kind::Numeric,
                                                  c.DisplayFormat.contains(u'.') ? QStringLiteral("%2.2f")
                                                                                 : QStringLiteral("%2.0f"));
                    m->displayFormat = numeric;
                }
            }
            m->wordWrap = false;
            m->hAlign = align;
        }
        const QString summed = c.FieldName == QLatin1String("LINE#") ? QString() : valueExpression(r, data);
        if (c.Sum && !summed.isEmpty()) {
            // A plain field as a reference, a computed value as the expression itself.
            const QString sum = QStringLiteral("[SUM(%1,MasterData1)]")
                                    .arg(summed.startsWith(u'(') ? summed : u'<' + summed + u'>');
            if (footer) {
                ReportMemo* m =
                    plainMemo(footer, QStringLiteral("MemoF%1").arg(r), QRectF(left, 2, w, 16), sum);
                m->displayFormat = numeric;
                m->hAlign = align;
            }
            if (groupFooter) {
                ReportMemo* m =
                    plainMemo(groupFooter, QStringLiteral("MemoG%1").arg(r), QRectF(left, 2, w, 16), sum);
                // Group totals always use two decimals, whatever the column's own format.
                m->displayFormat =
                    ReportDisplayFormat(ReportDisplayFormat::Kind::Numeric, QStringLiteral("%2.2f"));
                m->hAlign = align;
            }
        }
        // The next column starts after this one plus the 3-unit gap that the scale allowed for.
        left += w + 3;
    }
}

bool TFFastReport3::PrepareReport(PreparedReport& out, QString* error) {
    BandReportEngine engine(*fr);
    // Each slot is handed to the engine under its object name, which is the name the design's data
    // bands refer to.
    for (ReportDataSlot* s : dataSlots())
        if (s) engine.setData(s->objectName(), s->data());
    const bool ok = engine.prepare(out);
    if (!ok && error) *error = engine.errorString();
    // Rows whose cells came out empty: said once for the whole run.
    if (ok && !engine.rowFaultString().isEmpty())
        ShowInfo(TranslatedText(Translate(QStringLiteral("Bazı satırların değerleri hesaplanamadı:")) +
                                u'\n' + engine.rowFaultString()));
    return ok;
}

void TFFastReport3::ShowReport() {
    PreparedReport prepared;
    QString error;
    if (!PrepareReport(prepared, &error)) throw EUserError(error);
    BandReportPainter::showPreview(prepared, this, TitleLine.isEmpty() ? windowTitle() : TitleLine);
}

namespace {
TFFastReport3::PrintSink& printSink() {
    static TFFastReport3::PrintSink sink;
    return sink;
}
} // namespace

void TFFastReport3::SetPrintSink(PrintSink sink) {
    printSink() = std::move(sink);
}

bool TFFastReport3::PrintReport(const QString& printerName) {
    PreparedReport prepared;
    QString error;
    if (!PrepareReport(prepared, &error)) throw EUserError(error);
    PrinterChoice choice;
    choice.printerName = printerName;
    // An empty printer name asks through the printer set-up and gives false on cancel. A given
    // name prints without asking.
    if (printerName.isEmpty() && !Ui().printerSetup(choice)) return false;
    // A sink set for tests takes the prepared report instead of a printer.
    if (printSink()) return printSink()(prepared, choice);
    QPrinter printer(QPrinter::HighResolution);
    // A chosen output file produces a PDF. Otherwise the named printer is used, or the default
    // printer when no name is given.
    if (!choice.outputFileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.outputFileName);
    } else if (!choice.printerName.isEmpty()) {
        printer.setPrinterName(choice.printerName);
    }
    printer.setDocName(TitleLine.isEmpty() ? windowTitle() : TitleLine);
    if (!BandReportPainter::print(prepared, printer))
        throw EUserError(QStringLiteral("Yazıcı açılamadı: %1").arg(printer.printerName()));
    return true;
}

void TFFastReport3::LoadDesign(const QString& path) {
    fr = BandReportFile::load(path);
    DesignFile = path;
}

void TFFastReport3::SaveDesign(const QString& path) {
    BandReportFile::save(*fr, path);
    // Reloading after saving makes fr the file's own content and records DesignFile.
    LoadDesign(path);
}

int TFFastReport3::DesignReport() {
    BandReportDesigner designer(this);
    designer.setReport(fr.get());
    designer.setFileName(DesignFile);
    designer.setOpenFolder(frxDesigner1->property("OpenDir").toString());
    designer.setSaveFolder(frxDesigner1->property("SaveDir").toString());
    // Only slots with report data appear in the designer, each with its field names.
    for (ReportDataSlot* s : dataSlots()) {
        DataSetReportData* data = s ? s->reportData() : nullptr;
        if (!data) continue;
        QStringList fields;
        for (int i = 0; i < data->fieldCount(); ++i)
            fields << data->fieldName(i);
        designer.setSlotFields(s->objectName(), fields);
        designer.setData(s->objectName(), data);
    }
    const int result = Ui().runModal(&designer);
    // The designer's file name is kept only when it has one, so the previous DesignFile stays
    // otherwise.
    if (!designer.fileName().isEmpty()) DesignFile = designer.fileName();
    return result;
}

void ConvertTemplate(TFFastReport3& form) {
    // The order is fixed: BuildReport needs the columns that ScanTemplate takes from the lines
    // LoadTemplate read. Afterwards the global conditions and title are cleared, so the next
    // conversion does not inherit them.
    form.LoadTemplate();
    form.ScanTemplate();
    form.BuildReport();
    ReportConditions.clear();
    ReportTitle.clear();
}
