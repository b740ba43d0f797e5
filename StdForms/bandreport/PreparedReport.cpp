/*
 * Lookups over a laid-out report's pages: the items of a named design object, matched in any case,
 * and the texts of one page's text items, both in placing order.
 */
#include "PreparedReport.h"

#include <QStringList>

std::vector<const PreparedReport::Item*> PreparedReport::itemsNamed(const QString& name, int page) const {
    std::vector<const Item*> out;
    for (int p = 0; p < pageCount(); ++p) {
        // A negative page searches every page; a page out of range matches no p and gives an empty
        // result.
        if (page >= 0 && p != page) continue;
        for (const Item& it : pages[p].items)
            if (it.name.compare(name, Qt::CaseInsensitive) == 0) out.push_back(&it);
    }
    return out;
}

QStringList PreparedReport::texts(int page) const {
    QStringList out;
    if (page < 0 || page >= pageCount()) return out;
    for (const Item& it : pages[page].items)
        if (it.kind == Item::Kind::Text) out << it.text;
    return out;
}
