#pragma once
#include <QString>
#include <QStringView>

// A prefix compared as the grid's filter compares, FoldTurkish then upper case (ı, i, İ and I
// alike), against texts read where they lie, UTF-16 or UTF-8: quick find tests every row of a
// list with it and copies none. Letters outside ASCII and the Turkish ones are left to the
// full fold of the text, which test() says it cannot replace.
class FoldedPrefix {
public:
    enum Match { No, Yes, Unsure };
    explicit FoldedPrefix(const QString& prefix);
    const QString& folded() const { return m_folded; }
    Match test(QStringView text) const;
    Match test(const char* utf8, qsizetype bytes) const;
    // The full fold of the text, for what test() left Unsure.
    bool matchesFolding(const QString& text) const;

private:
    QString m_folded;
};
