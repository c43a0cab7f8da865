// Small pieces shared by the windows of the Qt display server.
#pragma once

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/DialogTemplate.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "platform/PixelBuffer.h"
#include "platform/Rect.h"
#include "platform/Text.h"

class QWidget;

namespace plat {

// Where a window sends what the user does to it. The display server stamps the window handle, drops
// input while the owner has a modal window open elsewhere, and posts the rest to the owner's queue.
using InputSink = std::function<void(const Msg& msg)>;

// The dynamic property that carries a control's or command's id, for code that looks widgets up.
inline constexpr const char* kItemIdProperty = "itemId";

inline QString ToQString(const std::wstring& text) {
    return QString::fromStdWString(text);
}
inline std::wstring ToWString(const QString& text) {
    return text.toStdWString();
}
// File names to and from Qt go through the bytes the file system holds, as Qt turns a name into them
// (QFile::encodeName: UTF-8, whatever the locale). Qt holds no name with a byte that is no UTF-8 (it
// shows U+FFFD for it): such a name reaches Qt as a name of no file, and a Qt name never carries one.
inline QString ToQFileName(const std::wstring& name) {
    const std::optional<std::string> bytes = NameToBytes(name);
    return bytes ? QFile::decodeName(QByteArray::fromStdString(*bytes)) : ToQString(name);
}
inline std::wstring FromQFileName(const QString& name) {
    return NameToWide(QFile::encodeName(name).toStdString());
}
inline QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, RectWidth(r), RectHeight(r));
}
inline RECT ToRECT(const QRect& r) {
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// A QImage over the buffer's own pixels: valid while the buffer lives, never written.
QImage ImageOf(const PixelBuffer& buffer);
// A copy of an image as a buffer, 0xFFRRGGBB.
SharedImage BufferOf(const QImage& image);
// The picture of an XPM, or a null pixmap.
QPixmap PixmapOf(Xpm xpm);

inline Msg ModalReply(uint64_t requestId, int answer) {
    return Msg{0, kWmModalReply, requestId, answer};
}
inline void PostTo(const std::shared_ptr<MessageQueue>& owner, const Msg& msg) {
    if (owner)
        owner->Post(msg);
}

// Places a window at a Win32-style rectangle: for a top-level window the rectangle covers the whole
// frame, borders and title bar the window system adds included; for a child window it is in the
// parent's coordinates. A window of fixed size takes the new size as its fixed size.
void PlaceWindow(QWidget* widget, const RECT& rect);

// Centres a top-level window over another window, or over its screen when there is none.
void CenterOver(QWidget* widget, const QWidget* over);
// Shows a box or a modal dialog as the active window, as Windows does: the keyboard is its at once (Return,
// Escape), also where no window manager gives a new window the focus; Qt would do so only for a window
// that is modal to the whole application, which none of the server's is.
void ShowActive(QWidget* window);

// Moves a dialog, popup or tool window that reaches past the available area of the screen it is on
// (the screen without the desktop's panels) back inside it, as a window manager does when it maps a
// window; one larger than the area keeps its left and top edges on the screen. Other windows are left
// where they are.
void KeepOnScreen(QWidget* window);

}  // namespace plat
