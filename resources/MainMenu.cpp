/*
 * Builds the main window's menu bar and its run toolbar as static tables that are created on first
 * use and kept for the life of the program. Each entry pairs a command id from MainMenu.h with its
 * text. In the menu, a default-constructed item serves as a separator and an item with children as
 * a popup. The toolbar marks its gaps with empty `{}` buttons the same way.
 */
#include "resources/MainMenu.h"

#include "resources/Icons.h"

namespace res {

namespace {
// A leaf item has an empty child list, which is how it differs from a popup.
plat::MenuItem Item(int id, const wchar_t* text) {
    return plat::MenuItem{id, text, {}};
}
plat::MenuItem Separator() {
    return plat::MenuItem{};
}
// A popup has id 0, since only its children carry commands.
plat::MenuItem Popup(const wchar_t* text, std::vector<plat::MenuItem> items) {
    return plat::MenuItem{0, text, std::move(items)};
}
}  // namespace

const std::vector<plat::MenuItem>& MainMenu() {
    // A function-local static is built once, on the first call, and the language makes that
    // initialisation thread-safe; callers get a reference that stays valid.
    static const std::vector<plat::MenuItem> kMenu{
        Popup(L"&File", {Item(kCmdTransmitterFile, L"Transmitter File..."), Separator(),
                         Item(kCmdSaveSettings, L"Save Settings..."),
                         Item(kCmdSaveStartupSettings, L"Save Startup Settings"), Separator(),
                         Item(kCmdRecallSettings, L"Recall Settings..."),
                         Item(kCmdRecallStartupSettings, L"Recall Startup Settings"), Separator(),
                         Item(kCmdExit, L"Exit")}),
        Popup(L"&Processing", {Item(kCmdLFM, L"LFM..."), Separator(), Item(kCmdRepeat, L"Repeat...")}),
        Popup(L"&Instrument", {Item(kCmdConnection, L"Connection..."), Separator(),
                               Item(kCmdAD936xControl, L"AD936x Control..."),
                               Item(kCmdADRV9009Control, L"ADRV9009 Control..."),
                               Item(kCmdADRV9026Control, L"ADRV9026 Control..."),
                               Item(kCmdAD9081Control, L"AD9081/2 Control...")}),
        Popup(L"&Windows",
              {Item(kCmdActiveWindows, L"Active Windows..."), Item(kCmdArrangeWindows, L"Arrange Windows"),
               Separator(), Item(kCmdCopyWindowImage, L"Copy Window Image"),
               Item(kCmdSaveWindowImage, L"Save Window Image To File")}),
        Popup(L"&Help", {Item(kCmdAbout, L"About Ambrel Vexo...")}),
    };
    return kMenu;
}

const std::vector<plat::ToolbarButton>& MainToolbar() {
    // Each button gives its id, a label, a tip text, whether it is checkable, and its icon. Start
    // and Stop are plain buttons; Pause and the two mode buttons toggle. The arrange button uses
    // kCmdArrangeToolbar rather than the menu's kCmdArrangeWindows.
    static const std::vector<plat::ToolbarButton> kToolbar{
        {kCmdStart, L"Start", L"Start", false, kIconStart},
        {kCmdPause, L"Pause", L"Pause", true, kIconPause},
        {kCmdStop, L"Stop", L"Stop", false, kIconStop},
        {},
        {kCmdArrangeToolbar, L"Arrange", L"Arrange Windows", false, kIconArrangeWindows},
        {},
        {kCmdSpectrumAnalyzerMode, L"SA", L"Spectrum Analyzer Mode", true, kIconSpectrumAnalyzerMode},
        {kCmdLFMMode, L"LFM", L"LFM Mode", true, kIconLFMMode},
    };
    return kToolbar;
}

}  // namespace res
