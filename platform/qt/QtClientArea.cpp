/*
 * Shows the owner's image in a frame's client widget and turns Qt input into window messages
 * handed to the sink. The constructor builds an MDI area (main window only), the drag overlay, the
 * value window and the optional toolbar and status bar, and LayOut then places and stacks them.
 * Each resize runs LayOut and then PostSize, which reports WM_SIZE with the free area and the left
 * toolbar width. The owner pushes back images, cursor areas, status texts and button checks
 * through the public methods.
 */
#include "platform/qt/QtClientArea.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "platform/qt/QtChildFrame.h"
#include "platform/qt/QtCursors.h"
#include "platform/qt/QtDragOverlay.h"
#include "platform/qt/QtValueWindow.h"

namespace plat {

namespace {

// Only the left and right buttons and Shift and Control are carried; the middle button, Alt and
// other modifiers leave no bit.
WPARAM MouseState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM state = 0;
    if (buttons & Qt::LeftButton)
        state |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        state |= MK_RBUTTON;
    if (modifiers & Qt::ShiftModifier)
        state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= MK_CONTROL;
    return state;
}

// The virtual key of a Qt key, or 0 for keys the windows do not handle.
uint32_t VirtualKey(int key) {
    switch (key) {
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        default:
            break;
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<uint32_t>(key);  // letters and digits have their ASCII codes in both
    return 0;
}

QColor BackgroundOf(uint32_t background) {
    if (background == kBackgroundSystemWindow)
        return Qt::white;  // the fixed system window colour of the owner's drawing
    // Any other value is read as a QRgb with its top byte cleared, so that byte plays no part in
    // the colour.
    return QColor::fromRgb(background & 0xFFFFFFu);
}

// Builds a mouse message with a handle of 0 and the point packed into lParam.
Msg At(uint32_t message, WPARAM wParam, const QPoint& point) {
    return Msg{0, message, wParam, PackPoint(point.x(), point.y())};
}

}  // namespace

QtClientArea::QtClientArea(QWidget* parent, const FrameDesc& desc, bool child, InputSink sink)
    : QWidget(parent), m_sink(std::move(sink)), m_child(child), m_background(BackgroundOf(desc.background)) {
    // With opaque painting Qt does not clear the widget first, so paintEvent must cover every
    // pixel of the region it is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers mouseMoveEvent with no button pressed too, which UpdateCursor and the
    // overlay need to follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // Only the main window's client (child false) gets an MDI area for the child frames.
    if (!child) {
        m_mdi = new QMdiArea(this);
        m_mdi->setFrameStyle(QFrame::NoFrame);
        m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The client's own image shows through between the child frames.
        m_mdi->setBackground(Qt::NoBrush);
        m_mdi->viewport()->setAutoFillBackground(false);
        m_mdi->setAutoFillBackground(false);
        // A click on a frame only raises it: a maximised frame does not hand its state on to the next.
        m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    }
    // The overlay and the value window exist before the bars, so LayOut can stack them beneath the
    // bars.
    m_overlay = new QtDragOverlay(this);
    m_value = new QtValueWindow(this);
    if (!desc.toolbar.empty())
        BuildToolbar(desc.toolbar);
    // This stays false when there is no toolbar, so Layout and ShowToolbar treat a missing toolbar
    // like a hidden one.
    m_toolbarShown = m_toolbar && desc.toolbarVisible;
    if (m_toolbar)
        m_toolbar->setVisible(m_toolbarShown);
    if (desc.statusPanes > 0)
        BuildStatusBar(desc);
    LayOut();
}

void QtClientArea::BuildToolbar(const std::vector<ToolbarButton>& buttons) {
    m_toolbar = new QToolBar(this);
    m_toolbar->setAutoFillBackground(true);  // child frames never show through the bars
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // A child frame's toolbar runs down its left side and the main window's along the top,
    // matching FreeArea and LayOut.
    m_toolbar->setOrientation(m_child ? Qt::Vertical : Qt::Horizontal);
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const ToolbarButton& button : buttons) {
        // An id of 0 is a separator, which gets no action and no map entry.
        if (button.id == 0) {
            m_toolbar->addSeparator();
            continue;
        }
        auto* action = new QAction(ToQString(button.text), m_toolbar);
        action->setObjectName(QString::number(button.id));
        action->setProperty(kItemIdProperty, button.id);
        action->setToolTip(ToQString(button.tip.empty() ? button.text : button.tip));
        action->setCheckable(button.checkable);
        if (button.icon)
            action->setIcon(QIcon(PixmapOf(button.icon)));
        int id = button.id;
        // Each trigger, including one that toggles a checkable button, reaches the owner as
        // WM_COMMAND carrying the button's id.
        connect(action, &QAction::triggered, this, [this, id] {
            m_sink(Msg{0, WM_COMMAND, MakeWParam(id, 0)});
        });
        m_toolbar->addAction(action);
        if (auto* tool = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(action))) {
            tool->setFixedSize(FrameMetrics::kToolbarButton, FrameMetrics::kToolbarButton);
            tool->setAutoRaise(true);
            // A button without a picture shows its text instead.
            tool->setToolButtonStyle(button.icon ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
            // In the main window a text button widens to its text plus 4 pixels; a child's
            // vertical bar keeps every button square.
            if (!button.icon && !m_child)
                tool->setFixedSize(tool->sizeHint().width() + 4, FrameMetrics::kToolbarButton);
        }
        // A repeated id leaves both actions in the bar but only the last one in the map, so Button
        // and CheckToolbarButton reach only that one.
        m_buttons[button.id] = action;
    }
}

