#include "platform/qt/QtDisplay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMessageBox>
#include <QPixmap>
#include <QPrinter>
#include <QScreen>

#include "platform/qt/QtChildFrame.h"
#include "platform/qt/QtClientArea.h"
#include "platform/qt/QtDialog.h"
#include "platform/qt/QtFileTypesByName.h"
#include "platform/qt/QtFrame.h"

namespace plat {

namespace {

constexpr uint32_t kMbTypeMask = 0xF;
constexpr uint32_t kMbIconMask = 0xF0;
constexpr uint32_t kMbIconQuestion = 0x20;

// True when `owner` is a Qt ancestor of the window, across window boundaries.
bool IsOwnedBy(const QWidget* window, const QWidget* owner) {
    for (const QWidget* w = window->parentWidget(); w; w = w->parentWidget())
        if (w == owner)
            return true;
    return false;
}

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

// A dialog opens at least at its size hint, as far as the screen and its own limits allow. Some fill their
// controls only when they are shown (the print dialog lists its printers then), after any size they were
// given before; their layout would later grow them only to their minimum, with texts cut, and after they
// were placed on the screen, so that the grown dialog could reach past its edge.
void GrowToSizeHint(QWidget* window) {
    if (!window->isWindow() || window->windowType() != Qt::Dialog)
        return;
    if (QLayout* layout = window->layout())
        layout->activate();
    const QSize hint = window->sizeHint();
    if (!hint.isValid())
        return;
    QSize size = window->size().expandedTo(hint);
    if (QScreen* screen = window->screen()) {
        const QSize frame = window->frameGeometry().size() - window->size();
        size = size.boundedTo(screen->availableGeometry().size() - frame);
    }
    size = size.expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
    if (size != window->size())
        window->resize(size);
}

// The answer a closed box gives without a button: what Escape would give.
int AnswerOf(QMessageBox* box, uint32_t type) {
    switch (box->standardButton(box->clickedButton())) {
        case QMessageBox::Ok:
            return IDOK;
        case QMessageBox::Cancel:
            return IDCANCEL;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            return (type & kMbTypeMask) == MB_OK ? IDOK : IDCANCEL;
    }
}

}  // namespace

QtDisplay::QtDisplay() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

QtDisplay::~QtDisplay() {
    if (Display::Get() == this)
        Display::Install(nullptr);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    BeginShutdown();  // answers every open request now; its queued part is dropped with this object
    while (!m_boxes.empty())
        DiscardBox(m_boxes.begin());
    std::vector<QPointer<QWidget>> widgets = std::move(m_dying);
    for (auto& [hwnd, entry] : m_windows)
        widgets.push_back(entry.widget);
    m_windows.clear();
    for (QPointer<QWidget>& widget : widgets)
        delete widget.data();  // child frames go with their parents: the guard tells
}

bool QtDisplay::OnGui(std::function<void()> function) {
    try {
        return QMetaObject::invokeMethod(
            this,
            [function = std::move(function)] {
                try {
                    function();
                } catch (...) {
                    // Nothing may cross the event loop; a request that failed leaves the window as it was.
                }
            },
            Qt::QueuedConnection);
    } catch (...) {
        return false;
    }
}

void QtDisplay::Quit() {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

// ---- modal bookkeeping, any thread ----

uint64_t QtDisplay::OpenModal(const std::shared_ptr<MessageQueue>& owner, const Msg& onShutdown) {
    {
        std::lock_guard<std::mutex> lock(m_modalMutex);
        if (!m_shutdown) {
            try {
                uint64_t token = m_nextToken++;
                m_pending[token] = PendingModal{owner, onShutdown};
                return token;
            } catch (...) {
                // no room to remember the request: it is answered at once below
            }
        }
    }
    PostTo(owner, onShutdown);
    return 0;
}

bool QtDisplay::IsModalOpen(uint64_t token) const {
    std::lock_guard<std::mutex> lock(m_modalMutex);
    return m_pending.count(token) != 0;
}

void QtDisplay::CloseModal(uint64_t token, const Msg* answer) {
    std::shared_ptr<MessageQueue> owner;
    {
        std::lock_guard<std::mutex> lock(m_modalMutex);
        auto it = m_pending.find(token);
        if (it == m_pending.end())
            return;
        owner = it->second.owner.lock();
        m_pending.erase(it);
    }
    if (answer)
        PostTo(owner, *answer);
}

void QtDisplay::BeginShutdown() {
    std::vector<std::pair<std::shared_ptr<MessageQueue>, Msg>> answers;
    {
        std::lock_guard<std::mutex> lock(m_modalMutex);
        m_shutdown = true;
        for (auto& [token, pending] : m_pending) {
            try {
                answers.emplace_back(pending.owner.lock(), pending.onShutdown);
            } catch (...) {
            }
        }
        m_pending.clear();
    }
    for (auto& [owner, msg] : answers)
        PostTo(owner, msg);
    // Answered boxes go; modal dialogs stay until their owners, told to close them, destroy them.
    OnGui([this] {
        while (!m_boxes.empty())
            DiscardBox(m_boxes.begin());
    });
}

// ---- requests ----

void QtDisplay::CreateFrame(HWND hwnd, std::shared_ptr<MessageQueue> owner, const FrameDesc& desc) {
    OnGui([this, hwnd, owner, desc] {
        RemoveWindow(hwnd);
        if (desc.parent) {
            QtFrame* parent = Find<QtFrame>(desc.parent);
            if (!parent)
                return;  // its main window is gone: so is the child
            // Registered first: the frame tells its owner its size while it is being made.
            Register(hwnd, nullptr, owner, desc.parent, 0);
            Register(hwnd, new QtChildFrame(desc, parent->Client()->MdiArea(), SinkFor(hwnd)), owner,
                     desc.parent, 0);
            return;
        }
        Register(hwnd, nullptr, owner, 0, 0);
        auto* frame = new QtFrame(desc, SinkFor(hwnd));
        Register(hwnd, frame, owner, 0, 0);
        if (!m_mainFrame)
            m_mainFrame = frame;
        PostScreens(hwnd, owner);
        WatchScreens();
        if (desc.visible)
            frame->show();
    });
}

void QtDisplay::CreateDialog(HWND hwnd, std::shared_ptr<MessageQueue> owner, const DialogTemplate& tmpl,
                             HWND parent, bool modal) {
    uint64_t token = 0;
    if (modal) {
        token = OpenModal(owner, Msg{hwnd, WM_CLOSE, 0, 0, {}});
        if (token == 0)
            return;  // shutting down: the owner has been told to close it
    }
    bool queued = OnGui([this, hwnd, owner, tmpl, parent, modal, token] {
        RemoveWindow(hwnd);
        if (modal && !IsModalOpen(token))
            return;
        auto* dialog = new QtDialog(tmpl, SinkFor(hwnd));
        // Owned by its parent's window, so it stays above it; not window-modal, since that would block
        // the whole main window with the other threads' windows in it: the input filter blocks the
        // owner's windows and nobody else's.
        if (QWidget* top = TopOf(parent))
            dialog->setParent(top, dialog->windowFlags());
        Register(hwnd, dialog, owner, parent, token);
        CenterOver(dialog, WidgetOf(parent));
        if (modal) {
            PushModal(owner.get(), dialog);
            ShowActive(dialog);
        }
    });
    if (!queued && token) {
        Msg close{hwnd, WM_CLOSE, 0, 0, {}};
        CloseModal(token, &close);
    }
}

void QtDisplay::ShowWindow(HWND hwnd, bool show) {
    OnGui([this, hwnd, show] {
        if (QWidget* widget = WidgetOf(hwnd))
            widget->setVisible(show);
    });
}

void QtDisplay::ShowWindowNoActivate(HWND hwnd) {
    OnGui([this, hwnd] {
        if (QtChildFrame* child = Find<QtChildFrame>(hwnd)) {
            child->ShowNoActivate();
        } else if (QWidget* widget = WidgetOf(hwnd)) {
            widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
            widget->show();
            widget->setAttribute(Qt::WA_ShowWithoutActivating, false);
        }
    });
}

void QtDisplay::MoveWindow(HWND hwnd, const RECT& rect) {
    OnGui([this, hwnd, rect] {
        if (QtFrame* frame = Find<QtFrame>(hwnd))
            frame->Place(rect);
        else if (QtChildFrame* child = Find<QtChildFrame>(hwnd))
            child->Place(rect);
        else if (QWidget* widget = WidgetOf(hwnd))
            PlaceWindow(widget, rect);
    });
}

void QtDisplay::RaiseWindow(HWND hwnd) {
    OnGui([this, hwnd] {
        if (QWidget* widget = WidgetOf(hwnd))
            widget->raise();
    });
}

void QtDisplay::SetForegroundWindow(HWND hwnd) {
    OnGui([this, hwnd] {
        if (QWidget* widget = WidgetOf(hwnd)) {
            QWidget* top = widget->window();
            if (top->isMinimized())
                top->showNormal();
            top->raise();
            top->activateWindow();
        }
    });
}

void QtDisplay::CenterWindow(HWND hwnd, HWND over) {
    OnGui([this, hwnd, over] {
        if (QWidget* widget = WidgetOf(hwnd); widget && widget->isWindow())
            CenterOver(widget, over ? WidgetOf(over) : nullptr);
    });
}

void QtDisplay::SetWindowLimit(HWND hwnd, const RECT& limit) {
    OnGui([this, hwnd, limit] {
        if (QtFrame* frame = Find<QtFrame>(hwnd))
            frame->SetLimit(limit);
        else if (QtChildFrame* child = Find<QtChildFrame>(hwnd))
            child->SetLimit(limit);
    });
}

void QtDisplay::DestroyWindow(HWND hwnd) {
    OnGui([this, hwnd] { RemoveWindow(hwnd); });
}

void QtDisplay::SetWindowText(HWND hwnd, const std::wstring& text) {
    OnGui([this, hwnd, text] {
        if (QWidget* widget = WidgetOf(hwnd))
            widget->setWindowTitle(ToQString(text));
    });
}

void QtDisplay::MessageBox(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND parent,
                           const std::wstring& text, const std::wstring& caption, uint32_t type) {
    Msg cancel = ModalReply(requestId, IDCANCEL);
    uint64_t token = OpenModal(owner, cancel);
    if (token == 0)
        return;
    const MessageQueue* key = owner.get();
    if (!OnGui([=, this] { ShowMessageBox(token, requestId, key, parent, text, caption, type); }))
        CloseModal(token, &cancel);
}

void QtDisplay::GrabWindow(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND hwnd,
                           const std::string& pngPath) {
    Msg cancel = ModalReply(requestId, IDCANCEL);
    uint64_t token = OpenModal(owner, cancel);
    if (token == 0)
        return;
    bool queued = OnGui([this, token, requestId, hwnd, pngPath, cancel] {
        QWidget* widget = WidgetOf(hwnd);
        // The image shows every request made before it, including the layouts they asked for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        bool written = widget && widget->grab().save(QString::fromStdString(pngPath), "PNG");
        Msg reply = written ? ModalReply(requestId, IDOK) : cancel;
        CloseModal(token, &reply);
    });
    if (!queued)
        CloseModal(token, &cancel);
}

void QtDisplay::ThreadEnded(const MessageQueue* owner) {
    OnGui([this, owner] {
        std::vector<HWND> gone;
        for (auto& [hwnd, entry] : m_windows) {
            std::shared_ptr<MessageQueue> queue = entry.owner.lock();
            if (entry.ownerKey == owner || !queue || queue->IsClosed())
                gone.push_back(hwnd);
        }
        for (HWND hwnd : gone)
            RemoveWindow(hwnd);
        for (auto it = m_boxes.begin(); it != m_boxes.end();) {
            auto next = std::next(it);
            if (it->second.ownerKey == owner)
                DiscardBox(it);
            it = next;
        }
        m_modals.erase(owner);
    });
}

// ---- GUI thread ----

QWidget* QtDisplay::WidgetOf(HWND hwnd) const {
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : it->second.widget.data();
}

QtClientArea* QtDisplay::ClientOf(HWND frame) const {
    QWidget* widget = WidgetOf(frame);
    if (auto* top = dynamic_cast<QtFrame*>(widget))
        return top->Client();
    if (auto* child = dynamic_cast<QtChildFrame*>(widget))
        return child->Client();
    return nullptr;
}

QWidget* QtDisplay::TopOf(HWND hwnd) const {
    if (QWidget* widget = WidgetOf(hwnd))
        return widget->window();
    // A dialog or box that names no window is owned by the main window, as on Windows: it stays above it,
    // never behind it where nothing would tell the user that its thread waits for an answer.
    return m_mainFrame;
}

InputSink QtDisplay::SinkFor(HWND hwnd) {
    return [this, hwnd](const Msg& msg) { Deliver(hwnd, msg); };
}

void QtDisplay::Deliver(HWND hwnd, Msg msg) {
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end())
        return;
    const WindowEntry& entry = it->second;
    // What the window tells about itself always reaches the owner; what the user does may not.
    bool isInput = msg.message != WM_SIZE && msg.message != WM_MOVE && msg.message != WM_SHOWWINDOW;
    if (isInput && (!entry.widget || IsBlocked(entry.widget, entry.ownerKey)))
        return;
    msg.hwnd = hwnd;
    PostTo(entry.owner.lock(), msg);
}

void QtDisplay::Register(HWND hwnd, QWidget* widget, const std::shared_ptr<MessageQueue>& owner, HWND parent,
                         uint64_t modalToken) {
    WindowEntry entry;
    entry.widget = widget;
    entry.owner = owner;
    entry.ownerKey = owner.get();
    entry.parent = parent;
    entry.modalToken = modalToken;
    m_windows[hwnd] = std::move(entry);
    if (widget)
        AddRoot(widget, owner.get());
}

void QtDisplay::AddRoot(QWidget* widget, const MessageQueue* owner) {
    m_roots[widget] = owner;
    connect(widget, &QObject::destroyed, &m_tableKeeper, [this](QObject* object) { m_roots.erase(object); });
}

void QtDisplay::RemoveWindow(HWND hwnd) {
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end())
        return;
    WindowEntry entry = std::move(it->second);
    m_windows.erase(it);
    if (entry.modalToken)
        CloseModal(entry.modalToken, nullptr);
    PopModal(entry.ownerKey, entry.widget);
    // Child frames live inside their parent's client area and go with it.
    std::vector<HWND> children;
    for (auto& [child, e] : m_windows)
        if (e.parent == hwnd && (!e.widget || !e.widget->isWindow()))
            children.push_back(child);
    for (HWND child : children)
        RemoveWindow(child);
    if (!entry.widget)
        return;
    // Dialogs owned by the window outlive it until their owners, told to close them, destroy them.
    for (auto& [other, e] : m_windows)
        if (e.widget && e.widget->isWindow() && IsOwnedBy(e.widget, entry.widget)) {
            e.widget->setParent(nullptr, e.widget->windowFlags());
            PostTo(e.owner.lock(), Msg{other, WM_CLOSE});
        }
    Dispose(entry.widget);
}

