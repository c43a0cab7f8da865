#include "transceiver/CWInstrIIOMultiXcvrMgr.h"

#include <new>

#include "ui/CWThreadMessages.h"

void CWInstrIIOMultiXcvrMgr::ShowStatusText(const wchar_t* text) {
    if (!text || !*text)
        return;
    try {
        PostStatusText(kStatusPaneInstrStatus, text);
    } catch (const std::bad_alloc&) {
        // A status text is not worth failing an operation for.
    }
}
