// HeadlessDisplay's modal requests: message boxes, popups, file and print dialogs, grabs, their
// scripts and the answers at shutdown.
#include <algorithm>

#include "platform/Text.h"
#include "tests/support/platform/HeadlessDisplay.h"

namespace plat {

namespace {
// Searches the menu tree depth-first; an id counts only on a leaf item, so the id of an item that
// opens a submenu is never a valid answer. For example, with item 5 holding child 7, a search for
// 7 finds it and a search for 5 does not, unless 5 also appears as a leaf elsewhere.
bool MenuHas(const std::vector<MenuItem>& items, int id) {
    for (const MenuItem& item : items)
        if ((item.id == id && item.items.empty()) || MenuHas(item.items, id))
            return true;
    return false;
}
}  // namespace

// Returns a copy taken under the lock, so the caller reads the requests without holding the mutex;
// dialogs kept in m_open are included.
std::vector<HeadlessDisplay::OpenRequest> HeadlessDisplay::OpenRequests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<OpenRequest> open;
    for (const Open& o : m_open)
        open.push_back(o.request);
    return open;
}

std::vector<HeadlessDisplay::PrintedPage> HeadlessDisplay::PrintedPages() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pages;
}

// Caller must hold m_mutex. Dialog entries are skipped because their requestId is 0, so no request
// id can reach a dialog. The pointer stays valid only until m_open next changes.
HeadlessDisplay::Open* HeadlessDisplay::FindOpen(uint64_t requestId) {
    for (Open& o : m_open)
        if (o.request.requestId == requestId && o.request.kind != RequestKind::Dialog)
            return &o;
    return nullptr;
}

// Caller must hold m_mutex. Removes every non-dialog entry with this id and wakes all waiters on
// m_changed so they check their condition again.
void HeadlessDisplay::CloseOpen(uint64_t requestId) {
    m_open.erase(std::remove_if(m_open.begin(), m_open.end(),
                                [requestId](const Open& o) {
                                    return o.request.kind != RequestKind::Dialog &&
                                           o.request.requestId == requestId;
                                }),
                 m_open.end());
    m_changed.notify_all();
}

void HeadlessDisplay::ScriptPopup(int id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_popupScript.push_back(id);
}

void HeadlessDisplay::ScriptFileDialog(const FileDialogScript& script) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fileScript.push_back(script);
}

void HeadlessDisplay::ScriptPrintCancel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_printScript.push_back(0);
}

void HeadlessDisplay::ScriptPrint(int dpi) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_printScript.push_back(dpi);
}

void HeadlessDisplay::ScriptDialog(const std::string& templateName, std::vector<DialogStep> steps) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dialogScript[templateName].push_back(std::move(steps));
}

// The box is answered at once when modals are not held, or during shutdown (IDCANCEL then, IDOK
// otherwise); a held box stays open under its parent window until AnswerMessageBox. The record
// keeps the calling thread's id.
void HeadlessDisplay::MessageBox(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND parent,
                                 const std::wstring& text, const std::wstring& caption, uint32_t type) {
    std::lock_guard<std::mutex> lock(m_mutex);
    bool answerNow = !m_hold || m_shutdown;
    m_boxes.push_back({requestId, owner, std::this_thread::get_id(), text, caption, type, answerNow});
    Record("MessageBox " + ToUtf8(caption) + ": " + ToUtf8(text));
    if (answerNow)
        Reply(owner, requestId, m_shutdown ? IDCANCEL : IDOK);
    else
        m_open.push_back(Open{owner, OpenRequest{RequestKind::MessageBox, requestId, parent}});
}

// Marks every unanswered box with this id as answered. The open entry is removed even when the
// owner's queue has expired, and the result is false in that case or when no unanswered box
// matched.
bool HeadlessDisplay::AnswerMessageBox(uint64_t requestId, int answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Queue owner;
    for (MessageBoxRecord& box : m_boxes)
        if (box.requestId == requestId && !box.answered) {
            box.answered = true;
            owner = box.owner.lock();
        }
    CloseOpen(requestId);
    if (!owner)
        return false;
    Reply(owner, requestId, answer);
    return true;
}

// The path is ignored and the answer is always IDCANCEL.
void HeadlessDisplay::GrabWindow(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND hwnd,
                                 const std::string&) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("GrabWindow " + std::to_string(hwnd));
    Reply(owner, requestId, IDCANCEL);  // there are no pixels to write
}

