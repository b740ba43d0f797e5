#include "TurkishText.h"

#include "SqlText.h"

QString TurkishUpper(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'i')
            out += QChar(u'İ');
        else if (c == u'ı')
            out += QChar(u'I');
        else
            out += c.toUpper();
    }
    return out;
}

QString TurkishLower(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'I')
            out += QChar(u'ı');
        else if (c == u'İ')
            out += QChar(u'i');
        else
            out += c.toLower();
    }
    return out;
}

QString AsciiUpper(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return out;
}

QString FoldedUpper(const QString& text) {
    // Upper first: folding first would turn ı into i, which upper-cases to İ again.
    return FoldTurkish(TurkishUpper(text));
}

bool SameFoldedText(const QString& a, const QString& b) {
    return FoldedUpper(a) == FoldedUpper(b);
}
