#include "SqlText.h"

#include "AmountInWords.h"
#include "Clock.h"
#include "FsdmGlobals.h"
#include "WorkstationFormat.h"

#include <cmath>

namespace {
std::function<QDate()> g_programDate;
bool g_readingProgramDate = false;
} // namespace

QString SqlDate(const QDate& date) {
    return Dialect().dateLiteral(date);
}

QString SqlTime(const QString& format, const QTime& time) {
    if (Dialect().isSqlServer()) return u'\'' + time.toString(format) + u'\'';
    return Dialect().timeLiteral(time);
}

QString SqlProgramDate() {
    return SqlDate(CurrentProgramDate());
}

QString FloatToSqlText(double value) {
    QString s = Workstation().floatText(value);
    s.replace(u',', u'.');
    return s;
}

QString BranchFilterSql(const QString& codes) {
    QString list = codes;
    if (list.startsWith(u',')) list.remove(0, 1);
    if (list.endsWith(u',')) list.chop(1);
    if (list.isEmpty()) return QStringLiteral(" 1=1 ");
    QStringList literals;
    for (const QString& c : list.split(u','))
        literals << QuoteSql(c);
    return " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN (" + literals.join(u',') + ") )) ";
}

QString ListLikeFilter(const QString& codes, const QString& fieldName) {
    return ListLikeFilter(codes, fieldName, Dialect());
}

QString ListLikeFilter(const QString& codes, const QString& fieldName, const SqlDialect& dialect) {
    if (codes.isEmpty()) return {};
    QString list = codes;
    if (!list.startsWith(u',')) list.prepend(u',');
    if (!list.endsWith(u',')) list.append(u',');
    // The codes between the enclosing commas, each found whole in the column's list: a code
    // is a code, never a pattern (IST_1 does not find IST21).
    QStringList terms;
    for (const QString& c : list.mid(1, list.size() - 2).split(u',')) {
        const QString item = QuoteSql(u',' + c + u',');
        terms << (dialect.isSqlServer() ? "(CHARINDEX(" + item + "," + fieldName + ")>0)"
                                        : "(INSTR(" + fieldName + "," + item + ")>0)");
    }
    QString result = terms.join(QLatin1String(" OR "));
    if (!terms.isEmpty()) result += QLatin1String(" OR ");
    return result + u' ' + dialect.isNull(fieldName, QStringLiteral("''")) + QStringLiteral("=''");
}

QString BalanceText(int decimals, double value) {
    QString number = Workstation().numberText(std::fabs(value), decimals);
    if (value > 0) return number + QStringLiteral(" (B)");
    if (value < 0) return number + QStringLiteral(" (A)");
    return number + QStringLiteral(" (-)");
}

namespace {

// Whole lira and the ten-thousandths below them (same sign), as the currency type keeps money.
QString liraAndKurusInWords(qint64 lira, qint64 rest) {
    if (rest >= 10000 || rest <= -10000) {
        lira += rest / 10000;
        rest %= 10000;
    }
    qint64 kurus = rest / 100;
    qint64 under = rest % 100; // the part below a kuruş decides the rounding
    qint64 half = under < 0 ? -under : under;
    int dir = rest < 0 ? -1 : 1;
    if (half > 50 || (half == 50 && kurus % 2 != 0)) kurus += dir;
    if (kurus == 100) {
        lira += 1;
        kurus = 0;
    }
    // The words go to fifteen digits; more would lose the leading ones.
    if (lira > kMaxLiraInWords) return AmountTooLargeText();
    return AmountInWords(double(lira)) + QStringLiteral("TL") + u'-' + AmountInWords(double(kurus)) +
           QStringLiteral("KR");
}

} // namespace

QString AmountTooLargeText() {
    return QStringLiteral("Tutar dönüştürülemeyecek kadar büyük.");
}

QString AmountInWordsTL(double amount) {
    // Lira and their fraction apart: scaled to ten-thousandths as one number, an amount above
    // 922 trillion would overflow.
    // No words for what is not above zero (NaN included).
    if (!(amount > 0)) return liraAndKurusInWords(0, 0);
    const double lira = std::trunc(amount);
    if (lira > double(kMaxLiraInWords)) return AmountTooLargeText();
    return liraAndKurusInWords(qint64(lira), qint64(std::nearbyint((amount - lira) * 10000.0)));
}

QString AmountInWordsTLScaled(qint64 amount) {
    return liraAndKurusInWords(amount / 10000, amount % 10000); // truncated toward zero
}

void SetProgramDateSource(std::function<QDate()> source) {
    g_programDate = std::move(source);
}

QDate CurrentProgramDate() {
    if (!g_programDate || g_readingProgramDate) return ClockToday();
    g_readingProgramDate = true;
    struct Reset {
        ~Reset() { g_readingProgramDate = false; }
    } reset;
    QDate d = g_programDate();
    return d.isValid() ? d : ClockToday();
}
