/*
 * Builds the fixed-size byte records for the VingCard encoding server. Each record is zero-filled
 * at its type's size and starts with an 18-byte header: two magic words, the bytes 1 and 0, the
 * type, and the body length. Text fields are then written at fixed offsets and cut to their slots.
 * Integers are little-endian. Text goes through the lock code page with control bytes dropped, so
 * no value can carry the 0x1E separator that the check-in field string uses between its fields.
 */
#include "VingCardRecord.h"

#include "LockText.h"

namespace {

// Put before every field letter in the check-in field string.
constexpr char kSeparator = 0x1E;

void writeText(QByteArray& record, int offset, int width, const QByteArray& bytes) {
    // Copies at most width bytes; a shorter value leaves the rest of the slot zero, and a longer
    // one is cut.
    const int n = int(qMin<qsizetype>(width, bytes.size()));
    for (int i = 0; i < n; ++i)
        record[offset + i] = bytes[i];
}

} // namespace

int VingCardRecord::RecordSize(quint32 type) {
    switch (type) {
    case 1:
        return 62;
    case 2:
        return 22;
    case 3:
    case 5:
        return 577;
    case 4:
        return 583;
    case 12:
        return 844;
    default:
        // Unknown types get only the header size, which makes the header's body length 0.
        return HeaderSize;
    }
}

quint32 VingCardRecord::ReadU32(const QByteArray& bytes, int offset) {
    quint32 v = 0;
    // Reads the highest-offset byte first, so bytes 01 02 03 04 give 0x04030201.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(bytes[offset + i]);
    return v;
}

void VingCardRecord::WriteU32(QByteArray& bytes, int offset, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

void VingCardRecord::RecordHeader(quint32 type, QByteArray& record) {
    WriteU32(record, 0, Magic1);
    WriteU32(record, 4, Magic2);
    record[8] = 1;
    record[9] = 0;
    WriteU32(record, 10, type);
    // The body length excludes the header: a check-in (type 4) gives 583 - 18 = 565.
    WriteU32(record, 14, quint32(RecordSize(type) - HeaderSize));
}

QByteArray VingCardRecord::TextBytes(const QString& text) {
    QByteArray bytes = LockText::toLock(text);
    // Every byte below 0x20 goes, the 0x1E separator among them, so a guest name cannot start a
    // new field.
    bytes.removeIf([](char c) { return quint8(c) < 0x20; });
    return bytes;
}

QByteArray VingCardRecord::LoginRecord(const Settings& settings) {
    QByteArray record(RecordSize(Login), '\0');
    RecordHeader(Login, record);
    writeText(record, 18, 20, TextBytes(settings.licenseKey));
    writeText(record, 38, 24, TextBytes(settings.applicationCode));
    return record;
}

QByteArray VingCardRecord::LogoutRecord() {
    QByteArray record(RecordSize(Logout), '\0');
    RecordHeader(Logout, record);
    return record;
}

QString VingCardRecord::StripRoomZero(const QString& room, bool on) {
    // Only one leading zero is removed: "0101" becomes "101", and "00101" becomes "0101".
    if (on && room.startsWith(u'0')) return room.mid(1);
    return room;
}

QByteArray VingCardRecord::BuildVingCardFields(char command, const LockCardRequest& request,
                                               const Settings& settings) {
    Q_UNUSED(command); // the command travels in its own byte; the fields are the same
    QByteArray out;
    auto field = [&out](const char* letter, const QByteArray& value) {
        out += kSeparator;
        out += letter;
        out += value;
    };
    field("R", TextBytes(StripRoomZero(request.room, settings.stripRoomZero)));
    // A field with an empty letter puts its value straight after the separator.
    field("", TextBytes(settings.cardKind));
    const QByteArray name = TextBytes(request.guestName);
    // An empty name adds neither F nor N; a non-empty name is sent under both letters.
    if (!name.isEmpty()) {
        field("F", name);
        field("N", name);
    }
    // With the card type panel on, the request's card type replaces the configured guest type.
    field("", TextBytes(settings.cardTypePanel ? request.cardType : settings.guestType));
    field("D", request.checkIn.toString(QStringLiteral("yyyyMMddHHmm")).toLatin1());
    field("O", request.checkOut.toString(QStringLiteral("yyyyMMddHHmm")).toLatin1());
    return out;
}

QByteArray VingCardRecord::CheckinRecord(const LockCardRequest& request, const Settings& settings) {
    QByteArray record(RecordSize(Checkin), '\0');
    RecordHeader(Checkin, record);
    record[18] = 'I';
    // The field string is cut to 512 bytes, so it ends at offset 531, where the PMS address
    // starts.
    writeText(record, 19, FieldStringSize, BuildVingCardFields('I', request, settings));
    writeText(record, 531, 3, TextBytes(settings.pmsAddress));
    writeText(record, 534, 3, TextBytes(settings.pcAddress));
    WriteU32(record, 537, 0xFFFFFFFFu);
    writeText(record, 541, 10, TextBytes(settings.controlCode));
    writeText(record, 551, 16, TextBytes(settings.controllerName));
    writeText(record, 567, 16, TextBytes(settings.controllerLastName));
    return record;
}
