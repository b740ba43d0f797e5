#pragma once
#include "FormDesignRow.h"

#include <QList>

class QMimeData;

// The designer's clipboard format: FORMDETAY rows as JSON under a MIME type of our own, so a
// paste makes the controls again through the design loader.
class DesignClipboard {
public:
    static const QString MimeType;
    static QMimeData* Encode(const QList<FormDesignRow>& rows);
    // Empty for data of any other kind.
    static QList<FormDesignRow> Decode(const QMimeData* data);
    // Whether the data is what this program last put on the clipboard. Rows from anywhere else
    // are not trusted with a lookup's list query, which a paste would run.
    static bool IsOwn(const QMimeData* data);
};
