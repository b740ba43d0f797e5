/*
 * Compiles the expressions and memo texts of a band report design against a DesignScope. The scope
 * answers the compiler's name lookups with handle 0 on success, or -1 plus a message on failure,
 * so only name resolution is tested and no data is read. checkMemoText finds each bracketed
 * expression, hands it to checkExpression, and stops at the first problem. Both return an empty
 * string when everything compiles.
 */
#include "BandDesignCheck.h"

#include "BandReport.h"
#include "ReportBand.h"
#include "ReportExpression.h"
#include "ReportPage.h"

namespace {

// Resolves names the way the engine does, handing out dummy handles.
class DesignScope : public ReportExpression::Scope {
public:
    DesignScope(const BandReport& r, const ReportPage* p, const ReportBand* b,
                const QHash<QString, QStringList>* f)
        : report(r), page(p), band(b), slotFields(f) {}

    // Fails on a slot the report does not know. When a field list exists for the slot, it also
    // fails on a field not in that list, compared case-insensitively; an empty or missing list
    // accepts any field.
    int fieldHandle(const QString& slot, const QString& field, QString* error) override {
        if (BandReport::dataSlotIndex(slot) < 0) {
            *error = QStringLiteral("Bilinmeyen veri kümesi '%1'").arg(slot);
            return -1;
        }
        if (slotFields) {
            // The slot is lowered for the lookup to match how slotFields is keyed.
            const QStringList fields = slotFields->value(slot.toLower());
            if (!fields.isEmpty() && !fields.contains(field, Qt::CaseInsensitive)) {
                *error = QStringLiteral("Bilinmeyen alan %1.\"%2\"").arg(slot, field);
                return -1;
            }
        }
        return 0;
    }
    // Passed straight through to the report, so variables resolve exactly as the report resolves
    // them.
    int variableHandle(const QString& name) override { return report.variableIndex(name); }
    int aggregateHandle(ReportExpression::Aggregate, const QString& bandName,
                        std::shared_ptr<const ReportExpression>, QString* error) override {
        // A named band must exist on this page and be a data band. With no page, every named band
        // fails.
        if (!bandName.isEmpty()) {
            const ReportBand* over = page ? page->findBand(bandName) : nullptr;
            if (!over || !over->isDataBand()) {
                *error = QStringLiteral("'%1' bir veri bandı değil").arg(bandName);
                return -1;
            }
            return 0;
        }
        if (!servesDataBand()) {
            *error = QStringLiteral("Toplamın bandı belirtilmeli");
            return -1;
        }
        return 0;
    }

private:
    // An aggregate without a band adds up the rows of the data band its own band serves.
    bool servesDataBand() const {
        // The rules apply in order. A data band serves itself. Title, summary, page header and
        // page footer serve none. A band that names its data band serves it when the name resolves
        // to a data band. Any other band serves when the page has a MasterData band.
        if (!band || !page) return false;
        if (band->isDataBand()) return true;
        switch (band->type) {
        case BandType::ReportTitle:
        case BandType::ReportSummary:
        case BandType::PageHeader:
        case BandType::PageFooter:
            return false;
        default:
            break;
        }
        if (!band->dataBand.isEmpty()) {
            const ReportBand* target = page->findBand(band->dataBand);
            return target && target->isDataBand();
        }
        return page->firstBand(BandType::MasterData) != nullptr;
    }

    const BandReport& report;
    const ReportPage* page;
    const ReportBand* band;
    const QHash<QString, QStringList>* slotFields;
};

} // namespace

BandDesignCheck::BandDesignCheck(const BandReport& report, const ReportPage* page, const ReportBand* band,
                                 const QHash<QString, QStringList>* slotFields)
    : m_report(report), m_page(page), m_band(band), m_slotFields(slotFields) {}

QString BandDesignCheck::checkExpression(const QString& text) const {
    // Each call gets a fresh scope and expression, so no state carries over between checks.
    DesignScope scope(m_report, m_page, m_band, m_slotFields);
    ReportExpression expr;
    QString error;
    // A failed compile with no message still returns a non-empty text, so an empty result always
    // means success.
    if (!expr.compile(text, scope, &error)) return error.isEmpty() ? QStringLiteral("Hatalı ifade") : error;
    return {};
}

QString BandDesignCheck::checkMemoText(const QString& text) const {
    // The same scan as the engine's: the matching "]" past nested brackets and quoted text.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'[') continue;
        // Depth counts from the opening '[' itself. It becomes 1 on the first character, and the
        // loop breaks on the ']' that brings it back to 0.
        int depth = 0;
        QChar quote;
        qsizetype j = i;
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            // Inside quotes, nothing counts until the same quote character comes again. So [a[1]]
            // yields a[1], and [f(']')] yields f(']') rather than stopping at the quoted bracket.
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
        // Reaching the end means there is no matching ']'; the message quotes the whole memo text.
        if (j >= text.size()) return QStringLiteral("Kapanmayan '[': %1").arg(text);
        // The expression is the text between the brackets, without the brackets themselves.
        const QString error = checkExpression(text.mid(i + 1, j - i - 1));
        if (!error.isEmpty()) return error;
        // Scanning resumes after the closing ']', so nested brackets are not checked again on
        // their own.
        i = j;
    }
    return {};
}
