#pragma once
#include <QString>

// Texts from files, peers and Windows programs end their lines with CR LF, LF or a lone CR;
// here every one of them becomes LF.
QString LfLineBreaks(QString text);
