// The client area of a frame, spanning the whole Win32-style client rectangle: the docked toolbar (at
// the top of a top-level frame, at the left of a child), the status bar along the bottom, and under
// them the frame's last image on its background. A top-level frame hosts its child frames in an MDI
// area that covers the client too, so child frames placed in client coordinates land exactly where the
// owner computed them. Mouse and keys on the client go to the owner in client coordinates.
#pragma once

#include <QWidget>
#include <map>
#include <vector>

#include "platform/Display.h"
#include "platform/FrameMetrics.h"
#include "platform/qt/QtSupport.h"

class QAction;
class QLabel;
class QMdiArea;
class QStatusBar;
class QToolBar;

namespace plat {

class QtDragOverlay;
class QtValueWindow;

class QtClientArea : public QWidget {
public:
    QtClientArea(QWidget* parent, const FrameDesc& desc, bool child, InputSink sink);

    QToolBar* ToolBar() const { return m_toolbar; }
    QStatusBar* StatusBar() const { return m_statusBar; }
    QMdiArea* MdiArea() const { return m_mdi; }
    QtValueWindow* ValueWindow() const { return m_value; }
    QtDragOverlay* Overlay() const { return m_overlay; }
    // The command's button, or null.
    QAction* Button(int id) const;

    // The frame's layout as the frame metrics see it, with the toolbar's current visibility.
    FrameLayout Layout() const;
    // The client less the shown toolbar and the status bar, in client coordinates.
    RECT FreeArea() const;
    int LeftToolbarWidth() const;

    void SetStatusText(int pane, const std::wstring& text);
    void CheckToolbarButton(int id, bool checked);
    void ShowToolbar(bool show);
    void SetImage(SharedImage image, POINT origin);
    void SetCursorAreas(const std::vector<CursorArea>& areas, int otherCursor);
    void ShowValueWindow(POINT topLeft, const std::wstring& line1, const std::wstring& line2);
    void HideValueWindow();
    void BeginDrag(const DragFeedback& feedback);
    void EndDrag();

    // Posts the size notification when the client or its free area changed since the last one, or
    // always when forced (a frame's first).
    void PostSize(bool force);
    std::function<uint32_t()> sizeKind;  // kSizeRestored, ...; restored when not set
    std::function<void()> onClick;       // a click raises and focuses the frame
    bool sizeHeld = false;               // the frame reports the size itself once it has settled

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildToolbar(const std::vector<ToolbarButton>& buttons);
    void BuildStatusBar(const FrameDesc& desc);
    void PlacePanes();
    void LayOut();
    void UpdateCursor(const QPoint& at);

    InputSink m_sink;
    bool m_child;
    QToolBar* m_toolbar = nullptr;
    bool m_toolbarShown = false;
    QStatusBar* m_statusBar = nullptr;
    QMdiArea* m_mdi = nullptr;
    QtValueWindow* m_value = nullptr;
    QtDragOverlay* m_overlay = nullptr;
    std::vector<QLabel*> m_panes;
    std::vector<int> m_paneEdges;  // the owner's right edges; -1: up to the bar's right edge
    std::map<int, QAction*> m_buttons;
    QColor m_background;
    SharedImage m_image;
    QPoint m_origin;
    std::vector<CursorArea> m_cursorAreas;
    int m_otherCursor = kCursorUnchanged;
    bool m_sizePosted = false;
    QSize m_lastSize;
    RECT m_lastFree{0, 0, 0, 0};
    int m_lastToolbarWidth = 0;
};

}  // namespace plat
