// The commands of the spectrogram window and of the scrolling range window: ids, popup menus and the
// spectrogram's toolbar 209. Their menu ids overlap the plot windows' ids with other meanings, so each
// window has its own names.
#pragma once

#include <string>
#include <vector>

#include "platform/Display.h"

namespace res {

enum SpgmCommand {
    kCmdSpgmCopyImage = 36101,
    kCmdSpgmSaveImage = 36102,
    kCmdSpgmPrintImage = 36103,
    kCmdSpgmSettings = 36104,
    kCmdSpgmGridOn = 36105,
    kCmdSpgmScreenColorScheme = 36106,
    kCmdSpgmPaperColorScheme = 36107,
    kCmdSpgmShowHideToolbar = 36108,      // the spectrogram window
    kCmdScrlRangeResetScrolling = 36108,  // the scrolling range window
    // Toolbar 209.
    kCmdTimeZoomTool = 40043,
    kCmdFreqZoomTool = 40044,
    kCmdSpgmBoxZoomTool = 40045,
    kCmdAutoLimits = 40046,
    kCmdValueTool = 40052,
};

// The spectrogram window's popup menu.
const std::vector<plat::MenuItem>& SpgmPopupMenu();
// The scrolling range window's popup menu.
const std::vector<plat::MenuItem>& ScrlRangePopupMenu();
// Toolbar 209 of the spectrogram window.
const std::vector<plat::ToolbarButton>& SpgmToolbar209();

}  // namespace res
