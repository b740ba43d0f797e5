/*
 * Keeps a page's paper size, orientation, margins and its list of bands, and turns millimetres
 * into 1/96-inch units for the sizes it reports. The page owns its bands through unique pointers,
 * so copying a page copies every band, and the add, insert, move and remove methods all work on
 * that one ordered list.
 */
#include "ReportPage.h"

ReportPage::ReportPage(QString n) : name(std::move(n)) {}

// Each band is copied into a new allocation, so the copy and the original share no band.
ReportPage::ReportPage(const ReportPage& o)
    : name(o.name), paperMm(o.paperMm), orientation(o.orientation), leftMargin(o.leftMargin),
      topMargin(o.topMargin), rightMargin(o.rightMargin), bottomMargin(o.bottomMargin),
      titleBeforeHeader(o.titleBeforeHeader) {
    for (const auto& b : o.m_bands)
        m_bands.push_back(std::make_unique<ReportBand>(*b));
}

ReportPage::~ReportPage() = default;

void ReportPage::setPaper(QPageSize::PageSizeId id) {
    const QSizeF mm = QPageSize::size(id, QPageSize::Millimeter);
    // The smaller side is stored as width so paperMm stays portrait; orientation is applied only
    // in paperSize.
    paperMm = QSizeF(qMin(mm.width(), mm.height()), qMax(mm.width(), mm.height()));
}

QSizeF ReportPage::paperSize() const {
    // For portrait A4, 210 × 96/25.4 gives about 793.7 across; landscape swaps the two sides.
    const QSizeF s = paperMm * unitsPerMm;
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

qreal ReportPage::contentWidth() const {
    // Portrait A4: 793.7 minus 20 mm × 3.78 (about 75.6) leaves about 718.
    return paperSize().width() - (leftMargin + rightMargin) * unitsPerMm;
}

qreal ReportPage::contentHeight() const {
    return paperSize().height() - (topMargin + bottomMargin) * unitsPerMm;
}

ReportBand* ReportPage::addBand(BandType type, const QString& n, qreal height) {
    return insertBand(int(m_bands.size()), std::make_unique<ReportBand>(type, n, height));
}

ReportBand* ReportPage::insertBand(int index, std::unique_ptr<ReportBand> band) {
    // An out-of-range index is clamped, so -1 inserts first and a too-large one appends; the
    // returned pointer stays valid while the page owns the band.
    index = qBound(0, index, int(m_bands.size()));
    m_bands.insert(m_bands.begin() + index, std::move(band));
    return m_bands[index].get();
}

ReportBand* ReportPage::findBand(const QString& n) const {
    // Names match in any case; with duplicate names the earliest band is returned.
    for (const auto& b : m_bands)
        if (b->name.compare(n, Qt::CaseInsensitive) == 0) return b.get();
    return nullptr;
}

ReportBand* ReportPage::firstBand(BandType type) const {
    for (const auto& b : m_bands)
        if (b->type == type) return b.get();
    return nullptr;
}

int ReportPage::indexOf(const ReportBand* band) const {
    for (size_t i = 0; i < m_bands.size(); ++i)
        if (m_bands[i].get() == band) return int(i);
    return -1;
}

bool ReportPage::removeBand(const ReportBand* band) {
    const int i = indexOf(band);
    if (i < 0) return false;
    // Erasing destroys the band, so the caller's pointer dangles afterwards.
    m_bands.erase(m_bands.begin() + i);
    return true;
}

bool ReportPage::moveBand(int from, int to) {
    const int n = int(m_bands.size());
    // Both indices must name existing bands; to is the position after removal, so moving 0 to 2 in
    // [A,B,C] gives [B,C,A].
    if (from < 0 || from >= n || to < 0 || to >= n) return false;
    auto b = std::move(m_bands[from]);
    m_bands.erase(m_bands.begin() + from);
    m_bands.insert(m_bands.begin() + to, std::move(b));
    return true;
}
