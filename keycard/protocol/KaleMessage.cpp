/*
 * Builds the Kale opening and check-in commands as text, and as wire bytes through
 * LockText::toLock. Each check-in field is wrapped in angle brackets by br, and nothing follows
 * the last field.
 */
#include "KaleMessage.h"

#include "LockText.h"

using LockText::pad2;

namespace {

QString kaleDate(const QDate& d, QChar sep) {
    // Only two year digits are sent: year % 100, zero-padded.
    return pad2(d.day()) + sep + pad2(d.month()) + sep + pad2(d.year() % 100);
}

QString kaleTime(const QTime& t, QChar sep) {
    return pad2(t.hour()) + sep + pad2(t.minute()) + sep + pad2(t.second());
}

QString br(const QString& value) {
    return u'<' + LockText::bracketSafe(value) + u'>';
}

} // namespace

QString KaleMessage::OpeningText() {
    return QStringLiteral("<TS>");
}

QByteArray KaleMessage::Opening() {
    return LockText::toLock(OpeningText());
}

QString KaleMessage::KaleCheckinText(const LockCardRequest& request, const Settings& settings,
                                     const WorkstationFormat& format) {
    const QChar ds = format.dateSeparator;
    const QChar ts = format.timeSeparator;
    // Brackets go first, so the cut keeps 20 characters of the name itself.
    const QString name = LockText::asSent(LockText::bracketSafe(request.guestName), NameLength);
    // Field order: room, name, two fixed fields, check-in date and time, check-out date and time,
    // and last the terminal number.
    return QStringLiteral("<CI>") + br(request.room) + br(name) + QStringLiteral("<1><11223344556>") +
           br(kaleDate(request.checkIn.date(), ds)) + br(kaleTime(request.checkIn.time(), ts)) +
           br(kaleDate(request.checkOut.date(), ds)) + br(kaleTime(request.checkOut.time(), ts)) +
           br(settings.terminalNo);
}

QByteArray KaleMessage::KaleCheckinMessage(const LockCardRequest& request, const Settings& settings,
                                           const WorkstationFormat& format) {
    return LockText::toLock(KaleCheckinText(request, settings, format));
}
