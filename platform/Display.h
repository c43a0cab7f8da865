// The display server interface. Owner threads post requests; the server never waits on them and answers
// through window messages posted into the owner's MessageQueue. Two implementations exist: the Qt one in
// platform/qt and, for tests, HeadlessDisplay in tests/support/platform.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/DialogTemplate.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "platform/PixelBuffer.h"
#include "platform/Rect.h"

namespace plat {

struct POINT {
    int x;
    int y;
};

struct MenuItem {
    int id = 0;                   // 0 with no text and no items: a separator
    std::wstring text;            // "&&" shows a literal ampersand
    std::vector<MenuItem> items;  // a popup when not empty
    bool checked = false;
};

struct ToolbarButton {
    int id = 0;  // 0: a separator
    std::wstring text;
    std::wstring tip;
    bool checkable = false;
    Xpm icon = nullptr;  // 16 x 16; the text is shown when there is none
};

// Cursors by id: the arrow and the tool cursors of the plot windows; kCursorUnchanged keeps whatever
// cursor the mouse brought into the area.
constexpr int kCursorArrow = 0;
constexpr int kCursorValue = 201;     // location and value
constexpr int kCursorZoom = 203;      // zoom and box zoom
constexpr int kCursorFreqZoom = 206;  // frequency (horizontal) zoom
constexpr int kCursorTimeZoom = 207;  // time (vertical) zoom
constexpr int kCursorUnchanged = -1;

struct CursorArea {
    RECT rect;  // client coordinates of the frame
    int cursor;
};

// The background that fills what the last posted image does not cover.
constexpr uint32_t kBackgroundSystemWindow = 0xFF000000u;  // else 0x00RRGGBB

struct FrameDesc {
    std::wstring title;
    RECT rect{0, 0, 0, 0};  // screen coordinates for a top-level frame, parent client coordinates otherwise
    HWND parent = 0;
    std::vector<MenuItem> menu;
    std::vector<ToolbarButton> toolbar;  // docked at the top of a top-level frame, at the left of a child
    bool toolbarVisible = true;
    int statusPanes = 0;
    std::vector<int> statusPaneEdges;  // right edges in client pixels; -1 or missing: the window's edge
    bool visible = true;
    Xpm icon = nullptr;  // the big icon (32 x 32)
    bool maximizeBox = true;
    bool minimizeBox = false;
    uint32_t background = kBackgroundSystemWindow;
};

// Drag feedback drawn by the display server over a frame's image while the owner tracks a drag.
enum class DragKind {
    Rectangle,  // from the anchor to the mouse, edges `thickness` pixels wide
    HorzBand,   // the anchor's y, 3 pixels high, from the anchor's x to the mouse's x
    VertBand    // the anchor's x, 3 pixels wide, from the anchor's y to the mouse's y
};

struct DragFeedback {
    DragKind kind = DragKind::Rectangle;
    POINT anchor{0, 0};     // frame client coordinates
    RECT area{0, 0, 0, 0};  // the mouse is followed, and the feedback clipped, inside this area
    int thickness = 1;
};

// The feedback as drawn for a mouse at `mouse` (clamped into the area): its bounding rectangle, clipped
// to the area. The display server draws it so; the owner computes the same from the same moves.
RECT DragFeedbackRect(const DragFeedback& feedback, POINT mouse);

struct FileDialogRequest {
    bool save = true;
    HWND owner = 0;                                              // 0: no owner window
    std::wstring title;                                          // empty: "Save As" or "Open"
    std::wstring fileName;                                       // initial name, possibly with a folder
    std::vector<std::pair<std::wstring, std::wstring>> filters;  // (description, pattern "*.png;*.bmp")
    int filterIndex = 1;                                         // preselected, from 1
    bool overwritePrompt = false;
    // The name the owner will write for a chosen name and filter (its rule for adding an extension);
    // none: the chosen name. The question before overwriting and the file that must exist are about this
    // name, and RunFileDialog answers with it. It runs on the display server's thread.
    std::function<std::wstring(const std::wstring& chosen, int filter)> savedName;
    bool pathMustExist = false;
    bool fileMustExist = false;
    int capacity = 260;  // characters with the terminator: a longer choice is refused in the dialog
};

// The answer to a print dialog that was accepted: payload of its kWmModalReply.
struct PrintInfo {
    uint64_t printer = 0;  // names the chosen printer for PrintPage or CancelPrint
    int dpiX = 0;
    int dpiY = 0;
    RECT printable{0, 0, 0, 0};  // device pixels, relative to the printable area's origin
    RECT paper{0, 0, 0, 0};      // device pixels, relative to the printable area's origin
    POINT physicalOffset{0, 0};  // the printable area's origin on the paper, device pixels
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
    // Shows without activating (and without raising) the window.
    virtual void ShowWindowNoActivate(HWND hwnd);
    // Moves and sizes with the z-order unchanged, within the window's limit rectangle.
    virtual void MoveWindow(HWND hwnd, const RECT& rect) = 0;
    // Harmless when repeated and for unknown windows; allowed from any thread.
    virtual void DestroyWindow(HWND hwnd) = 0;
    virtual void SetWindowText(HWND hwnd, const std::wstring& text) = 0;
    // Raises a window among its siblings (BringWindowToTop).
    virtual void RaiseWindow(HWND hwnd);
    // Brings a top-level window to the foreground and activates it (SetForegroundWindow).
    virtual void SetForegroundWindow(HWND hwnd);
    // Centres a top-level window (a dialog) over another window, or over the screen when 0.
    virtual void CenterWindow(HWND hwnd, HWND over);
    // Bounds every later move and size of the window, the user's and the owner's alike: left and top
    // raised to at least the limit's, width and height cut to at most the limit's. Empty: no limit.
    virtual void SetWindowLimit(HWND hwnd, const RECT& limit);

