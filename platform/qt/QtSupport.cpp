#include "platform/qt/QtSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace plat {

void PlaceWindow(QWidget* widget, const RECT& rect) {
    QRect target = ToQRect(rect);
    if (widget->isWindow()) {
        // Before the window system has framed the window both rectangles are the same.
        QRect frame = widget->frameGeometry();
        QRect inner = widget->geometry();
        int left = inner.left() - frame.left();
        int top = inner.top() - frame.top();
        int right = frame.right() - inner.right();
        int bottom = frame.bottom() - inner.bottom();
        target = QRect(rect.left + left, rect.top + top, std::max(0, RectWidth(rect) - left - right),
                       std::max(0, RectHeight(rect) - top - bottom));
    }
    if (widget->minimumSize() == widget->maximumSize())
        widget->setFixedSize(target.size());
    widget->setGeometry(target);
}

void CenterOver(QWidget* widget, const QWidget* over) {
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

}  // namespace plat
