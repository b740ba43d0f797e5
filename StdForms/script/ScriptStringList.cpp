/*
 * Gives scripts a string list that behaves like Delphi's TStringList: items in order or kept
 * sorted by the Turkish sort key under a duplicates policy, name=value access, comma and delimited
 * text, and file load and save. While sorted, add places items through the binary search of find,
 * which relies on that order, and insert is refused. The text setters clear the list and rebuild
 * it through add, so sorting and the duplicates policy apply to them too. Bad indices and refused
 * operations throw ScriptRuntimeError with class EStringListError.
 */
#include "ScriptStringList.h"

#include "FileSave.h"
#include "ScriptError.h"
#include "TextFile.h"
#include "TurkishText.h"

#include <QFile>

#include <algorithm>
#include <utility>
#include <vector>

// The one comparer of texts shown to users (grid, file database, reports): Turkish alphabet,
// case folded by the Turkish rules. It orders the list and finds its names.
static bool sameText(const QString& a, const QString& b) {
    // Two texts are the same when their Turkish sort keys are equal.
    return TurkishSortKey(a) == TurkishSortKey(b);
}

void ScriptStringList::check(int index, bool allowEnd) const {
    // Valid indices of three items are 0 to 2, or 0 to 3 with allowEnd for an insert at the end.
    if (index < 0 || index > items.size() - (allowEnd ? 0 : 1))
        throw ScriptRuntimeError(QStringLiteral("List index out of bounds (%1)").arg(index),
                                 QStringLiteral("EStringListError"));
}

int ScriptStringList::add(const QString& s) {
    if (!sorted) {
        items << s;
        return int(items.size()) - 1;
    }
    int at = 0;
    if (find(s, at)) {
        // DupIgnore gives the existing item's index without adding; DupAccept falls through and
        // inserts before the equal items.
        if (duplicates == DupIgnore) return at;
        if (duplicates == DupError)
            throw ScriptRuntimeError(QStringLiteral("String list does not allow duplicates"),
                                     QStringLiteral("EStringListError"));
    }
    items.insert(at, s);
    return at;
}

bool ScriptStringList::find(const QString& s, int& index) const {
    // Delphi's search: the first of equal items, or the place s would take.
    const QString key = TurkishSortKey(s);
    int lo = 0, hi = int(items.size()) - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = TurkishSortKey(items[mid]).compare(key);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // DupAccept keeps searching left for the first equal item: keys a, b, b, c looking
                // for b end at 1. Otherwise the search stops at the first match it meets.
                if (duplicates != DupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

void ScriptStringList::insert(int index, const QString& s) {
    if (sorted)
        throw ScriptRuntimeError(QStringLiteral("Operation not allowed on sorted list"),
                                 QStringLiteral("EStringListError"));
    // allowEnd lets the item go after the last one.
    check(index, true);
    items.insert(index, s);
}

void ScriptStringList::remove(int index) {
    check(index);
    items.removeAt(index);
}

int ScriptStringList::indexOf(const QString& s) const {
    // A sorted list is searched by find; an unsorted one is scanned for the first item with the
    // same key.
    if (sorted) {
        int i = 0;
        return find(s, i) ? i : -1;
    }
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
    return joined(u',', u'"', false);
}

void ScriptStringList::setCommaText(const QString& text) {
    split(text, u',', u'"', false);
}

QString ScriptStringList::delimitedText() const {
    return joined(delimiter, quoteChar, strictDelimiter);
}

void ScriptStringList::setDelimitedText(const QString& text) {
    split(text, delimiter, quoteChar, strictDelimiter);
}

QString ScriptStringList::joined(QChar delim, QChar quote, bool strict) const {
    // Delphi quotes an item holding the quote, the delimiter or (unless strict) a blank; a list
    // of one empty item reads back as one.
    if (items.size() == 1 && items[0].isEmpty()) return QString(2, quote);
    QString out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& s = items[i];
        if (i) out += delim;
        const bool quoted =
            s.contains(quote) || s.contains(delim) ||
            (!strict && std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() <= ' '; }));
        if (!quoted) {
            out += s;
            continue;
        }
        out += quote;
        for (QChar c : s) {
            if (c == quote) out += quote;
            out += c;
        }
        out += quote;
    }
    return out;
}

