// Message ids shared by every long-lived thread, the data types of get and set requests, and the
// window messages that threads post to the main window.
#pragma once

#include <cstdint>

#include "platform/Messages.h"

enum CWCommonMessage {
    kMsgQuit = 1,
    kMsgGetParam = 2,
    kMsgSetParam = 3,
    kMsgSetParamNoWait = 4,
    kMsgSaveSettings = 5,
    kMsgRecallSettings = 6,
};

enum CWDataType {
    kDataTypeBool = 1,
    kDataTypeInt = 2,
    kDataTypeFloat = 4,
    kDataTypeDouble = 5,
    kDataTypeWideString = 7,
    kDataTypeVoidPtr = 9,
    kDataTypeRect = 10,
    kDataTypeIndexedPtr = 12,
    kDataTypeFileInfoPtr = 14,
    kDataTypeCaptureRecordPtr = 15,
};

// Posted to the main window.
constexpr uint32_t kWmThreadReady = plat::WM_USER + 2;  // wParam: the CWUIThread
constexpr uint32_t kWmBeginSaveSettings = plat::WM_USER + 3;
constexpr uint32_t kWmSaveSettingsDone = plat::WM_USER + 4;  // wParam: the CWUIThread
constexpr uint32_t kWmBeginRecallSettings = plat::WM_USER + 5;
constexpr uint32_t kWmRecallSettingsDone = plat::WM_USER + 6;  // wParam: the CWUIThread
constexpr uint32_t kWmClearStatus = plat::WM_USER + 9;
constexpr uint32_t kWmSetStatusText = plat::WM_USER + 10;  // text in the message, lParam: pane
constexpr uint32_t kWmSetRcvrType = plat::WM_USER + 14;

#include <string>

// Status panes of the main window.
enum CWVexoStatusPane {
    kStatusPaneInstrModel = 0,
    kStatusPaneConnection = 1,
    kStatusPaneInstrStatus = 2,
    kStatusPaneInputFile = 3,
};

// Posts kWmSetStatusText with the text carried in the message (a pane's text travels by value, so nothing
// is lost or leaked when the main window ends first); an empty text is not sent. False when the main
// window is gone.
bool PostStatusText(int pane, const std::wstring& text);
