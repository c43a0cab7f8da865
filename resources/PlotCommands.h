// The commands of the x/y plot windows (the time-domain, correlation, range and spectrum windows):
// their ids, their string-table texts (menu items and tool tips), the base popup menu and toolbars 208
// and 211.
#pragma once

#include <string>
#include <vector>

#include "platform/Display.h"

namespace res {

enum PlotCommand {
    // The popup menu of every plot window.
    kCmdPlotCopyImage = 36100,
    kCmdPlotSaveImage = 36101,
    kCmdPlotPrintImage = 36102,
    kCmdPlotSaveFormattedData = 36103,
    kCmdPlotScreenColorScheme = 36104,
    kCmdPlotPaperColorScheme = 36105,
    kCmdPlotShowHideToolbar = 36106,
    kCmdPlotLinesOn = 36107,
    kCmdPlotSymbolsOn = 36108,
    kCmdPlotSaveToMemory1 = 36109,
    kCmdPlotMemory1On = 36110,
    kCmdPlotSaveToMemory2 = 36111,
    kCmdPlotMemory2On = 36112,
    // The time-domain window's plot types and exports.
    kCmdCTDLogMag = 36116,
    kCmdCTDPhase = 36117,
    kCmdCTDUnwrappedPhase = 36118,
    kCmdCTDDerivUnwrappedPhase = 36119,
    kCmdCTDQvsI = 36120,
    kCmdCTDIQvsTime = 36121,
    kCmdCTDSaveIQData = 36122,
    kCmdCTDSaveRIMPData = 36123,
    kCmdCTDPowerMeasurements = 36124,
    // The spectrum window.
    kCmdSASpectrumSettings = 36136,
    kCmdSAACPRMeasurement = 36137,
    kCmdSAPiBMeasurement = 36138,
    kCmdSAResetMeasAveraging = 36139,
    kCmdSATraceAveraging = 36140,
    kCmdSAResetTraceAveraging = 36141,
    // The correlation window.
    kCmdCorrSaveCorrCoeff = 36146,
    kCmdCorrLogMag = 36147,
    kCmdCorrLinearMag = 36148,
    kCmdCorrPhase = 36149,
    // Tools (toolbars 208 and 211).
    kCmdLocationTool = 40034,
    kCmdVertZoomTool = 40035,
    kCmdHorzZoomTool = 40036,
    kCmdBoxZoomTool = 40037,
    kCmdLockVertScale = 40038,
    kCmdLockHorzScale = 40039,
    kCmdAxesLimits = 40041,
    kCmdMarkerOnOff = 40047,
    kCmdPlaceMarker = 40048,
};

// The text of a plot window's command; the two IQ plot types are named by `iqNaming` ("Q vs I" or
// "Imaginary vs Real"). Empty for an id that is none of the above.
std::wstring PlotCommandText(int id, bool iqNaming = false);

// The popup menu every plot window starts from; the windows add their own items to their copy.
const std::vector<plat::MenuItem>& PlotPopupMenu();

// Toolbar 208 (plots with x and y limits) and toolbar 211 (plots with y limits only).
const std::vector<plat::ToolbarButton>& PlotToolbar208();
const std::vector<plat::ToolbarButton>& PlotToolbar211();

}  // namespace res
