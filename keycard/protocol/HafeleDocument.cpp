/*
 * Builds the Häfele check-in and read documents, first as XML text and then as the bytes sent to
 * the lock server. CheckinText and ReadText join fixed elements with escaped values. Checkin and
 * Read pass that text through wire, which composes it to Unicode form C, encodes it as UTF-8 and
 * appends EOT. NewGuidString supplies the guid that CheckinText strips before use.
 */
#include "HafeleDocument.h"

#include "LockText.h"

#include <QUuid>

using LockText::pad2;
using LockText::xmlEscape;

namespace {

const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// Only the value is escaped with xmlEscape, so a room or station text holding '<' or '&' stays
// inside its element; the tag name is written as given.
QString element(const char* tag, const QString& value) {
    const QString t = QString::fromLatin1(tag);
    return u'<' + t + u'>' + xmlEscape(value) + QStringLiteral("</") + t + u'>';
}

// The year is padded to four digits and the seconds are always written as "00". The time separator
// comes from the workstation format, while the date parts always use '-'.
QString departure(const QDateTime& dt, QChar timeSep) {
    const QDate d = dt.date();
    return QStringLiteral("%1-%2-%3T")
               .arg(d.year(), 4, 10, QLatin1Char('0'))
               .arg(pad2(d.month()), pad2(d.day())) +
           pad2(dt.time().hour()) + timeSep + pad2(dt.time().minute()) + timeSep + QStringLiteral("00");
}

QByteArray wire(const QString& text) {
    // Composed, as every text to a lock.
    return text.normalized(QString::NormalizationForm_C).toUtf8() + HafeleDocument::EOT;
}

} // namespace

QString HafeleDocument::CheckinText(const LockCardRequest& request, qint64 transactionNo, const QString& guid,
                                    const Settings& settings, const WorkstationFormat& format) {
    // A guid in NewGuidString's form keeps only its hexadecimal digits after these three removals.
    // An empty guid gives an empty GID element.
    QString gid = guid;
    gid.remove(u'{');
    gid.remove(u'}');
    gid.remove(u'-');
    return kDeclaration + QStringLiteral("<datazone-document>") +
           element("TN", QString::number(transactionNo)) + QStringLiteral("<OC>CI</OC>") +
           element("CS", settings.station) + QStringLiteral("<CA>1</CA>") +
           element("DEP", departure(request.checkOut, format.timeSeparator)) + element("RN", request.room) +
           QStringLiteral("<AP />") + element("NC", QString::number(request.cardCount)) +
           element("GID", gid) + element("ORG", settings.originator) + QStringLiteral("</datazone-document>");
}

// Unlike the check-in, it names the read station and operation RC, and it carries no room, dates
// or GID.
QString HafeleDocument::ReadText(qint64 transactionNo, const Settings& settings) {
    return kDeclaration + QStringLiteral("<datazone-document>") +
           element("TN", QString::number(transactionNo)) + element("CS", settings.readStation) +
           QStringLiteral("<OC>RC</OC>") + element("ORG", settings.originator) +
           QStringLiteral("</datazone-document>");
}

QByteArray HafeleDocument::Checkin(const LockCardRequest& request, qint64 transactionNo, const QString& guid,
                                   const Settings& settings, const WorkstationFormat& format) {
    return wire(CheckinText(request, transactionNo, guid, settings, format));
}

QByteArray HafeleDocument::Read(qint64 transactionNo, const Settings& settings) {
    return wire(ReadText(transactionNo, settings));
}

QString HafeleDocument::NewGuidString() {
    const QUuid id = QUuid::createUuid();
    if (id.isNull()) return {};
    return id.toString(QUuid::WithBraces).toUpper();
}
