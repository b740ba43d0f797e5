#pragma once
#include <QDateTime>
#include <QString>

// What the main window knows about the card being encoded: the chosen reservation row and the
// date and time edits as the clerk left them.
struct LockCardRequest {
    QString room;       // ODANO
    QString guestName;  // MADI1
    QDateTime checkIn;  // deCin + teCinSaati
    QDateTime checkOut; // deCout + teCoutSaati
    int cardCount = 1;  // cbAdet
    QString cardType;   // cbKartTipi text; used when the card-type panel is shown
};
