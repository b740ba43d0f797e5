#pragma once
#include <QPixmap>
#include <QString>

// The designer's bitmaps, by resource name (a class name in upper case, TCOMPONENT, EDITMODE)
// from the designer's resource file.
class PaletteGlyphs {
public:
    // The bitmap of that name; a null pixmap when there is none.
    static QPixmap Resource(const QString& name);
    // The class's own bitmap, else TCOMPONENT.
    static QPixmap Glyph(const QString& className);
    // The images of the "Standard" page in button order (the tool window's image list).
    static QList<QPixmap> StandardImages();
};
