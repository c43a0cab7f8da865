// Window handles and window messages of the platform layer: the message numbers, the packing of their
// parameters, the dialog answers, notification codes, keys and message box styles, and the message
// record that the display server and the threads' window queues carry. Numbers that Win32 also has keep
// its values (WM_USER-based private messages, IDOK, the notification codes); the display server's own
// messages sit above WM_APP.
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/Rect.h"

namespace plat {

using HWND = uint32_t;  // 0: no window
using WPARAM = uint64_t;
using LPARAM = int64_t;
using LRESULT = int64_t;

// Posted after the owner's own move and after the user's: rect = the frame rectangle, in the main
// window's client coordinates for a child frame, in screen coordinates for a top-level frame.
constexpr uint32_t WM_MOVE = 0x0003;
// Posted once when a frame is created, and after every change of its client area (merged when
// consecutive): wParam = kSize* kind | kSizeChanged when the client size differs from the last one
// posted; lParam = PackPoint(client width, client height); rect = the free client area (client less
// the docked toolbar and status bar) in client coordinates; aux = the width of a toolbar docked at the
// left edge, 0 while hidden or docked elsewhere. Merging ORs kSizeChanged.
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
// Posted on every change of a window's visibility, whoever made it: wParam = 1 shown, 0 hidden.
constexpr uint32_t WM_SHOWWINDOW = 0x0018;
// Keys and mouse, in the frame's client coordinates (the left toolbar included): lParam =
// PackPoint(x, y) for the mouse, wParam = the MK_* state for the mouse, the virtual key for keys.
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t WM_APP = 0x8000;

// Posted by the display server: the answer to a modal request (wParam = request id, lParam = answer;
// text and payload carry what the request names: a file dialog's path, a print dialog's PrintInfo, a
// grab's PixelBuffer).
constexpr uint32_t kWmModalReply = WM_APP + 0x100;
// Posted by the display server: the user changed an edit's or editable combo box's text (wParam =
// control id, text = the whole new text). The owner raises EN_CHANGE or CBN_EDITCHANGE from it.
constexpr uint32_t kWmControlText = WM_APP + 0x101;
// Posted by the display server: the user changed a control's value (wParam = control id): a check
// box's or radio button's check (lParam 0 or 1), a list's or combo box's selection (lParam = index, -1
// none), an IP-address control's fields (lParam = the four fields as a.b.c.d in bits 31..0, aux = the
// mask of fields that are not blank, bit 3 for the first). Every member of a radio group whose check
// changed reports it. The owner raises the notification (BN_CLICKED for a check box, and for a radio
// button that became checked; LBN_SELCHANGE, CBN_SELCHANGE, IPN_FIELDCHANGED), so the display server
// posts no WM_COMMAND for these changes; push buttons (units buttons included) post WM_COMMAND.
constexpr uint32_t kWmControlValue = WM_APP + 0x102;
// Posted to the owner of an open file dialog when the user picks another filter (wParam = request id,
// lParam = the filter's number from 1, text = the name in the dialog as it stood when the filter
// changed); the owner may answer with Display::SetFileDialogName.
constexpr uint32_t kWmFileDialogFilter = WM_APP + 0x103;
// Posted to the owner of the main frame at its creation and whenever the screens change: payload =
// std::vector<RECT>, each screen's rectangle in screen coordinates, the primary first.
constexpr uint32_t kWmScreens = WM_APP + 0x104;
// Runs a step in the owner thread when its turn comes in the FIFO (payload = std::function<void()>,
// hwnd 0), also inside a modal wait: the test display's barrier and its scripted answers that depend on
// what the owner did before.
constexpr uint32_t kWmRunInOwner = WM_APP + 0x105;

// Answers of message boxes and dialogs.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Kinds of WM_SIZE (low byte of wParam) and its flag.
constexpr uint32_t kSizeRestored = 0;
constexpr uint32_t kSizeMinimized = 1;
constexpr uint32_t kSizeMaximized = 2;
constexpr uint32_t kSizeChanged = 0x100;

// Mouse state in wParam of mouse messages.
constexpr uint32_t MK_LBUTTON = 0x1;
constexpr uint32_t MK_RBUTTON = 0x2;
constexpr uint32_t MK_SHIFT = 0x4;
constexpr uint32_t MK_CONTROL = 0x8;

// Virtual keys the windows handle.
constexpr uint32_t VK_RETURN = 0x0D;
constexpr uint32_t VK_ESCAPE = 0x1B;
constexpr uint32_t VK_PRIOR = 0x21;
constexpr uint32_t VK_NEXT = 0x22;
constexpr uint32_t VK_END = 0x23;
constexpr uint32_t VK_HOME = 0x24;
constexpr uint32_t VK_LEFT = 0x25;
constexpr uint32_t VK_UP = 0x26;
constexpr uint32_t VK_RIGHT = 0x27;
constexpr uint32_t VK_DOWN = 0x28;

// Notification codes in the high word of WM_COMMAND's wParam, as the dialog handlers see them.
constexpr int BN_CLICKED = 0;
constexpr int EN_CHANGE = 0x0300;
constexpr int LBN_SELCHANGE = 1;
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_EDITCHANGE = 5;
constexpr int IPN_FIELDCHANGED = 0x0400;  // our own code for an IP-address control's change

// Message box styles.
constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OKCANCEL = 0x1;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONWARNING = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr uint32_t MB_TOPMOST = 0x40000;

inline WPARAM MakeWParam(int low, int high) {
    return (static_cast<WPARAM>(static_cast<uint16_t>(high)) << 16) | static_cast<uint16_t>(low);
}
inline int LowWord(WPARAM w) {
    return static_cast<int>(w & 0xFFFF);
}
inline int HighWord(WPARAM w) {
    return static_cast<int>((w >> 16) & 0xFFFF);
}

// Two client coordinates in one lParam, x in the low word and y in the high word, each a signed 16-bit
// value as Win32 packs them.
inline LPARAM PackPoint(int x, int y) {
    return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                               static_cast<uint16_t>(x));
}
inline int PointX(LPARAM l) {
    return static_cast<int16_t>(static_cast<uint16_t>(l & 0xFFFF));
}
inline int PointY(LPARAM l) {
    return static_cast<int16_t>(static_cast<uint16_t>((l >> 16) & 0xFFFF));
}

struct Msg {
    Msg() = default;
    Msg(HWND hwnd, uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0, std::wstring text = {})
        : hwnd(hwnd), message(message), wParam(wParam), lParam(lParam), text(std::move(text)) {}

    HWND hwnd = 0;
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::wstring text;      // carried by value: status texts, notifications, a file dialog's path
    RECT rect{0, 0, 0, 0};  // WM_MOVE, WM_SIZE
    int64_t aux = 0;        // WM_SIZE's toolbar width, an IP-address control's field mask
    std::any payload;       // anything else a notification or reply names (copied with the message)
};

}  // namespace plat
