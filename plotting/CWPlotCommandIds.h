// Command and control ids of the x/y plot windows: popup entries, toolbar buttons and the controls of
// the axes limits dialogs.
#pragma once

// Popup entries of every plot frame window.
constexpr int kCmdCopyImage = 36100;
constexpr int kCmdSaveImage = 36101;
constexpr int kCmdPrintImage = 36102;
constexpr int kCmdSaveFormattedData = 36103;
constexpr int kCmdScreenColorScheme = 36104;
constexpr int kCmdPaperColorScheme = 36105;
constexpr int kCmdShowHideToolbar = 36106;
constexpr int kCmdLinesOn = 36107;
constexpr int kCmdSymbolsOn = 36108;
constexpr int kCmdSaveToMemory1 = 36109;
constexpr int kCmdMemory1On = 36110;
constexpr int kCmdSaveToMemory2 = 36111;
constexpr int kCmdMemory2On = 36112;

// Popup entries of the time-domain window.
constexpr int kCmdCTDLogMag = 36116;  // to 36121, one per plot type
constexpr int kCmdCTDIQvsTime = 36121;
constexpr int kCmdSaveIQData = 36122;
constexpr int kCmdSaveRIMPData = 36123;
constexpr int kCmdPowerMeasurements = 36124;

// Popup entries of the correlation window.
constexpr int kCmdSaveCorrCoeff = 36146;
constexpr int kCmdCorrLogMag = 36147;  // to 36149, one per plot type
constexpr int kCmdCorrPhase = 36149;

// Toolbar buttons (toolbars 208 and 211).
constexpr int kCmdLocationTool = 40034;
constexpr int kCmdVertZoomTool = 40035;
constexpr int kCmdHorzZoomTool = 40036;
constexpr int kCmdBothZoomTool = 40037;
constexpr int kCmdLockVertScale = 40038;
constexpr int kCmdLockHorzScale = 40039;
constexpr int kCmdAxesLimits = 40041;
constexpr int kCmdMarkerOnOff = 40047;
constexpr int kCmdPlaceMarker = 40048;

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
