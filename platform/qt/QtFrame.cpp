#include "platform/qt/QtFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace plat {

QtClientArea::QtClientArea(QWidget* parent) : QWidget(parent) {}

void QtClientArea::SetBars(QToolBar* toolbar, QStatusBar* statusBar) {
    m_toolbar = toolbar;
    m_statusBar = statusBar;
    LayOutBars();
}

void QtClientArea::RaiseBars() {
    if (m_toolbar)
        m_toolbar->raise();
    if (m_statusBar)
        m_statusBar->raise();
}

void QtClientArea::LayOutBars() {
    if (m_toolbar)
        m_toolbar->setGeometry(0, 0, width(), m_toolbar->sizeHint().height());
    if (m_statusBar) {
        int h = m_statusBar->sizeHint().height();
        m_statusBar->setGeometry(0, height() - h, width(), h);
    }
}

void QtClientArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOutBars();
    if (onResize)
        onResize(size());
}

QtFrame::QtFrame(const FrameDesc& desc, QtClientArea* parentClient, InputSink sink)
    : QFrame(parentClient), m_sink(std::move(sink)) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    if (parentClient) {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(2);
        setAutoFillBackground(true);
        auto* titleBar = new QWidget(this);
        titleBar->setAutoFillBackground(true);
        titleBar->setBackgroundRole(QPalette::Highlight);
        titleBar->setForegroundRole(QPalette::HighlightedText);
        auto* titleLayout = new QHBoxLayout(titleBar);
        titleLayout->setContentsMargins(4, 1, 1, 1);
        m_caption = new QLabel(titleBar);
        m_caption->setForegroundRole(QPalette::HighlightedText);
        titleLayout->addWidget(m_caption, 1);
        auto* closeButton = new QToolButton(titleBar);
        closeButton->setText(QStringLiteral("\u00d7"));
        closeButton->setAutoRaise(true);
        connect(closeButton, &QToolButton::clicked, this, [this] { m_sink(WM_CLOSE, 0, 0, {}); });
        titleLayout->addWidget(closeButton);
        layout->addWidget(titleBar);
    }
    SetTitle(desc.title);

    if (!desc.menu.empty()) {
        auto* bar = new QMenuBar(this);
        for (const MenuItem& item : desc.menu) {
            if (!item.items.empty())
                AddMenuItems(bar->addMenu(ToQString(item.text)), item.items);
            else if (item.id != 0)
                bar->addAction(CommandAction(item, bar));
        }
        layout->setMenuBar(bar);
    }

    m_client = new QtClientArea(this);
    layout->addWidget(m_client, 1);
    if (!desc.toolbar.empty()) {
        m_toolbar = new QToolBar(m_client);
        m_toolbar->setMovable(false);
        m_toolbar->setFloatable(false);
        for (const ToolbarButton& button : desc.toolbar) {
            if (button.id == 0) {
                m_toolbar->addSeparator();
                continue;
            }
            auto* action = CommandAction(MenuItem{button.id, button.text, {}}, m_toolbar);
            action->setToolTip(ToQString(button.tip.empty() ? button.text : button.tip));
            action->setCheckable(button.checkable);
            m_toolbar->addAction(action);
            m_buttons[button.id] = action;
        }
    }
    if (desc.statusPanes > 0) {
        m_statusBar = new QStatusBar(m_client);
        m_statusBar->setSizeGripEnabled(!parentClient);
        for (int i = 0; i < desc.statusPanes; ++i) {
            auto* pane = new QLabel(m_statusBar);
            pane->setObjectName(QStringLiteral("pane%1").arg(i));
            if (i == 0) {
                m_statusBar->addWidget(pane, 1);  // the message pane takes the spare width
            } else {
                pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                m_statusBar->addPermanentWidget(pane);
            }
            m_panes.push_back(pane);
        }
    }
    m_client->SetBars(m_toolbar, m_statusBar);
    m_client->onResize = [this](const QSize& size) { PostClientSize(size); };
    Place(desc.rect);
}

QAction* QtFrame::CommandAction(const MenuItem& item, QObject* parent) {
    auto* action = new QAction(ToQString(item.text), parent);
    action->setObjectName(QString::number(item.id));
    action->setProperty(kItemIdProperty, item.id);
    int id = item.id;
    connect(action, &QAction::triggered, this, [this, id] { m_sink(WM_COMMAND, MakeWParam(id, 0), 0, {}); });
    return action;
}

void QtFrame::AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        if (!item.items.empty())
            AddMenuItems(menu->addMenu(ToQString(item.text)), item.items);
        else if (item.id == 0 && item.text.empty())
            menu->addSeparator();
        else
            menu->addAction(CommandAction(item, menu));
    }
}

void QtFrame::Place(const RECT& rect) {
    PlaceWindow(this, rect);
    if (isWindow() && !m_shown)
        m_unframedRect = rect;
}

void QtFrame::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    m_shown = true;
    if (m_unframedRect) {
        RECT rect = *m_unframedRect;
        m_unframedRect.reset();
        PlaceWindow(this, rect);
    }
}

void QtFrame::SetTitle(const std::wstring& title) {
    setWindowTitle(ToQString(title));
    if (m_caption)
        m_caption->setText(ToQString(title));
}

void QtFrame::SetStatusText(int pane, const std::wstring& text) {
    if (pane >= 0 && pane < static_cast<int>(m_panes.size()))
        m_panes[pane]->setText(ToQString(text));
}

void QtFrame::CheckToolbarButton(int id, bool checked) {
    auto it = m_buttons.find(id);
    if (it != m_buttons.end())
        it->second->setChecked(checked);
}

void QtFrame::closeEvent(QCloseEvent* event) {
    // The owner decides whether the frame closes.
    event->ignore();
    m_sink(WM_CLOSE, 0, 0, {});
}

void QtFrame::moveEvent(QMoveEvent* event) {
    QFrame::moveEvent(event);
    QPoint origin =
        isWindow() ? m_client->mapToGlobal(QPoint(0, 0)) : m_client->mapTo(parentWidget(), QPoint(0, 0));
    m_sink(WM_MOVE, 0, PackPoint(origin.x(), origin.y()), {});
}

void QtFrame::PostClientSize(const QSize& size) {
    WPARAM kind = kSizeRestored;
    if (isWindow() && (windowState() & Qt::WindowMinimized))
        kind = kSizeMinimized;
    else if (isWindow() && (windowState() & Qt::WindowMaximized))
        kind = kSizeMaximized;
    m_sink(WM_SIZE, kind, PackPoint(size.width(), size.height()), {});
}

}  // namespace plat
