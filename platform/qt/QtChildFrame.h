// A child frame of the main window: an MDI child with caption, icon, system menu, sizing border,
// maximise and close buttons and no minimise button. Its border and caption have the sizes of the frame
// metrics, so the owner knows its client rectangle from the window rectangle alone.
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
    // Places the frame at a rectangle in the main window's client coordinates, within the limit.
    void Place(const RECT& rect);
    void SetLimit(const RECT& limit);
    void SetTitle(const std::wstring& title);
    // Shows without activating the frame or raising it.
    void ShowNoActivate();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void KeepWithinLimit();
    void PostMove();

    InputSink m_sink;
    QtClientArea* m_client = nullptr;
    RECT m_limit{0, 0, 0, 0};
    RECT m_lastMove{0, 0, -1, -1};
};

}  // namespace plat
