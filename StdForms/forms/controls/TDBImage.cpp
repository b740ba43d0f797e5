/*
 * Shows a blob field's bytes as a picture, and edits them by paste and Del. setPicture is the
 * bound property's setter: it stores the bytes, redraws and emits PictureChanged. Resizing redraws
 * from the stored bytes. Bytes that no image format reads show an empty label.
 */
#include "TDBImage.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>

TDBImage::TDBImage(QWidget* parent) : QLabel(parent), DataAwareEditor(this) {
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Box);
    setMinimumSize(64, 64);
    bind("Picture");
}

void TDBImage::setPicture(const QByteArray& bytes) {
    // Equal bytes return here, before any redraw or signal.
    if (bytes == m_bytes) return;
    m_bytes = bytes;
    showPicture();
    emit PictureChanged();
}

void TDBImage::showPicture() {
    const QImage image = QImage::fromData(m_bytes);
    if (image.isNull()) {
        clear();
        return;
    }
    // Shrunk to the control, never enlarged.
    QPixmap pixmap = QPixmap::fromImage(image);
    // A 200x100 image in a 100x100 label becomes 100x50; a 50x50 one is shown at its own size.
    if (pixmap.width() > width() || pixmap.height() > height())
        pixmap = pixmap.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setPixmap(pixmap);
}

void TDBImage::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    if (!m_bytes.isEmpty()) showPicture();
}

QByteArray TDBImage::BmpBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

bool TDBImage::PasteFromClipboard() {
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull()) return false;
    setPicture(BmpBytes(image));
    return true;
}

bool TDBImage::ClearPicture() {
    if (clearThroughSource()) return true;
    // Without a data source, only the widget's own readOnly flag stops the clearing.
    if (m_readOnly) return false;
    setPicture(QByteArray());
    return true;
}

void TDBImage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
        ClearPicture();
        e->accept();
        return;
    }
    QLabel::keyPressEvent(e);
}
