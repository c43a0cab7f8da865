#include "platform/qt/QtChildFrame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QPointer>
#include <QProxyStyle>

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

void QtChildFrame::Place(const RECT& rect) {
    setGeometry(ToQRect(LimitRect(rect, m_limit)));
}

void QtChildFrame::SetLimit(const RECT& limit) {
    m_limit = limit;
    KeepWithinLimit();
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
    RECT now = ToRECT(geometry());
    if (now == m_lastMove)
        return;
    m_lastMove = now;
    Msg msg{0, WM_MOVE, 0, PackPoint(now.left, now.top)};
    msg.rect = now;
    m_sink(msg);
}

bool QtChildFrame::event(QEvent* event) {
    if (event->type() == QEvent::ShowToParent)
        m_sink(Msg{0, WM_SHOWWINDOW, 1});
    else if (event->type() == QEvent::HideToParent)
        m_sink(Msg{0, WM_SHOWWINDOW, 0});
    return QMdiSubWindow::event(event);
}

void QtChildFrame::closeEvent(QCloseEvent* event) {
    // The owner decides whether the frame closes, hides or stays.
    event->ignore();
    m_sink(Msg{0, WM_CLOSE});
}

void QtChildFrame::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    KeepWithinLimit();
    PostMove();
}

void QtChildFrame::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    KeepWithinLimit();
    PostMove();
}

void QtChildFrame::changeEvent(QEvent* event) {
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        KeepWithinLimit();
        m_client->PostSize(false);
    }
}

}  // namespace plat
