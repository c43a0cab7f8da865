#include "platform/qt/QtChildFrame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QWindowStateChangeEvent>

#include "platform/FrameMetrics.h"
#include "platform/qt/QtClientArea.h"

namespace plat {

namespace {

// The application's style with the border and caption sizes of the frame metrics.
class FrameStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
            case PM_MdiSubWindowFrameWidth:
                return FrameMetrics::kBorder;
            case PM_TitleBarHeight:
                return kTitleBar;
            default:
                return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_TitleBar_NoBorder)
            return 1;  // the caption's height is the title bar's, with no extra border
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    static constexpr int kTitleBar = FrameMetrics::kCaption + FrameMetrics::kBorder;
};

QStyle* SharedFrameStyle() {
    static QPointer<FrameStyle> style;  // GUI thread only; made again for a new application
    if (!style) {
        style = new FrameStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

}  // namespace

QtChildFrame::QtChildFrame(const FrameDesc& desc, QMdiArea* area, InputSink sink) : m_sink(std::move(sink)) {
    setStyle(SharedFrameStyle());
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setOption(QMdiSubWindow::RubberBandResize, false);
    setOption(QMdiSubWindow::RubberBandMove, false);
    if (desc.icon)
        setWindowIcon(QIcon(PixmapOf(desc.icon)));
    m_client = new QtClientArea(this, desc, true, m_sink);
    m_client->sizeKind = [this] { return isMaximized() ? kSizeMaximized : kSizeRestored; };
    m_client->onClick = [this] {
        if (QMdiArea* mdi = mdiArea())
            mdi->setActiveSubWindow(this);
        raise();
    };
    setWidget(m_client);
    SetTitle(desc.title);
    area->addSubWindow(this);
    setVisible(false);
    Place(desc.rect);
    // The owner sizes its drawing before the first show: the client follows from the rectangle.
    m_client->resize(ToQRect(FrameMetrics::ClientRect(ToRECT(geometry()), m_client->Layout())).size());
    m_client->PostSize(true);
    if (desc.visible)
        show();
}

QtChildFrame::HoldReports::HoldReports(QtChildFrame* frame) : m_frame(frame) {
    if (m_frame->m_held++ == 0)
        m_frame->m_client->sizeHeld = true;
}

QtChildFrame::HoldReports::~HoldReports() {
    if (--m_frame->m_held == 0)
        m_frame->m_client->sizeHeld = false;
}

void QtChildFrame::Place(const RECT& rect) {
    const QRect target = ToQRect(LimitRect(rect, m_limit));
    if (!isMaximized()) {
        setGeometry(target);
        return;
    }
    // Restored straight into the owner's rectangle: the MDI area shows and activates a frame as it restores
    // it, and puts it back where it was before the maximise first; none of that is the owner's doing.
    const bool wasVisible = isVisible();
    QMdiArea* mdi = mdiArea();
    QPointer<QMdiSubWindow> active = mdi ? mdi->activeSubWindow() : nullptr;
    {
        HoldReports hold(this);
        showNormal();
        setGeometry(target);
        if (!wasVisible)
            hide();
        if (mdi && mdi->activeSubWindow() != active)
            mdi->setActiveSubWindow(active);
    }
    ReportSettled(wasVisible);
}

void QtChildFrame::SetLimit(const RECT& limit) {
    m_limit = limit;
    FitMaximized();
    KeepWithinLimit();
}

RECT QtChildFrame::MaximizedRect() const {
    // The main window's client less its toolbar and status bar, which lie above the frames: a frame
    // filling the whole client would have its caption under the toolbar.
    RECT area{0, 0, 0, 0};
    if (const QWidget* parent = parentWidget())
        area = RECT{0, 0, parent->width(), parent->height()};
    if (QMdiArea* mdi = mdiArea())
        if (auto* client = dynamic_cast<QtClientArea*>(mdi->parentWidget()))
            area = client->FreeArea();
    return LimitRect(area, m_limit);
}

void QtChildFrame::FitMaximized() {
    if (!isMaximized())
        return;
    const QRect target = ToQRect(MaximizedRect());
    if (geometry() != target)
        setGeometry(target);  // the MDI area keeps the frame maximised through a move or size
}

void QtChildFrame::SetTitle(const std::wstring& title) {
    setWindowTitle(ToQString(title));
}

void QtChildFrame::ShowNoActivate() {
    // The MDI area activates (and raises) a child as it shows: the active one is given back at once.
    QPointer<QMdiSubWindow> active = mdiArea() ? mdiArea()->activeSubWindow() : nullptr;
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    if (active && active != this && mdiArea())
        mdiArea()->setActiveSubWindow(active);
}

void QtChildFrame::KeepWithinLimit() {
    RECT now = ToRECT(geometry());
    RECT limited = LimitRect(now, m_limit);
    if (limited != now)
        setGeometry(ToQRect(limited));
}

void QtChildFrame::PostMove() {
    if (m_held > 0)
        return;
    RECT now = ToRECT(geometry());
    if (now == m_lastMove)
        return;
    m_lastMove = now;
    Msg msg{0, WM_MOVE, 0, PackPoint(now.left, now.top)};
    msg.rect = now;
    m_sink(msg);
}

void QtChildFrame::ReportSettled(bool wasVisible) {
    if (m_held > 0)
        return;
    if (isVisible() != wasVisible)
        m_sink(Msg{0, WM_SHOWWINDOW, isVisible() ? 1u : 0u});
    PostMove();
    m_client->PostSize(false);
}

bool QtChildFrame::event(QEvent* event) {
    if (m_held == 0) {
        if (event->type() == QEvent::ShowToParent)
            m_sink(Msg{0, WM_SHOWWINDOW, 1});
        else if (event->type() == QEvent::HideToParent)
            m_sink(Msg{0, WM_SHOWWINDOW, 0});
    }
    return QMdiSubWindow::event(event);
}

void QtChildFrame::mousePressEvent(QMouseEvent* event) {
    // A click on the caption or the border brings the frame to the top and activates it, as one on the
    // client does, whether or not the window system has the main window active.
    if (event->button() == Qt::LeftButton && mdiArea())
        mdiArea()->setActiveSubWindow(this);
    QMdiSubWindow::mousePressEvent(event);
}

void QtChildFrame::closeEvent(QCloseEvent* event) {
    // The owner decides whether the frame closes, hides or stays.
    event->ignore();
    m_sink(Msg{0, WM_CLOSE});
}

void QtChildFrame::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    FitMaximized();
    KeepWithinLimit();
    PostMove();
}

void QtChildFrame::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    FitMaximized();
    KeepWithinLimit();
    PostMove();
}

void QtChildFrame::changeEvent(QEvent* event) {
    if (event->type() != QEvent::WindowStateChange ||
        static_cast<QWindowStateChangeEvent*>(event)->isOverride()) {
        QMdiSubWindow::changeEvent(event);  // activation, or the MDI area keeping a state it set
        return;
    }
    // A maximise or restore: the MDI area hides the frame, sizes it to the whole area or back and shows
    // it again; the owner hears of the rectangle it ends at.
    const bool wasVisible = isVisible();
    {
        HoldReports hold(this);
        QMdiSubWindow::changeEvent(event);
        FitMaximized();
        KeepWithinLimit();
    }
    ReportSettled(wasVisible);
}

}  // namespace plat
