/*
 * Turns a BandReport design, plus up to six bound row sources, into a PreparedReport of positioned
 * text, picture and line items. prepare creates a Run, which first compiles every page: it links
 * each band to the data band it serves, then compiles memo texts, highlight conditions and group
 * conditions into ReportExpression objects. Compiling registers field, variable and aggregate
 * handles through the Scope interface. A pass then prints each page's master data bands and their
 * details recursively. It places bands from top to bottom, breaks the page when a band does not
 * fit, feeds aggregates row by row and evaluates expressions through the Context interface. When
 * any expression uses the total page count, a second pass runs with the count taken from the
 * first.
 */
#include "BandReportEngine.h"

#include "BandReport.h"
#include "BandReportData.h"
#include "Clock.h"
#include "PreparedReport.h"
#include "ReportExpression.h"
#include "ReportLine.h"
#include "ReportMemo.h"
#include "ReportPicture.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace {

// isExpr selects the piece: literal text copied as it stands, or an expression compiled from one
// bracketed span.
struct Part {
    QString literal;
    ReportExpression expr;
    bool isExpr = false;
};

// At print time the parts are joined in order. highlight stays empty when the memo has no
// highlight condition.
struct CompiledMemo {
    std::vector<Part> parts;
    ReportExpression highlight;
};

// Run-time view of one design band: the links built by link(), compiled expressions, and the row
// counter.
struct CompiledBand {
    const ReportBand* band = nullptr;
    // Stays -1 for a band that is not a data band, or a data band with no slot name. runDataBand
    // prints nothing for such a band.
    int slot = -1;
    std::vector<CompiledMemo> memos; // one per object; used for memos only
    ReportExpression condition;
    CompiledBand* target = nullptr; // the data band served (a detail's master)
    CompiledBand* header = nullptr;
    CompiledBand* footer = nullptr;
    // Filled on data bands only. Group footer i closes the group opened by group header i, matched
    // by position in page order, not by name.
    std::vector<CompiledBand*> groupHeaders, groupFooters, details;
    std::vector<int> accumulate; // aggregates fed by this data band's rows
    std::vector<int> resetAfter; // aggregates shown in this band
    // Number of rows printed so far by this data band; it restarts at 0 each time runDataBand
    // starts the band.
    int line = 0;
};

// Each of title, summary, page header and page footer keeps the first band of its type. masters
// lists every master data band in design order, and each is run in turn.
struct CompiledPage {
    const ReportPage* page = nullptr;
    std::vector<std::unique_ptr<CompiledBand>> bands;
    CompiledBand* title = nullptr;
    CompiledBand* summary = nullptr;
    CompiledBand* pageHeader = nullptr;
    CompiledBand* pageFooter = nullptr;
    std::vector<CompiledBand*> masters;
    // Searches this page only, so band links and named aggregates cannot reach another page.
    CompiledBand* find(const QString& name) const {
        for (const auto& b : bands)
            if (b->band->name.compare(name, Qt::CaseInsensitive) == 0) return b.get();
        return nullptr;
    }
};

// State of one aggregate call site. Each aggregate that is compiled gets its own accumulator, even
// if its text is identical to another. A null argument means a plain row count.
struct Accumulator {
    ReportExpression::Aggregate fn;
    std::shared_ptr<const ReportExpression> argument;
    double sum = 0;
    qlonglong count = 0;
    QVariant min, max;
    void reset() {
        sum = 0;
        count = 0;
        min = max = QVariant();
    }
};

// One entry per distinct slot and field, shared by every expression that names them.
struct FieldRef {
    int slot;
    QString name;
    int field; // -1 when the slot is unbound
    // The last finished row's value, read instead of the current one while usePrevious is set for
    // the slot.
    QVariant previous;
};

Qt::Alignment alignmentOf(const ReportMemo& m) {
    Qt::Alignment a;
    switch (m.hAlign) {
    case ReportMemo::HAlign::Left:
        a |= Qt::AlignLeft;
        break;
    case ReportMemo::HAlign::Center:
        a |= Qt::AlignHCenter;
        break;
    case ReportMemo::HAlign::Right:
        a |= Qt::AlignRight;
        break;
    }
    switch (m.vAlign) {
    case ReportMemo::VAlign::Top:
        a |= Qt::AlignTop;
        break;
    case ReportMemo::VAlign::Center:
        a |= Qt::AlignVCenter;
        break;
    case ReportMemo::VAlign::Bottom:
        a |= Qt::AlignBottom;
        break;
    }
    return a;
}

} // namespace

