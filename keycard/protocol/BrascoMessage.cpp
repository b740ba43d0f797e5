/*
 * Builds the Brasco server's login, check-in and check-out commands as text, each between <START>
 * and <END> with every field in angle brackets, and turns each into wire bytes with
 * LockText::toLock. Each byte form is made from its text form, so the two never differ in content.
 */
#include "BrascoMessage.h"

#include "LockText.h"

using LockText::pad2;

namespace {

// yyyy.mm.dd hh:nn; the dots are literal, the colon is the workstation's time separator.
QString brascoStamp(const QDateTime& dt, QChar timeSep) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    // The year is zero-padded to four digits, so year 987 gives "0987".
    return QStringLiteral("%1.%2.%3 ")
               .arg(d.year(), 4, 10, QLatin1Char('0'))
               .arg(pad2(d.month()), pad2(d.day())) +
           pad2(t.hour()) + timeSep + pad2(t.minute());
}

QString br(const QString& value) {
    // Every field of every command passes through here, so each value is made bracket-safe before
    // it is framed.
    return u'<' + LockText::bracketSafe(value) + u'>';
}

} // namespace

QString BrascoMessage::LoginText(const Settings& settings) {
    return QStringLiteral("<START><LOGIN>") + br(settings.loginPassword) + QStringLiteral("<END>");
}

QString BrascoMessage::CheckinText(const LockCardRequest& request, const Settings& settings,
                                   const WorkstationFormat& format) {
    // The name is made bracket-safe before asSent cuts it to NameLength (20), so the limit applies
    // to the text as sent; br then frames it.
    const QString name = LockText::asSent(LockText::bracketSafe(request.guestName), NameLength);
    return QStringLiteral("<START><CHECKIN>") + br(name) + br(request.room) +
           br(brascoStamp(request.checkIn, format.timeSeparator)) +
           br(brascoStamp(request.checkOut, format.timeSeparator)) + br(settings.innerLock) +
           br(settings.commonDoors) + QStringLiteral("<END>");
}

QString BrascoMessage::CheckoutText(const QString& room) {
    return QStringLiteral("<START><CHECKOUT>") + br(room) + QStringLiteral("<END>");
}

QByteArray BrascoMessage::Login(const Settings& settings) {
    return LockText::toLock(LoginText(settings));
}

QByteArray BrascoMessage::Checkin(const LockCardRequest& request, const Settings& settings,
                                  const WorkstationFormat& format) {
    return LockText::toLock(CheckinText(request, settings, format));
}

QByteArray BrascoMessage::Checkout(const QString& room) {
    return LockText::toLock(CheckoutText(room));
}
