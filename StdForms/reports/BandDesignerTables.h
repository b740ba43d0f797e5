/*
 * Shared lookup data for the band designer's tool bar, tree and property pages. It holds the band
 * types in the order a page usually holds them, a display caption for each band type, and a short
 * list of named paper sizes. paperIndex maps a page's size in millimetres back to one of those
 * papers. Callers index kPapers with its result and treat the value one past the end as a custom
 * size.
 */
#pragma once
// Tables the band-report designer's tool bar, tree and property pages share.
#include "ReportBand.h"

#include <QPageSize>
#include <QSizeF>
#include <QString>

#include <iterator>

namespace banddesigner {

// Band types in the order a page usually holds them.
inline constexpr BandType kBandTypes[] = {
    BandType::ReportTitle,   BandType::PageHeader, BandType::Header,      BandType::GroupHeader,
    BandType::MasterData,    BandType::DetailData, BandType::GroupFooter, BandType::Footer,
    BandType::ReportSummary, BandType::PageFooter};

// Each enumerator has its own caption, so the empty string at the end only comes back for a value
// outside the listed ones.
inline QString bandCaption(BandType t) {
    switch (t) {
    case BandType::ReportTitle:
        return QStringLiteral("Rapor başlığı");
    case BandType::ReportSummary:
        return QStringLiteral("Rapor özeti");
    case BandType::PageHeader:
        return QStringLiteral("Sayfa başlığı");
    case BandType::PageFooter:
        return QStringLiteral("Sayfa altlığı");
    case BandType::Header:
        return QStringLiteral("Başlık");
    case BandType::Footer:
        return QStringLiteral("Altlık");
    case BandType::MasterData:
        return QStringLiteral("Ana veri");
    case BandType::DetailData:
        return QStringLiteral("Detay veri");
    case BandType::GroupHeader:
        return QStringLiteral("Grup başlığı");
    case BandType::GroupFooter:
        return QStringLiteral("Grup altlığı");
    }
    return {};
}

struct PaperChoice {
    const char* name;
    QPageSize::PageSizeId id;
};
inline constexpr PaperChoice kPapers[] = {{"A4", QPageSize::A4},         {"A3", QPageSize::A3},
                                          {"A5", QPageSize::A5},         {"B5", QPageSize::B5},
                                          {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal}};

// The shorter side of each paper is compared with mm.width and the longer side with mm.height,
// each within 0.6 mm. mm must therefore be given portrait: (210.3, 296.8) matches A4 at index 0,
// while (297, 210) matches nothing.
inline int paperIndex(const QSizeF& mm) {
    for (int i = 0; i < int(std::size(kPapers)); ++i) {
        const QSizeF s = QPageSize::size(kPapers[i].id, QPageSize::Millimeter);
        if (qAbs(qMin(s.width(), s.height()) - mm.width()) < 0.6 &&
            qAbs(qMax(s.width(), s.height()) - mm.height()) < 0.6)
            return i;
    }
    // When nothing matches, the result is the array size (6), one past the last valid index.
    return int(std::size(kPapers)); // custom
}

} // namespace banddesigner
