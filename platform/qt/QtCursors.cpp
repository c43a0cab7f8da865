/*
 * Draws the plot windows' tool cursors into small transparent pixmaps and hands them out by cursor
 * id. Each shape function is drawn twice by Drawn, first as a wide white stroke and then as a thin
 * black one, so every line gets a light border. CursorFor keeps each cursor in a static map once
 * it is made, so each id's pixmap is drawn at most once per run.
 */
#include "platform/qt/QtCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>
#include <map>

#include "platform/Display.h"

namespace plat {

namespace {

// Every drawn cursor is a 32 by 32 pixmap whose hot spot is kCentre, pixel 16 on both axes.
constexpr int kSize = 32;
constexpr int kCentre = kSize / 2;

// Black strokes over a white outline, so the cursor shows on any plot colour.
QCursor Drawn(const std::function<void(QPainter&)>& shape) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Without antialiasing the 1-pixel black pen lands on whole pixels and stays sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // The 3-pixel white pen reaches one pixel past the 1-pixel black line on each side, so the
    // black stroke drawn next sits inside a white rim.
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    shape(painter);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    shape(painter);
    painter.end();
    return QCursor(pixmap, kCentre, kCentre);
}

void Cross(QPainter& p) {
    // Both strokes run from 4 to 28, leaving 4 pixels of margin inside the pixmap.
    p.drawLine(kCentre, 4, kCentre, kSize - 4);
    p.drawLine(4, kCentre, kSize - 4, kCentre);
}

void Magnifier(QPainter& p) {
    // The lens is centred on the hot spot: that is where the zoom centres.
    p.drawEllipse(QPoint(kCentre, kCentre), 7, 7);
    // The handle starts 5 pixels down and right of the centre, at the rim of the radius-7 lens,
    // and runs outward to 12.
    p.drawLine(kCentre + 5, kCentre + 5, kCentre + 12, kCentre + 12);
    // A small plus inside the lens.
    p.drawLine(kCentre - 3, kCentre, kCentre + 3, kCentre);
    p.drawLine(kCentre, kCentre - 3, kCentre, kCentre + 3);
}

void HorizontalArrow(QPainter& p) {
    p.drawLine(4, kCentre, kSize - 4, kCentre);
    // Each arrowhead is a chevron reaching 5 pixels back from the tip and 5 to either side.
    p.drawPolyline(QPolygon({QPoint(9, kCentre - 5), QPoint(4, kCentre), QPoint(9, kCentre + 5)}));
    p.drawPolyline(QPolygon(
        {QPoint(kSize - 9, kCentre - 5), QPoint(kSize - 4, kCentre), QPoint(kSize - 9, kCentre + 5)}));
}

void VerticalArrow(QPainter& p) {
    p.drawLine(kCentre, 4, kCentre, kSize - 4);
    p.drawPolyline(QPolygon({QPoint(kCentre - 5, 9), QPoint(kCentre, 4), QPoint(kCentre + 5, 9)}));
    p.drawPolyline(QPolygon(
        {QPoint(kCentre - 5, kSize - 9), QPoint(kCentre, kSize - 4), QPoint(kCentre + 5, kSize - 9)}));
}

}  // namespace

QCursor CursorFor(int id) {
    static std::map<int, QCursor> cursors;  // GUI thread only
    auto it = cursors.find(id);
    if (it != cursors.end())
        return it->second;
    // Ids not in the switch keep this arrow, and are cached with it like any other id.
    QCursor cursor(Qt::ArrowCursor);
    switch (id) {
        case kCursorValue:
            cursor = Drawn(Cross);
            break;
        case kCursorZoom:
            cursor = Drawn(Magnifier);
            break;
        case kCursorFreqZoom:
            cursor = Drawn(HorizontalArrow);
            break;
        case kCursorTimeZoom:
            cursor = Drawn(VerticalArrow);
            break;
        default:
            break;
    }
    cursors.emplace(id, cursor);
    return cursor;
}

}  // namespace plat
