// The display server interface. Owner threads post requests; the server never waits on them and answers
// through window messages posted into the owner's MessageQueue. Two implementations exist: the Qt one in
// platform/qt and HeadlessDisplay for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DialogTemplate.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "platform/Rect.h"

namespace plat {

struct MenuItem {
    int id = 0;  // 0 with no text and no items: a separator
    std::wstring text;
    std::vector<MenuItem> items;  // a popup when not empty
};

struct ToolbarButton {
    int id = 0;  // 0: a separator
    std::wstring text;
    std::wstring tip;
    bool checkable = false;
};

struct FrameDesc {
    std::wstring title;
    RECT rect{0, 0, 0, 0};  // screen coordinates for a top-level frame, parent client coordinates otherwise
    HWND parent = 0;
    std::vector<MenuItem> menu;
    std::vector<ToolbarButton> toolbar;
    int statusPanes = 0;
    bool visible = true;
};

class Display {
public:
    virtual ~Display() = default;

    // The process's display server; null while none is installed.
    static Display* Get();
    static void Install(Display* display);

    // Windows.
    virtual void CreateFrame(HWND hwnd, std::shared_ptr<MessageQueue> owner, const FrameDesc& desc) = 0;
    virtual void CreateDialog(HWND hwnd, std::shared_ptr<MessageQueue> owner, const DialogTemplate& tmpl,
                              HWND parent, bool modal) = 0;
    virtual void ShowWindow(HWND hwnd, bool show) = 0;
    virtual void MoveWindow(HWND hwnd, const RECT& rect) = 0;
    virtual void DestroyWindow(HWND hwnd) = 0;
    virtual void SetWindowText(HWND hwnd, const std::wstring& text) = 0;
    virtual void SetStatusText(HWND frame, int pane, const std::wstring& text) = 0;
    virtual void CheckToolbarButton(HWND frame, int id, bool checked) = 0;

    // Dialog controls.
    virtual void SetItemText(HWND dialog, int item, const std::wstring& text) = 0;
    virtual void SetListItems(HWND dialog, int item, const std::vector<std::wstring>& lines) = 0;
    virtual void SetListHorizontalExtent(HWND dialog, int item, int pixels) = 0;
    virtual void EnableItem(HWND dialog, int item, bool enable) = 0;

    // Modal requests: each is answered with kWmModalReply carrying the request id.
    virtual void MessageBox(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND parent,
                            const std::wstring& text, const std::wstring& caption, uint32_t type) = 0;
    // Writes the window's image as PNG; answers IDOK or IDCANCEL.
    virtual void GrabWindow(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND hwnd,
                            const std::string& pngPath) = 0;

    // From now on modal requests are answered at once with IDCANCEL, so no thread can hang at exit.
    virtual void BeginShutdown() = 0;
    // The owner's loop has ended: its windows go.
    virtual void ThreadEnded(const MessageQueue* owner) = 0;
};

}  // namespace plat
