// A child frame of the main window: an MDI child with caption, icon, system menu, sizing border,
// maximise and close buttons and no minimise button. Its border and caption have the sizes of the frame
// metrics, so the owner knows its client rectangle from the window rectangle alone. Maximised, it fills
// the main window's free client area (between the toolbar and the status bar, within the limit) and keeps
// its caption with the restore and close boxes; the other frames stay as they are. A rectangle the owner
// gives a maximised frame restores it into that rectangle.
#pragma once

#include <QMdiSubWindow>

#include "platform/Display.h"
#include "platform/qt/QtSupport.h"

class QMdiArea;

namespace plat {

class QtClientArea;

class QtChildFrame : public QMdiSubWindow {
public:
    QtChildFrame(const FrameDesc& desc, QMdiArea* area, InputSink sink);

    QtClientArea* Client() const { return m_client; }
    // Places the frame at a rectangle in the main window's client coordinates, within the limit; a
    // maximised frame is restored into it.
    void Place(const RECT& rect);
    void SetLimit(const RECT& limit);
    // Fits a maximised frame to the main window's free client area as it is now.
    void FitMaximized();
    void SetTitle(const std::wstring& title);
    // Shows without activating the frame or raising it.
    void ShowNoActivate();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // While one is held, the owner is told nothing of shows, hides, moves and sizes: the steps by which
    // the MDI area maximises or restores a frame are not the owner's news, only where the frame ends.
    class HoldReports {
    public:
        explicit HoldReports(QtChildFrame* frame);
        ~HoldReports();
        HoldReports(const HoldReports&) = delete;
        HoldReports& operator=(const HoldReports&) = delete;

    private:
        QtChildFrame* m_frame;
    };

    RECT MaximizedRect() const;
    void KeepWithinLimit();
    void PostMove();
    // Tells the owner what changed while reports were held.
    void ReportSettled(bool wasVisible);

    InputSink m_sink;
    QtClientArea* m_client = nullptr;
    RECT m_limit{0, 0, 0, 0};
    RECT m_lastMove{0, 0, -1, -1};
    int m_held = 0;
};

}  // namespace plat
