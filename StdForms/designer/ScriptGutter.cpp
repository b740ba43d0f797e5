/*
 * Draws line numbers and debugger marks for the visible blocks of the ScriptMemoEdit it is a child
 * of. It asks the memo for block geometry (firstVisibleBlock, blockRect) and for each line's
 * marks. The memo sets its position and forwards scroll and repaint requests. A left click turns
 * the y position into a block number and emits the memo's gutterClicked.
 */
#include "ScriptGutter.h"

#include "ScriptMemoEdit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>

namespace {
// The mark column is the leftmost 16 pixels; digits are drawn to the right of it.
constexpr int kMarkWidth = 16; // room for the breakpoint disc and the arrow
} // namespace

ScriptGutter::ScriptGutter(ScriptMemoEdit* memo) : QWidget(memo), m_memo(memo) {
    setObjectName(QStringLiteral("ScriptGutter"));
    setCursor(Qt::PointingHandCursor);
}

// With '9' 7 pixels wide, the width is 16 + 6 + 28 = 50 pixels.
int ScriptGutter::gutterWidth() const {
    // Four digits always, so the text does not shift when the script passes 999 lines.
    return kMarkWidth + 6 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * 4;
}

QSize ScriptGutter::sizeHint() const {
    return QSize(gutterWidth(), 0);
}

// Block rectangles are in viewport coordinates, the same vertical space as the gutter. The walk
// stops once a block starts below the gutter, and a y above the first visible block also gives -1.
int ScriptGutter::lineAt(int y) const {
    QTextBlock block = m_memo->firstVisibleBlock();
    while (block.isValid()) {
        const QRectF r = m_memo->blockRect(block);
        if (r.top() > height()) break;
        if (y >= r.top() && y < r.bottom()) return block.blockNumber();
        block = block.next();
    }
    return -1;
}

void ScriptGutter::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(e->rect(), QColor(0xF0, 0xF0, 0xF0));
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    // A one-pixel separator along the right edge, limited to the dirty rectangle.
    p.drawLine(width() - 1, e->rect().top(), width() - 1, e->rect().bottom());
    // Numbers are right-aligned between the mark column and 4 pixels from the right edge;
    // markCenter is the middle of the 16-pixel mark column.
    const int digitsRight = width() - 4;
    const int markCenter = 8;
    QTextBlock block = m_memo->firstVisibleBlock();
    p.setRenderHint(QPainter::Antialiasing);
    while (block.isValid()) {
        const QRectF r = m_memo->blockRect(block);
        if (r.top() > e->rect().bottom()) break;
        // Hidden blocks and blocks above the dirty rectangle are skipped but still walked. Numbers
        // are shown from 1, while marks are looked up by the 0-based block number.
        if (block.isVisible() && r.bottom() >= e->rect().top()) {
            const int line = block.blockNumber();
            const int top = int(r.top());
            const int h = int(r.height());
            p.setPen(QColor(0x80, 0x80, 0x80));
            p.drawText(QRect(kMarkWidth, top, digitsRight - kMarkWidth, h), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(line + 1));
            const QPointF c(markCenter, top + h / 2.0);
            // A breakpoint disc replaces the executable dot. The active-line arrow below is drawn
            // over either of them.
            if (m_memo->hasBreakpointMark(line)) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0xD0, 0x20, 0x20));
                p.drawEllipse(c, 5, 5);
            } else if (m_memo->isExecutableMark(line)) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0x30, 0x90, 0x30));
                p.drawEllipse(c, 2, 2);
            }
            if (m_memo->activeLineVisible() && m_memo->activeLine() == line) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0x20, 0x40, 0xD0));
                const QPointF arrow[] = {c + QPointF(-4, -4), c + QPointF(4, 0), c + QPointF(-4, 4)};
                p.drawPolygon(arrow, 3);
            }
        }
        block = block.next();
    }
}

void ScriptGutter::mousePressEvent(QMouseEvent* e) {
    // Only the left button counts, and a miss (-1) emits nothing.
    if (e->button() != Qt::LeftButton) return;
    const int line = lineAt(int(e->position().y()));
    if (line >= 0) emit m_memo->gutterClicked(line);
}