// An unknown frame, or a request during shutdown, gets IDCANCEL and no image.
void HeadlessDisplay::GrabClientArea(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND frame) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("GrabClientArea " + std::to_string(frame));
    WindowRecord* w = Find(frame);
    if (!w || m_shutdown) {
        Reply(owner, requestId, IDCANCEL);
        return;
    }
    // The free client area with the frame's last image, then each visible child frame's last image at
    // the child's client origin, in creation order (decorations are not drawn).
    RECT free = FrameMetrics::FreeClientRect(w->rect, w->layout);
    // The grab has the size of the free client rectangle, and positions are shifted by its
    // top-left corner. Each source is copied clipped to both the grab and its own image. For
    // example, with left = -10 the copy starts at grab column 0, reading image column 10.
    auto grab = std::make_shared<PixelBuffer>(RectWidth(free), RectHeight(free));
    auto paint = [&](const WindowRecord& source, int clientX, int clientY) {
        const PixelBuffer* image = source.image.get();
        if (!image)
            return;
        int left = clientX + source.imageOrigin.x - free.left;
        int top = clientY + source.imageOrigin.y - free.top;
        for (int y = std::max(0, top); y < std::min(grab->Height(), top + image->Height()); ++y)
            for (int x = std::max(0, left); x < std::min(grab->Width(), left + image->Width()); ++x)
                grab->Bits()[static_cast<size_t>(y) * grab->Width() + x] = image->Pixel(x - left, y - top);
    };
    paint(*w, 0, 0);
    // A child's client origin is its rectangle's corner moved in by the border and, vertically, by
    // the caption as well. Children are painted in creation order, so a later child covers an
    // earlier one where they overlap.
    for (const WindowRecord& child : m_windows)
        if (child.parent == frame && !child.isDialog && child.visible && !child.destroyed)
            paint(child, child.rect.left + FrameMetrics::kBorder,
                  child.rect.top + FrameMetrics::kCaption + FrameMetrics::kBorder);
    Msg reply{0, kWmModalReply, requestId, IDOK};
    reply.payload = SharedImage(std::move(grab));
    if (owner)
        owner->Post(std::move(reply));
}

// The request is added to m_open first, so that each branch that answers at once goes through
// CloseOpen, which wakes waiters. A script entry is used even when modals are held. A scripted id
// that is missing from the menu is recorded as an error and sent as 0. A held popup with no script
// stays open.
void HeadlessDisplay::TrackPopupMenu(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND hwnd,
                                     POINT, const std::vector<MenuItem>& items) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("TrackPopupMenu " + std::to_string(hwnd));
    OpenRequest request{RequestKind::Popup, requestId, hwnd};
    request.menu = items;
    m_open.push_back(Open{owner, std::move(request)});
    if (m_shutdown) {
        CloseOpen(requestId);
        Reply(owner, requestId, 0);
    } else if (!m_popupScript.empty()) {
        int id = m_popupScript.front();
        m_popupScript.pop_front();
        if (id != 0 && !MenuHas(items, id)) {
            Error("scripted popup answer " + std::to_string(id) + " is not in the menu");
            id = 0;
        }
        CloseOpen(requestId);
        Reply(owner, requestId, id);
    } else if (!m_hold) {
        CloseOpen(requestId);
        Reply(owner, requestId, 0);
    }
}

// The item is checked under the lock, and the lock is released before the call below, because
// TrackPopupMenu takes the same non-recursive mutex. The popup then names the dialog and the point
// (0, 0).
void HeadlessDisplay::TrackItemPopupMenu(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND dialog,
                                         int item, const std::vector<MenuItem>& items) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!Control(dialog, item, "TrackItemPopupMenu")) {
            Reply(owner, requestId, 0);
            return;
        }
    }
    TrackPopupMenu(requestId, std::move(owner), dialog, POINT{0, 0}, items);
}

// Unlike a scripted answer, an id missing from the menu is recorded as an error but still sent as
// given.
bool HeadlessDisplay::AnswerPopup(uint64_t requestId, int id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Open* open = FindOpen(requestId);
    if (!open || open->request.kind != RequestKind::Popup)
        return false;
    if (id != 0 && !MenuHas(open->request.menu, id))
        Error("popup answer " + std::to_string(id) + " is not in the menu");
    Queue owner = open->owner;
    CloseOpen(requestId);
    Reply(owner, requestId, id);
    return true;
}

