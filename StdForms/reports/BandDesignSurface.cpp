/*
 * Draws one page of a band report as a stack of bands, each a caption strip above its body with
 * the band's objects inside, and turns mouse and key input into signals. All geometry stays in
 * unzoomed design units. paintEvent scales the painter by m_zoom and mouse positions are divided
 * by it, so bandArea, objectArea and hitTest behave the same at every zoom. The widget never
 * changes the design or the selection itself. It emits pressed, dragged, dragFinished and nudged,
 * and its owner acts on them and calls setSelection or designChanged.
 */
#include "BandDesignSurface.h"

#include "BandReport.h"
#include "ReportLine.h"
#include "ReportMemo.h"
#include "ReportPicture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {

const QColor kCaption(0xE4, 0xEA, 0xF2);
const QColor kCaptionText(0x3A, 0x4A, 0x60);
const QColor kGuide(0xC8, 0xCE, 0xD8);
const QColor kSelection(0x2F, 0x6F, 0xD0);

qreal pageWidth(const ReportPage* p) {
    // Without a page the width falls back to 718 units; a page is drawn at least 100 units wide.
    return p ? qMax<qreal>(100, p->contentWidth()) : 718;
}

} // namespace

BandDesignSurface::BandDesignSurface(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BandDesignSurface"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF3, 0xF4, 0xF6));
    setPalette(pal);
}

void BandDesignSurface::setReport(const BandReport* report) {
    m_report = report;
    // A new report can change the height, so the size is recomputed through designChanged.
    designChanged();
}

void BandDesignSurface::setPage(int page) {
    m_page = page;
    designChanged();
}

void BandDesignSurface::setSelection(const BandDesignPath& path) {
    m_selection = path;
    update();
}

// Called after any change that can move bands. updateGeometry tells a layout the hint changed, and
// resize applies the new size directly, which matters when the widget sits in a scroll area.
void BandDesignSurface::designChanged() {
    updateGeometry();
    resize(sizeHint());
    update();
}

void BandDesignSurface::setZoom(qreal zoom) {
    // Zoom is kept between 0.3 and 1. A value equal to the current one after clamping, such as
    // asking for 2 while already at 1, causes no relayout.
    zoom = qBound<qreal>(0.3, zoom, 1);
    if (qFuzzyCompare(zoom, m_zoom)) return;
    m_zoom = zoom;
    designChanged();
}

int BandDesignSurface::naturalWidth() const {
    const ReportPage* p = m_report ? m_report->page(m_page) : nullptr;
    // Measured in unzoomed units: the page width, one margin on each side, and one more unit.
    return int(pageWidth(p)) + 2 * Margin + 1;
}

QSize BandDesignSurface::sizeHint() const {
    const ReportPage* p = m_report ? m_report->page(m_page) : nullptr;
    qreal h = 2 * Margin;
    // Each band adds its caption, its height (a negative height counts as 0) and a 4-unit gap;
    // this must match the stepping in bandArea.
    if (p)
        for (const auto& b : p->bands())
            h += CaptionHeight + qMax<qreal>(0, b->height) + 4;
    // The height is at least 120 units, then scaled and rounded up, so a 300-unit design at zoom
    // 0.5 asks for 150 pixels.
    return QSize(qCeil(naturalWidth() * m_zoom), qCeil(qMax<qreal>(h, 120) * m_zoom));
}

QRectF BandDesignSurface::bandArea(int band) const {
    const ReportPage* p = m_report ? m_report->page(m_page) : nullptr;
    // An out-of-range band or a missing page gives a null rectangle, which objectArea and the
    // selection drawing treat as nothing there.
    if (!p || band < 0 || band >= int(p->bands().size())) return {};
    qreal y = Margin;
    // The range check above guarantees the loop reaches band and returns. The rectangle excludes
    // the caption, which lies directly above it.
    for (int i = 0;; ++i) {
        const ReportBand* b = p->bands()[i].get();
        y += CaptionHeight;
        if (i == band) return QRectF(Margin, y, pageWidth(p), qMax<qreal>(0, b->height));
        y += qMax<qreal>(0, b->height) + 4;
    }
}

QRectF BandDesignSurface::objectArea(int band, int object) const {
    const QRectF area = bandArea(band);
    // bandArea already returns null when there is no report, so m_report is dereferenced only once
    // a band area exists.
    if (area.isNull()) return {};
    const ReportBand* b = m_report->page(m_page)->bands()[band].get();
    if (object < 0 || object >= int(b->objects().size())) return {};
    // Object rectangles are stored relative to the top-left corner of their band.
    return b->objects()[object]->rect().translated(area.topLeft());
}