// Holds all state for one prepare call. As the Scope, it hands out integer handles into fields,
// report variables and accumulators while expressions compile. As the Context, it resolves the
// same handles to current values while they evaluate. The handles are plain indexes into the
// vectors below.
struct BandReportEngine::Run : ReportExpression::Scope, ReportExpression::Context {
    Run(const BandReport& r, const std::array<BandReportData*, 6>& d, QDateTime n)
        : report(r), data(d), now(std::move(n)) {}

    const BandReport& report;
    // A reference to the engine's slot array; a null entry is an unbound slot.
    const std::array<BandReportData*, 6>& data;
    const QDateTime now;
    QString error;

    std::vector<std::unique_ptr<CompiledPage>> pages;
    std::vector<FieldRef> fields;
    std::array<std::vector<int>, 6> fieldsOfSlot;
    std::vector<Accumulator> accumulators;
    // Set during compile; makes prepare run a second pass.
    bool usesTotalPages = false;

    // while compiling
    CompiledPage* compilingPage = nullptr;
    // Tells aggregateHandle which band an aggregate appears in.
    CompiledBand* compilingBand = nullptr;

    // while running
    PreparedReport* out = nullptr;
    const CompiledPage* page = nullptr;
    // Counts pages across every design page in this pass; pass() resets it to 0.
    int pageNo = 0;
    // Stays 0 during the first pass, so a total-pages expression prints 0 there.
    int totalPages = 0;
    int currentLine = 0;
    // y is the next free position. limit is the lowest point content may reach, above the page
    // footer. pageBottom is the paper height less the bottom margin. x0 is the left margin. All
    // are in ReportPage units.
    qreal y = 0, limit = 0, pageBottom = 0, x0 = 0;
    // True while the page holds only its page-top bands. makeRoom and keepWithRow never break a
    // fresh page, which stops a band taller than the page from breaking pages endlessly.
    bool fresh = true;
    // Headers printed again, in push order, at the top of each new page.
    std::vector<CompiledBand*> reprint;
    // Per slot; while set, field() returns the last finished row's values.
    std::array<bool, 6> usePrevious{};

    // ---- Scope ----
    int fieldHandle(const QString& slot, const QString& field, QString* err) override {
        // Two references to the same field of a slot share one handle, because names are compared
        // ignoring case.
        const int s = BandReport::dataSlotIndex(slot);
        if (s < 0) {
            *err = QStringLiteral("Bilinmeyen veri kümesi '%1'").arg(slot);
            return -1;
        }
        for (int h : fieldsOfSlot[s])
            if (fields[h].name.compare(field, Qt::CaseInsensitive) == 0) return h;
        int index = -1;
        // An unbound slot accepts any field name and stores -1, so its values read as invalid
        // QVariants at run time. A bound slot rejects an unknown name now.
        if (data[s]) {
            index = data[s]->fieldIndex(field);
            if (index < 0) {
                *err = QStringLiteral("Bilinmeyen alan %1.\"%2\"").arg(slot, field);
                return -1;
            }
        }
        fields.push_back({s, field, index, {}});
        fieldsOfSlot[s].push_back(int(fields.size()) - 1);
        return int(fields.size()) - 1;
    }
    // The index into the report's variables, or -1 when the name is unknown.
    int variableHandle(const QString& name) override { return report.variableIndex(name); }
    int aggregateHandle(ReportExpression::Aggregate fn, const QString& bandName,
                        std::shared_ptr<const ReportExpression> argument, QString* err) override {
        // With a band name, the rows counted are those of that data band on this page. Without
        // one, they are the rows of the band being compiled if it is a data band, or else of the
        // data band it serves.
        CompiledBand* over = nullptr;
        if (!bandName.isEmpty()) {
            over = compilingPage->find(bandName);
            if (!over || !over->band->isDataBand()) {
                *err = QStringLiteral("'%1' bir veri bandı değil").arg(bandName);
                return -1;
            }
        } else {
            over = compilingBand->band->isDataBand() ? compilingBand : compilingBand->target;
            if (!over) {
                *err = QStringLiteral("Toplamın bandı belirtilmeli");
                return -1;
            }
        }
        Accumulator a;
        a.fn = fn;
        a.argument = std::move(argument);
        accumulators.push_back(std::move(a));
        const int h = int(accumulators.size()) - 1;
        over->accumulate.push_back(h);
        // An aggregate shown in a band other than the one feeding it is reset after that band
        // prints, so a group footer's sum covers only the rows since it was last shown. An
        // aggregate shown on its own data band is never reset and keeps a running total.
        if (over != compilingBand) compilingBand->resetAfter.push_back(h);
        return h;
    }
    void usesSpecial(ReportExpression::Special s) override {
        // Only the total page count matters here, because it decides whether prepare runs a second
        // pass.
        if (s == ReportExpression::Special::TotalPages) usesTotalPages = true;
    }

