/*
 * Builds the popup menus of the spectrogram and scrolling range windows from one shared list of
 * base items, plus the spectrogram's toolbar 209. The texts are written inline instead of being
 * taken from the plot command table, because these ids reuse plot ids with other meanings. Each
 * table is a static built on its first call.
 */
#include "resources/SpgmCommands.h"

#include "resources/Icons.h"

namespace res {

namespace {

plat::MenuItem Item(int id, const wchar_t* text) {
    return plat::MenuItem{id, text, {}};
}

plat::ToolbarButton Button(int id, const wchar_t* text, plat::Xpm icon, bool checkable) {
    return plat::ToolbarButton{id, text, text, checkable, icon};
}

// The items both windows start with.
std::vector<plat::MenuItem> ImageMenu() {
    // A new vector is returned on each call, so each menu can append its own items without
    // affecting the other.
    return {Item(kCmdSpgmCopyImage, L"Copy Image"),
            Item(kCmdSpgmSaveImage, L"Save Image..."),
            Item(kCmdSpgmPrintImage, L"Print Image..."),
            plat::MenuItem{},
            Item(kCmdSpgmSettings, L"Settings..."),
            Item(kCmdSpgmGridOn, L"Grid On"),
            plat::MenuItem{},
            Item(kCmdSpgmScreenColorScheme, L"Screen Color Scheme"),
            Item(kCmdSpgmPaperColorScheme, L"Paper Color Scheme")};
}

}  // namespace

const std::vector<plat::MenuItem>& SpgmPopupMenu() {
    // The lambda runs once, when the static is first initialised, and adds the window's own item
    // to the shared base.
    static const std::vector<plat::MenuItem> kMenu = [] {
        std::vector<plat::MenuItem> menu = ImageMenu();
        menu.push_back(Item(kCmdSpgmShowHideToolbar, L"Show/Hide Toolbar"));
        return menu;
    }();
    return kMenu;
}

const std::vector<plat::MenuItem>& ScrlRangePopupMenu() {
    static const std::vector<plat::MenuItem> kMenu = [] {
        std::vector<plat::MenuItem> menu = ImageMenu();
        // This window adds a separator before its item; the spectrogram menu does not. Both final
        // items have id 36108.
        menu.push_back(plat::MenuItem{});
        menu.push_back(Item(kCmdScrlRangeResetScrolling, L"Reset Scrolling"));
        return menu;
    }();
    return kMenu;
}

const std::vector<plat::ToolbarButton>& SpgmToolbar209() {
    // The time and frequency zoom tools reuse the vertical and horizontal zoom icons of the plot
    // toolbars. Auto Limits is a one-shot command, so it is not checkable.
    static const std::vector<plat::ToolbarButton> kToolbar{
        Button(kCmdValueTool, L"Value Tool", kIconValueTool, true),
        {},
        Button(kCmdTimeZoomTool, L"Time Axis Zoom Tool", kIconVertZoomTool, true),
        Button(kCmdFreqZoomTool, L"Frequency Axis Zoom Tool", kIconHorzZoomTool, true),
        Button(kCmdSpgmBoxZoomTool, L"Both Axes Zoom Tool", kIconBoxZoomTool, true),
        Button(kCmdAutoLimits, L"Auto Limits", kIconAutoLimits, false),
    };
    return kToolbar;
}

}  // namespace res
