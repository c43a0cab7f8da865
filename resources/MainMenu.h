// The main window's menu (101), its run toolbar (103) and the tool-tip texts of the string table.
#pragma once

#include <vector>

#include "platform/Display.h"

namespace res {

// The values are sparse and each is distinct, so a handler can tell any two commands apart by id
// alone. Arranging windows has two ids, 32741 from the toolbar and 32750 from the menu, so each
// source needs its own handling.
enum MainCommand {
    kCmdStart = 32700,
    kCmdStop = 32701,
    kCmdPause = 32702,
    kCmdExit = 32705,
    kCmdAbout = 32706,
    kCmdSaveSettings = 32711,
    kCmdSaveStartupSettings = 32712,
    kCmdRecallSettings = 32713,
    kCmdRecallStartupSettings = 32714,
    kCmdRepeat = 32729,
    kCmdArrangeToolbar = 32741,
    kCmdActiveWindows = 32749,
    kCmdArrangeWindows = 32750,
    kCmdCopyWindowImage = 32752,
    kCmdAD936xControl = 32753,
    kCmdSpectrumAnalyzerMode = 32756,
    kCmdConnection = 32757,
    kCmdTransmitterFile = 32760,
    kCmdSaveWindowImage = 32763,
    kCmdLFMMode = 32779,
    kCmdLFM = 32780,
    kCmdADRV9009Control = 32781,
    kCmdADRV9026Control = 32782,
    kCmdAD9081Control = 32783,
};

// Both functions return references to tables built once; callers must copy them before changing
// them.
const std::vector<plat::MenuItem>& MainMenu();
const std::vector<plat::ToolbarButton>& MainToolbar();

}  // namespace res