// The open entry names the window the request gives. With no script, the dialog is cancelled at
// once unless modals are held. A script is taken now and played as steps in the owner's thread.
// The steps capture this, so the display must outlive them.
void HeadlessDisplay::FileDialog(uint64_t requestId, std::shared_ptr<MessageQueue> owner,
                                 const FileDialogRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("FileDialog " + ToUtf8(request.fileName));
    OpenRequest open{RequestKind::FileDialog, requestId, request.owner};
    open.file = request;
    open.fileName = request.fileName;
    m_open.push_back(Open{owner, std::move(open)});
    if (m_shutdown || (m_fileScript.empty() && !m_hold)) {
        CloseOpen(requestId);
        Reply(owner, requestId, IDCANCEL);
        return;
    }
    if (m_fileScript.empty())
        return;
    FileDialogScript script = m_fileScript.front();
    m_fileScript.pop_front();
    PostStep(owner, [this, requestId, script] { ChangeFileFilter(requestId, script, 0); });
}

// Runs in the owner's thread. Each step posts one filter change, carrying the current name, and
// then posts the next step behind it, so the owner handles the change before that step reads the
// name again. For example, with changes {2, 3}, step 0 posts filter 2, and step 1 posts filter 3
// with the name the owner left after 2. Step 2 finds next equal to the size and hands over to
// FinishFile.
void HeadlessDisplay::ChangeFileFilter(uint64_t requestId, const FileDialogScript& script, size_t next) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Open* open = FindOpen(requestId);
    if (!open)
        return;  // answered at shutdown
    Queue owner = open->owner;
    if (next == script.filterChanges.size()) {
        // Answered once the owner has handled the filter changes, with the name it gave.
        PostStep(owner, [this, requestId, script] { FinishFile(requestId, script); });
        return;
    }
    // Each change tells the name as the owner's answer to the one before left it.
    owner->Post(Msg{0, kWmFileDialogFilter, requestId, script.filterChanges[next], open->request.fileName});
    PostStep(owner, [this, requestId, script, next] { ChangeFileFilter(requestId, script, next + 1); });
}

void HeadlessDisplay::FinishFile(uint64_t requestId, const FileDialogScript& script) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Open* open = FindOpen(requestId);
    if (!open)
        return;  // answered at shutdown
    Queue owner = open->owner;
    Msg reply{0, kWmModalReply, requestId, script.cancel ? IDCANCEL : IDOK};
    if (!script.cancel) {
        reply.text = script.path.empty() ? open->request.fileName : script.path;
        int filter = open->request.file.filterIndex;
        if (!script.filterChanges.empty())
            filter = script.filterChanges.back();
        reply.aux = script.filter ? script.filter : filter;
    }
    CloseOpen(requestId);
    owner->Post(std::move(reply));
}

// A cancel sends an empty path and filter 0, whatever was passed.
bool HeadlessDisplay::AnswerFileDialog(uint64_t requestId, bool ok, const std::wstring& path, int filter) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Open* open = FindOpen(requestId);
    if (!open || open->request.kind != RequestKind::FileDialog)
        return false;
    Queue owner = open->owner;
    Msg reply{0, kWmModalReply, requestId, ok ? IDOK : IDCANCEL, ok ? path : std::wstring()};
    reply.aux = ok ? filter : 0;
    CloseOpen(requestId);
    owner->Post(std::move(reply));
    return true;
}

// Logged even for an unknown id. A name set here is the one that later filter changes and
// FinishFile report.
void HeadlessDisplay::SetFileDialogName(uint64_t requestId, const std::wstring& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("SetFileDialogName " + ToUtf8(name));
    if (Open* open = FindOpen(requestId))
        open->request.fileName = name;
}

// Worked at dpi 300: margin 75, printable area 2400 by 3150 (8 by 10.5 inches), paper from (-75,
// -75) to (2475, 3225). That is 8.5 by 11 inches placed so the printable origin sits at the
// margin. Integer division truncates for dpi values that are not multiples of 4, and for odd dpi
// in the heights.
PrintInfo HeadlessDisplay::LetterAt(int dpi, uint64_t printer) {
    PrintInfo info;
    info.printer = printer;
    info.dpiX = dpi;
    info.dpiY = dpi;
    int margin = dpi / 4;
    info.physicalOffset = POINT{margin, margin};
    info.printable = RECT{0, 0, dpi * 8, dpi * 21 / 2};
    info.paper = RECT{-margin, -margin, dpi * 17 / 2 - margin, dpi * 11 - margin};
    return info;
}

