#pragma once
#include "TField.h"

#include <QColor>

// What the record form's list layout and its filters both go by: the column colours (the
// stored values are $00BBGGRR) and the field kinds that take a date mask and a date filter.
namespace RecordFormColumns {

inline QColor bgr(quint32 v) {
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

inline const QColor kLookupColour = bgr(0x0080FFFF);
inline const QColor kCalcColour = bgr(0x00FFFF80);

inline bool isDateTimeKind(const TField* f) {
    const DbFieldType t = f->DataType();
    return t == DbFieldType::Date || t == DbFieldType::DateTime;
}

} // namespace RecordFormColumns
