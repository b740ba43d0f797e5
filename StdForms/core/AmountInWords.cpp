/*
 * Spells a positive amount in compact Turkish words. The value is rounded, padded with zeros to 15
 * digits and cut into five groups of three. GroupInWords spells each group, and a non-empty group
 * is followed by its scale word, from the units up to Trilyon. Only the thousands group drops its
 * "Bir": 1000 gives Bin, while 1000000 gives BirMilyon.
 */
#include "AmountInWords.h"

#include <cmath>

namespace {

const char* const kUnits[10] = {"", "Bir", "İki", "Üç", "Dört", "Beş", "Altı", "Yedi", "Sekiz", "Dokuz"};
const char* const kTens[10] = {"",     "On",     "Yirmi",  "Otuz",   "Kırk",
                               "Elli", "Altmış", "Yetmiş", "Seksen", "Doksan"};

// A missing position or a non-digit character counts as 0, so a short group such as "5" reads as
// 500.
int digitAt(const QString& s, int i) {
    if (i >= s.size() || !s[i].isDigit()) return 0;
    return s[i].digitValue();
}

} // namespace

QString GroupInWords(const QString& threeDigits) {
    int h = digitAt(threeDigits, 0), t = digitAt(threeDigits, 1), u = digitAt(threeDigits, 2);
    QString hundreds;
    // A hundreds digit of 1 gives a bare Yüz, and 2 to 9 put their unit in front. For "215": h=2
    // gives İkiYüz, t=1 adds On and u=5 adds Beş.
    if (h >= 2)
        hundreds = QString::fromUtf8(kUnits[h]) + QStringLiteral("Yüz");
    else if (h == 1)
        hundreds = QStringLiteral("Yüz");
    return hundreds + QString::fromUtf8(kTens[t]) + QString::fromUtf8(kUnits[u]);
}

QString AmountInWords(double x) {
    if (!(x > 0)) return {};
    // Format "0": halves away from zero, no separators.
    QString s = QString::number(std::round(x), 'f', 0);
    // For 2150 this gives "000000000002150". For a longer number, right(15) keeps only its last 15
    // digits.
    s = s.rightJustified(15, u'0').right(15);
    QString result = GroupInWords(s.mid(12, 3));
    QString thousands = GroupInWords(s.mid(9, 3));
    if (!thousands.isEmpty())
        result = (s.mid(9, 3).toInt() == 1 ? QString() : thousands) + QStringLiteral("Bin") + result;
    const struct {
        int from;
        const char* word;
    } groups[] = {{6, "Milyon"}, {3, "Milyar"}, {0, "Trilyon"}};
    for (const auto& g : groups) {
        QString words = GroupInWords(s.mid(g.from, 3));
        if (!words.isEmpty()) result = words + QString::fromLatin1(g.word) + result;
    }
    return result;
}
