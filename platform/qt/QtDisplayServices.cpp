// The display server's services besides windows: popups, file and print dialogs, the clipboard, grabs
// and the screens. Each request that waits for the user is a modal request answered exactly once.
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPageLayout>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "platform/qt/QtClientArea.h"
#include "platform/qt/QtDialog.h"
#include "platform/qt/QtDisplay.h"
#include "platform/qt/QtFileDialog.h"
#include "platform/qt/QtFrame.h"
#include "platform/qt/QtMenus.h"

namespace plat {

namespace {

// The print dialog's Browse button opens the application's own file dialog, not Qt's static one: that one
// would look up the name in the file field before it could be told to name types without reading files
// (as root, "/proc/kmsg" there would hang the GUI thread), and its loop would block every window. This one
// blocks only the print dialog, and answers into the file field as Qt's does.
void OpenBrowseAsOurs(QPrintDialog* dialog) {
    // The print dialog's own browse button, path field and printer list are found by their object
    // names. If any of the three is missing, the dialog keeps Qt's handling.
    auto* browse = dialog->findChild<QToolButton*>(QStringLiteral("fileBrowser"));
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    if (!browse || !field || !printers)
        return;  // a print dialog without file output
    // Drops every receiver of the button's clicked() signal, so Qt's browse handler no longer runs
    // alongside the one connected next. The new handler uses the dialog as its context, so it goes
    // when the dialog goes.
    browse->disconnect(SIGNAL(clicked()));
    QObject::connect(browse, &QToolButton::clicked, dialog, [dialog, field, printers] {
        FileDialogRequest request;
        request.title = QPrintDialog::tr("Print To File ...").toStdWString();
        request.fileName = FromQFileName(field->text());
        request.capacity = 4096;
        // The chooser is a child of the print dialog, window-modal, and shown rather than exec'd.
        // No nested event loop runs, only the print dialog is blocked, and the chooser deletes
        // itself on close.
        auto* choose = new QtFileDialog(dialog, request);
        choose->setAttribute(Qt::WA_DeleteOnClose);
        choose->setWindowModality(Qt::WindowModal);
        QObject::connect(choose, &QFileDialog::fileSelected, dialog, [field, printers](const QString& file) {
            field->setText(file);
            printers->setCurrentIndex(printers->count() - 1);  // the file output, last in the list
        });
        choose->show();
    });
}

}  // namespace

void QtDisplay::GrabClientArea(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND frame) {
    // The reply starts as IDCANCEL. It becomes IDOK with the image only when the frame has a
    // client area and the grab gives a non-null image. No box is adopted, so the answer goes
    // straight through CloseModal.
    RequestModal(requestId, owner, IDCANCEL, [this, requestId, frame](uint64_t token) {
        Msg reply = ModalReply(requestId, IDCANCEL);
        if (QtClientArea* client = ClientOf(frame)) {
            // The image shows every request made before it, including the layouts they asked for.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // Only the client's FreeArea rectangle is grabbed, converted to a QRect, not the whole
            // widget.
            QImage image = client->grab(ToQRect(client->FreeArea())).toImage();
            if (!image.isNull()) {
                reply.lParam = IDOK;
                reply.payload = BufferOf(image);
            }
        }
        CloseModal(token, &reply);
    });
}

void QtDisplay::TrackPopupMenu(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND hwnd, POINT at,
                               const std::vector<MenuItem>& items) {
    // Only the owner's address goes into the GUI-thread lambda, as the key for the modal and input
    // tables; the queue itself goes to RequestModal.
    const MessageQueue* key = owner.get();
    RequestModal(requestId, owner, 0, [this, requestId, key, hwnd, at, items](uint64_t token) {
        // The frame's client area comes first, so `at` is read in client coordinates; otherwise
        // the window's widget is used. With neither, `at` is taken as a screen point and the menu
        // has no parent.
        QWidget* over = ClientOf(hwnd);
        if (!over)
            over = WidgetOf(hwnd);
        QPoint point(at.x, at.y);
        ShowPopup(token, requestId, key, over, over ? over->mapToGlobal(point) : point, items);
    });
}

void QtDisplay::TrackItemPopupMenu(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND dialog,
                                   int item, const std::vector<MenuItem>& items) {
    const MessageQueue* key = owner.get();
    RequestModal(requestId, owner, 0, [this, requestId, key, dialog, item, items](uint64_t token) {
        auto* d = Find<QtDialog>(dialog);
        QWidget* control = d ? d->Item(item) : nullptr;
        // An unknown dialog or control answers 0 at once, the same as a menu closed with no
        // choice, and no menu is shown.
        if (!control) {
            Msg none = ModalReply(requestId, 0);
            CloseModal(token, &none);
            return;
        }
        // The menu opens under the control's bottom-left corner. For a control 24 pixels high, the
        // point is its (0, 24) mapped to the screen.
        ShowPopup(token, requestId, key, control, control->mapToGlobal(QPoint(0, control->height())), items);
    });
}

void QtDisplay::ShowPopup(uint64_t token, uint64_t requestId, const MessageQueue* owner, QWidget* over,
                          const QPoint& global, const std::vector<MenuItem>& items) {
    auto* menu = new QMenu(over ? over->window() : nullptr);
    // Each item's handler finishes the box with that item's id; the header's BoxEntry rule posts a
    // box's reply once.
    AddMenuItems(menu, items, menu,
                 [this, token, requestId](int id) { FinishBox(token, ModalReply(requestId, id)); });
    // A chosen command is triggered after the menu hides: "none" waits until it could have been.
    connect(menu, &QMenu::aboutToHide, this, [this, token, requestId] {
        // The zero-delay timer puts the "none" answer behind the triggered action. A chosen id
        // therefore reaches FinishBox first.
        QTimer::singleShot(0, this, [this, token, requestId] { FinishBox(token, ModalReply(requestId, 0)); });
    });
    // The menu is adopted with cancel 0 before it pops up. Its loss or shutdown then answers as
    // "nothing chosen".
    AdoptBox(token, requestId, owner, menu, 0);
    menu->popup(global);
}

void QtDisplay::FileDialog(uint64_t requestId, std::shared_ptr<MessageQueue> owner,
                           const FileDialogRequest& request) {
    // Only a weak reference is held: the dialog's filter callback lives as long as the dialog and
    // must not keep the owner's queue alive.
    std::weak_ptr<MessageQueue> weak = owner;
    RequestModal(requestId, owner, IDCANCEL, [this, requestId, weak, request](uint64_t token) {
        ShowFileDialog(token, requestId, weak, request);
    });
}

void QtDisplay::ShowFileDialog(uint64_t token, uint64_t requestId, std::weak_ptr<MessageQueue> owner,
                               const FileDialogRequest& request) {
    auto* dialog = new QtFileDialog(TopOf(request.owner), request);
    // Each filter change reaches the owner while the dialog is open, as kWmFileDialogFilter with
    // the request id, the filter number and its name. Once the owner is gone, lock() yields null.
    dialog->onFilterChanged = [owner, requestId](int number, const QString& name) {
        PostTo(owner.lock(), Msg{0, kWmFileDialogFilter, requestId, number, FromQFileName(name)});
    };
    // Erasing the request id first stops SetFileDialogName from reaching a finished dialog. Only
    // an accepted dialog with at least one selected file gives IDOK, the first file's name and the
    // filter number.
    connect(dialog, &QDialog::finished, this, [this, token, requestId, dialog](int result) {
        m_fileDialogs.erase(requestId);
        Msg reply = ModalReply(requestId, IDCANCEL);
        QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty()) {
            reply.lParam = IDOK;
            reply.text = FromQFileName(files.first());
            reply.aux = dialog->FilterNumber();
        }
        FinishBox(token, reply);
    });
    // SetFileDialogName finds the dialog through this request-to-token entry. The destroyed
    // handler also removes it for a dialog that goes without finishing.
    m_fileDialogs[requestId] = token;
    connect(dialog, &QObject::destroyed, &m_tableKeeper,
            [this, requestId] { m_fileDialogs.erase(requestId); });
    // The owner may already be gone; AdoptBox then gets a null owner key.
    std::shared_ptr<MessageQueue> queue = owner.lock();
    AdoptBox(token, requestId, queue.get(), dialog, IDCANCEL);
    CenterOver(dialog, WidgetOf(request.owner));
    ShowActive(dialog);
}

