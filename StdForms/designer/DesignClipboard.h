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
    // Rows of controls being cut, with their event binding lines ("name,event,routine"): pasted
    // back, they keep their names where free, and their bindings.
    static QMimeData* EncodeCut(const QList<FormDesignRow>& rows, const QStringList& bindings);
    // Whether the data is our own cut; the binding lines it carries.
    static bool IsCut(const QMimeData* data);
    static QStringList CutBindings(const QMimeData* data);
    // Empty for data of any other kind.
    static QList<FormDesignRow> Decode(const QMimeData* data);
    // Whether the data is what this program last put on the clipboard. Rows from anywhere else
    // are not trusted with a lookup's list query, which a paste would run.
    static bool IsOwn(const QMimeData* data);
};
