/*
 * Holds the process-wide display server pointer and gives default bodies to the Display services a
 * server may not implement. Install and Get write and read one atomic pointer, so any thread may
 * fetch it, and a null pointer means there is no display. The default request services answer the
 * owner's queue at once with a kWmModalReply that carries the request id, so a waiting owner still
 * gets a reply. DragFeedbackRect computes the rectangle a drag outline covers, kept within its
 * area.
 */
#include "platform/Display.h"

#include <algorithm>
#include <atomic>

namespace plat {

namespace {
std::atomic<Display*> g_display{nullptr};
}

Display* Display::Get() {
    return g_display.load();
}

void Display::Install(Display* display) {
    g_display.store(display);
}

}  // namespace plat

namespace plat {

// Services a display server may lack; the ones that answer a request answer "Cancel".

namespace {
void AnswerCancel(const std::shared_ptr<MessageQueue>& owner, uint64_t requestId) {
    // A null owner queue gets no reply.
    if (owner)
        owner->Post(Msg{0, kWmModalReply, requestId, IDCANCEL, {}});
}
}  // namespace

void Display::ShowWindowNoActivate(HWND hwnd) {
    // Falls back to the plain ShowWindow service.
    ShowWindow(hwnd, true);
}
void Display::RaiseWindow(HWND) {}
void Display::SetForegroundWindow(HWND) {}
void Display::CenterWindow(HWND, HWND) {}
void Display::SetWindowLimit(HWND, const RECT&) {}
void Display::ShowToolbar(HWND, bool) {}
void Display::PostImage(HWND, SharedImage, POINT) {}
void Display::SetCursorAreas(HWND, const std::vector<CursorArea>&, int) {}
void Display::ShowValueWindow(HWND, POINT, const std::wstring&, const std::wstring&) {}
void Display::HideValueWindow(HWND) {}
void Display::BeginDragFeedback(HWND, const DragFeedback&) {}
void Display::EndDragFeedback(HWND) {}
void Display::ShowItem(HWND, int, bool) {}
void Display::SetItemCheck(HWND, int, int) {}
void Display::SetItemSelection(HWND, int, int) {}
void Display::SetItemAddress(HWND, int, uint32_t, int) {}
void Display::GrabClientArea(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND) {
    AnswerCancel(owner, requestId);
}
void Display::TrackPopupMenu(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND, POINT,
                             const std::vector<MenuItem>&) {
    // Menus answer 0 instead of IDCANCEL.
    if (owner)
        owner->Post(Msg{0, kWmModalReply, requestId, 0, {}});
}
void Display::TrackItemPopupMenu(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND, int,
                                 const std::vector<MenuItem>&) {
    if (owner)
        owner->Post(Msg{0, kWmModalReply, requestId, 0, {}});
}
void Display::FileDialog(uint64_t requestId, std::shared_ptr<MessageQueue> owner, const FileDialogRequest&) {
    AnswerCancel(owner, requestId);
}
void Display::SetFileDialogName(uint64_t, const std::wstring&) {}
void Display::PrintDialog(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND) {
    AnswerCancel(owner, requestId);
}
void Display::PrintPage(uint64_t requestId, std::shared_ptr<MessageQueue> owner, uint64_t,
                        const std::wstring&, std::any) {
    AnswerCancel(owner, requestId);
}
void Display::CancelPrint(uint64_t) {}
void Display::SetClipboardImage(SharedImage) {}
void Display::SetClipboardText(const std::wstring&) {}

}  // namespace plat

namespace plat {

RECT DragFeedbackRect(const DragFeedback& feedback, POINT mouse) {
    const RECT& area = feedback.area;
    // The mouse is clamped inside the area, with right and bottom exclusive, and an empty area
    // pins it to left and top. For example, an area of 0 to 100 with mouse x 150 gives x 99.
    int x = std::clamp(mouse.x, area.left, std::max(area.left, area.right - 1));
    int y = std::clamp(mouse.y, area.top, std::max(area.top, area.bottom - 1));
    const POINT& a = feedback.anchor;
    RECT r{0, 0, 0, 0};
    switch (feedback.kind) {
        case DragKind::Rectangle:
            // The +1 makes the rectangle include both end pixels: anchor 10 and mouse 20 give left
            // 10 and right 21.
            r = RECT{std::min(a.x, x), std::min(a.y, y), std::max(a.x, x) + 1, std::max(a.y, y) + 1};
            break;
        case DragKind::HorzBand:
            // The band is three pixels tall, covering rows a.y - 1 to a.y + 1.
            r = RECT{std::min(a.x, x), a.y - 1, std::max(a.x, x) + 1, a.y + 2};
            break;
        case DragKind::VertBand:
            // The vertical band is likewise three pixels wide, centred on the anchor's column.
            r = RECT{a.x - 1, std::min(a.y, y), a.x + 2, std::max(a.y, y) + 1};
            break;
    }
    r.left = std::max(r.left, area.left);
    r.top = std::max(r.top, area.top);
    // Right and bottom are cut to the area but never below left and top, so the result can be
    // empty but never inverted.
    r.right = std::max(std::min(r.right, area.right), r.left);
    r.bottom = std::max(std::min(r.bottom, area.bottom), r.top);
    return r;
}

}  // namespace plat