    // ---- Context ----
    QVariant field(int h) const override {
        const FieldRef& f = fields[h];
        // An unbound slot reads as an invalid QVariant, which is null.
        if (f.field < 0) return {};
        if (usePrevious[f.slot]) return f.previous;
        return data[f.slot]->value(f.field);
    }
    QVariant variable(int h) const override { return report.variables()[h].second; }
    QVariant aggregate(int h) const override {
        const Accumulator& a = accumulators[h];
        switch (a.fn) {
        case ReportExpression::Aggregate::Sum:
            return a.sum;
        case ReportExpression::Aggregate::Count:
            return a.count;
        case ReportExpression::Aggregate::Avg:
            // Divides by the number of non-null values that converted to numbers. With none, it
            // gives 0.0 and never divides by zero.
            return a.count ? a.sum / double(a.count) : 0.0;
        case ReportExpression::Aggregate::Min:
            // With no values accumulated, Min and Max give 0 rather than null.
            return a.min.isValid() ? a.min : QVariant(0);
        case ReportExpression::Aggregate::Max:
            return a.max.isValid() ? a.max : QVariant(0);
        }
        return {};
    }
    QVariant special(ReportExpression::Special s) const override {
        switch (s) {
        case ReportExpression::Special::Page:
            return pageNo;
        case ReportExpression::Special::TotalPages:
            return totalPages;
        case ReportExpression::Special::Line:
            return currentLine;
        case ReportExpression::Special::Date:
            // now is fixed for the whole run, so every Date and Time in both passes shows the same
            // moment.
            return now.date();
        case ReportExpression::Special::Time:
            return now.time();
        }
        return {};
    }

    // Values one row cannot give (a division by zero, a text where a sum wants a number): the
    // cell stays empty, the run goes on, and the fault is told once with the rows it hit.
    std::vector<std::pair<QString, int>> rowFaults;
    // Faults are keyed by place plus message. A repeat only adds one to its count, so one division
    // by zero hit 500 times gives a single entry counted 500.
    void rowFault(const QString& where, const QString& what) {
        const QString key = where.isEmpty() ? what : where + QStringLiteral(": ") + what;
        for (auto& [text, rows] : rowFaults)
            if (text == key) {
                ++rows;
                return;
            }
        rowFaults.emplace_back(key, 1);
    }
    // One line per distinct fault, in the order each was first seen.
    QString rowFaultText() const {
        QStringList lines;
        for (const auto& [text, rows] : rowFaults)
            lines << QStringLiteral("%1 (%2 satırda; boş bırakıldı)").arg(text).arg(rows);
        return lines.join(u'\n');
    }

    // Returns false so callers can write return fail(...). A later call overwrites the stored
    // error.
    bool fail(const QString& where, const QString& what) {
        error = where.isEmpty() ? what : where + QStringLiteral(": ") + what;
        return false;
    }

