/*
 * Shows a picture stretched to fill the whole label.
 */
#include "TImage.h"

TImage::TImage(QWidget* parent) : QLabel(parent) {
    setScaledContents(true);
}
