// What every run of the engine on the simulated board is given before its start: a board with one
// target, the input file, the instrument settings that reach the board, and the repeat settings; then the
// engine's start and its running state. The threads behind the global pointers must be running.
#pragma once

#include <string>
#include <vector>

#include "app/CWVexoEngineSettings.h"
#include "app/CWVexoEngineThread.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMessageIds.h"
#include "app/CWVexoWindowTable.h"
#include "core/CKError.h"
#include "iqfiles/CKDataMgr.h"
#include "iqfiles/CWDataMgrThread.h"
#include "tests/transceiver/XcvrTestSupport.h"
#include "tools/simboard/SimBoard.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"
#include "transceiver/CKInstrModelList.h"
#include "transceiver/CWInstrIIOMultiXcvrMgrThread.h"
#include "transceiver/CWInstrMessageIds.h"
#include "ui/CWThreadMessages.h"
#include "ui/CWUIThread.h"

namespace enginetest {

// No pacing, no noise, and one target 20 dB down at range (m, the two-way path).
inline simboard::SimBoardConfig OneTargetBoard(double range) {
    simboard::SimBoardConfig config = xcvrtest::BoardConfig();
    config.targets = {{range, -20.0}};
    return config;
}

// The board's first transmitter and both receivers at automatic gain, captures of numSamples.
inline CKInstrIIOMultiXcvrSettings RunSettings(const simboard::SimBoard& board, int numSamples) {
    return xcvrtest::LanSettings(xcvrtest::Address(board), kInstrModelFMCOMMS3, numSamples);
}

inline CWVexoEngineSettings Repeat(int type, int number = 1, float pace = 1.0f) {
    CWVexoEngineSettings repeat;
    repeat.repeatValid = true;
    repeat.repeatType = type;
    repeat.repeatNumber = number;
    repeat.repeatPace = pace;
    return repeat;
}

inline void SendInputFile(const std::wstring& file) {
    g_pDataMgrThread->SetParam(file.c_str(), kDataMgrParamFileName);
}

inline void SendRunSettings(CKInstrIIOMultiXcvrSettings settings) {
    g_pInstrMgrThread->SetParam(static_cast<void*>(&settings), kInstrParamSettings);
}

inline void SendRepeat(CWVexoEngineSettings repeat) {
    g_pEngineThread->SetParam(static_cast<void*>(&repeat), kEngineParamSettings);
}

// The file, the instrument settings and the repeat settings, each to its thread.
inline void SendRun(const std::wstring& file, const CKInstrIIOMultiXcvrSettings& settings,
                    const CWVexoEngineSettings& repeat) {
    SendInputFile(file);
    SendRunSettings(settings);
    SendRepeat(repeat);
}

inline void StartEngine(int rcvrType) {
    g_pEngineThread->SetParamNoWait(rcvrType, kEngineParamRcvrType);
    g_pEngineThread->PutMessage(kMsgEngineStart);
}

// Asked of the engine itself, which answers between the steps of a run.
inline bool EngineRunning() {
    bool running = false;
    g_pEngineThread->GetParam(&running, kEngineParamRunning);
    return running;
}

// Puts the given threads of the windows, in the window table's order, behind the windows' global
// pointers and starts them, then the data manager thread given (with a data manager of its own), an
// instrument manager and an engine (the one *engine holds, or a new one), in the application's order.
// False when a thread does not start.
inline bool StartRunThreads(const std::vector<CWUIThread*>& windows, CWDataMgrThread* dataMgr,
                            CWVexoEngineThread** engine) {
    const auto rows = CWVexoWindowTable::Windows();
    if (windows.size() != rows.size())
        return false;
    for (size_t i = 0; i < windows.size(); ++i) {
        *rows[i].thread = windows[i];
        if (!windows[i]->Start())
            return false;
    }
    dataMgr->SetDataMgr(new CKDataMgr());
    g_pDataMgrThread = dataMgr;
    if (!dataMgr->Start())
        return false;
    g_pInstrMgrThread = new CWInstrIIOMultiXcvrMgrThread(4, 4);
    if (!g_pInstrMgrThread->Start())
        return false;
    if (!*engine)
        *engine = new CWVexoEngineThread();
    g_pEngineThread = *engine;
    return (*engine)->Start();
}

// Tells every thread behind the engine's pointers (the managers', then the windows' in the window
// table's order) to quit, joins and deletes it, and clears the pointer; for fixtures that started the
// threads themselves.
inline void EndRunThreads() {
    std::vector<CWUIThread**> pointers = {&g_pEngineThread, &g_pDataMgrThread, &g_pInstrMgrThread};
    for (const CWVexoWindow& w : CWVexoWindowTable::Windows())
        pointers.push_back(w.thread);
    for (CWUIThread** slot : pointers) {
        if (!*slot)
            continue;
        try {
            (*slot)->PutMessage(kMsgQuit);
        } catch (CKError* e) {
            delete e;
        }
        (*slot)->Join();
        delete *slot;
        *slot = nullptr;
    }
}

}  // namespace enginetest