// Has the same shape as FileDialog: with no script, the dialog is cancelled unless modals are
// held. A scripted value of 0 or below cancels it. Any other value registers a fresh printer id
// (starting at 1), which PrintPage accepts once.
void HeadlessDisplay::PrintDialog(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND parent) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("PrintDialog");
    m_open.push_back(Open{owner, OpenRequest{RequestKind::PrintDialog, requestId, parent}});
    if (m_shutdown || (m_printScript.empty() && !m_hold)) {
        CloseOpen(requestId);
        Reply(owner, requestId, IDCANCEL);
        return;
    }
    if (m_printScript.empty())
        return;
    int dpi = m_printScript.front();
    m_printScript.pop_front();
    CloseOpen(requestId);
    if (dpi <= 0) {
        Reply(owner, requestId, IDCANCEL);
        return;
    }
    uint64_t printer = m_nextPrinter++;
    m_printers.push_back(printer);
    Msg reply{0, kWmModalReply, requestId, IDOK};
    reply.payload = LetterAt(dpi, printer);
    owner->Post(std::move(reply));
}

// The document is logged before the checks. During shutdown, or for a printer that is not
// registered, the page is refused with IDCANCEL. Because the printer is removed after one page, a
// second page on the same printer is refused too.
void HeadlessDisplay::PrintPage(uint64_t requestId, std::shared_ptr<MessageQueue> owner, uint64_t printer,
                                const std::wstring& document, std::any page) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("PrintPage " + ToUtf8(document));
    auto known = std::find(m_printers.begin(), m_printers.end(), printer);
    if (m_shutdown || known == m_printers.end()) {
        Reply(owner, requestId, IDCANCEL);
        return;
    }
    m_printers.erase(known);  // a printer the dialog gave prints one document
    m_pages.push_back(PrintedPage{printer, document, std::move(page)});
    Reply(owner, requestId, IDOK);
}

// Removing an unregistered printer does nothing; after this, PrintPage on that printer answers
// IDCANCEL.
void HeadlessDisplay::CancelPrint(uint64_t printer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("CancelPrint");
    m_printers.erase(std::remove(m_printers.begin(), m_printers.end(), printer), m_printers.end());
}

// Once the flag is set, every later request is answered at once. All boxes are marked answered, so
// AnswerMessageBox returns false from then on.
void HeadlessDisplay::BeginShutdown() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shutdown = true;
    Record("BeginShutdown");
    for (MessageBoxRecord& box : m_boxes)
        box.answered = true;
    // The moved-from vector is in a valid but unspecified state; clearing it makes it empty before
    // the dialogs are put back.
    std::vector<Open> open = std::move(m_open);
    m_open.clear();
    for (Open& o : open) {
        switch (o.request.kind) {
            case RequestKind::Dialog:
                if (WindowRecord* w = Find(o.request.hwnd))
                    Post(*w, Msg{o.request.hwnd, WM_CLOSE});
                m_open.push_back(std::move(o));  // open until the owner destroys it
                break;
            case RequestKind::Popup:
                Reply(o.owner, o.request.requestId, 0);
                break;
            default:
                Reply(o.owner, o.request.requestId, IDCANCEL);
                break;
        }
    }
}

// The owner is looked up under the lock, and the wait happens after the lock is released, because
// the owner's handlers may call into the display. An unknown window or an expired owner gives
// false.
bool HeadlessDisplay::Barrier(HWND hwnd, uint32_t milliseconds) {
    Queue owner;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (WindowRecord* w = Find(hwnd))
            owner = w->owner.lock();
    }
    return owner && Barrier(owner, milliseconds);
}

// The step is queued behind everything posted before it, so its running shows that those messages
// were handled. The shared_ptr keeps the event alive for a step that runs after the wait has timed
// out and returned.
bool HeadlessDisplay::Barrier(const std::shared_ptr<MessageQueue>& owner, uint32_t milliseconds) {
    auto reached = std::make_shared<Event>();
    PostStep(owner, [reached] { reached->Set(); });
    return reached->Wait(milliseconds);
}

}  // namespace plat