void QtClientArea::BuildStatusBar(const FrameDesc& desc) {
    m_statusBar = new QStatusBar(this);
    m_statusBar->setAutoFillBackground(true);
    m_statusBar->setSizeGripEnabled(false);
    m_paneEdges = desc.statusPaneEdges;
    for (int i = 0; i < desc.statusPanes; ++i) {
        auto* pane = new QLabel(m_statusBar);
        pane->setObjectName(QStringLiteral("pane%1").arg(i));
        pane->setIndent(2);  // the text clear of the pane's left edge
        // The first pane is the message pane and gets no sunken frame.
        if (i > 0)
            pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Panes with edges are placed by PlacePanes: the bar's own layout would add its margin and
        // spacing to every pane's left and move each edge away from where the owner put it.
        if (m_paneEdges.empty()) {
            if (i == 0)
                m_statusBar->addWidget(pane, 1);  // the message pane takes the spare width
            else
                m_statusBar->addPermanentWidget(pane);
        }
        m_panes.push_back(pane);
    }
}

// Each pane from the previous one's right edge to its own, as the owner's parts lie: the first from the
// bar's left, a pane without an edge up to the bar's right edge; a pane beyond the bar is clipped by it.
void QtClientArea::PlacePanes() {
    if (!m_statusBar || m_paneEdges.empty())
        return;
    constexpr int kTop = 2;  // the line above the panes
    int left = 0;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        // Example: edges {100, 180, -1} on a 300-wide bar give panes 0-100, 100-180 and 180-300. A
        // pane past the end of the edge list also runs to the bar's right edge, and every pane
        // after such a pane gets width 0 through the max.
        int edge = i < m_paneEdges.size() ? m_paneEdges[i] : -1;
        int right = edge >= 0 ? edge : m_statusBar->width();
        m_panes[i]->setGeometry(left, kTop, std::max(0, right - left), m_statusBar->height() - kTop);
        left = right;
    }
}