    // ---- compiling ----
    bool compileText(const QString& text, const QString& where, std::vector<Part>& parts) {
        QString literal;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != u'[') {
                literal += text[i];
                continue;
            }
            // The matching "]", past nested brackets and quoted text.
            int depth = 0;
            QChar quote;
            qsizetype j = i;
            for (; j < text.size(); ++j) {
                const QChar c = text[j];
                // Inside a quote, brackets are ignored until the same quote character comes again.
                if (!quote.isNull()) {
                    if (c == quote) quote = QChar();
                } else if (c == u'\'' || c == u'"') {
                    quote = c;
                } else if (c == u'[') {
                    ++depth;
                } else if (c == u']' && --depth == 0) {
                    break;
                }
            }
            // An unclosed bracket fails the whole compile, and the message quotes the entire text.
            if (j >= text.size()) return fail(where, QStringLiteral("Kapanmayan '[': %1").arg(text));
            if (!literal.isEmpty()) parts.push_back({std::move(literal), {}, false});
            // Resets the buffer for the literal after this expression.
            literal.clear();
            Part p;
            p.isExpr = true;
            QString err;
            if (!p.expr.compile(text.mid(i + 1, j - i - 1), *this, &err)) return fail(where, err);
            parts.push_back(std::move(p));
            // The loop's ++i resumes just past the closing bracket.
            i = j;
        }
        if (!literal.isEmpty()) parts.push_back({std::move(literal), {}, false});
        return true;
    }

    bool compileExpression(const QString& text, const QString& where, ReportExpression& expr) {
        QString err;
        if (!expr.compile(text, *this, &err)) return fail(where, err);
        return true;
    }

    // For each page, bands are created and slots resolved first, then linked, and only then are
    // expressions compiled. aggregateHandle depends on target links and compilingPage->find
    // already working. A page is kept only if all of its compiles succeed.
    bool compile() {
        for (const auto& rp : report.pages()) {
            auto cp = std::make_unique<CompiledPage>();
            cp->page = rp.get();
            for (const auto& b : rp->bands()) {
                auto cb = std::make_unique<CompiledBand>();
                cb->band = b.get();
                if (b->isDataBand()) {
                    cb->slot = BandReport::dataSlotIndex(b->dataSlot);
                    // An empty slot name is allowed and leaves slot at -1. A non-empty unknown
                    // name fails the compile.
                    if (cb->slot < 0 && !b->dataSlot.isEmpty())
                        return fail(b->name, QStringLiteral("Bilinmeyen veri kümesi '%1'").arg(b->dataSlot));
                }
                cp->bands.push_back(std::move(cb));
            }
            if (!link(*cp)) return false;
            compilingPage = cp.get();
            for (const auto& cb : cp->bands) {
                compilingBand = cb.get();
                const ReportBand& b = *cb->band;
                // Only group headers with a non-blank condition get a compiled condition; every
                // other band's condition stays empty.
                if (b.type == BandType::GroupHeader && !b.condition.trimmed().isEmpty() &&
                    !compileExpression(b.condition, b.name, cb->condition))
                    return false;
                // Sized to the object list, so place() can index it by the object's position;
                // entries for non-memos stay empty.
                cb->memos.resize(b.objects().size());
                for (size_t i = 0; i < b.objects().size(); ++i) {
                    const ReportObject* o = b.objects()[i].get();
                    if (o->kind() != ReportObject::Kind::Memo) continue;
                    const auto* m = static_cast<const ReportMemo*>(o);
                    // Without allowExpressions, the whole text is one literal, brackets included.
                    if (!m->allowExpressions) {
                        if (!m->text.isEmpty()) cb->memos[i].parts.push_back({m->text, {}, false});
                    } else if (!compileText(m->text, m->name, cb->memos[i].parts)) {
                        return false;
                    }
                    if (!m->highlight.condition.trimmed().isEmpty() &&
                        !compileExpression(m->highlight.condition, m->name, cb->memos[i].highlight))
                        return false;
                }
            }
            pages.push_back(std::move(cp));
        }
        return true;
    }

    // Which data band each band serves.
    bool link(CompiledPage& cp) {
        CompiledBand* firstMaster = nullptr;
        for (const auto& cb : cp.bands)
            if (cb->band->type == BandType::MasterData) {
                firstMaster = cb.get();
                break;
            }
        for (const auto& cbp : cp.bands) {
            CompiledBand* cb = cbp.get();
            const ReportBand& b = *cb->band;
            switch (b.type) {
            case BandType::ReportTitle:
                if (!cp.title) cp.title = cb;
                continue;
            case BandType::ReportSummary:
                if (!cp.summary) cp.summary = cb;
                continue;
            case BandType::PageHeader:
                if (!cp.pageHeader) cp.pageHeader = cb;
                continue;
            case BandType::PageFooter:
                if (!cp.pageFooter) cp.pageFooter = cb;
                continue;
            case BandType::MasterData:
                cp.masters.push_back(cb);
                continue;
            default:
                break;
            }
            CompiledBand* target = firstMaster;
            if (!b.dataBand.isEmpty()) {
                target = cp.find(b.dataBand);
                // The named band must be on this page, must be a data band, and must not be the
                // band itself.
                if (!target || !target->band->isDataBand() || target == cb)
                    return fail(b.name, QStringLiteral("Veri bandı bulunamadı '%1'").arg(b.dataBand));
            }
            cb->target = target;
            if (!target) continue; // nothing to serve: never printed
            switch (b.type) {
            case BandType::Header:
                // The first header or footer linked to a data band wins; later ones are never
                // printed.
                if (!target->header) target->header = cb;
                break;
            case BandType::Footer:
                if (!target->footer) target->footer = cb;
                break;
            case BandType::GroupHeader:
                target->groupHeaders.push_back(cb);
                break;
            case BandType::GroupFooter:
                target->groupFooters.push_back(cb);
                break;
            case BandType::DetailData:
                target->details.push_back(cb);
                break;
            default:
                break;
            }
        }
        // A detail must reach a master band, never itself.
        for (const auto& cb : cp.bands) {
            if (cb->band->type != BandType::DetailData) continue;
            const CompiledBand* m = cb->target;
            // Follows target links up through details. The step cap catches a cycle that does not
            // pass back through this band, such as A to B to C to B.
            for (size_t steps = 0; m && m->band->type == BandType::DetailData; ++steps) {
                if (m == cb.get() || steps > cp.bands.size())
                    return fail(cb->band->name, QStringLiteral("Ana-detay bağı döngüde"));
                m = m->target;
            }
        }
        return true;
    }

    // ---- running ----
    QString valueText(const QVariant& v, const ReportMemo& m) const {
        // hideZeros blanks only a value that ReportDisplayFormat counts as a number and that
        // equals 0.
        if (m.hideZeros && ReportDisplayFormat::isNumber(v) && v.toDouble() == 0) return {};
        return m.displayFormat.apply(v);
    }

    // Appends one item per visible object to the newest prepared page, offset by x0 and y. An
    // object starting at or below clip is dropped; one crossing clip is cut to end there and
    // marked clipped.
    bool place(const CompiledBand& cb, qreal clip) {
        // startPage must already have added a page.
        PreparedReport::Page& pg = out->pages.back();
        const auto& objects = cb.band->objects();
        for (size_t i = 0; i < objects.size(); ++i) {
            const ReportObject& o = *objects[i];
            if (!o.visible) continue;
            QRectF r(x0 + o.left, y + o.top, o.width, o.height);
            bool clipped = false;
            if (r.bottom() > clip) {
                if (r.top() >= clip) continue;
                r.setBottom(clip);
                clipped = true;
            }
            PreparedReport::Item it;
            it.name = o.name;
            it.rect = r;
            it.clipped = clipped;
            switch (o.kind()) {
            case ReportObject::Kind::Memo: {
                const auto& m = static_cast<const ReportMemo&>(o);
                // The same index as the object, as sized in compile().
                const CompiledMemo& cm = cb.memos[i];
                it.kind = PreparedReport::Item::Kind::Text;
                for (const Part& p : cm.parts) {
                    if (!p.isExpr) {
                        it.text += p.literal;
                        continue;
                    }
                    QString err;
                    const QVariant v = p.expr.evaluate(*this, &err);
                    // A part that fails to evaluate adds no text and is logged as a row fault; the
                    // remaining parts still print.
                    if (!err.isEmpty()) {
                        rowFault(m.name, err);
                        continue;
                    }
                    it.text += valueText(v, m);
                }
                it.font = m.font;
                it.textColor = ReportColor::toQColor(m.fontColor);
                it.fill = ReportColor::toQColor(m.fillColor);
                if (!cm.highlight.isEmpty()) {
                    QString err;
                    const QVariant v = cm.highlight.evaluate(*this, &err);
                    if (!err.isEmpty()) rowFault(m.name, err);
                    // The highlight applies only when its condition evaluated without error and is
                    // true. A highlight colour of None keeps the memo's own colour.
                    if (err.isEmpty() && ReportExpression::isTrue(v)) {
                        if (m.highlight.fontColor != ReportColor::None)
                            it.textColor = ReportColor::toQColor(m.highlight.fontColor);
                        if (m.highlight.fillColor != ReportColor::None)
                            it.fill = ReportColor::toQColor(m.highlight.fillColor);
                    }
                }
                it.alignment = alignmentOf(m);
                it.wordWrap = m.wordWrap;
                it.frame = m.frame;
                break;
            }
            case ReportObject::Kind::Picture: {
                const auto& p = static_cast<const ReportPicture&>(o);
                it.kind = PreparedReport::Item::Kind::Picture;
                it.image = p.image;
                it.keepAspectRatio = p.keepAspectRatio;
                it.center = p.center;
                it.frame = p.frame;
                break;
            }
            case ReportObject::Kind::Line: {
                const auto& l = static_cast<const ReportLine&>(o);
                it.kind = PreparedReport::Item::Kind::Line;
                it.lineColor = ReportColor::toQColor(l.color);
                it.lineWidth = l.lineWidth;
                break;
            }
            }
            pg.items.push_back(std::move(it));
        }
        return true;
    }

    // A new page when the band does not fit on this one; a page with nothing on it but its
    // header keeps even a band taller than the page, which is then cut.
    bool makeRoom(const CompiledBand* cb) {
        // An invisible band never forces a break. The 0.001 tolerance lets a band that ends
        // exactly at limit still fit despite rounding.
        if (!cb->band->visible || fresh || y + cb->band->height <= limit + 0.001) return true;
        // The footer goes on the old page before the new page starts.
        return finishPage() && startPage(false);
    }

    // Prints one band at the current position. content: anything but the page header and the
    // headers printed again at a page's top, which leave the page "fresh".
    bool show(CompiledBand* cb, bool allowBreak, bool content = true) {
        const ReportBand& b = *cb->band;
        if (!b.visible) return true;
        if (allowBreak && !makeRoom(cb)) return false;
        // A data band shows its own row number, and a band serving one shows that data band's row
        // number. Any other band leaves currentLine as it was.
        if (b.isDataBand())
            currentLine = cb->line;
        else if (cb->target)
            currentLine = cb->target->line;
        // Only the page footer may use the space below limit, down to pageBottom.
        const qreal clip = b.type == BandType::PageFooter ? pageBottom : limit;
        if (!place(*cb, clip)) return false;
        // y advances by the height but stops at clip, and never moves back up. With y 900, height
        // 50 and clip 920, y becomes 920.
        y = std::min(y + b.height, std::max(clip, y));
        if (content) fresh = false;
        // Reset after printing, so the shown totals start over for the next group.
        for (int h : cb->resetAfter)
            accumulators[h].reset();
        return true;
    }

    bool startPage(bool first) {
        const ReportPage& rp = *page->page;
        PreparedReport::Page pg;
        pg.paperMm = rp.paperMm;
        pg.orientation = rp.orientation;
        pg.size = rp.paperSize();
        out->pages.push_back(std::move(pg));
        ++pageNo;
        x0 = rp.leftMargin * ReportPage::unitsPerMm;
        y = rp.topMargin * ReportPage::unitsPerMm;
        pageBottom = rp.paperSize().height() - rp.bottomMargin * ReportPage::unitsPerMm;
        // Reserves room for the page footer only when it is visible.
        limit = pageBottom -
                (page->pageFooter && page->pageFooter->band->visible ? page->pageFooter->band->height : 0);
        fresh = true;
        // The title prints only on a design page's first page: before the page header when
        // titleBeforeHeader is set, otherwise after it.
        if (first && page->title && rp.titleBeforeHeader && !show(page->title, false)) return false;
        if (page->pageHeader && !show(page->pageHeader, false, false)) return false;
        if (first && page->title && !rp.titleBeforeHeader && !show(page->title, false)) return false;
        // Reprinted headers are not content, so the page stays fresh after them.
        const std::vector<CompiledBand*> again = reprint;
        for (CompiledBand* b : again)
            if (!show(b, false, false)) return false;
        return true;
    }

    bool finishPage() {
        // Without a visible footer, nothing prints; limit already equals pageBottom.
        if (!page->pageFooter || !page->pageFooter->band->visible) return true;
        // The footer is pinned to the page bottom, wherever y stands.
        y = pageBottom - page->pageFooter->band->height;
        return show(page->pageFooter, false);
    }

    // Called before next(), so previous holds the row just finished, even if that row was skipped
    // for having no details.
    void snapshot(int slot) {
        for (int h : fieldsOfSlot[slot]) {
            FieldRef& f = fields[h];
            if (f.field >= 0) f.previous = data[slot]->value(f.field);
        }
    }

    // Per row: a null argument just counts. Otherwise null values are skipped. Sum and Avg also
    // skip any value toNumber rejects, logging a row fault. Min and Max take any non-null value,
    // ordered by ReportExpression::compare.
    bool accumulate(const CompiledBand& cb) {
        for (int h : cb.accumulate) {
            Accumulator& a = accumulators[h];
            if (!a.argument) {
                ++a.count;
                continue;
            }
            QString err;
            const QVariant v = a.argument->evaluate(*this, &err);
            if (!err.isEmpty()) {
                rowFault(cb.band->name, err);
                continue;
            }
            if (!v.isValid() || v.isNull()) continue;
            double d = 0;
            const bool summed =
                a.fn == ReportExpression::Aggregate::Sum || a.fn == ReportExpression::Aggregate::Avg;
            if (summed && !ReportExpression::toNumber(v, &d)) {
                rowFault(cb.band->name, QStringLiteral("Sayı bekleniyor: %1").arg(a.argument->text()));
                continue;
            }
            ++a.count;
            if (summed) a.sum += d;
            if (!a.min.isValid() || ReportExpression::compare(v, a.min) < 0) a.min = v;
            if (!a.max.isValid() || ReportExpression::compare(v, a.max) > 0) a.max = v;
        }
        return true;
    }

    void dropReprint(const CompiledBand* b) {
        reprint.erase(std::remove(reprint.begin(), reprint.end(), b), reprint.end());
    }

    // Group footers from the innermost down to level, with the values of the group's last row.
    bool closeGroups(CompiledBand* cb, size_t level) {
        const size_t n = cb->groupHeaders.size();
        // Restored on exit, so the footers read the group's last row, not the row that opened the
        // next group.
        const QScopedValueRollback<bool> previous(usePrevious[cb->slot], true);
        // Runs i from n-1 down to level. With 3 group headers and level 1, footers 2 and then 1
        // print.
        for (size_t i = n; i-- > level;) {
            // A group without a footer still has its header dropped from reprint.
            if (i < cb->groupFooters.size() && !show(cb->groupFooters[i], true)) return false;
            dropReprint(cb->groupHeaders[i]);
        }
        return true;
    }

    // Calls first() on each detail's rows, which repositions them as a side effect. A detail with
    // an unbound slot is skipped.
    bool hasDetailRows(const CompiledBand* cb) {
        for (const CompiledBand* d : cb->details) {
            BandReportData* dd = d->slot >= 0 ? data[d->slot] : nullptr;
            if (!dd) continue;
            dd->first();
            if (!dd->eof()) return true;
        }
        return false;
    }

    // A new page now when the headers about to print (header, when given, and the group headers
    // from level on) and the row under them do not fit on this one together: a header never
    // stands alone at the foot of a page.
    bool keepWithRow(CompiledBand* cb, const CompiledBand* header, size_t level) {
        if (fresh) return true;
        qreal heads = 0;
        auto height = [](const CompiledBand* b) { return b && b->band->visible ? b->band->height : 0; };
        heads += height(header);
        for (size_t i = level; i < cb->groupHeaders.size(); ++i)
            heads += height(cb->groupHeaders[i]);
        if (heads <= 0) return true;
        // A row that will be skipped for having no details needs no room kept.
        if (!cb->band->printIfDetailEmpty && !cb->details.empty() && !hasDetailRows(cb)) return true;
        // The headers plus one row of this band must fit, with the same tolerance as makeRoom.
        if (y + heads + height(cb) <= limit + 0.001) return true;
        return finishPage() && startPage(false);
    }

    // Prints one data band over all its rows: the header, then for each row the group headers from
    // the first changed group inward, the row and its details recursively, and at the end the
    // remaining group footers and the footer. pass calls it for masters, and it calls itself for
    // details, whose rows follow the current master row after first().
    bool runDataBand(CompiledBand* cb) {
        BandReportData* rows = cb->slot >= 0 ? data[cb->slot] : nullptr;
        // An unbound slot or an empty source prints nothing, not even the header or footer.
        if (!rows) return true;
        rows->first();
        if (rows->eof()) return true;
        cb->line = 0;
        if (!keepWithRow(cb, cb->header, 0)) return false;
        if (cb->header) {
            if (!show(cb->header, true)) return false;
            if (cb->header->band->reprintOnNewPage) reprint.push_back(cb->header);
        }
        const size_t n = cb->groupHeaders.size();
        // Inside this function, fresh names this vector of each row's group keys, not the page
        // flag; values holds the keys of the open groups.
        std::vector<QVariant> values(n), fresh(n);
        bool firstRow = true;
        while (!rows->eof()) {
            // On the first row every group opens (0). Otherwise n means no change, and a smaller
            // value is the outermost group whose key changed.
            size_t changed = firstRow ? 0 : n;
            for (size_t i = 0; i < n; ++i) {
                const CompiledBand* g = cb->groupHeaders[i];
                QString err;
                fresh[i] = g->condition.isEmpty() ? QVariant() : g->condition.evaluate(*this, &err);
                if (!err.isEmpty()) return fail(g->band->name, err);
                // Only the outermost change is kept, and every group inside it reopens too. Keys
                // (A,1) then (B,1) give changed 0, so both groups close and reopen even though the
                // inner key is equal.
                if (changed == n && !ReportExpression::equal(fresh[i], values[i])) changed = i;
            }
            // The groups close first, with the old row's values; then the reopening headers and
            // the new row are kept together.
            if (!firstRow && changed < n && (!closeGroups(cb, changed) || !keepWithRow(cb, nullptr, changed)))
                return false;
            for (size_t i = changed; i < n; ++i) {
                values[i] = fresh[i];
                CompiledBand* g = cb->groupHeaders[i];
                if (!show(g, true)) return false;
                if (g->band->reprintOnNewPage) reprint.push_back(g);
            }
            // The row prints if printIfDetailEmpty is set, if there are no detail bands, or if any
            // detail has rows.
            if (cb->band->printIfDetailEmpty || cb->details.empty() || hasDetailRows(cb)) {
                ++cb->line;
                // The row counts on the page it is printed on.
                if (!makeRoom(cb) || !accumulate(*cb) || !show(cb, false)) return false;
                for (CompiledBand* d : cb->details)
                    if (!runDataBand(d)) return false;
            }
            snapshot(cb->slot);
            rows->next();
            firstRow = false;
        }
        // After the last row, every open group closes with that row's values.
        if (!closeGroups(cb, 0)) return false;
        if (cb->footer) {
            const QScopedValueRollback<bool> previous(usePrevious[cb->slot], true);
            if (!show(cb->footer, true)) return false;
        }
        // Dropped only after the footer, so a page break taken for the footer still repeats the
        // header.
        if (cb->header) dropReprint(cb->header);
        return true;
    }

    // Resets all run state, so a second pass repeats the first except for totalPages.
    bool pass(PreparedReport& target) {
        out = &target;
        target.clear();
        rowFaults.clear();
        pageNo = 0;
        reprint.clear();
        usePrevious.fill(false);
        for (Accumulator& a : accumulators)
            a.reset();
        for (const auto& cp : pages) {
            page = cp.get();
            if (!startPage(true)) return false;
            for (CompiledBand* m : cp->masters)
                if (!runDataBand(m)) return false;
            // The summary follows all master bands of its page, and may break to a new page.
            if (cp->summary && !show(cp->summary, true)) return false;
            if (!finishPage()) return false;
            // Reprinted headers never carry over to the next design page.
            reprint.clear();
        }
        return true;
    }
};

