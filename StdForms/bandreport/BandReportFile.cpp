/*
 * Converts a band report design to XML and back, and guards the file that holds it. toXml walks
 * the variables, then the pages, their bands and each band's objects. Several attributes are left
 * out when they hold the value the reader falls back to, so the writer and Reader's fallbacks must
 * stay matched. fromXml hands the bytes to Reader, which rebuilds the design element by element
 * and returns null on an unknown element, a bad number or colour, an XML error, or a start element
 * after the root. load and save raise user errors built on these checks, and save first uses
 * isOurs to make sure that an existing file at the path reads back as a design before replacing
 * it.
 */
#include "BandReportFile.h"

#include "BandReport.h"
#include "Errors.h"
#include "FileSave.h"
#include "ReportLine.h"
#include "ReportMemo.h"
#include "ReportPicture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// Name of the root element. read() refuses any document whose first element has another name, and
// isOurs depends on that check.
const QString kRoot = QStringLiteral("OstrelBandReport");

// Writes twelve significant digits in 'g' form, so values such as 210 or 12.5 are written as "210"
// and "12.5" and read back unchanged through real(), within its 1e7 limit.
QString num(qreal v) {
    return QString::number(v, 'g', 12);
}
// Booleans are written as 1 and 0. On reading, boolean() treats only "1" as true, so any other
// non-empty value reads as false.
QString flag(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}
// Eight upper-case hex digits padded with zeros; for example, 255 becomes 000000FF. col() parses
// it back in base 16.
QString colour(quint32 c) {
    return QStringLiteral("%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

// Like the two name functions below, a value outside the switch falls back to the same name the
// reader picks for an unknown or missing attribute.
const char* hAlignName(ReportMemo::HAlign a) {
    switch (a) {
    case ReportMemo::HAlign::Left:
        return "Left";
    case ReportMemo::HAlign::Center:
        return "Center";
    case ReportMemo::HAlign::Right:
        return "Right";
    }
    return "Left";
}
const char* vAlignName(ReportMemo::VAlign a) {
    switch (a) {
    case ReportMemo::VAlign::Top:
        return "Top";
    case ReportMemo::VAlign::Center:
        return "Center";
    case ReportMemo::VAlign::Bottom:
        return "Bottom";
    }
    return "Top";
}
const char* formatKindName(ReportDisplayFormat::Kind k) {
    switch (k) {
    case ReportDisplayFormat::Kind::Text:
        return "Text";
    case ReportDisplayFormat::Kind::Numeric:
        return "Numeric";
    case ReportDisplayFormat::Kind::DateTime:
        return "DateTime";
    }
    return "Text";
}

// Attributes shared by every object kind. visible is written only when false, because readGeometry
// defaults it to true.
void writeGeometry(QXmlStreamWriter& w, const ReportObject& o) {
    w.writeAttribute("name", o.name);
    w.writeAttribute("left", num(o.left));
    w.writeAttribute("top", num(o.top));
    w.writeAttribute("width", num(o.width));
    w.writeAttribute("height", num(o.height));
    if (!o.visible) w.writeAttribute("visible", flag(false));
}

// A frame with no lines writes nothing. readFrame then gets 0 lines from the missing attribute,
// with width 1 and black as fallbacks.
void writeFrame(QXmlStreamWriter& w, const ReportFrame& f) {
    if (!f.lines) return;
    w.writeAttribute("frameLines", QString::number(f.lines));
    w.writeAttribute("frameWidth", num(f.width));
    w.writeAttribute("frameColor", colour(f.color));
}

// Writes one element per object, chosen by kind() and cast to the matching subclass. Each kind's
// element and attribute names must match those readObject looks for.
void writeObject(QXmlStreamWriter& w, const ReportObject& o) {
    switch (o.kind()) {
    case ReportObject::Kind::Memo: {
        const auto& m = static_cast<const ReportMemo&>(o);
        w.writeStartElement("Memo");
        writeGeometry(w, m);
        w.writeAttribute("fontFamily", m.font.family());
        w.writeAttribute("fontSize", num(m.font.pointSizeF()));
        if (m.font.bold()) w.writeAttribute("bold", flag(true));
        if (m.font.italic()) w.writeAttribute("italic", flag(true));
        if (m.font.underline()) w.writeAttribute("underline", flag(true));
        w.writeAttribute("fontColor", colour(m.fontColor));
        w.writeAttribute("fillColor", colour(m.fillColor));
        w.writeAttribute("hAlign", hAlignName(m.hAlign));
        w.writeAttribute("vAlign", vAlignName(m.vAlign));
        w.writeAttribute("wordWrap", flag(m.wordWrap));
        writeFrame(w, m.frame);
        // The display format is written only when it differs from plain text with an empty
        // pattern, which is what the reader rebuilds from absent attributes.
        if (m.displayFormat.kind != ReportDisplayFormat::Kind::Text || !m.displayFormat.format.isEmpty()) {
            w.writeAttribute("formatKind", formatKindName(m.displayFormat.kind));
            w.writeAttribute("format", m.displayFormat.format);
        }
        if (m.hideZeros) w.writeAttribute("hideZeros", flag(true));
        if (!m.allowExpressions) w.writeAttribute("allowExpressions", flag(false));
        // The highlight colours are written only together with a condition. Without one, the
        // reader sets both to None.
        if (!m.highlight.condition.isEmpty()) {
            w.writeAttribute("highlightCondition", m.highlight.condition);
            w.writeAttribute("highlightFontColor", colour(m.highlight.fontColor));
            w.writeAttribute("highlightFillColor", colour(m.highlight.fillColor));
        }
        // In an element, so line breaks and edge blanks stay as they are.
        w.writeTextElement("Text", m.text);
        w.writeEndElement();
        break;
    }
    case ReportObject::Kind::Picture: {
        const auto& p = static_cast<const ReportPicture&>(o);
        w.writeStartElement("Picture");
        writeGeometry(w, p);
        w.writeAttribute("keepAspectRatio", flag(p.keepAspectRatio));
        w.writeAttribute("center", flag(p.center));
        writeFrame(w, p.frame);
        // The image is stored as PNG in Base64 inside its own element. A null image writes no
        // element, and the picture reads back with no image.
        if (!p.image.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            p.image.save(&buffer, "PNG");
            w.writeTextElement("Image", QString::fromLatin1(png.toBase64()));
        }
        w.writeEndElement();
        break;
    }
    case ReportObject::Kind::Line: {
        const auto& l = static_cast<const ReportLine&>(o);
        w.writeStartElement("Line");
        writeGeometry(w, l);
        w.writeAttribute("color", colour(l.color));
        w.writeAttribute("lineWidth", num(l.lineWidth));
        w.writeEndElement();
        break;
    }
    }
}

// ---- reading ----

class Reader {
public:
    explicit Reader(const QByteArray& xml) : r(xml) {}

    // Expects the root first, with a version from 1 to FormatVersion, then only Variable and Page
    // children in any order. A missing or newer version returns null before anything is built.
    std::unique_ptr<BandReport> read() {
        if (!r.readNextStartElement() || r.name() != kRoot) return nullptr;
        bool ok = false;
        const int version = r.attributes().value("version").toInt(&ok);
        if (!ok || version < 1 || version > BandReportFile::FormatVersion) return nullptr;
        auto report = std::make_unique<BandReport>();
        while (r.readNextStartElement()) {
            if (r.name() == QLatin1String("Variable")) {
                const QString name = r.attributes().value("name").toString();
                report->setVariable(name, r.readElementText());
            } else if (r.name() == QLatin1String("Page")) {
                // addPage creates the page before it is read, but a failing readPage drops the
                // whole report, so a half-read page never reaches the caller.
                if (!readPage(*report->addPage(r.attributes().value("name").toString()))) return nullptr;
            } else {
                return nullptr;
            }
        }
        // readNextStartElement returns false both at the root's end tag and on an XML error, so
        // the error has to be checked separately.
        if (r.hasError()) return nullptr;
        // Nothing but blanks and comments may follow.
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) return nullptr;
        }
        if (r.hasError()) return nullptr;
        return report;
    }

private:
    QXmlStreamReader r;
    // Set by real() and col() when a value cannot be taken, and never reset. Once it is set,
    // readPage and readObject report failure for the rest of the read.
    bool bad = false;

    // An absent or empty attribute gives the fallback. A non-number, an infinity or NaN, or a
    // magnitude above 1e7 sets bad; for example, width="abc" yields 0 and fails the read. Once bad
    // is set, every later call returns its fallback.
    qreal real(const char* name, qreal fallback = 0) {
        const auto v = r.attributes().value(QLatin1String(name));
        if (v.isEmpty()) return fallback;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d) || std::fabs(d) > 1e7) bad = true;
        return bad ? fallback : d;
    }
    bool boolean(const char* name, bool fallback) {
        const auto v = r.attributes().value(QLatin1String(name));
        if (v.isEmpty()) return fallback;
        return v == QLatin1String("1");
    }
    // Hex without a prefix. A value with other characters, or one too large for 32 bits, sets bad
    // and returns the fallback.
    quint32 col(const char* name, quint32 fallback) {
        const auto v = r.attributes().value(QLatin1String(name));
        if (v.isEmpty()) return fallback;
        bool ok = false;
        const uint c = v.toUInt(&ok, 16);
        if (!ok) bad = true;
        return ok ? c : fallback;
    }
    QString text(const char* name) { return r.attributes().value(QLatin1String(name)).toString(); }

    // Page attributes default to A4 portrait with 10 mm margins. Any orientation other than
    // exactly "Landscape" reads as portrait. Every child must be a Band with a known type name,
    // and every child of a band must be an object that readObject accepts.
    bool readPage(ReportPage& p) {
        p.paperMm = QSizeF(real("paperWidth", 210), real("paperHeight", 297));
        p.orientation = text("orientation") == QLatin1String("Landscape") ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait;
        p.leftMargin = real("leftMargin", 10);
        p.topMargin = real("topMargin", 10);
        p.rightMargin = real("rightMargin", 10);
        p.bottomMargin = real("bottomMargin", 10);
        p.titleBeforeHeader = boolean("titleBeforeHeader", true);
        while (r.readNextStartElement()) {
            if (r.name() != QLatin1String("Band")) return false;
            const auto type = ReportBand::typeFromName(text("type"));
            if (!type) return false;
            ReportBand* b = p.addBand(*type, text("name"), real("height", 20));
            b->visible = boolean("visible", true);
            b->dataSlot = text("dataSlot");
            b->dataBand = text("dataBand");
            b->condition = text("condition");
            b->reprintOnNewPage = boolean("reprintOnNewPage", false);
            b->printIfDetailEmpty = boolean("printIfDetailEmpty", true);
            while (r.readNextStartElement())
                if (!readObject(*b)) return false;
        }
        // Also returns the accumulated bad flag, so a bad number in any band or object fails the
        // page.
        return !bad && !r.hasError();
    }

    void readGeometry(ReportObject& o) {
        o.name = text("name");
        o.left = real("left");
        o.top = real("top");
        o.width = real("width");
        o.height = real("height");
        o.visible = boolean("visible", true);
    }
    void readFrame(ReportFrame& f) {
        // The line bits are masked with All, so bits beyond the frame's sides are dropped rather
        // than refused.
        f.lines = r.attributes().value(QLatin1String("frameLines")).toInt() & ReportFrame::All;
        f.width = real("frameWidth", 1);
        f.color = col("frameColor", ReportColor::Black);
    }

    bool readObject(ReportBand& b) {
        if (r.name() == QLatin1String("Memo")) {
            auto m = std::make_unique<ReportMemo>();
            readGeometry(*m);
            m->font.setFamily(text("fontFamily"));
            // Sizes below 1 point are raised to 1, and a missing size gives 10.
            m->font.setPointSizeF(qMax<qreal>(1, real("fontSize", 10)));
            m->font.setBold(boolean("bold", false));
            m->font.setItalic(boolean("italic", false));
            m->font.setUnderline(boolean("underline", false));
            m->fontColor = col("fontColor", ReportColor::Black);
            m->fillColor = col("fillColor", ReportColor::None);
            const QString h = text("hAlign"), v = text("vAlign");
            m->hAlign = h == QLatin1String("Right")    ? ReportMemo::HAlign::Right
                        : h == QLatin1String("Center") ? ReportMemo::HAlign::Center
                                                       : ReportMemo::HAlign::Left;
            m->vAlign = v == QLatin1String("Bottom")   ? ReportMemo::VAlign::Bottom
                        : v == QLatin1String("Center") ? ReportMemo::VAlign::Center
                                                       : ReportMemo::VAlign::Top;
            m->wordWrap = boolean("wordWrap", true);
            readFrame(m->frame);
            const QString kind = text("formatKind");
            m->displayFormat.kind = kind == QLatin1String("Numeric")    ? ReportDisplayFormat::Kind::Numeric
                                    : kind == QLatin1String("DateTime") ? ReportDisplayFormat::Kind::DateTime
                                                                        : ReportDisplayFormat::Kind::Text;
            m->displayFormat.format = text("format");
            m->hideZeros = boolean("hideZeros", false);
            m->allowExpressions = boolean("allowExpressions", true);
            m->highlight.condition = text("highlightCondition");
            m->highlight.fontColor = col("highlightFontColor", ReportColor::None);
            m->highlight.fillColor = col("highlightFillColor", ReportColor::None);
            // Only Text children are accepted. If there are several, the last one wins.
            while (r.readNextStartElement()) {
                if (r.name() != QLatin1String("Text")) return false;
                m->text = r.readElementText();
            }
            b.add(std::move(m));
        } else if (r.name() == QLatin1String("Picture")) {
            auto p = std::make_unique<ReportPicture>();
            readGeometry(*p);
            p->keepAspectRatio = boolean("keepAspectRatio", true);
            p->center = boolean("center", true);
            readFrame(p->frame);
            while (r.readNextStartElement()) {
                if (r.name() != QLatin1String("Image")) return false;
                // The decoded bytes must load as a PNG, or the whole read fails.
                const QByteArray png = QByteArray::fromBase64(r.readElementText().toLatin1());
                if (!p->image.loadFromData(png, "PNG")) return false;
            }
            b.add(std::move(p));
        } else if (r.name() == QLatin1String("Line")) {
            auto l = std::make_unique<ReportLine>();
            readGeometry(*l);
            l->color = col("color", ReportColor::Black);
            l->lineWidth = real("lineWidth", 1);
            // A line keeps no children. skipCurrentElement moves past whatever it contains, up to
            // its end tag.
            r.skipCurrentElement();
            b.add(std::move(l));
        } else {
            return false;
        }
        return !bad && !r.hasError();
    }
};

} // namespace