QAction* QtClientArea::Button(int id) const {
    auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

FrameLayout QtClientArea::Layout() const {
    FrameLayout layout;
    layout.child = m_child;
    layout.menu = false;  // the client starts below the menu bar
    layout.toolbar = m_toolbarShown;
    layout.statusBar = m_statusBar != nullptr;
    return layout;
}

RECT QtClientArea::FreeArea() const {
    FrameLayout layout = Layout();
    layout.child = false;  // the client itself: no border or caption to take off
    RECT free = FrameMetrics::FreeClientRect(RECT{0, 0, width(), height()}, layout);
    if (m_child && m_toolbarShown) {
        // A child's toolbar lies at the left, not along the top.
        free.top = 0;
        // Clamped to right, so a client narrower than the toolbar gives an empty area rather than
        // left beyond right.
        free.left = std::min(FrameMetrics::kToolbarThickness, free.right);
    }
    return free;
}

int QtClientArea::LeftToolbarWidth() const {
    return FrameMetrics::LeftToolbarWidth(Layout());
}

void QtClientArea::LayOut() {
    // The MDI area covers the whole client, and the bars and the overlay are stacked over it
    // below.
    if (m_mdi)
        m_mdi->setGeometry(rect());
    m_overlay->setGeometry(rect());
    int statusHeight = m_statusBar ? FrameMetrics::kStatusBar : 0;
    if (m_toolbar) {
        if (m_child)
            m_toolbar->setGeometry(0, 0, FrameMetrics::kToolbarThickness, height() - statusHeight);
        else
            m_toolbar->setGeometry(0, 0, width(), FrameMetrics::kToolbarThickness);
    }
    if (m_statusBar)
        m_statusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    PlacePanes();
    // Stacking from the bottom is: MDI area with its frames, drag overlay, value window, toolbar,
    // status bar. This keeps the bars above the frames and the overlay.
    if (m_mdi)
        m_mdi->lower();
    m_overlay->raise();
    m_value->raise();
    if (m_toolbar)
        m_toolbar->raise();
    if (m_statusBar)
        m_statusBar->raise();
    // Maximised frames follow the free area, which the MDI area does not know.
    if (m_mdi)
        for (QMdiSubWindow* sub : m_mdi->subWindowList())
            if (auto* frame = dynamic_cast<QtChildFrame*>(sub))
                frame->FitMaximized();
}

void QtClientArea::PostSize(bool force) {
    // While a child frame holds reports during a maximise or restore nothing is sent; that frame's
    // ReportSettled posts the size afterwards.
    if (sizeHeld)
        return;
    RECT free = FreeArea();
    int toolbarWidth = LeftToolbarWidth();
    // changed covers only the widget's size and the first post. A new free area or toolbar width
    // alone still sends WM_SIZE, but without kSizeChanged. force sends even when nothing differs,
    // as a child frame does before its first show.
    bool changed = !m_sizePosted || size() != m_lastSize;
    if (!force && !changed && free == m_lastFree && toolbarWidth == m_lastToolbarWidth)
        return;
    m_sizePosted = true;
    m_lastSize = size();
    m_lastFree = free;
    m_lastToolbarWidth = toolbarWidth;
    // The kind comes from sizeKind, which a child frame sets to tell maximised from restored; when
    // it is unset the kind is kSizeRestored.
    uint32_t kind = sizeKind ? sizeKind() : kSizeRestored;
    Msg msg{0, WM_SIZE, kind | (changed ? kSizeChanged : 0u), PackPoint(width(), height())};
    msg.rect = free;
    // aux carries the left toolbar width alongside the free rectangle in rect.
    msg.aux = toolbarWidth;
    m_sink(msg);
}

void QtClientArea::SetStatusText(int pane, const std::wstring& text) {
    // An out-of-range pane index is ignored.
    if (pane >= 0 && pane < static_cast<int>(m_panes.size()))
        m_panes[pane]->setText(ToQString(text));
}

void QtClientArea::CheckToolbarButton(int id, bool checked) {
    if (QAction* action = Button(id))
        action->setChecked(checked);
}

void QtClientArea::ShowToolbar(bool show) {
    // Asking for the state already shown does nothing, so no WM_SIZE is sent.
    if (!m_toolbar || show == m_toolbarShown)
        return;
    m_toolbarShown = show;
    m_toolbar->setVisible(show);
    LayOut();
    PostSize(false);
}

void QtClientArea::SetImage(SharedImage image, POINT origin) {
    QRect old = m_image ? QRect(m_origin, QSize(m_image->Width(), m_image->Height())) : QRect();
    m_image = std::move(image);
    m_origin = QPoint(origin.x, origin.y);
    QRect now = m_image ? QRect(m_origin, QSize(m_image->Width(), m_image->Height())) : QRect();
    // Repaints the union of the old and new image rectangles so the pixels the old image leaves
    // uncovered get the background; a null image adds an empty rectangle.
    update(old.united(now));
}

void QtClientArea::SetCursorAreas(const std::vector<CursorArea>& areas, int otherCursor) {
    m_cursorAreas = areas;
    m_otherCursor = otherCursor;
    // The cursor is set at once for where the pointer is now, not on its next move.
    UpdateCursor(mapFromGlobal(QCursor::pos()));
}

void QtClientArea::UpdateCursor(const QPoint& at) {
    int cursor = m_otherCursor;
    // The first area containing the point wins. kCursorUnchanged, whether from an area or as the
    // default, leaves the current cursor.
    for (const CursorArea& area : m_cursorAreas)
        if (ToQRect(area.rect).contains(at)) {
            cursor = area.cursor;
            break;
        }
    if (cursor != kCursorUnchanged)
        setCursor(CursorFor(cursor));
}

void QtClientArea::ShowValueWindow(POINT topLeft, const std::wstring& line1, const std::wstring& line2) {
    m_value->SetLines(ToQString(line1), ToQString(line2));
    m_value->move(topLeft.x, topLeft.y);
    m_value->show();
}

void QtClientArea::HideValueWindow() {
    m_value->hide();
}

void QtClientArea::BeginDrag(const DragFeedback& feedback) {
    m_overlay->Begin(feedback);
}

void QtClientArea::EndDrag() {
    m_overlay->End();
}

void QtClientArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QRegion rest = event->region();
    if (m_image) {
        QRect at(m_origin, QSize(m_image->Width(), m_image->Height()));
        painter.drawImage(m_origin, ImageOf(*m_image));
        // The image's rectangle is taken out, so only the uncovered parts are filled with the
        // background.
        rest -= at;
    }
    for (const QRect& r : rest)
        painter.fillRect(r, m_background);
}

void QtClientArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
    PostSize(false);
}

void QtClientArea::mousePressEvent(QMouseEvent* event) {
    // onClick runs first, so a child frame is activated and raised before the owner hears of the
    // press.
    if (onClick)
        onClick();
    setFocus(Qt::MouseFocusReason);
    QPoint at = event->position().toPoint();
    WPARAM state = MouseState(event->buttons(), event->modifiers());
    // state comes from buttons(), which already includes the button just pressed; presses of other
    // buttons send nothing.
    if (event->button() == Qt::LeftButton)
        m_sink(At(WM_LBUTTONDOWN, state, at));
    else if (event->button() == Qt::RightButton)
        m_sink(At(WM_RBUTTONDOWN, state, at));
}

void QtClientArea::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left release is reported, and buttons() no longer includes the left button here.
    if (event->button() == Qt::LeftButton)
        m_sink(
            At(WM_LBUTTONUP, MouseState(event->buttons(), event->modifiers()), event->position().toPoint()));
}

void QtClientArea::mouseMoveEvent(QMouseEvent* event) {
    QPoint at = event->position().toPoint();
    UpdateCursor(at);
    // The overlay follows the pointer before the owner hears of the move.
    m_overlay->MouseAt(at);
    m_sink(At(WM_MOUSEMOVE, MouseState(event->buttons(), event->modifiers()), at));
}

void QtClientArea::keyPressEvent(QKeyEvent* event) {
    uint32_t key = VirtualKey(event->key());
    // Keys without a virtual key go on to QWidget's handling, which lets them reach the parent;
    // mapped keys stop here as WM_KEYDOWN.
    if (key == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_sink(Msg{0, WM_KEYDOWN, key});
}

}  // namespace plat