void QtDisplay::Dispose(QWidget* widget) {
    // Deleted from the event loop, never from inside one of its own handlers; a server destroyed first
    // deletes it itself, as its input still leads here.
    widget->hide();
    widget->deleteLater();
    std::erase_if(m_dying, [](const QPointer<QWidget>& w) { return !w; });
    m_dying.push_back(widget);
}

void QtDisplay::ShowMessageBox(uint64_t token, uint64_t requestId, const MessageQueue* owner, HWND parent,
                               const std::wstring& text, const std::wstring& caption, uint32_t type) {
    if (!IsModalOpen(token))
        return;
    auto* box = new QMessageBox();
    box->setWindowTitle(ToQString(caption));
    box->setText(ToQString(text));
    switch (type & kMbIconMask) {
        case MB_ICONERROR:
            box->setIcon(QMessageBox::Critical);
            break;
        case MB_ICONWARNING:
            box->setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box->setIcon(QMessageBox::Information);
            break;
        case kMbIconQuestion:
            box->setIcon(QMessageBox::Question);
            break;
        default:
            break;
    }
    switch (type & kMbTypeMask) {
        case MB_OKCANCEL:
            box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box->setDefaultButton(QMessageBox::Ok);
            box->setEscapeButton(QMessageBox::Cancel);
            break;
        case MB_YESNO:
            // Neither answer is implied: the box cannot be closed without one.
            box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box->setDefaultButton(QMessageBox::Yes);
            break;
        default:
            box->setStandardButtons(QMessageBox::Ok);
            box->setDefaultButton(QMessageBox::Ok);
            box->setEscapeButton(QMessageBox::Ok);
            break;
    }
    if (type & MB_TOPMOST)
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (QWidget* top = TopOf(parent))
        box->setParent(top, box->windowFlags());  // stays above the window it names
    AdoptBox(token, requestId, owner, box, IDCANCEL);
    connect(box, &QDialog::finished, this, [this, token, requestId, box, type] {
        FinishBox(token, ModalReply(requestId, AnswerOf(box, type)));
    });
    CenterOver(box, WidgetOf(parent));
    ShowActive(box);
}