void ScriptStringList::split(const QString& text, QChar delim, QChar quote, bool strict) {
    // Delphi's reading: blanks separate items unless strict; a delimiter at the very end leaves
    // an empty last item ('a,b,' is three items).
    items.clear();
    const int n = int(text.size());
    auto blank = [&](int i) {
        // NUL is not skipped as a blank.
        return !strict && i < n && text[i].unicode() >= 1 && text[i].unicode() <= ' ';
    };
    int i = 0;
    while (blank(i))
        ++i;
    while (i < n) {
        QString item;
        if (text[i] == quote) {
            ++i;
            while (i < n) {
                if (text[i] == quote) {
                    // A doubled quote inside a quoted item reads as one quote; a single one ends
                    // the item.
                    if (i + 1 < n && text[i + 1] == quote) {
                        item += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const int start = i;
            while (i < n && text[i] != delim && (strict || text[i].unicode() > ' '))
                ++i;
            item = text.mid(start, i - start);
        }
        add(item);
        while (blank(i))
            ++i;
        if (i < n && text[i] == delim) {
            // 'a,b,' ends on its delimiter, so an empty third item is added here.
            if (i + 1 == n) add(QString());
            // Only one delimiter is passed, so 'a,,b' gives a, an empty item and b.
            do
                ++i;
            while (blank(i));
        }
    }
}

void ScriptStringList::setSorted(bool on) {
    // Turning sorting on sorts once; turning it off keeps the current order.
    if (on && !sorted) sort();
    sorted = on;
}

void ScriptStringList::sort() {
    // Each key made once, not once per comparison.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(size_t(items.size()));
    for (QString& s : items)
        keyed.emplace_back(TurkishSortKey(s), std::move(s));
    // Stable, so items with equal keys keep their relative order; keys are compared as plain
    // QStrings, the same order find uses.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i] = std::move(keyed[size_t(i)].second);
}

QString ScriptStringList::value(const QString& name) const {
    for (const QString& s : items) {
        // The name is the part before the first '='; items without one are skipped. A missing name
        // and an empty value both give an empty string.
        int eq = int(s.indexOf(u'='));
        if (eq >= 0 && sameText(s.left(eq), name)) return s.mid(eq + 1);
    }
    return QString();
}

void ScriptStringList::setValue(const QString& name, const QString& value) {
    for (int i = 0; i < items.size(); ++i) {
        int eq = int(items[i].indexOf(u'='));
        if (eq >= 0 && sameText(items[i].left(eq), name)) {
            // An empty value deletes the first matching item; otherwise it is rewritten with the
            // name as given, so Ad=1 set through AD to 2 becomes AD=2.
            if (value.isEmpty())
                items.removeAt(i);
            else
                items[i] = name + u'=' + value;
            return;
        }
    }
    // A new pair goes through add, so a sorted list places it in order.
    if (!value.isEmpty()) add(name + u'=' + value);
}

QString ScriptStringList::nameAt(int index) const {
    const QString& s = at(index);
    int eq = int(s.indexOf(u'='));
    // An item without '=' has an empty name.
    return eq >= 0 ? s.left(eq) : QString();
}

int ScriptStringList::indexOfName(const QString& name) const {
    for (int i = 0; i < items.size(); ++i) {
        const int eq = int(items[i].indexOf(u'='));
        if (eq >= 0 && sameText(items[i].left(eq), name)) return i;
    }
    return -1;
}

QString ScriptStringList::valueFromIndex(int index) const {
    const QString& s = at(index);
    const int eq = int(s.indexOf(u'='));
    return eq >= 0 ? s.mid(eq + 1) : QString();
}

void ScriptStringList::loadFromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ScriptRuntimeError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()),
                                 QStringLiteral("EFOpenError"));
    // The bytes are decoded first, then replace the list through setText.
    setText(TextFile::decode(f.readAll()));
}

void ScriptStringList::saveToFile(const QString& path) const {
    // The code page of the workstation, as Delphi writes; UTF-8 when a character is outside it.
    TextFile::Encoding encoding = TextFile::Encoding::Win1254;
    QString error;
    // Failure to write reports the error text given by FileSave under EFCreateError.
    if (!FileSave::Write(path, TextFile::encode(text(), encoding, false), &error))
        throw ScriptRuntimeError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, error),
                                 QStringLiteral("EFCreateError"));
}
