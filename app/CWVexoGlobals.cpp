/*
 * Defines the pointers declared in the globals header. Each starts null, so a sender's test fails
 * until start-up stores the main window or the thread there.
 */
#include "app/CWVexoGlobals.h"

CWVexoMainWndw* g_pMainWndw = nullptr;
CWUIThread* g_pUIMgrThread = nullptr;
CWUIThread* g_pXmtrWaveformThread = nullptr;
CWUIThread* g_pRcvrWaveformThread = nullptr;
CWUIThread* g_pRcvrSpectrumThread = nullptr;
CWUIThread* g_pRcvrSpgmThread = nullptr;
CWUIThread* g_pXmtrCorrThread = nullptr;
CWUIThread* g_pRcvrCorrThread = nullptr;
CWUIThread* g_pRadarRangeThread = nullptr;
CWUIThread* g_pScrlRadarRangeThread = nullptr;
CWUIThread* g_pResultsThread = nullptr;
CWUIThread* g_pDataMgrThread = nullptr;
CWUIThread* g_pInstrMgrThread = nullptr;
CWUIThread* g_pEngineThread = nullptr;