void QtDisplay::AdoptBox(uint64_t token, uint64_t requestId, const MessageQueue* owner, QWidget* box,
                         int cancel) {
    // Qt would make a message box modal to the whole application, every thread's windows with it: the
    // input filter blocks its owner's windows and nobody else's.
    box->setWindowModality(Qt::NonModal);
    m_boxes[token] = BoxEntry{box, owner, ModalReply(requestId, cancel)};
    AddRoot(box, owner);
    PushModal(owner, box);
    // A box that goes with the window it was shown over still answers.
    connect(box, &QObject::destroyed, this, [this, token] {
        auto it = m_boxes.find(token);
        if (it != m_boxes.end())
            FinishBox(token, it->second.gone);
    });
}

void QtDisplay::FinishBox(uint64_t token, const Msg& reply) {
    auto it = m_boxes.find(token);
    if (it == m_boxes.end())
        return;
    CloseModal(token, &reply);
    DiscardBox(it);
}

void QtDisplay::RequestModal(uint64_t requestId, const std::shared_ptr<MessageQueue>& owner, int cancelAnswer,
                             std::function<void(uint64_t token)> open) {
    Msg cancel = ModalReply(requestId, cancelAnswer);
    uint64_t token = OpenModal(owner, cancel);
    if (token == 0)
        return;
    bool queued = OnGui([this, token, open = std::move(open)] {
        if (IsModalOpen(token))
            open(token);
    });
    if (!queued)
        CloseModal(token, &cancel);
}

