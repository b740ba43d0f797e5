#pragma once
#include "LockSimRequest.h"

#include <QList>

// Cuts one connection's byte stream into requests of any of the five protocols and reads
// their fields. Each request is recognised by its first bytes, so systems may share the
// connection as the program does.
class LockSimParser {
public:
    QList<LockSimRequest> feed(const QByteArray& bytes);
    // The peer closed: what is left is recorded as it is.
    QList<LockSimRequest> finish();

    static LockSimRequest parse(const QString& protocol, const QByteArray& bytes);

private:
    // Length of the complete request at the start of the buffer, 0 while incomplete.
    qsizetype requestAt(QString* protocol) const;
    QByteArray m_buffer;
};
