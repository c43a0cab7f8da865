// The transceiver driver as the instrument manager thread builds it: its status texts go to the main
// window's instrument status pane.
#pragma once

#include "transceiver/CKInstrIIOMultiXcvr.h"

class CWInstrIIOMultiXcvrMgr final : public CKInstrIIOMultiXcvr {
public:
    using CKInstrIIOMultiXcvr::CKInstrIIOMultiXcvr;

    // Posts a copy of the text; a null or empty text posts nothing, one blank clears the pane. Nothing is
    // posted once the main window is gone (the final disconnect at exit).
    void ShowStatusText(const wchar_t* text) override;
};