void QtDisplay::SetFileDialogName(uint64_t requestId, const std::wstring& name) {
    OnGui([this, requestId, name] {
        // Two lookups: request id to modal token, then token to box. The QPointer is null once the
        // widget is gone, so the cast fails and nothing is set.
        auto it = m_fileDialogs.find(requestId);
        if (it == m_fileDialogs.end())
            return;
        auto box = m_boxes.find(it->second);
        if (box == m_boxes.end())
            return;
        if (auto* dialog = dynamic_cast<QtFileDialog*>(box->second.box.data()))
            dialog->SetName(ToQFileName(name));
    });
}

void QtDisplay::PrintDialog(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND parent) {
    const MessageQueue* key = owner.get();
    RequestModal(requestId, owner, IDCANCEL, [this, requestId, key, parent](uint64_t token) {
        ShowPrintDialog(token, requestId, key, parent);
    });
}

void QtDisplay::ShowPrintDialog(uint64_t token, uint64_t requestId, const MessageQueue* owner, HWND parent) {
    // The printer is shared: the dialog's connections hold it while the dialog lives, and
    // m_printers holds it after a successful choice until PrintPage or CancelPrint.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    auto* dialog = new QPrintDialog(printer.get(), TopOf(parent));
    dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    OpenBrowseAsOurs(dialog);
    // The printer lives as long as the dialog that refers to it, and on when it is chosen.
    connect(dialog, &QObject::destroyed, dialog, [printer] {});
    connect(dialog, &QDialog::finished, this, [this, token, requestId, printer](int result) {
        Msg reply = ModalReply(requestId, IDCANCEL);
        if (result == QDialog::Accepted) {
            PrintInfo info;
            // Numbers count up from 1, so 0 is never a printer number.
            info.printer = m_nextPrinter++;
            info.dpiX = printer->resolution();
            info.dpiY = printer->resolution();
            QPageLayout layout = printer->pageLayout();
            QRect paint = layout.paintRectPixels(printer->resolution());
            QRect full = layout.fullRectPixels(printer->resolution());
            // Coordinates are relative to the printable area's corner. With a paint rect at (100,
            // 120), size 4800×6400, and a full page of 5100×6600: printable is {0,0,4800,6400},
            // paper is {-100,-120,5000,6480}, and the offset is (100, 120).
            info.printable = RECT{0, 0, paint.width(), paint.height()};
            info.paper =
                RECT{-paint.left(), -paint.top(), full.width() - paint.left(), full.height() - paint.top()};
            info.physicalOffset = POINT{paint.left(), paint.top()};
            m_printers[info.printer] = printer;
            reply.lParam = IDOK;
            reply.payload = info;
        }
        FinishBox(token, reply);
    });
    AdoptBox(token, requestId, owner, dialog, IDCANCEL);
    CenterOver(dialog, WidgetOf(parent));
    ShowActive(dialog);
}

