/*
 * Converts between the owner's pixel buffers and Qt images, and places, shows, centres and clamps
 * Qt windows from the owner's Win32-style rectangles. The functions share no state; each works
 * only on the widget or image it is given.
 */
#include "platform/qt/QtSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace plat {

QImage ImageOf(const PixelBuffer& buffer) {
    return QImage(reinterpret_cast<const uchar*>(buffer.Bits()), buffer.Width(), buffer.Height(),
                  buffer.Stride(), QImage::Format_RGB32);
}

SharedImage BufferOf(const QImage& image) {
    QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    auto buffer = std::make_shared<PixelBuffer>(rgb.width(), rgb.height());
    // The buffer takes the converted image's size, so each row copies exactly its width of 32-bit
    // pixels into the buffer's tightly packed rows.
    for (int y = 0; y < rgb.height() && y < buffer->Height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
        std::copy(row, row + buffer->Width(), buffer->Bits() + static_cast<size_t>(y) * buffer->Width());
    }
    return buffer;
}

QPixmap PixmapOf(Xpm xpm) {
    return xpm ? QPixmap(xpm) : QPixmap();
}

void PlaceWindow(QWidget* widget, const RECT& rect) {
    QRect target = ToQRect(rect);
    if (widget->isWindow()) {
        // Before the window system has framed the window both rectangles are the same.
        QRect frame = widget->frameGeometry();
        QRect inner = widget->geometry();
        // These are the frame's margins: with a 400x300 rectangle at (0,0) and margins 8, 30, 8
        // and 8, the client geometry becomes (8,30) sized 384x262, and neither size goes below
        // zero.
        int left = inner.left() - frame.left();
        int top = inner.top() - frame.top();
        int right = frame.right() - inner.right();
        int bottom = frame.bottom() - inner.bottom();
        target = QRect(rect.left + left, rect.top + top, std::max(0, RectWidth(rect) - left - right),
                       std::max(0, RectHeight(rect) - top - bottom));
    }
    // setGeometry keeps a size within the minimum and maximum, so a fixed-size window first gets
    // the new size as its fixed size.
    if (widget->minimumSize() == widget->maximumSize())
        widget->setFixedSize(target.size());
    widget->setGeometry(target);
}

void ShowActive(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

void CenterOver(QWidget* widget, const QWidget* over) {
    // The widget is sized first so that the frame size used below is the one it will be shown
    // with.
    widget->adjustSize();
    QRect area;
    if (over)
        area = QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        return;
    QSize size = widget->frameGeometry().size();
    widget->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void KeepOnScreen(QWidget* window) {
    if (!window || !window->isWindow())
        return;
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Dialog && type != Qt::Popup && type != Qt::Tool)
        return;
    const QRect frame = window->frameGeometry();
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The max is taken last, so a window wider or taller than the area keeps its left or top edge
    // inside it.
    const int x = std::max(area.left(), std::min(frame.left(), area.left() + area.width() - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.top() + area.height() - frame.height()));
    if (x != frame.left() || y != frame.top())
        window->move(window->pos() + QPoint(x - frame.left(), y - frame.top()));
}

}  // namespace plat