    // Frames.
    virtual void SetStatusText(HWND frame, int pane, const std::wstring& text) = 0;
    virtual void CheckToolbarButton(HWND frame, int id, bool checked) = 0;
    virtual void ShowToolbar(HWND frame, bool show);
    // The image of the frame's drawing area, shown 1:1 with its top left at `origin` (client
    // coordinates: right of a left toolbar); what it does not cover is filled with the background.
    virtual void PostImage(HWND frame, SharedImage image, POINT origin);
    virtual void SetCursorAreas(HWND frame, const std::vector<CursorArea>& areas, int otherCursor);
    // The value read-out: a small child of the frame, above its image, 185 x 43 pixels, its top left
    // at `topLeft` in frame client coordinates, two lines of text.
    virtual void ShowValueWindow(HWND frame, POINT topLeft, const std::wstring& line1,
                                 const std::wstring& line2);
    virtual void HideValueWindow(HWND frame);
    // The GUI follows the mouse at once; the owner ends the feedback when its drag ends.
    virtual void BeginDragFeedback(HWND frame, const DragFeedback& feedback);
    virtual void EndDragFeedback(HWND frame);

    // Dialog controls. A change the owner makes is never echoed back as a notification.
    virtual void SetItemText(HWND dialog, int item, const std::wstring& text) = 0;
    virtual void SetListItems(HWND dialog, int item, const std::vector<std::wstring>& lines) = 0;
    virtual void SetListHorizontalExtent(HWND dialog, int item, int pixels) = 0;
    virtual void EnableItem(HWND dialog, int item, bool enable) = 0;
    virtual void ShowItem(HWND dialog, int item, bool show);
    virtual void SetItemCheck(HWND dialog, int item, int check);
    virtual void SetItemSelection(HWND dialog, int item, int index);  // -1: none
    // The four fields a.b.c.d in bits 31..0; `mask` marks the fields that are not blank (bit 3: a).
    virtual void SetItemAddress(HWND dialog, int item, uint32_t address, int mask);

    // Modal requests: each is answered exactly once with kWmModalReply carrying the request id, and with
    // IDCANCEL at once after shutdown has begun.
    virtual void MessageBox(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND parent,
                            const std::wstring& text, const std::wstring& caption, uint32_t type) = 0;
    // Writes the window's image as PNG; answers IDOK or IDCANCEL.
    virtual void GrabWindow(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND hwnd,
                            const std::string& pngPath) = 0;
    // The frame's free client area as the application draws it, child frames included: IDOK with a
    // SharedImage payload, or IDCANCEL.
    virtual void GrabClientArea(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND frame);
    // A popup menu at a point of a window's client area: answers the chosen command id, or 0.
    virtual void TrackPopupMenu(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND hwnd, POINT at,
                                const std::vector<MenuItem>& items);
    // The same, at the lower left corner of a dialog's control (the units buttons).
    virtual void TrackItemPopupMenu(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND dialog,
                                    int item, const std::vector<MenuItem>& items);
    // Answers IDOK with the full path in the reply's text and the chosen filter's number in its aux, or
    // IDCANCEL. A change of filter while open is posted as kWmFileDialogFilter with the name the
    // dialog held at that moment. Never changes the process's current directory.
    virtual void FileDialog(uint64_t requestId, std::shared_ptr<MessageQueue> owner,
                            const FileDialogRequest& request);
    // Puts a name into the open dialog's name field.
    virtual void SetFileDialogName(uint64_t requestId, const std::wstring& name);
    // The print dialog (no page ranges, no selection): IDOK with a PrintInfo payload, or IDCANCEL.
    virtual void PrintDialog(uint64_t requestId, std::shared_ptr<MessageQueue> owner, HWND parent);
    // Prints one page on the printer a PrintDialog answered: `page` holds the owner's recording of it
    // (a std::shared_ptr<QPicture> in device pixels of that printer); answers IDOK or IDCANCEL.
    virtual void PrintPage(uint64_t requestId, std::shared_ptr<MessageQueue> owner, uint64_t printer,
                           const std::wstring& document, std::any page);
    // Forgets a printer a PrintDialog answered, when the owner prints nothing.
    virtual void CancelPrint(uint64_t printer);

    // Clipboard: a failure is silent.
    virtual void SetClipboardImage(SharedImage image);
    virtual void SetClipboardText(const std::wstring& text);

    // From now on modal requests are answered at once with IDCANCEL, so no thread can hang at exit.
    virtual void BeginShutdown() = 0;
    // The owner's loop has ended: its windows go.
    virtual void ThreadEnded(const MessageQueue* owner) = 0;
};

}  // namespace plat
