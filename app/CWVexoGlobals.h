// The main window and the long-lived threads, each reached through one pointer written at start-up before
// the thread starts and read by every thread afterwards. A sender tests the pointer. A window's thread is
// started, awaited and ended through its row in the window table (CWVexoWindowTable), which names its
// pointer.
#pragma once

class CWVexoMainWndw;
class CWUIThread;

extern CWVexoMainWndw* g_pMainWndw;
extern CWUIThread* g_pUIMgrThread;
extern CWUIThread* g_pXmtrWaveformThread;
extern CWUIThread* g_pRcvrWaveformThread;
extern CWUIThread* g_pRcvrSpectrumThread;
extern CWUIThread* g_pRcvrSpgmThread;
extern CWUIThread* g_pXmtrCorrThread;
extern CWUIThread* g_pRcvrCorrThread;
extern CWUIThread* g_pRadarRangeThread;
extern CWUIThread* g_pScrlRadarRangeThread;
extern CWUIThread* g_pResultsThread;
extern CWUIThread* g_pDataMgrThread;
extern CWUIThread* g_pInstrMgrThread;
extern CWUIThread* g_pEngineThread;
