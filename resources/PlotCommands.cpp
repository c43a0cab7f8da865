/*
 * Holds a single id-to-text table and builds the plot windows' popup menu and toolbars 208 and 211
 * from it. Menu items and toolbar buttons take their text through PlotCommandText, so each text is
 * written once. Every table is a function-local static built on its first use. Because the table
 * is reached through a function, the menu and toolbars can be built in any order.
 */
#include "resources/PlotCommands.h"

#include <map>

#include "resources/Icons.h"

namespace res {

namespace {

// In these texts "&&" yields a literal ampersand, because a single '&' marks a mnemonic, as in the
// main menu's "&File". Different ids may share a text, such as the time-domain and correlation
// "Log Mag vs Time", because lookups go by id.
const std::map<int, const wchar_t*>& Texts() {
    static const std::map<int, const wchar_t*> kTexts{
        {kCmdPlotCopyImage, L"Copy Image"},
        {kCmdPlotSaveImage, L"Save Image..."},
        {kCmdPlotPrintImage, L"Print Image..."},
        {kCmdPlotSaveFormattedData, L"Save Formatted Data..."},
        {kCmdPlotScreenColorScheme, L"Screen Color Scheme"},
        {kCmdPlotPaperColorScheme, L"Paper Color Scheme"},
        {kCmdPlotShowHideToolbar, L"Show/Hide Toolbar"},
        {kCmdPlotLinesOn, L"Lines On"},
        {kCmdPlotSymbolsOn, L"Symbols On"},
        {kCmdPlotSaveToMemory1, L"Save to Memory 1"},
        {kCmdPlotMemory1On, L"Memory 1 On"},
        {kCmdPlotSaveToMemory2, L"Save to Memory 2"},
        {kCmdPlotMemory2On, L"Memory 2 On"},
        {kCmdCTDLogMag, L"Log Mag vs Time"},
        {kCmdCTDPhase, L"Phase vs Time"},
        {kCmdCTDUnwrappedPhase, L"Unwrapped Phase vs Time"},
        {kCmdCTDDerivUnwrappedPhase, L"Deriv Unwrapped Phase vs Time"},
        {kCmdCTDQvsI, L"Imaginary vs Real"},
        {kCmdCTDIQvsTime, L"Real && Imaginary vs Time"},
        {kCmdCTDSaveIQData, L"Save IQ Data..."},
        {kCmdCTDSaveRIMPData, L"Save Real Imag Mag Phase Data..."},
        {kCmdCTDPowerMeasurements, L"Power Measurements"},
        {kCmdSASpectrumSettings, L"Spectrum Settings..."},
        {kCmdSAACPRMeasurement, L"ACPR Measurement..."},
        {kCmdSAPiBMeasurement, L"Power in a Band Measurement..."},
        {kCmdSAResetMeasAveraging, L"Reset Measurement Averaging"},
        {kCmdSATraceAveraging, L"Trace Averaging..."},
        {kCmdSAResetTraceAveraging, L"Reset Trace Averaging"},
        {kCmdCorrSaveCorrCoeff, L"Save Correlation Coefficient..."},
        {kCmdCorrLogMag, L"Log Mag vs Time"},
        {kCmdCorrLinearMag, L"Linear Mag vs Time"},
        {kCmdCorrPhase, L"Phase vs Time"},
        {kCmdLocationTool, L"Location Tool"},
        {kCmdVertZoomTool, L"Vertical Axis Zoom Tool"},
        {kCmdHorzZoomTool, L"Horizontal Axis Zoom Tool"},
        {kCmdBoxZoomTool, L"Both Axes Zoom Tool"},
        {kCmdLockVertScale, L"Lock Vertical Axis Scale"},
        {kCmdLockHorzScale, L"Lock Horizontal Axis Scale"},
        {kCmdAxesLimits, L"Axes Limits..."},
        {kCmdMarkerOnOff, L"Marker On/Off"},
        {kCmdPlaceMarker, L"Place Marker"},
    };
    return kTexts;
}

// The lookup uses the default naming, which matters only for the two IQ plot-type ids; an unknown
// id gives an empty text.
plat::MenuItem Item(int id) {
    return plat::MenuItem{id, PlotCommandText(id), {}};
}

// A plot button's label and tip text are the same string, looked up once.
plat::ToolbarButton Button(int id, plat::Xpm icon, bool checkable) {
    const std::wstring text = PlotCommandText(id);
    return plat::ToolbarButton{id, text, text, checkable, icon};
}

}  // namespace

// The two IQ overrides are tested before the table and apply only when `iqNaming` is set. For
// example, (kCmdCTDQvsI, true) gives "Q vs I", while (kCmdCTDQvsI, false) falls through to the
// table and gives "Imaginary vs Real".
std::wstring PlotCommandText(int id, bool iqNaming) {
    if (iqNaming && id == kCmdCTDQvsI) {
        return L"Q vs I";
    }
    if (iqNaming && id == kCmdCTDIQvsTime) {
        return L"I && Q vs Time";
    }
    // Texts() returns the same static map on both calls, so comparing against its end() is valid.
    auto found = Texts().find(id);
    return found == Texts().end() ? std::wstring() : found->second;
}

// The empty items are separators; they split the menu into image export, data export, appearance,
// trace style and memory groups.
const std::vector<plat::MenuItem>& PlotPopupMenu() {
    static const std::vector<plat::MenuItem> kMenu{
        Item(kCmdPlotCopyImage),
        Item(kCmdPlotSaveImage),
        Item(kCmdPlotPrintImage),
        plat::MenuItem{},
        Item(kCmdPlotSaveFormattedData),
        plat::MenuItem{},
        Item(kCmdPlotScreenColorScheme),
        Item(kCmdPlotPaperColorScheme),
        Item(kCmdPlotShowHideToolbar),
        plat::MenuItem{},
        Item(kCmdPlotLinesOn),
        Item(kCmdPlotSymbolsOn),
        plat::MenuItem{},
        Item(kCmdPlotSaveToMemory1),
        Item(kCmdPlotMemory1On),
        Item(kCmdPlotSaveToMemory2),
        Item(kCmdPlotMemory2On),
    };
    return kMenu;
}

// Only the axes-limits button is a one-shot command; the rest toggle, so they are checkable.
const std::vector<plat::ToolbarButton>& PlotToolbar208() {
    static const std::vector<plat::ToolbarButton> kToolbar{
        Button(kCmdLocationTool, kIconLocationTool, true),
        {},
        Button(kCmdVertZoomTool, kIconVertZoomTool, true),
        Button(kCmdHorzZoomTool, kIconHorzZoomTool, true),
        Button(kCmdBoxZoomTool, kIconBoxZoomTool, true),
        Button(kCmdAxesLimits, kIconAxesLimits, false),
        Button(kCmdLockVertScale, kIconLockVertScale, true),
        Button(kCmdLockHorzScale, kIconLockHorzScale, true),
        {},
        Button(kCmdMarkerOnOff, kIconMarkerOnOff, true),
        Button(kCmdPlaceMarker, kIconPlaceMarker, true),
    };
    return kToolbar;
}

// This is toolbar 208 without horizontal zoom, box zoom and horizontal lock, which is the set for
// plots that have only y limits.
const std::vector<plat::ToolbarButton>& PlotToolbar211() {
    static const std::vector<plat::ToolbarButton> kToolbar{
        Button(kCmdLocationTool, kIconLocationTool, true),   {},
        Button(kCmdVertZoomTool, kIconVertZoomTool, true),   Button(kCmdAxesLimits, kIconAxesLimits, false),
        Button(kCmdLockVertScale, kIconLockVertScale, true), {},
        Button(kCmdMarkerOnOff, kIconMarkerOnOff, true),     Button(kCmdPlaceMarker, kIconPlaceMarker, true),
    };
    return kToolbar;
}

}  // namespace res
