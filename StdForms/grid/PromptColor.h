#pragma once
#include <QColor>

class QPalette;

// The colour of a prompt a widget draws where its content would be ("Gruplama Alanı", the
// filter row's hint, the empty list's text): the palette's placeholder colour laid over the
// background it is drawn on, darkened or lightened towards the text colour until it reads at
// a contrast of at least 4.5:1.
QColor PromptColor(const QPalette& palette, const QColor& background);

// The contrast ratio of two opaque colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);