// Shared by load and save so that both refuse with the same text.
QString BandReportFile::notOursMessage(const QString& path) {
    return QStringLiteral("Rapor dizaynı bu programın biçiminde değil: %1").arg(path);
}

// Writes elements in the nesting Reader expects: Variables and Pages under the root, Bands inside
// a page, objects inside a band.
QByteArray BandReportFile::toXml(const BandReport& report) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(kRoot);
    w.writeAttribute("version", QString::number(FormatVersion));
    for (const auto& [name, value] : report.variables()) {
        w.writeStartElement("Variable");
        w.writeAttribute("name", name);
        w.writeCharacters(value);
        w.writeEndElement();
    }
    for (const auto& p : report.pages()) {
        w.writeStartElement("Page");
        w.writeAttribute("name", p->name);
        w.writeAttribute("paperWidth", num(p->paperMm.width()));
        w.writeAttribute("paperHeight", num(p->paperMm.height()));
        w.writeAttribute("orientation", p->orientation == QPageLayout::Landscape
                                            ? QStringLiteral("Landscape")
                                            : QStringLiteral("Portrait"));
        w.writeAttribute("leftMargin", num(p->leftMargin));
        w.writeAttribute("topMargin", num(p->topMargin));
        w.writeAttribute("rightMargin", num(p->rightMargin));
        w.writeAttribute("bottomMargin", num(p->bottomMargin));
        w.writeAttribute("titleBeforeHeader", flag(p->titleBeforeHeader));
        for (const auto& b : p->bands()) {
            w.writeStartElement("Band");
            w.writeAttribute("type", ReportBand::typeName(b->type));
            w.writeAttribute("name", b->name);
            w.writeAttribute("height", num(b->height));
            if (!b->visible) w.writeAttribute("visible", flag(false));
            if (!b->dataSlot.isEmpty()) w.writeAttribute("dataSlot", b->dataSlot);
            if (!b->dataBand.isEmpty()) w.writeAttribute("dataBand", b->dataBand);
            if (!b->condition.isEmpty()) w.writeAttribute("condition", b->condition);
            if (b->reprintOnNewPage) w.writeAttribute("reprintOnNewPage", flag(true));
            if (!b->printIfDetailEmpty) w.writeAttribute("printIfDetailEmpty", flag(false));
            for (const auto& o : b->objects())
                writeObject(w, *o);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

std::unique_ptr<BandReport> BandReportFile::fromXml(const QByteArray& xml) {
    // Blank input returns null at once, without running the parser.
    if (xml.trimmed().isEmpty()) return nullptr;
    return Reader(xml).read();
}

// A file that cannot be opened counts as not ours, the same as one that does not parse. Because
// the file is parsed in full, a design containing a single bad value is also not ours.
bool BandReportFile::isOurs(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return fromXml(f.readAll()) != nullptr;
}

std::unique_ptr<BandReport> BandReportFile::load(const QString& path) {
    QFile f(path);
    // Existence is checked before opening, so a missing file gets its own message. An existing
    // file that cannot be opened gets the not-ours message.
    if (!QFileInfo::exists(path)) throw EUserError(QStringLiteral("Rapor dizaynı bulunamadı: %1").arg(path));
    if (!f.open(QIODevice::ReadOnly)) throw EUserError(notOursMessage(path));
    auto report = fromXml(f.readAll());
    if (!report) throw EUserError(notOursMessage(path));
    return report;
}

void BandReportFile::save(const BandReport& report, const QString& path) {
    // A path that exists but does not read back as a design is left untouched. A path that does
    // not exist is written without a check.
    if (QFileInfo::exists(path) && !isOurs(path)) throw EUserError(notOursMessage(path));
    QString error;
    // FileSave's own error text follows the first message after a carriage return.
    if (!FileSave::Write(path, toXml(report), &error))
        throw EUserError(QStringLiteral("Rapor dizaynı yazılamadı: %1").arg(path) + u'\r' +
                         FileSave::NothingSavedMessage(path, error));
}
