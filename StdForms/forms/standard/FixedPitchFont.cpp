/*
 * Picks a font whose characters measure the same width. It tries the requested family first, then
 * the system fixed font and a generic monospace face. After those it tries each family the font
 * database marks fixed pitch, if it also measures so. Failing all of these, it returns the
 * request.
 */
#include "FixedPitchFont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace {

// A face counts only if six narrow, six wide and six dot characters all give the same advance, and
// that advance is above zero.
bool linesUp(const QFont& font) {
    const QFontMetrics m(font);
    const int narrow = m.horizontalAdvance(QStringLiteral("iiiiii"));
    return narrow > 0 && narrow == m.horizontalAdvance(QStringLiteral("MMMMMM")) &&
           narrow == m.horizontalAdvance(QStringLiteral("......"));
}

QFont typewriter(const QString& family) {
    QFont f(family);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

} // namespace

QFont FixedPitchFont(const QString& family) {
    const QFont wanted = typewriter(family);
    if (linesUp(wanted)) return wanted;
    for (const QFont& f :
         {QFontDatabase::systemFont(QFontDatabase::FixedFont), typewriter(QStringLiteral("monospace"))})
        if (linesUp(f)) return f;
    for (const QString& name : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(name) && linesUp(typewriter(name))) return typewriter(name);
    return wanted;
}
