#pragma once
#include "LockCardRequest.h"
#include "WorkstationFormat.h"

#include <QByteArray>
#include <QString>

// Plain-text commands of the Kale encoding server, fields in angle brackets, no line end.
class KaleMessage {
public:
    struct Settings {
        QString terminalNo = QStringLiteral("1"); // "Kapi Kart"/"Terminal No"
    };

    static QString OpeningText(); // "<TS>"
    static QString KaleCheckinText(const LockCardRequest& request, const Settings& settings,
                                   const WorkstationFormat& format);

    // The same texts as the bytes that go on the wire (Windows-1254).
    static QByteArray Opening();
    static QByteArray KaleCheckinMessage(const LockCardRequest& request, const Settings& settings,
                                         const WorkstationFormat& format);

    static constexpr int NameLength = 20;
};
