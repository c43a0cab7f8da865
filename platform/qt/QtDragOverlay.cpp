/*
 * Shows a drag's feedback by inverting the pixels under it, on a widget that lets mouse input
 * through to what lies beneath. Begin, MouseAt and End change the one optional feedback and the
 * mouse point. Each one repaints the old extent together with the new, so no inverted pixels are
 * left behind. Begin must come first: MouseAt does nothing while no feedback is set.
 */
#include "platform/qt/QtDragOverlay.h"

#include <QPainter>
#include <algorithm>

#include "platform/qt/QtSupport.h"

namespace plat {

QtDragOverlay::QtDragOverlay(QWidget* parent) : QWidget(parent) {
    // Clicks and moves reach the widgets below, and no background is painted, so only the inverted
    // pixels show.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void QtDragOverlay::Begin(const DragFeedback& feedback) {
    QRect old = Extent();
    m_feedback = feedback;
    // Until the first move, the feedback is drawn at its anchor.
    m_mouse = QPoint(feedback.anchor.x, feedback.anchor.y);
    update(old.united(Extent()));
}

void QtDragOverlay::End() {
    QRect old = Extent();
    m_feedback.reset();
    update(old);
}

void QtDragOverlay::MouseAt(const QPoint& point) {
    // An unchanged point is skipped, which saves a repaint that would change nothing.
    if (!m_feedback || point == m_mouse)
        return;
    QRect old = Extent();
    m_mouse = point;
    // Drawn now, not at the next idle pass: the feedback keeps up with the mouse.
    repaint(old.united(Extent()));
}

QRect QtDragOverlay::Extent() const {
    if (!m_feedback)
        return QRect();
    return ToQRect(DragFeedbackRect(*m_feedback, POINT{m_mouse.x(), m_mouse.y()}));
}

void QtDragOverlay::paintEvent(QPaintEvent*) {
    QRect extent = Extent();
    if (extent.isEmpty())
        return;
    QPainter painter(this);
    painter.setClipRect(ToQRect(m_feedback->area));
    // Filling with this mode inverts each destination pixel, so the feedback shows on any colour.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    if (m_feedback->kind != DragKind::Rectangle) {
        painter.fillRect(extent, Qt::black);
        return;
    }
    // Four edges that never overlap, so no pixel is inverted twice.
    int t = std::max(1, m_feedback->thickness);
    const QRect& box = extent;
    // A box no wider or taller than two edges has no hollow inside. For example, with height 4 and
    // t 2, the box is filled whole.
    if (box.width() <= 2 * t || box.height() <= 2 * t) {
        painter.fillRect(box, Qt::black);
        return;
    }
    painter.fillRect(QRect(box.left(), box.top(), box.width(), t), Qt::black);
    // QRect's bottom() is the last row, so bottom() - t + 1 starts the last t rows. With top 0,
    // height 6 and t 2, these are rows 4 and 5.
    painter.fillRect(QRect(box.left(), box.bottom() - t + 1, box.width(), t), Qt::black);
    // The sides run only between the top and bottom edges. With height 6 and t 2, they cover rows
    // 2 and 3.
    painter.fillRect(QRect(box.left(), box.top() + t, t, box.height() - 2 * t), Qt::black);
    painter.fillRect(QRect(box.right() - t + 1, box.top() + t, t, box.height() - 2 * t), Qt::black);
}

}  // namespace plat
