// A test double of the results thread: it records every record it is handed (whether or not a window
// would show it) and counts its queue messages, so the engine's hand-over can be checked without a window.
#pragma once

#include "tests/support/app/CWStandInThreads.h"

struct ResultsRecorderThread : CWStandInWindowThread {
    explicit ResultsRecorderThread(const wchar_t* title)
        : CWStandInWindowThread("CWVexoResultsThread", title, kInputResults) {}
};