BandDesignPath BandDesignSurface::hitTest(const QPointF& pos) const {
    const ReportPage* p = m_report ? m_report->page(m_page) : nullptr;
    if (!p) return {};
    for (int b = 0; b < int(p->bands().size()); ++b) {
        const QRectF area = bandArea(b);
        // The caption strip counts as part of its band for clicks.
        const QRectF whole = area.adjusted(0, -CaptionHeight, 0, 0);
        if (!whole.contains(pos)) continue;
        // Later objects are drawn on top: they win.
        const auto& objects = p->bands()[b]->objects();
        for (int o = int(objects.size()) - 1; o >= 0; --o)
            if (objectArea(b, o).adjusted(-2, -2, 2, 2).contains(pos)) return {m_page, b, o};
        return {m_page, b, -1};
    }
    // A click on the page outside every band gives a page-only path.
    return {m_page, -1, -1};
}

void BandDesignSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(m_zoom, m_zoom);
    const ReportPage* p = m_report ? m_report->page(m_page) : nullptr;
    if (!p) {
        painter.setPen(kCaptionText);
        painter.drawText(QRectF(QPointF(0, 0), QSizeF(size()) / m_zoom), Qt::AlignCenter,
                         QStringLiteral("Sayfa yok"));
        return;
    }
    const qreal width = pageWidth(p);
    for (int b = 0; b < int(p->bands().size()); ++b) {
        const ReportBand* band = p->bands()[b].get();
        const QRectF area = bandArea(b);
        const QRectF caption(area.left(), area.top() - CaptionHeight, width, CaptionHeight);
        // A band counts as selected only when no object in it is.
        const bool bandSelected = m_selection.band == b && m_selection.object < 0;
        painter.fillRect(caption, bandSelected ? kSelection : kCaption);
        QFont small = font();
        // Caption text is one point smaller than the widget font, but never below 7 points.
        small.setPointSizeF(qMax<qreal>(7, small.pointSizeF() - 1));
        painter.setFont(small);
        painter.setPen(bandSelected ? Qt::white : kCaptionText);
        QString label = QStringLiteral("%1  (%2)").arg(band->name, ReportBand::typeName(band->type));
        if (band->isDataBand() && !band->dataSlot.isEmpty())
            label += QStringLiteral("  %1").arg(band->dataSlot);
        if (band->type == BandType::GroupHeader && !band->condition.isEmpty())
            label += QStringLiteral("  %1").arg(band->condition);
        painter.drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, label);

        // Hidden bands are shaded light grey instead of white.
        painter.fillRect(area, band->visible ? Qt::white : QColor(0xF8, 0xF8, 0xF8));
        painter.setPen(QPen(kGuide, 1, Qt::DotLine));
        painter.drawRect(area.adjusted(0, 0, -1, 0));

        painter.save();
        // Objects that reach past their band are cut off at its edge.
        painter.setClipRect(area.adjusted(0, 0, 1, 1));
        for (int o = 0; o < int(band->objects().size()); ++o) {
            const ReportObject* obj = band->objects()[o].get();
            const QRectF r = objectArea(b, o);
            switch (obj->kind()) {
            case ReportObject::Kind::Memo: {
                const auto* m = static_cast<const ReportMemo*>(obj);
                const QColor fill = ReportColor::toQColor(m->fillColor);
                if (fill.isValid()) painter.fillRect(r, fill);
                // A memo without frame lines still gets a thin dashed outline so its box stays
                // visible while designing.
                painter.setPen(QPen(m->frame.lines ? ReportColor::toQColor(m->frame.color) : kGuide,
                                    m->frame.lines ? m->frame.width : 1,
                                    m->frame.lines ? Qt::SolidLine : Qt::DashLine));
                if (m->frame.lines == ReportFrame::All || !m->frame.lines) {
                    painter.drawRect(r.adjusted(0, 0, -1, -1));
                } else {
                    if (m->frame.lines & ReportFrame::Left) painter.drawLine(r.topLeft(), r.bottomLeft());
                    if (m->frame.lines & ReportFrame::Top) painter.drawLine(r.topLeft(), r.topRight());
                    if (m->frame.lines & ReportFrame::Right) painter.drawLine(r.topRight(), r.bottomRight());
                    if (m->frame.lines & ReportFrame::Bottom)
                        painter.drawLine(r.bottomLeft(), r.bottomRight());
                }
                QFont f = m->font;
                // Point sizes are for 72 points to the inch; the sketch is 96 units to the inch.
                if (f.pointSizeF() > 0) f.setPixelSize(qMax(1, qRound(f.pointSizeF() * 96.0 / 72.0)));
                painter.setFont(f);
                const QColor text = ReportColor::toQColor(m->fontColor);
                painter.setPen(text.isValid() ? text : Qt::black);
                int align = m->hAlign == ReportMemo::HAlign::Right    ? Qt::AlignRight
                            : m->hAlign == ReportMemo::HAlign::Center ? Qt::AlignHCenter
                                                                      : Qt::AlignLeft;
                align |= m->vAlign == ReportMemo::VAlign::Bottom   ? Qt::AlignBottom
                         : m->vAlign == ReportMemo::VAlign::Center ? Qt::AlignVCenter
                                                                   : Qt::AlignTop;
                if (m->wordWrap) align |= Qt::TextWordWrap;
                // A text longer than its box shows its start, as far as the box reaches.
                painter.save();
                painter.setClipRect(r, Qt::IntersectClip);
                const QRectF box = r.adjusted(2, 1, -2, -1);
                // When the text is wider than the padded box, the alignment switches to left so
                // the text's start is what shows.
                if (painter.boundingRect(box, align, m->text).width() > box.width())
                    align = (align & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
                painter.drawText(box, align, m->text);
                painter.restore();
                break;
            }
            case ReportObject::Kind::Picture: {
                const auto* pic = static_cast<const ReportPicture*>(obj);
                if (!pic->image.isNull()) {
                    // The image is stretched to fill the object's rectangle.
                    painter.drawImage(r, pic->image);
                } else {
                    // A picture without an image is drawn as a crossed, dashed box.
                    painter.setPen(QPen(kGuide, 1, Qt::DashLine));
                    painter.drawRect(r.adjusted(0, 0, -1, -1));
                    painter.drawLine(r.topLeft(), r.bottomRight());
                    painter.drawLine(r.topRight(), r.bottomLeft());
                }
                break;
            }
            case ReportObject::Kind::Line: {
                const auto* l = static_cast<const ReportLine*>(obj);
                painter.setPen(QPen(ReportColor::toQColor(l->color), qMax<qreal>(1, l->lineWidth)));
                // A line runs from the top-left to the bottom-right corner of its rectangle, with
                // a pen at least 1 unit wide.
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            }
            }
        }
        // Restoring drops this band's clip before the next band is drawn.
        painter.restore();
    }
    // The selected object on top of everything, with its corners marked.
    if (m_selection.object >= 0) {
        // The selection is drawn after all bands, outside any band clip, so the outline and the
        // 5-unit handles centred on each corner stay visible over neighbouring bands.
        const QRectF r = objectArea(m_selection.band, m_selection.object);
        if (!r.isNull()) {
            painter.setPen(QPen(kSelection, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r.adjusted(-1, -1, 0, 0));
            painter.setBrush(kSelection);
            for (const QPointF& c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
                painter.drawRect(QRectF(c - QPointF(2.5, 2.5), QSizeF(5, 5)));
        }
    }
}

void BandDesignSurface::mousePressEvent(QMouseEvent* e) {
    // Any button gives the widget focus so arrow keys reach keyPressEvent; only the left button
    // goes on to register a press.
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton) return;
    // The press point is stored in design units, the same units hitTest compares against.
    m_pressAt = e->position() / m_zoom;
    m_dragging = false;
    const BandDesignPath hit = hitTest(m_pressAt);
    emit pressed(hit);
}

