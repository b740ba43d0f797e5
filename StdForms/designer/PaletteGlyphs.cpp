#include "PaletteGlyphs.h"

#include <QFile>

// The resource lives in a static library: registered once on first use (outside any
// namespace, as the resource's initialiser is declared where it is called).
static void initDesignerResource() {
    Q_INIT_RESOURCE(designer);
}

static void initResource() {
    static const bool done = [] {
        initDesignerResource();
        return true;
    }();
    Q_UNUSED(done);
}

QPixmap PaletteGlyphs::Resource(const QString& name) {
    initResource();
    const QString path = QStringLiteral(":/designer/glyphs/%1.png").arg(name.toUpper());
    return QFile::exists(path) ? QPixmap(path) : QPixmap();
}

QPixmap PaletteGlyphs::Glyph(const QString& className) {
    QPixmap own = Resource(className);
    return own.isNull() ? Resource(QStringLiteral("TCOMPONENT")) : own;
}

QList<QPixmap> PaletteGlyphs::StandardImages() {
    QList<QPixmap> out;
    for (int i = 0; i < 10; ++i)
        out << Resource(QStringLiteral("STANDARD%1").arg(i));
    return out;
}