BandReportEngine::BandReportEngine(const BandReport& report) : m_report(report) {}
BandReportEngine::~BandReportEngine() = default;

// An unknown slot name returns false and changes nothing. A null d unbinds the slot, and bands on
// it then print no rows.
bool BandReportEngine::setData(const QString& slot, BandReportData* d) {
    const int s = BandReport::dataSlotIndex(slot);
    if (s < 0) return false;
    m_data[s] = d;
    return true;
}

BandReportData* BandReportEngine::data(const QString& slot) const {
    const int s = BandReport::dataSlotIndex(slot);
    return s < 0 ? nullptr : m_data[s];
}

bool BandReportEngine::prepare(PreparedReport& out) {
    m_error.clear();
    m_rowFaults.clear();
    out.clear();
    // A valid m_now fixes Date and Time; otherwise ClockNow supplies the moment.
    Run run(m_report, m_data, m_now.isValid() ? m_now : ClockNow());
    bool ok = run.compile() && run.pass(out);
    // The first pass counted pages while total pages read 0. The second pass runs everything again
    // with that count.
    if (ok && run.usesTotalPages) {
        run.totalPages = out.pageCount();
        ok = run.pass(out);
    }
    // On failure, out is emptied and run.error is kept for the caller.
    if (!ok) {
        m_error = run.error;
        out.clear();
    }
    // Row faults are reported only when the report was prepared, and they come from the last pass
    // that ran.
    m_rowFaults = ok ? run.rowFaultText() : QString();
    return ok;
}
