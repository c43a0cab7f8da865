// Small pieces shared by the windows of the Qt display server.
#pragma once

#include <QRect>
#include <QString>
#include <functional>
#include <string>

#include "platform/Messages.h"
#include "platform/Rect.h"

class QWidget;

namespace plat {

// Where a window sends what the user does to it. The display server stamps the window handle, drops
// input while the owner has a modal window open elsewhere, and posts the rest to the owner's queue.
using InputSink =
    std::function<void(uint32_t message, WPARAM wParam, LPARAM lParam, const std::wstring& text)>;

// The dynamic property that carries a control's or command's id, for code that looks widgets up.
inline constexpr const char* kItemIdProperty = "itemId";

inline QString ToQString(const std::wstring& text) {
    return QString::fromStdWString(text);
}
inline std::wstring ToWString(const QString& text) {
    return text.toStdWString();
}
inline QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, RectWidth(r), RectHeight(r));
}

// Places a window at a Win32-style rectangle: for a top-level window the rectangle covers the whole
// frame, borders and title bar the window system adds included; for a child window it is in the
// parent's coordinates. A window of fixed size takes the new size as its fixed size.
void PlaceWindow(QWidget* widget, const RECT& rect);

// Centres a top-level window over another window, or over its screen when there is none.
void CenterOver(QWidget* widget, const QWidget* over);

}  // namespace plat
