// A top-level frame window of the display server: caption, menu bar, and a client area that spans the
// whole Win32-style client rectangle (see QtClientArea), hosting the child frames.
#pragma once

#include <QFrame>
#include <optional>

#include "platform/Display.h"
#include "platform/qt/QtSupport.h"

class QMenu;
class QMenuBar;
class QToolBar;

namespace plat {

class QtClientArea;

class QtFrame : public QFrame {
public:
    QtFrame(const FrameDesc& desc, InputSink sink);

    QtClientArea* Client() const { return m_client; }
    QToolBar* ToolBar() const;
    // Places the frame at a Win32-style rectangle (see PlaceWindow), within the limit.
    void Place(const RECT& rect);
    void SetLimit(const RECT& limit);
    void SetTitle(const std::wstring& title);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PostMove();
    void KeepWithinLimit();

    InputSink m_sink;
    QMenuBar* m_menuBar = nullptr;
    QtClientArea* m_client = nullptr;
    RECT m_limit{0, 0, 0, 0};
    RECT m_lastMove{0, 0, -1, -1};
    // A rectangle placed before the window system framed the window, placed again once it has.
    std::optional<RECT> m_unframedRect;
    bool m_shown = false;
};

}  // namespace plat