void QtDisplay::PrintPage(uint64_t requestId, std::shared_ptr<MessageQueue> owner, uint64_t printer,
                          const std::wstring& document, std::any page) {
    RequestModal(requestId, owner, IDCANCEL, [this, requestId, printer, document, page](uint64_t token) {
        Msg reply = ModalReply(requestId, IDCANCEL);
        // The printer's entry is erased on first use, whether or not painting then succeeds, so
        // each number prints one page. A page that is not a non-null shared QPicture, or an
        // unknown number, answers IDCANCEL.
        auto it = m_printers.find(printer);
        const auto* picture = std::any_cast<std::shared_ptr<QPicture>>(&page);
        if (it != m_printers.end() && picture && *picture) {
            std::shared_ptr<QPrinter> device = it->second;
            m_printers.erase(it);
            device->setDocName(ToQString(document));
            QPainter painter;
            if (painter.begin(device.get())) {
                // The owner drew the page in the printer's own pixels; a picture replays scaled from
                // its recording resolution to the device's, which would blow the page up off the paper.
                const QPicture& recorded = **picture;
                // With a picture recorded at 96 dpi and a 1200 dpi device, this scales by 0.08.
                // That cancels the 12.5× that drawPicture applies, so one recorded unit is one
                // device pixel.
                painter.scale(qreal(recorded.logicalDpiX()) / device->logicalDpiX(),
                              qreal(recorded.logicalDpiY()) / device->logicalDpiY());
                painter.drawPicture(0, 0, recorded);
                // IDOK only when the painter also finishes cleanly.
                if (painter.end())
                    reply.lParam = IDOK;
            }
        }
        CloseModal(token, &reply);
    });
}

