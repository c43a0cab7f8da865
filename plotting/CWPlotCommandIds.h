// Command and control ids of the x/y plot windows: the commands under the windows' own short names (the
// ids and texts live with the resources) and the controls of the axes limits dialogs.
#pragma once

#include "resources/PlotCommands.h"

// Popup entries of every plot frame window.
constexpr int kCmdCopyImage = res::kCmdPlotCopyImage;
constexpr int kCmdSaveImage = res::kCmdPlotSaveImage;
constexpr int kCmdPrintImage = res::kCmdPlotPrintImage;
constexpr int kCmdSaveFormattedData = res::kCmdPlotSaveFormattedData;
constexpr int kCmdScreenColorScheme = res::kCmdPlotScreenColorScheme;
constexpr int kCmdPaperColorScheme = res::kCmdPlotPaperColorScheme;
constexpr int kCmdShowHideToolbar = res::kCmdPlotShowHideToolbar;
constexpr int kCmdLinesOn = res::kCmdPlotLinesOn;
constexpr int kCmdSymbolsOn = res::kCmdPlotSymbolsOn;
constexpr int kCmdSaveToMemory1 = res::kCmdPlotSaveToMemory1;
constexpr int kCmdMemory1On = res::kCmdPlotMemory1On;
constexpr int kCmdSaveToMemory2 = res::kCmdPlotSaveToMemory2;
constexpr int kCmdMemory2On = res::kCmdPlotMemory2On;

// Popup entries of the time-domain window.
constexpr int kCmdCTDLogMag = res::kCmdCTDLogMag;  // to kCmdCTDIQvsTime, one per plot type
constexpr int kCmdCTDIQvsTime = res::kCmdCTDIQvsTime;
constexpr int kCmdSaveIQData = res::kCmdCTDSaveIQData;
constexpr int kCmdSaveRIMPData = res::kCmdCTDSaveRIMPData;
constexpr int kCmdPowerMeasurements = res::kCmdCTDPowerMeasurements;

// Popup entries of the correlation window.
constexpr int kCmdSaveCorrCoeff = res::kCmdCorrSaveCorrCoeff;
constexpr int kCmdCorrLogMag = res::kCmdCorrLogMag;  // to 36149, one per plot type
constexpr int kCmdCorrPhase = res::kCmdCorrPhase;

// Toolbar buttons (toolbars 208 and 211).
constexpr int kCmdLocationTool = res::kCmdLocationTool;
constexpr int kCmdVertZoomTool = res::kCmdVertZoomTool;
constexpr int kCmdHorzZoomTool = res::kCmdHorzZoomTool;
constexpr int kCmdBothZoomTool = res::kCmdBoxZoomTool;
constexpr int kCmdLockVertScale = res::kCmdLockVertScale;
constexpr int kCmdLockHorzScale = res::kCmdLockHorzScale;
constexpr int kCmdAxesLimits = res::kCmdAxesLimits;
constexpr int kCmdMarkerOnOff = res::kCmdMarkerOnOff;
constexpr int kCmdPlaceMarker = res::kCmdPlaceMarker;

// Controls of "AxesLimitsDialog" and "AxesVertLimitsDialog".
constexpr int kLimitsAccept = 1007;
constexpr int kLimitsCancel = 1008;
constexpr int kLimitsYAuto = 1009;
constexpr int kLimitsYManual = 1010;
constexpr int kLimitsXAuto = 1011;
constexpr int kLimitsXManual = 1012;
constexpr int kLimitsXMax = 1013;
constexpr int kLimitsXMin = 1014;
constexpr int kLimitsYMax = 1015;
constexpr int kLimitsYMin = 1016;
constexpr int kLimitsXTitle = 1017;
constexpr int kLimitsYPerDiv = 1018;
constexpr int kLimitsYTitle = 1019;
constexpr int kLimitsMinLabel = 40053;
constexpr int kLimitsPerDivLabel = 40054;