void BandDesignSurface::mouseMoveEvent(QMouseEvent* e) {
    // Dragging needs a selected object, so whether a drag can begin depends on how the owner
    // reacted to pressed.
    if (!(e->buttons() & Qt::LeftButton) || m_selection.object < 0) return;
    const QPointF delta = e->position() / m_zoom - m_pressAt;
    // Moves under 3 units of Manhattan distance are ignored until a drag has started; after that
    // every move counts.
    if (!m_dragging && delta.manhattanLength() < 3) return;
    m_dragging = true;
    // The offset is measured from the press point, not from the last move, and rounded to whole
    // units. A press at (10,10) followed by a move to (11.4,12.2) gives (1,2).
    emit dragged(QPointF(qRound(delta.x()), qRound(delta.y())));
}

void BandDesignSurface::mouseReleaseEvent(QMouseEvent* e) {
    // A plain click without a drag emits nothing on release.
    if (e->button() != Qt::LeftButton || !m_dragging) return;
    m_dragging = false;
    emit dragFinished();
}

void BandDesignSurface::keyPressEvent(QKeyEvent* e) {
    // With Shift held, objects move by 8 units; otherwise by 1.
    const int step = e->modifiers() & Qt::ShiftModifier ? 8 : 1;
    switch (e->key()) {
    case Qt::Key_Left:
        emit nudged(-step, 0);
        break;
    case Qt::Key_Right:
        emit nudged(step, 0);
        break;
    case Qt::Key_Up:
        emit nudged(0, -step);
        break;
    case Qt::Key_Down:
        emit nudged(0, step);
        break;
    default:
        // Other keys go to QWidget's handler, which ignores them so the event passes to the
        // parent.
        QWidget::keyPressEvent(e);
    }
}
