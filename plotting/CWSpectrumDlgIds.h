// Control ids of the spectrum window's dialogs.
#pragma once

// "SpectrumDialog"
constexpr int kSADlgAutoRBW = 1021;
// The auto check boxes take consecutive ids from 1021 to 1023, ahead of the buttons and edits.
constexpr int kSADlgAutoFreqRange = 1022;
constexpr int kSADlgAutoNumAverages = 1023;
constexpr int kSADlgAccept = 1024;
constexpr int kSADlgCancel = 1027;
constexpr int kSADlgStop = 1030;
// Each Units id goes with the edit before it; ShowFrequency and ReadFrequency take the edit id and
// the units button separately, so a caller must pass the matching pair.
constexpr int kSADlgStopUnits = 1033;
constexpr int kSADlgStart = 1036;
constexpr int kSADlgStartUnits = 1037;
constexpr int kSADlgNumFreqs = 1038;
constexpr int kSADlgNumAverages = 1039;
constexpr int kSADlgRBW = 1040;
constexpr int kSADlgRBWUnits = 1044;

// "ACPRDialog"
constexpr int kACPRDlgOn = 1267;
constexpr int kACPRDlgCenterBW = 1270;
constexpr int kACPRDlgCenterBWUnits = 1271;
constexpr int kACPRDlgAccept = 1272;
constexpr int kACPRDlgCancel = 1273;
constexpr int kACPRDlgAvgOn = 1274;
constexpr int kACPRDlgNumAverages = 1275;
constexpr int kACPRDlgAdjOffset = 1276;
constexpr int kACPRDlgAdjOffsetUnits = 1277;
constexpr int kACPRDlgAdjBW = 1278;
constexpr int kACPRDlgAdjBWUnits = 1279;
constexpr int kACPRDlgAdj2Offset = 1280;
constexpr int kACPRDlgAdj2OffsetUnits = 1281;
constexpr int kACPRDlgAdj2BW = 1282;
constexpr int kACPRDlgAdj2BWUnits = 1283;
constexpr int kACPRDlgAdj2On = 1284;
// kACPRDlgCenterOffset and the ids after it reach 1292, into the values the PIBDialog block also
// uses.
constexpr int kACPRDlgCenterOffset = 1285;
constexpr int kACPRDlgCenterOffsetUnits = 1286;
constexpr int kACPRDlgRelative = 1287;
constexpr int kACPRDlgExtraOn = 1288;
constexpr int kACPRDlgExtraOffset = 1289;
constexpr int kACPRDlgExtraOffsetUnits = 1290;
constexpr int kACPRDlgExtraBW = 1291;
constexpr int kACPRDlgExtraBWUnits = 1292;

// "PIBDialog"
constexpr int kPiBDlgAccept = 1285;
constexpr int kPiBDlgCancel = 1286;
constexpr int kPiBDlgAvgOn = 1287;
constexpr int kPiBDlgNumAverages = 1288;
constexpr int kPiBDlgBand1On = 1289;
constexpr int kPiBDlgBand1Offset = 1290;
constexpr int kPiBDlgBand1OffsetUnits = 1291;
constexpr int kPiBDlgBand1BW = 1292;
constexpr int kPiBDlgBand1BWUnits = 1293;
constexpr int kPiBDlgBand2Offset = 1294;
constexpr int kPiBDlgBand2OffsetUnits = 1295;
constexpr int kPiBDlgBand2BW = 1296;
constexpr int kPiBDlgBand2BWUnits = 1297;
constexpr int kPiBDlgBand2On = 1298;
constexpr int kPiBDlgOn = 1299;

// "TraceAvgDialog"
constexpr int kTraceAvgDlgOn = 1227;
// CWPlotTraceAvgDlg checks kTraceAvgDlgOn on this edit's EN_CHANGE and matches Accept and Cancel
// on BN_CLICKED.
constexpr int kTraceAvgDlgNumAverages = 1228;
constexpr int kTraceAvgDlgAccept = 1229;
constexpr int kTraceAvgDlgCancel = 1230;
