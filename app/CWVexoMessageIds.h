// Messages and parameters of the application's threads: the engine, the UI manager, the plot-window
// threads and the results thread.
#pragma once

enum CWVexoEngineMessage {
    kMsgEngineStart = 34,
    kMsgEngineStop = 35,
    kMsgEnginePause = 36,
    kMsgEngineContinue = 37,
};

enum CWVexoEngineParam {
    // Get: a new CWVexoEngineSettings (both groups, both flags set) that the requester deletes; set: the
    // requester's record, applied group by group.
    kEngineParamSettings = 1,
    // Get: a new CKLFMRcvrMgrSettings that the requester deletes; set: the requester's record.
    kEngineParamLFMRcvrSettings = 2,
    // Set without waiting: the receiver type (CWVexoRcvrType), taken as it is.
    kEngineParamRcvrType = 3,
    // Waiting set: asks the run to stop at its next end of iteration.
    kEngineParamStopRequest = 4,
    // Get only: a bool, true while a run is going (the step is not idle). Served between steps, so the
    // application can wait for a stopped run to end before it ends the threads the run uses.
    kEngineParamRunning = 5,
};

enum CWVexoRepeatType {
    kRepeatTypeSingle = 1,
    kRepeatTypeFixedNumber = 2,
    kRepeatTypeTimedFixedNumber = 3,
    kRepeatTypeContinuous = 4,
    kRepeatTypeContinuousPaced = 5,
};

enum CWVexoUIMgrMessage { kMsgShowDialog = 38, kMsgRefreshDialog = 39 };

enum CWVexoDialogType {
    kDlgActiveWindows = 1,
    kDlgLFMControl = 2,
    kDlgInputFile = 3,
    kDlgRepeat = 4,
    kDlgSaveSettings = 5,
    kDlgRecallSettings = 6,
    kDlgAD936X = 7,
    kDlgADRV9009 = 8,
    kDlgADRV9026 = 9,
    kDlgAD9081 = 10,
    kDlgInstrConnection = 11,
};

enum CWPlotMessage { kMsgPlotShow = 7, kMsgPlotRedraw = 8, kMsgPlotClear = 10 };

enum CWPlotParam {
    kPlotParamInputData = 1,
    kPlotParamVisible = 2,
    kPlotParamSettingsPrefix = 3,
    kPlotParamMoveWindow = 4,
    kPlotParamLimitRect = 5,
    kPlotParamToolbar = 6,
};

enum CWCorrParam { kCorrParamShowCenterFreq = 7, kCorrParamShowPhaseDelta = 8, kCorrParamPhaseDelta = 9 };

enum CWSpectrumParam {
    kSpectrumParamInputData = 1,
    kSpectrumParamFullSpan = 2,
    kSpectrumParamSpan = 3,
    kSpectrumParamVisible = 4,
    kSpectrumParamKeepVisible = 5,
    kSpectrumParamSettingsPrefix = 6,
    kSpectrumParamMoveWindow = 7,
    kSpectrumParamLimitRect = 8,
    kSpectrumParamToolbar = 9,
};

enum CWScrlRangeParam {
    kScrlRangeParamInputData = 1,
    kScrlRangeParamVisible = 2,
    kScrlRangeParamMoveWindow = 3,
    kScrlRangeParamLimitRect = 4,
    kScrlRangeParamNumRangePoints = 5,
};

enum CWResultsParam {
    kResultsParamData = 1,
    kResultsParamVisible = 2,
    kResultsParamMoveWindow = 3,
    kResultsParamLimitRect = 4,
};

enum CWResultsMessage { kMsgResultsShow = 12, kMsgResultsClear = 13, kMsgResultsRedraw = 14 };

enum CWVexoRcvrType { kRcvrTypeSpectrumAnalyzer = 1, kRcvrTypeLFM = 2 };
