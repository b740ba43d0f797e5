/*
 * A see-through widget over the form during design. It draws the grid, faint boxes for controls
 * the design hides, and the rubber band, and it hands every mouse, key and drag event to the
 * TMDesigner, which decides what each one does. Positions it hands on are its own; when drawing,
 * it places the root and the hidden controls by mapping them into its parent form.
 */
#include "DesignerOverlay.h"

#include "TMDesigner.h"

#include <QDragEnterEvent>
#include <QMouseEvent>
#include <QPainter>

DesignerOverlay::DesignerOverlay(QWidget* form, TMDesigner* designer) : QWidget(form), m_designer(designer) {
    // No background of its own, so the controls below stay visible through it.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // Strong focus, so that after a click the arrow and other keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setAcceptDrops(true);
}

void DesignerOverlay::SetBand(const QRect& band) {
    if (band == m_band) return;
    // Repaints the old band and then the new one, each grown by a pixel so their edges are cleared
    // as well.
    update(m_band.adjusted(-1, -1, 1, 1));
    m_band = band;
    update(m_band.adjusted(-1, -1, 1, 1));
}

void DesignerOverlay::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // Grid dots over the design root, sparse enough to leave the controls readable.
    if (QWidget* root = m_designer->Root(); root && root->isVisible()) {
        const QRect r = QRect(root->mapTo(parentWidget(), QPoint(0, 0)), root->size()).intersected(e->rect());
        const QPoint origin = root->mapTo(parentWidget(), QPoint(0, 0));
        p.setPen(QColor(0, 0, 0, 70));
        const int step = TMDesigner::GridStep;
        // Starts at the grid point at or before the dirty rect's edge, in line with the root's
        // origin. For example, with origin 10, step 8 and left 30: 30 - (20 % 8) = 26, so points
        // fall at 26, 34 and so on. The rect is clipped to the root, so the remainder is never
        // negative.
        for (int y = r.top() - ((r.top() - origin.y()) % step); y <= r.bottom(); y += step)
            for (int x = r.left() - ((r.left() - origin.x()) % step); x <= r.right(); x += step)
                p.drawPoint(x, y);
    }
    // Controls set to Visible False, faint, so they can be found and picked again.
    for (QWidget* w : m_designer->hiddenControls()) {
        // Mapped through its own parent, so a control inside nested containers is boxed where it
        // sits.
        const QRect r(w->parentWidget()->mapTo(parentWidget(), w->pos()), w->size());
        if (!r.intersects(e->rect())) continue;
        p.setPen(QPen(QColor(0, 0, 0, 90), 1, Qt::DashLine));
        p.setBrush(QColor(128, 128, 128, 40));
        // Shrunk by one so the outline falls inside the control's rect.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(QColor(0, 0, 0, 110));
        p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   w->objectName());
    }
    if (!m_band.isEmpty()) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_band.adjusted(0, 0, -1, -1));
    }
}

void DesignerOverlay::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    // The press also takes keyboard focus for the overlay before the designer handles it.
    m_designer->overlayPress(e->position().toPoint(), e->button(), e->modifiers());
}
void DesignerOverlay::mouseMoveEvent(QMouseEvent* e) {
    m_designer->overlayMove(e->position().toPoint(), e->buttons());
}
void DesignerOverlay::mouseReleaseEvent(QMouseEvent* e) {
    m_designer->overlayRelease(e->position().toPoint(), e->button(), e->modifiers());
}
void DesignerOverlay::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click is a second press for the designer, never an edit of the control.
    m_designer->overlayPress(e->position().toPoint(), e->button(), e->modifiers());
}
void DesignerOverlay::keyPressEvent(QKeyEvent* e) {
    m_designer->overlayKey(e->key(), e->modifiers());
}
void DesignerOverlay::dragEnterEvent(QDragEnterEvent* e) {
    // Accepted only when the designer can take this data at this point; dragMoveEvent asks again
    // at each new point.
    if (m_designer->overlayDragOver(e->position().toPoint(), e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}
void DesignerOverlay::dragMoveEvent(QDragMoveEvent* e) {
    if (m_designer->overlayDragOver(e->position().toPoint(), e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}
void DesignerOverlay::dropEvent(QDropEvent* e) {
    if (m_designer->overlayDrop(e->position().toPoint(), e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}
