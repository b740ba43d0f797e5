/*
 * A band owns its design objects through unique pointers in a vector whose order is the drawing
 * order. add and the typed add helpers append, takeObject and removeObject find an object by
 * pointer identity, and moveObject reorders. Copying a band clones each object, so the copy owns
 * objects of its own. A fixed table maps each band type to its name and back, with names matched
 * in any case.
 */
#include "ReportBand.h"

#include "ReportLine.h"
#include "ReportMemo.h"
#include "ReportPicture.h"

namespace {
struct TypeName {
    BandType type;
    const char* name;
};
// typeName and typeFromName scan this table in order; it has one entry for each of the ten
// BandType values, so typeName gives an empty string only for a value outside the enum.
constexpr TypeName kTypeNames[] = {
    {BandType::ReportTitle, "ReportTitle"}, {BandType::ReportSummary, "ReportSummary"},
    {BandType::PageHeader, "PageHeader"},   {BandType::PageFooter, "PageFooter"},
    {BandType::Header, "Header"},           {BandType::Footer, "Footer"},
    {BandType::MasterData, "MasterData"},   {BandType::DetailData, "DetailData"},
    {BandType::GroupHeader, "GroupHeader"}, {BandType::GroupFooter, "GroupFooter"},
};
} // namespace

ReportBand::ReportBand(BandType t, QString n, qreal h) : type(t), name(std::move(n)), height(h) {}

// Every field is listed by hand, so a field added to the class must be added here too, or copies
// get its default value.
ReportBand::ReportBand(const ReportBand& o)
    : type(o.type), name(o.name), height(o.height), visible(o.visible), dataSlot(o.dataSlot),
      dataBand(o.dataBand), condition(o.condition), reprintOnNewPage(o.reprintOnNewPage),
      printIfDetailEmpty(o.printIfDetailEmpty) {
    // Each object is cloned, so editing an object of the copy leaves the original band untouched.
    m_objects.reserve(o.m_objects.size());
    for (const auto& obj : o.m_objects)
        m_objects.push_back(obj->clone());
}

ReportBand::~ReportBand() = default;

ReportObject* ReportBand::add(std::unique_ptr<ReportObject> object) {
    m_objects.push_back(std::move(object));
    return m_objects.back().get();
}

ReportMemo* ReportBand::addMemo(const QString& n, const QRectF& rect, const QString& text) {
    auto memo = std::make_unique<ReportMemo>(n);
    memo->setRect(rect);
    memo->text = text;
    // The static_cast holds because add returns the very pointer it was handed, here a ReportMemo.
    return static_cast<ReportMemo*>(add(std::move(memo)));
}

ReportPicture* ReportBand::addPicture(const QString& n, const QRectF& rect) {
    auto picture = std::make_unique<ReportPicture>(n);
    picture->setRect(rect);
    return static_cast<ReportPicture*>(add(std::move(picture)));
}

ReportLine* ReportBand::addLine(const QString& n, const QRectF& rect) {
    auto line = std::make_unique<ReportLine>(n);
    line->setRect(rect);
    return static_cast<ReportLine*>(add(std::move(line)));
}

// When two objects share a name in different case, the first in drawing order is returned.
ReportObject* ReportBand::findObject(const QString& n) const {
    for (const auto& obj : m_objects)
        if (obj->name.compare(n, Qt::CaseInsensitive) == 0) return obj.get();
    return nullptr;
}

std::unique_ptr<ReportObject> ReportBand::takeObject(const ReportObject* object) {
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
        if (it->get() == object) {
            std::unique_ptr<ReportObject> taken = std::move(*it);
            // The pointer is moved out before erase so the object survives; the loop returns at
            // once, so the invalidated iterator is not used again.
            m_objects.erase(it);
            return taken;
        }
    }
    return nullptr;
}

bool ReportBand::removeObject(const ReportObject* object) {
    return takeObject(object) != nullptr;
}

// Remove, then insert at the new index: with A B C, moveObject(0, 2) leaves B C and then gives B C
// A. Both indices must be in [0, size), else nothing moves and it returns false.
bool ReportBand::moveObject(int from, int to) {
    const int n = int(m_objects.size());
    if (from < 0 || from >= n || to < 0 || to >= n) return false;
    auto obj = std::move(m_objects[from]);
    m_objects.erase(m_objects.begin() + from);
    m_objects.insert(m_objects.begin() + to, std::move(obj));
    return true;
}

QString ReportBand::typeName(BandType t) {
    for (const auto& tn : kTypeNames)
        if (tn.type == t) return QString::fromLatin1(tn.name);
    return {};
}

std::optional<BandType> ReportBand::typeFromName(const QString& n) {
    for (const auto& tn : kTypeNames)
        if (n.compare(QLatin1String(tn.name), Qt::CaseInsensitive) == 0) return tn.type;
    return std::nullopt;
}
