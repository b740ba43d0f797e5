/*
 * Converts an amount between TL and YTL inside a dialog. The text of the focused edit is parsed
 * into whole integer units, converted, and both edits are written back in the workstation's number
 * format. ParseAmount turns text into a count of 1/10^decimals units, TlToYtl rounds whole TL to
 * hundredths of a YTL, and FormatAmount turns units back into grouped text. buildComponents has to
 * run before FormShow or BtncevirClick, because both use the edits it creates. Bad or oversized
 * input comes out of BtncevirClick as an EUserError, and every trigger runs it through RunGuarded.
 */
#include "TFYTLCevir.h"

#include "Errors.h"
#include "Translate.h"
#include "UiServices.h"
#include "WorkstationFormat.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>
#include <limits>

// Being a QPointer, this becomes null once the form is destroyed.
QPointer<TFYTLCevir> FYTLCevir;

namespace {

// The upper bound that ParseAmount's overflow checks compare against.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// Has no overflow check, and any n of zero or less gives 1; here it is only called with 0, 2 or 6,
// for example power10(6) = 1,000,000.
qint64 power10(int n) {
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

TFYTLCevir::TFYTLCevir(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FYTLCevir"));
}

// For example, tl = 1,234,567 gives r = 4,567, so the result is 1,230,000 / 10,000 = 123, which is
// 1.23 YTL; tl = 15,000 gives r = 5,000, so the result is 1 + 1 = 2, which is 0.02 YTL.
qint64 TFYTLCevir::TlToYtl(qint64 tl) {
    const qint64 r = tl % 10000;
    // tl - r is a whole multiple of 10,000 TL, that is of 0.01 YTL.
    return (tl - r) / 10000 + (r >= 5000 ? 1 : 0);
}

// Builds the magnitude digit by digit with overflow checks, then applies the sign. Because
// rounding happens on the magnitude, a half rounds away from zero in both signs. An overflow
// returns nothing while leaving invalid false, which is how callers tell "too large" from "not a
// number".
std::optional<qint64> TFYTLCevir::ParseAmount(const QString& text, int decimals, bool* invalid) {
    if (invalid) *invalid = false;
    const auto notANumber = [invalid]() -> std::optional<qint64> {
        if (invalid) *invalid = true;
        return std::nullopt;
    };
    const WorkstationFormat& ws = Workstation();
    QString t = text.trimmed();
    // Thousand separators are dropped wherever they appear, so where the groups fall is never
    // checked.
    t.remove(ws.thousandSeparator);
    // Blank text counts as zero and is not invalid.
    if (t.isEmpty()) return 0;
    bool negative = false;
    // Only a leading minus is accepted; a minus anywhere else fails the digit check below.
    if (t.startsWith(u'-')) {
        negative = true;
        t.remove(0, 1);
    }
    // A second decimal separator ends up in frac and fails the digit check.
    const qsizetype dot = t.indexOf(ws.decimalSeparator);
    QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    // A lone "-" or a lone separator is not a number.
    if (whole.isEmpty() && frac.isEmpty()) return notANumber();
    for (QChar c : whole + frac)
        if (c < u'0' || c > u'9') return notANumber();
    // Only the first dropped digit decides the rounding: with decimals 0, "12" + separator + "5"
    // gives 13.
    const bool roundUp = frac.size() > decimals && frac[decimals] >= u'5';
    // Pads or cuts the fraction to exactly decimals digits: with decimals 6, a fraction of "5"
    // becomes "500000".
    frac = frac.left(decimals).leftJustified(decimals, u'0');
    const qint64 scale = power10(decimals);
    qint64 value = 0;
    for (QChar c : whole) {
        const int d = c.unicode() - u'0';
        // value * 10 + d fits only while value <= (kMax - d) / 10.
        if (value > (kMax - d) / 10) return std::nullopt;
        value = value * 10 + d;
    }
    if (value > kMax / scale) return std::nullopt;
    value *= scale;
    const qint64 f = frac.isEmpty() ? 0 : frac.toLongLong();
    if (value > kMax - f - (roundUp ? 1 : 0)) return std::nullopt;
    value += f + (roundUp ? 1 : 0);
    // value is never above kMax, so negating it cannot overflow.
    return negative ? -value : value;
}

QString TFYTLCevir::FormatAmount(qint64 units, int decimals) {
    const WorkstationFormat& ws = Workstation();
    const bool negative = units < 0;
    // Shown with two decimals at most, halves away from zero.
    quint64 u = negative ? quint64(0) - quint64(units) : quint64(units);
    int shown = decimals;
    // Each pass drops one digit and adds one when that digit is 5 or more: 1,236,000 millionths
    // goes to 123,600, then 12,360, then 1,236, then 124 hundredths.
    while (shown > 2) {
        const quint64 rest = u % 10;
        u = u / 10 + (rest >= 5 ? 1 : 0);
        --shown;
    }
    // An amount that rounds to zero shows as empty text, and its sign is dropped as well.
    if (u == 0) return QString();
    const quint64 scale = quint64(power10(shown));
    const QString whole = QString::number(u / scale);
    QString frac = shown ? QString::number(u % scale).rightJustified(shown, u'0') : QString();
    // A fraction of "50" shows as "5".
    while (frac.endsWith(u'0'))
        frac.chop(1);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator goes before every digit whose count of remaining digits is a multiple of
        // three: "1234567" becomes 1, 234, 567 joined by the separator.
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ws.thousandSeparator;
        grouped += whole[i];
    }
    // A whole part of zero is left out, so half a YTL shows as the decimal separator followed by
    // 5.
    if (grouped == QLatin1String("0")) grouped.clear();
    return (negative ? QStringLiteral("-") : QString()) + grouped +
           (frac.isEmpty() ? QString() : ws.decimalSeparator + frac);
}

void TFYTLCevir::buildComponents() {
    setWindowTitle(QStringLiteral("TL-YTL Dönüsüm"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("TL"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("YTL"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // The validator allows only a leading minus, digits and both separators; whether they are in
    // the right order is left to ParseAmount.
    const auto amountEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setAlignment(Qt::AlignRight);
        const WorkstationFormat& ws = Workstation();
        // The escape keeps separators such as '.' from acting as regex metacharacters.
        const QString sep = QRegularExpression::escape(QString(ws.thousandSeparator) + ws.decimalSeparator);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9" + sep + "]*"), e));
        // Enter converts from whichever edit received it, because that edit holds the focus.
        connect(e, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { BtncevirClick(); }); });
        return e;
    };
    ETL = amountEdit("ETL");
    EYTL = amountEdit("EYTL");
    Label1->setBuddy(ETL);
    Label2->setBuddy(EYTL);
    Btncevir = new QToolButton(this);
    Btncevir->setObjectName(QStringLiteral("Btncevir"));
    Btncevir->setText(QStringLiteral("⇅"));
    // The button leaves the focus where it is: the focused edit tells the direction.
    Btncevir->setFocusPolicy(Qt::NoFocus);
    BitBtn1 = new QPushButton(QStringLiteral("&Kapat"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter converts; it must not close the form.
    BitBtn1->setAutoDefault(false);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(ETL, 0, 1);
    // The button spans both amount rows.
    layout->addWidget(Btncevir, 0, 2, 2, 1);
    layout->addWidget(Label2, 1, 0);
    layout->addWidget(EYTL, 1, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(BitBtn1);
    layout->addLayout(bar, 2, 0, 1, 3);
    connect(Btncevir, &QToolButton::clicked, this, [this] { RunGuarded([this] { BtncevirClick(); }); });
    // Goes through TFormML::done, so the form's close handlers run.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TFYTLCevir::FormShow() {
    // The base FormShow translates the captions, so the width below is measured on the translated
    // title.
    TFormML::FormShow();
    // The edits alone make a narrow window: wide enough for the (translated) title in a bold
    // title-bar font, with the icon and the title bar's buttons beside it.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    setMinimumWidth(std::max(minimumWidth(), QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 140));
    // With the focus on ETL, the first conversion runs from TL.
    ETL->setFocus();
}

void TFYTLCevir::BtncevirClick() {
    // Keeps the two failures apart: text that is not a number, and a number too large for qint64.
    const auto amount = [](QLineEdit* edit, int decimals) {
        bool invalid = false;
        const std::optional<qint64> v = ParseAmount(edit->text(), decimals, &invalid);
        if (invalid)
            throw EUserError(Translate(QStringLiteral("'%1' geçerli bir sayı değil")).arg(edit->text()));
        if (!v) throw EUserError(Translate(QStringLiteral("Tutar dönüştürülemeyecek kadar büyük.")));
        return *v;
    };
    // Any focus other than ETL, including no focus at all, converts from YTL.
    QLineEdit* focused = focusWidget() == ETL ? ETL : EYTL;
    if (focused == ETL) {
        // With no decimals, any fraction typed in TL is rounded to whole TL.
        const qint64 tl = amount(ETL, 0);
        ETL->setText(FormatAmount(tl, 0));
        EYTL->setText(FormatAmount(TlToYtl(tl), 2));
    } else {
        // Millionths of a YTL are whole TL.
        const qint64 tl = amount(EYTL, 6);
        // Rewrites the typed YTL text in normalised form, with at most two decimals.
        EYTL->setText(FormatAmount(tl, 6));
        ETL->setText(FormatAmount(tl, 0));
    }
    // Selecting the text lets the next amount be typed straight over it.
    focused->setFocus();
    focused->selectAll();
}
