// Window handles and window messages of the platform layer. Values follow Win32 where Win32 has one, so
// that message numbers read the same as in the system's design.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

using HWND = uint32_t;  // 0: no window
using WPARAM = uint64_t;
using LPARAM = int64_t;
using LRESULT = int64_t;

constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t WM_APP = 0x8000;

// Posted by the display server: the answer to a modal request (wParam = request id, lParam = answer).
constexpr uint32_t kWmModalReply = WM_APP + 0x100;
// Posted by the display server: a control's text changed (wParam = control id, text = the new text).
constexpr uint32_t kWmControlText = WM_APP + 0x101;
// Posted by the display server: a control's check or selection changed (wParam = control id, lParam = value).
constexpr uint32_t kWmControlValue = WM_APP + 0x102;

// Answers of message boxes and dialogs.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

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

struct Msg {
    HWND hwnd = 0;
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::wstring text;  // carried by the display server's notifications only
};

}  // namespace plat
