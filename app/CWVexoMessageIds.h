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
    kEngineParamSettings = 1,
    kEngineParamLFMRcvrSettings = 2,
    kEngineParamRcvrType = 3,
    kEngineParamStopRequest = 4,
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

enum CWResultsMessage { kMsgResultsShow = 12, kMsgResultsClear = 13, kMsgResultsRedraw = 14 };

enum CWVexoRcvrType { kRcvrTypeSpectrumAnalyzer = 1, kRcvrTypeLFM = 2 };
