/*
 * Builds a top-level frame from a FrameDesc: an optional menu bar above a client area that takes
 * all the rest. Window events become Win32-style messages sent to the sink: WM_COMMAND,
 * WM_SHOWWINDOW, WM_CLOSE and WM_MOVE. Placement is clamped to a limit. A rectangle set before the
 * frame is first shown is placed again in showEvent. After showing, each move or resize is clamped
 * to the limit again.
 */
#include "platform/qt/QtFrame.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

#include "platform/FrameMetrics.h"
#include "platform/qt/QtClientArea.h"
#include "platform/qt/QtMenus.h"

namespace plat {

QtFrame::QtFrame(const FrameDesc& desc, InputSink sink) : m_sink(std::move(sink)) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // No spacing or margins, so the client area fills the frame right below the menu bar.
    layout->setContentsMargins(0, 0, 0, 0);
    if (desc.icon)
        setWindowIcon(QIcon(PixmapOf(desc.icon)));
    SetTitle(desc.title);
    if (!desc.menu.empty()) {
        m_menuBar = new QMenuBar(this);
        m_menuBar->setFixedHeight(FrameMetrics::kMenuBar);
        FillMenuBar(m_menuBar, desc.menu, this, [this](int id) {
            // The command id goes in the word parameter's low half, with zero in the high half.
            m_sink(Msg{0, WM_COMMAND, MakeWParam(id, 0)});
        });
        layout->setMenuBar(m_menuBar);
    }
    m_client = new QtClientArea(this, desc, false, m_sink);
    m_client->sizeKind = [this] {
        if (windowState() & Qt::WindowMinimized)
            return kSizeMinimized;
        return (windowState() & Qt::WindowMaximized) ? kSizeMaximized : kSizeRestored;
    };
    m_client->onClick = [this] {
        raise();
        activateWindow();
    };
    layout->addWidget(m_client, 1);
    Place(desc.rect);
    FrameLayout frameLayout = m_client->Layout();
    frameLayout.child = false;
    frameLayout.menu = m_menuBar != nullptr;
    // The client gets its size from desc.rect now, before any layout pass, as a top-level frame
    // with or without a menu.
    m_client->resize(ToQRect(FrameMetrics::ClientRect(desc.rect, frameLayout)).size());
    m_client->PostSize(true);
}

QToolBar* QtFrame::ToolBar() const {
    return m_client->ToolBar();
}

void QtFrame::Place(const RECT& rect) {
    RECT limited = LimitRect(rect, m_limit);
    PlaceWindow(this, limited);
    // The window system may frame the window when it is shown, so this rectangle is placed again
    // in showEvent.
    if (!m_shown)
        m_unframedRect = limited;
}

void QtFrame::SetLimit(const RECT& limit) {
    m_limit = limit;
    KeepWithinLimit();
}

void QtFrame::KeepWithinLimit() {
    RECT now = ToRECT(frameGeometry());
    RECT limited = LimitRect(now, m_limit);
    // The frame is placed only when clamping changed it, so the move and resize events that
    // placing causes do not place again.
    if (limited != now)
        PlaceWindow(this, limited);
}

void QtFrame::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    m_shown = true;
    if (m_unframedRect) {
        RECT rect = *m_unframedRect;
        // The rectangle is cleared first, so it is placed only once.
        m_unframedRect.reset();
        PlaceWindow(this, rect);
    }
}

void QtFrame::SetTitle(const std::wstring& title) {
    setWindowTitle(ToQString(title));
}

bool QtFrame::event(QEvent* event) {
    if (event->type() == QEvent::ShowToParent)
        m_sink(Msg{0, WM_SHOWWINDOW, 1});
    else if (event->type() == QEvent::HideToParent)
        m_sink(Msg{0, WM_SHOWWINDOW, 0});
    return QFrame::event(event);
}

void QtFrame::closeEvent(QCloseEvent* event) {
    // The owner decides whether the frame closes.
    event->ignore();
    m_sink(Msg{0, WM_CLOSE});
}

void QtFrame::PostMove() {
    RECT now = ToRECT(frameGeometry());
    // Only a real change of the frame rectangle is reported, whether it came from a move or a
    // resize.
    if (now == m_lastMove)
        return;
    m_lastMove = now;
    // Carries the top-left corner packed in the long parameter and the whole rectangle in
    // msg.rect.
    Msg msg{0, WM_MOVE, 0, PackPoint(now.left, now.top)};
    msg.rect = now;
    m_sink(msg);
}

void QtFrame::moveEvent(QMoveEvent* event) {
    QFrame::moveEvent(event);
    // Before the first show, Place has already clamped the rectangle.
    if (m_shown)
        KeepWithinLimit();
    PostMove();
}

void QtFrame::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (m_shown)
        KeepWithinLimit();
    PostMove();
}

void QtFrame::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // Minimizing, maximizing or restoring changes the client size kind that sizeKind reports.
    if (event->type() == QEvent::WindowStateChange)
        m_client->PostSize(false);
}

}  // namespace plat
