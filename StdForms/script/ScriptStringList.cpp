#include "ScriptStringList.h"

#include "ScriptError.h"
#include "TextFile.h"
#include "TurkishText.h"

#include <algorithm>
#include <utility>
#include <vector>

// The one comparer of texts shown to users (grid, file database, reports): Turkish alphabet,
// case folded by the Turkish rules. It orders the list and finds its names.
static bool sameText(const QString& a, const QString& b) {
    return TurkishSortKey(a) == TurkishSortKey(b);
}

void ScriptStringList::check(int index, bool allowEnd) const {
    if (index < 0 || index > items.size() - (allowEnd ? 0 : 1))
        throw ScriptRuntimeError(QStringLiteral("List index out of bounds (%1)").arg(index),
                                 QStringLiteral("EStringListError"));
}

int ScriptStringList::add(const QString& s) {
    if (!sorted) {
        items << s;
        return int(items.size()) - 1;
    }
    const QString key = TurkishSortKey(s);
    auto it = std::upper_bound(items.begin(), items.end(), key, [](const QString& k, const QString& item) {
        return k < TurkishSortKey(item);
    });
    int at = int(it - items.begin());
    items.insert(at, s);
    return at;
}

void ScriptStringList::insert(int index, const QString& s) {
    if (sorted)
        throw ScriptRuntimeError(QStringLiteral("Operation not allowed on sorted list"),
                                 QStringLiteral("EStringListError"));
    check(index, true);
    items.insert(index, s);
}

void ScriptStringList::remove(int index) {
    check(index);
    items.removeAt(index);
}

int ScriptStringList::indexOf(const QString& s) const {
    const QString key = TurkishSortKey(s);
    for (int i = 0; i < items.size(); ++i)
        if (TurkishSortKey(items[i]) == key) return i;
    return -1;
}

const QString& ScriptStringList::at(int index) const {
    check(index);
    return items[index];
}

void ScriptStringList::set(int index, const QString& s) {
    check(index);
    items[index] = s;
}

QString ScriptStringList::text() const {
    QString out;
    for (const QString& s : items)
        out += s + QStringLiteral("\r\n");
    return out;
}

void ScriptStringList::setText(const QString& text) {
    items.clear();
    for (const QString& l : TextFile::splitLines(text))
        add(l);
}

QString ScriptStringList::commaText() const {
    QStringList parts;
    for (const QString& s : items) {
        bool quote = s.isEmpty() || s.contains(u',') || s.contains(u'"') ||
                     std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() <= ' '; });
        if (quote) {
            QString q = s;
            q.replace(u'"', QStringLiteral("\"\""));
            parts << u'"' + q + u'"';
        } else {
            parts << s;
        }
    }
    return parts.join(u',');
}

void ScriptStringList::setCommaText(const QString& text) {
    items.clear();
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        while (i < n && text[i].unicode() <= ' ')
            ++i;
        if (i >= n) break;
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != u',' && text[i].unicode() > ' ')
                item += text[i++];
        }
        add(item);
        while (i < n && text[i].unicode() <= ' ')
            ++i;
        if (i < n && text[i] == u',') ++i;
    }
}

void ScriptStringList::setSorted(bool on) {
    if (on && !sorted) sort();
    sorted = on;
}

void ScriptStringList::sort() {
    // Each key made once, not once per comparison.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(size_t(items.size()));
    for (QString& s : items)
        keyed.emplace_back(TurkishSortKey(s), std::move(s));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i] = std::move(keyed[size_t(i)].second);
}

QString ScriptStringList::value(const QString& name) const {
    for (const QString& s : items) {
        int eq = int(s.indexOf(u'='));
        if (eq >= 0 && sameText(s.left(eq), name)) return s.mid(eq + 1);
    }
    return QString();
}

void ScriptStringList::setValue(const QString& name, const QString& value) {
    for (int i = 0; i < items.size(); ++i) {
        int eq = int(items[i].indexOf(u'='));
        if (eq >= 0 && sameText(items[i].left(eq), name)) {
            if (value.isEmpty())
                items.removeAt(i);
            else
                items[i] = name + u'=' + value;
            return;
        }
    }
    if (!value.isEmpty()) add(name + u'=' + value);
}

QString ScriptStringList::nameAt(int index) const {
    const QString& s = at(index);
    int eq = int(s.indexOf(u'='));
    return eq >= 0 ? s.left(eq) : QString();
}
