// A frame window of the display server: caption, menu bar, and a client area that spans the whole
// Win32-style client rectangle, with the toolbar and the status bar laid out inside it, so that child
// frames placed in client coordinates land exactly where the owner computed them.
#pragma once

#include <QFrame>
#include <map>
#include <optional>
#include <vector>

#include "platform/Display.h"
#include "platform/qt/QtSupport.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;

namespace plat {

class QtClientArea : public QWidget {
public:
    explicit QtClientArea(QWidget* parent);
    void SetBars(QToolBar* toolbar, QStatusBar* statusBar);
    // Keeps the bars above child frames that overlap them.
    void RaiseBars();
    std::function<void(const QSize&)> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOutBars();
    QToolBar* m_toolbar = nullptr;
    QStatusBar* m_statusBar = nullptr;
};

class QtFrame : public QFrame {
public:
    // A top-level frame when parentClient is null, else a child frame inside that client area.
    QtFrame(const FrameDesc& desc, QtClientArea* parentClient, InputSink sink);

    QtClientArea* Client() const { return m_client; }
    // Places the frame at a Win32-style rectangle (see PlaceWindow).
    void Place(const RECT& rect);
    void SetTitle(const std::wstring& title);
    void SetStatusText(int pane, const std::wstring& text);
    void CheckToolbarButton(int id, bool checked);
    QToolBar* ToolBar() const { return m_toolbar; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items);
    QAction* CommandAction(const MenuItem& item, QObject* parent);
    void PostClientSize(const QSize& size);

    InputSink m_sink;
    QLabel* m_caption = nullptr;  // child frames draw their own title bar
    QtClientArea* m_client = nullptr;
    QToolBar* m_toolbar = nullptr;
    QStatusBar* m_statusBar = nullptr;
    std::vector<QLabel*> m_panes;
    std::map<int, QAction*> m_buttons;
    // A top-level frame's rectangle placed before the window system framed it, placed again once it has.
    std::optional<RECT> m_unframedRect;
    bool m_shown = false;
};

}  // namespace plat
