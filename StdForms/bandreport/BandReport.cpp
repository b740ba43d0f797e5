/*
 * Holds a band report design as an ordered list of name/value text variables and an ordered list
 * of pages it owns, with lookups by name that ignore case. Copying clones every page through
 * ReportPage's copy constructor, so two reports never share a page. Object searches walk the
 * pages, then each page's bands, then each band's objects, and return the first match in that
 * order. Memo and picture lookups then narrow that one result by its kind.
 */
#include "BandReport.h"

#include "ReportMemo.h"
#include "ReportPicture.h"

BandReport::BandReport() = default;

// Deep copy: each page is cloned into a new unique_ptr, so pointers taken from the source with
// page() or findBand() never point into the copy.
BandReport::BandReport(const BandReport& o) : m_variables(o.m_variables) {
    for (const auto& p : o.m_pages)
        m_pages.push_back(std::make_unique<ReportPage>(*p));
}

BandReport& BandReport::operator=(const BandReport& o) {
    // Without this guard, clearing m_pages would destroy the source's pages before they could be
    // cloned.
    if (this == &o) return *this;
    m_variables = o.m_variables;
    // Old pages are destroyed here, so any pointer a caller held into them dangles afterwards.
    m_pages.clear();
    for (const auto& p : o.m_pages)
        m_pages.push_back(std::make_unique<ReportPage>(*p));
    return *this;
}

BandReport::~BandReport() = default;

const QStringList& BandReport::dataSlots() {
    // Built once on first call. A name's position in this list is its slot index, so frDB is 0 and
    // frDB6 is 5.
    static const QStringList names{QStringLiteral("frDB"),  QStringLiteral("frDB2"), QStringLiteral("frDB3"),
                                   QStringLiteral("frDB4"), QStringLiteral("frDB5"), QStringLiteral("frDB6")};
    return names;
}

int BandReport::dataSlotIndex(const QString& name) {
    const QStringList& s = dataSlots();
    // "FRDB3" gives 2; an empty or unlisted name gives -1.
    for (int i = 0; i < s.size(); ++i)
        if (s[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int BandReport::variableIndex(const QString& name) const {
    // Linear scan in insertion order, and the first match wins. setVariable checks here first, so
    // it never adds a second entry for a name that is already stored.
    for (size_t i = 0; i < m_variables.size(); ++i)
        if (m_variables[i].first.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

bool BandReport::hasVariable(const QString& name) const {
    return variableIndex(name) >= 0;
}

QString BandReport::variable(const QString& name) const {
    const int i = variableIndex(name);
    // An unknown name yields a null QString, the same as a stored null value; only hasVariable
    // tells the two apart.
    return i < 0 ? QString() : m_variables[i].second;
}

void BandReport::setVariable(const QString& name, const QString& value) {
    const int i = variableIndex(name);
    if (i < 0)
        m_variables.emplace_back(name, value);
    else
        m_variables[i].second = value;
}

bool BandReport::removeVariable(const QString& name) {
    const int i = variableIndex(name);
    if (i < 0) return false;
    // Later variables shift down one place, so any index taken before the removal is now stale.
    m_variables.erase(m_variables.begin() + i);
    return true;
}

ReportPage* BandReport::addPage(const QString& name) {
    // The page object itself never moves inside the vector of unique_ptrs, so this pointer stays
    // valid until the page is removed, or the report is cleared or assigned over.
    m_pages.push_back(std::make_unique<ReportPage>(name));
    return m_pages.back().get();
}

ReportPage* BandReport::page(int index) const {
    // A negative or too-large index gives null.
    return index >= 0 && index < int(m_pages.size()) ? m_pages[index].get() : nullptr;
}

ReportPage* BandReport::findPage(const QString& name) const {
    for (const auto& p : m_pages)
        if (p->name.compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

bool BandReport::removePage(const ReportPage* page) {
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it) {
        // Matches by identity, not by name. A pointer this report does not own returns false and
        // changes nothing. On a match the page is destroyed, so the caller's pointer dangles.
        if (it->get() == page) {
            m_pages.erase(it);
            return true;
        }
    }
    return false;
}

bool BandReport::movePage(int from, int to) {
    const int n = int(m_pages.size());
    if (from < 0 || from >= n || to < 0 || to >= n) return false;
    // Remove, then insert at to. With pages A B C D, movePage(0, 2) erases A to give B C D, then
    // inserts it at 2 to give B C A D, so to is the page's final position.
    auto p = std::move(m_pages[from]);
    m_pages.erase(m_pages.begin() + from);
    m_pages.insert(m_pages.begin() + to, std::move(p));
    return true;
}

ReportBand* BandReport::findBand(const QString& name) const {
    for (const auto& p : m_pages)
        if (ReportBand* b = p->findBand(name)) return b;
    return nullptr;
}

ReportObject* BandReport::findObject(const QString& name) const {
    for (const auto& p : m_pages)
        for (const auto& b : p->bands())
            if (ReportObject* o = b->findObject(name)) return o;
    return nullptr;
}

ReportMemo* BandReport::findMemo(const QString& name) const {
    ReportObject* o = findObject(name);
    // kind() is checked before the static_cast, so a non-memo of that name gives null. Because
    // findObject returns only the first match, a non-memo that comes earlier hides a memo with the
    // same name.
    return o && o->kind() == ReportObject::Kind::Memo ? static_cast<ReportMemo*>(o) : nullptr;
}

ReportPicture* BandReport::findPicture(const QString& name) const {
    ReportObject* o = findObject(name);
    return o && o->kind() == ReportObject::Kind::Picture ? static_cast<ReportPicture*>(o) : nullptr;
}

ReportBand* BandReport::bandOf(const ReportObject* object) const {
    // Compares pointers over every object of every band: a full scan on each call.
    for (const auto& p : m_pages)
        for (const auto& b : p->bands())
            for (const auto& o : b->objects())
                if (o.get() == object) return b.get();
    return nullptr;
}

void BandReport::clear() {
    // Every page is destroyed, so all page, band and object pointers handed out before become
    // invalid.
    m_variables.clear();
    m_pages.clear();
}
