#pragma once
#include "ReportObject.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class ReportLine;
class ReportMemo;
class ReportPicture;

enum class BandType {
    ReportTitle,
    ReportSummary,
    PageHeader,
    PageFooter,
    Header,
    Footer,
    MasterData,
    DetailData,
    GroupHeader,
    GroupFooter
};

// A horizontal strip of a page that the engine prints once, per page, per row or per group.
//
// Data bands (MasterData, DetailData) walk the rows of their data slot. Header, Footer,
// GroupHeader and GroupFooter serve the data band named in dataBand, as does a DetailData
// (its master); an empty dataBand means the page's first MasterData. Group headers of one data
// band nest in their order on the page, the first outermost; the n-th group footer closes the
// n-th group header.
class ReportBand {
public:
    ReportBand(BandType type, QString name, qreal height = 20);
    ReportBand(const ReportBand& other);
    ReportBand& operator=(const ReportBand&) = delete;
    ~ReportBand();

    BandType type;
    QString name;
    qreal height;
    bool visible = true;
    QString dataSlot;               // MasterData, DetailData: "frDB" .. "frDB6"
    QString dataBand;               // the data band this band serves; see above
    QString condition;              // GroupHeader: the expression whose change starts a new group
    bool reprintOnNewPage = false;  // Header, GroupHeader: printed again at the top of each new page
    bool printIfDetailEmpty = true; // data bands: a row whose detail bands have no rows still prints

    bool isDataBand() const { return type == BandType::MasterData || type == BandType::DetailData; }

    const std::vector<std::unique_ptr<ReportObject>>& objects() const { return m_objects; }
    ReportObject* add(std::unique_ptr<ReportObject> object);
    ReportMemo* addMemo(const QString& name, const QRectF& rect, const QString& text = {});
    ReportPicture* addPicture(const QString& name, const QRectF& rect);
    ReportLine* addLine(const QString& name, const QRectF& rect);
    // Any case.
    ReportObject* findObject(const QString& name) const;
    // Removes and deletes it; false when it is not in this band.
    bool removeObject(const ReportObject* object);
    // Takes it out without deleting (moving to another band).
    std::unique_ptr<ReportObject> takeObject(const ReportObject* object);
    // Drawing order: later objects are drawn over earlier ones.
    bool moveObject(int from, int to);

    static QString typeName(BandType type);
    // Any case; nothing for an unknown name.
    static std::optional<BandType> typeFromName(const QString& name);

private:
    std::vector<std::unique_ptr<ReportObject>> m_objects;
};
