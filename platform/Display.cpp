#include "platform/Display.h"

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
    if (owner)
        owner->Post(Msg{0, kWmModalReply, requestId, IDCANCEL, {}});
}
}  // namespace

void Display::ShowWindowNoActivate(HWND hwnd) {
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
