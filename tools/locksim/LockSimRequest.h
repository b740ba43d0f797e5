#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>

// One request as the server understood it.
struct LockSimRequest {
    QString protocol; // vingcard, kale, brasco, inhova, hafele, unknown
    QString kind;     // login, logout, checkin, copy, read, checkout, opening, enq, record, unknown
    QJsonObject fields;
    QByteArray bytes;
};
