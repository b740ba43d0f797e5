#pragma once
#include <QFont>

class QPaintDevice;

// The room one line of text needs so that its letters show whole: the font's ascent and
// descent, and beyond them the ink of accented capitals (the dots of İ, Ö, Ü) and of tails
// and cedillas (ğ, ş, ç, the comma of an amount), which some fonts draw outside their metrics.
class TextLineRoom {
public:
    // How far the ink of such letters reaches above the ascent and below the descent.
    static qreal overhangAbove(const QFont& font, const QPaintDevice* device = nullptr);
    static qreal overhangBelow(const QFont& font, const QPaintDevice* device = nullptr);
    // The height of a cell whose text is centred in it: the font's line height and, on each
    // side, the larger overhang, since centring shares the spare room equally.
    static int centredLineHeight(const QFont& font, const QPaintDevice* device = nullptr);
};
