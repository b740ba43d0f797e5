#pragma once
#include <QFont>
#include <QString>

// The family asked for when its characters are all one width on this machine, else a face that
// is: listings line up their columns only in such a font. Whether a face qualifies is measured,
// not taken from what the font reports of itself.
QFont FixedPitchFont(const QString& family);