void QtDisplay::DiscardBox(std::map<uint64_t, BoxEntry>::iterator it) {
    uint64_t token = it->first;
    BoxEntry entry = it->second;
    m_boxes.erase(it);
    CloseModal(token, nullptr);
    PopModal(entry.ownerKey, entry.box);
    if (entry.box) {
        entry.box->disconnect(this);
        Dispose(entry.box);
    }
}

void QtDisplay::PushModal(const MessageQueue* owner, QWidget* widget) {
    m_modals[owner].push_back(widget);
}

void QtDisplay::PopModal(const MessageQueue* owner, QWidget* widget) {
    auto it = m_modals.find(owner);
    if (it == m_modals.end())
        return;
    std::erase_if(it->second, [widget](const QPointer<QWidget>& w) { return !w || w == widget; });
    if (it->second.empty())
        m_modals.erase(it);
}

bool QtDisplay::IsBlocked(const QWidget* root, const MessageQueue* owner) {
    auto it = m_modals.find(owner);
    if (it == m_modals.end())
        return false;
    std::erase_if(it->second, [](const QPointer<QWidget>& w) { return !w; });
    return !it->second.empty() && it->second.back() != root;
}

bool QtDisplay::eventFilter(QObject* watched, QEvent* event) {
    // Every window is placed here once it is shown, whoever made it and wherever it was put: centred
    // over a window at the screen's edge, a dialog would otherwise open partly off the screen. Its file
    // lists, Qt's own dialogs' among them, name their files' types without reading them.
    if (event->type() == QEvent::ShowToParent) {
        if (watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow())
                QtFileTypesByName::ApplyTo(widget);
            // Placed at the size it keeps: a dialog that grew after this would no longer be checked.
            GrowToSizeHint(widget);
            KeepOnScreen(widget);
        }
        return false;
    }
    if (!IsInput(event->type()) || m_modals.empty())
        return false;
    for (QObject* object = watched; object; object = object->parent()) {
        auto it = m_roots.find(object);
        if (it == m_roots.end())
            continue;
        if (!IsBlocked(static_cast<QWidget*>(object), it->second))
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            QWidget* modal = m_modals[it->second].back();
            modal->raise();
            modal->activateWindow();
        }
        return true;
    }
    return false;
}

}  // namespace plat