void QtDisplay::CancelPrint(uint64_t printer) {
    // Drops the table's share of the printer; an unknown or already used number changes nothing.
    OnGui([this, printer] { m_printers.erase(printer); });
}

void QtDisplay::SetClipboardImage(SharedImage image) {
    OnGui([image] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!image || !clipboard)
            return;
        // copy() makes a deep copy, so the clipboard holds pixels of its own. If PNG encoding
        // fails, the clipboard is left as it was.
        QImage copy = ImageOf(*image).copy();
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !copy.save(&buffer, "PNG"))
            return;
        // The image goes on as PNG bytes and as image data. Qt's clipboard takes ownership of the
        // QMimeData.
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), png);
        data->setImageData(copy);
        clipboard->setMimeData(data);
    });
}

void QtDisplay::SetClipboardText(const std::wstring& text) {
    OnGui([text] {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(ToQString(text));
    });
}

void QtDisplay::PostScreens(HWND frame, const std::shared_ptr<MessageQueue>& owner) {
    std::vector<RECT> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    // The primary screen is listed first, then every other screen in Qt's order. With no primary
    // screen, only the others are listed.
    if (primary)
        screens.push_back(ToRECT(primary->geometry()));
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            screens.push_back(ToRECT(screen->geometry()));
    // Addressed to the frame: a message without a window reaches no window procedure of the owner.
    Msg msg{frame, kWmScreens};
    msg.payload = std::move(screens);
    PostTo(owner, msg);
}

void QtDisplay::WatchScreens() {
    // Connections are made once, however often this is called.
    if (m_watchingScreens)
        return;
    m_watchingScreens = true;
    // Any screen change sends the whole list again to the owner of every window whose widget is a
    // frame.
    auto changed = [this] {
        for (auto& [hwnd, entry] : m_windows)
            if (dynamic_cast<QtFrame*>(entry.widget.data()))
                PostScreens(hwnd, entry.owner.lock());
    };
    auto watch = [this, changed](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, changed);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    // Without a GUI application object, only the screens present now are watched.
    auto* app = qGuiApp;
    if (!app)
        return;
    // A new screen is watched first, then every frame gets the new list.
    connect(app, &QGuiApplication::screenAdded, this, [changed, watch](QScreen* screen) {
        watch(screen);
        changed();
    });
    connect(app, &QGuiApplication::screenRemoved, this, changed);
    connect(app, &QGuiApplication::primaryScreenChanged, this, changed);
}

}  // namespace plat
