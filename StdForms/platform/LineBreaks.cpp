/*
 * CR LF is replaced before a lone CR, so each pair gives one LF.
 */
#include "LineBreaks.h"

QString LfLineBreaks(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
