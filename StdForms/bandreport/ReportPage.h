#pragma once
#include "ReportBand.h"

#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>

#include <memory>
#include <vector>

// A page of the design: paper, orientation, margins (millimetres) and its bands. Object
// geometry is in 1/96 inch; unitsPerMm converts.
class ReportPage {
public:
    static constexpr qreal unitsPerMm = 96.0 / 25.4;

    explicit ReportPage(QString name = QStringLiteral("Page1"));
    ReportPage(const ReportPage& other);
    ReportPage& operator=(const ReportPage&) = delete;
    ~ReportPage();

    QString name;
    QSizeF paperMm{210, 297}; // the portrait size
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    qreal leftMargin = 10, topMargin = 10, rightMargin = 10, bottomMargin = 10;
    // On the first page the report title comes above the page header.
    bool titleBeforeHeader = true;

    void setPaper(QPageSize::PageSizeId id);
    // The paper as it lies (orientation applied), in units.
    QSizeF paperSize() const;
    // Inside the margins, in units: 718 across on portrait A4.
    qreal contentWidth() const;
    qreal contentHeight() const;

    const std::vector<std::unique_ptr<ReportBand>>& bands() const { return m_bands; }
    ReportBand* addBand(BandType type, const QString& name, qreal height = 20);
    ReportBand* insertBand(int index, std::unique_ptr<ReportBand> band);
    ReportBand* findBand(const QString& name) const; // any case
    // The first band of that type, or null.
    ReportBand* firstBand(BandType type) const;
    bool removeBand(const ReportBand* band);
    bool moveBand(int from, int to);
    int indexOf(const ReportBand* band) const;

private:
    std::vector<std::unique_ptr<ReportBand>> m_bands;
};
