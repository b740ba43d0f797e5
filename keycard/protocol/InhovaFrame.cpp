/*
 * Builds Inhova frames for the lock server. Body joins the fields with the 0xB3 separator and
 * converts them with LockText::toLock. Frame wraps them in STX and ETX and adds the check digits
 * and CR when the settings ask. Checkin and the card copy share Body and differ only in the
 * command text. Read builds its body from the read command in the settings, where '|' stands for
 * the separator.
 */
#include "InhovaFrame.h"

#include "LockText.h"

using LockText::pad2;

namespace {

// The same byte as Separator in the header, held as a QChar so it can join QString fields before
// toLock converts the whole text.
constexpr QChar kSep = QChar(0xB3);

// Day and month are two digits and the year four. Any '.' in the result, including one given as
// the separator, becomes '/'.
QString inhovaDate(const QDate& d, QChar sep) {
    QString s = pad2(d.day()) + sep + pad2(d.month()) + sep +
                QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    s.replace(u'.', u'/');
    return s;
}

QString inhovaTime(const QTime& t, QChar sep) {
    return pad2(t.hour()) + sep + pad2(t.minute());
}

} // namespace

QByteArray InhovaFrame::Enq() {
    return QByteArray(1, ENQ);
}

// Example: the bytes 0x02, 0x41, 0x03 XOR to 0x40 and give "40". A result below 16, such as 0x0A,
// gives "0A" through the padding.
QByteArray InhovaFrame::Lrc(const QByteArray& bytes) {
    quint8 x = 0;
    for (char c : bytes)
        x ^= quint8(c);
    return QByteArray::number(x, 16).toUpper().rightJustified(2, '0');
}

QByteArray InhovaFrame::Frame(const QByteArray& body, const Settings& settings) {
    QByteArray frame;
    // The five extra bytes are STX, ETX, two check digits and CR.
    frame.reserve(body.size() + 5);
    frame += STX;
    frame += body;
    frame += ETX;
    // The check is taken after ETX is appended and before CR, so it covers STX, the body and ETX.
    if (settings.addLrc) frame += Lrc(frame);
    if (settings.addEnter) frame += CR;
    return frame;
}

QByteArray InhovaFrame::Body(const QString& command, const LockCardRequest& request, const Settings& settings,
                             const WorkstationFormat& format) {
    QString body;
    // With the client id, the body opens with a separator and the id, and then the separator
    // before the command.
    if (settings.addClientId) body += kSep + settings.clientId;
    QString tail = settings.checkinTail;
    tail.replace(u'|', kSep);
    body += kSep + command + kSep + request.room + kSep +
            inhovaDate(request.checkIn.date(), format.dateSeparator) + kSep +
            inhovaTime(request.checkIn.time(), format.timeSeparator) + kSep +
            inhovaDate(request.checkOut.date(), format.dateSeparator) + kSep +
            inhovaTime(request.checkOut.time(), format.timeSeparator) + kSep + tail;
    return LockText::toLock(body);
}

QByteArray InhovaFrame::Checkin(const LockCardRequest& request, const Settings& settings,
                                const WorkstationFormat& format) {
    return Frame(Body(QStringLiteral("CI"), request, settings, format), settings);
}

QByteArray InhovaFrame::BuildCopyCardFrame(const LockCardRequest& request, const Settings& settings,
                                           const WorkstationFormat& format) {
    // Only the command field changes: a "CI" inside the room or the tail is data.
    return Frame(Body(QStringLiteral("CG"), request, settings, format), settings);
}

QByteArray InhovaFrame::Read(const Settings& settings) {
    QString command = settings.readCommand;
    // The id is put in front before the replacement, so a '|' that opens readCommand becomes the
    // separator between the id and the command.
    if (settings.addClientId) command = kSep + settings.clientId + command;
    command.replace(u'|', kSep);
    return Frame(LockText::toLock(command), settings);
}

QString InhovaFrame::LogFileName(const QDate& today, const WorkstationFormat& format) {
    return QStringLiteral("Inhova_") + format.dateText(today) + QStringLiteral(".log");
}
