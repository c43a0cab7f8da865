/*
 * Holds one constant table of the plot and results windows. Each entry gives a window's title,
 * global thread pointer, thread factory, settings prefix, parameter and message ids, "Active
 * Windows" check box and tiling place. Compile-time checks make every tiling place and every check
 * box belong to exactly one entry. The lookups read the table, and the start, quit, delete and
 * settings chain orders expand short group lists into thread slots, with the window threads in
 * table order.
 */
#include "app/CWVexoWindowTable.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "app/CWUIImagePlotThreads.h"
#include "app/CWUIPlotSpectrumThread.h"
#include "app/CWUIPlotThreads.h"
#include "app/CWVexoEngineThread.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMessageIds.h"
#include "app/CWVexoResultsThread.h"
#include "app/CWVexoUIMgrThread.h"
#include "iqfiles/CKDataMgr.h"
#include "iqfiles/CWDataMgrThread.h"
#include "platform/Text.h"
#include "resources/AppDialogs.h"
#include "transceiver/CWInstrIIOMultiXcvrMgrThread.h"

namespace {

// Each window thread is made from its title alone, so any other constructor parameters take their
// defaults.
template <class Thread>
CWUIThread* MakeWindowThread(const wchar_t* title) {
    return new Thread(title);
}

using W = CKWindowTiling;

// clang-format off
constexpr CWVexoWindow kWindows[] = {
    {L"Transmitter Waveform", &g_pXmtrWaveformThread, MakeWindowThread<CWUIPlotIQThread>,
     L"PlotXmtr:", kPlotParamSettingsPrefix, kPlotParamVisible, kMsgPlotShow, kPlotParamMoveWindow,
     kPlotParamLimitRect, kMsgPlotClear, res::kActiveXmtrWaveform, W::kXmtrWaveform},
    {L"Receiver Waveform", &g_pRcvrWaveformThread, MakeWindowThread<CWUIPlotIQThread>,
     L"PlotRcvr:", kPlotParamSettingsPrefix, kPlotParamVisible, kMsgPlotShow, kPlotParamMoveWindow,
     kPlotParamLimitRect, kMsgPlotClear, res::kActiveRcvrWaveform, W::kRcvrWaveform},
    {L"Receiver Spectrum", &g_pRcvrSpectrumThread, MakeWindowThread<CWUIPlotSpectrumThread>,
     L"PlotRcvrSpectrum:", kSpectrumParamSettingsPrefix, kSpectrumParamVisible, kMsgPlotShow,
     kSpectrumParamMoveWindow, kSpectrumParamLimitRect, kMsgPlotClear, res::kActiveRcvrSpectrum,
     W::kRcvrSpectrum},
    {L"Receiver Spectrogram", &g_pRcvrSpgmThread, MakeWindowThread<CWUIPlotSpgmThread>,
     L"PlotSpgm:", kPlotParamSettingsPrefix, kPlotParamVisible, kMsgPlotShow, kPlotParamMoveWindow,
     kPlotParamLimitRect, kMsgPlotClear, res::kActiveRcvrSpgm, W::kRcvrSpgm},
    {L"Transmitter Correlation", &g_pXmtrCorrThread, MakeWindowThread<CWUIPlotCorrThread>,
     L"PlotXmtrCorr:", kPlotParamSettingsPrefix, kPlotParamVisible, kMsgPlotShow, kPlotParamMoveWindow,
     0, kMsgPlotClear, res::kActiveXmtrCorr, W::kXmtrCorr},
    {L"Receiver Correlation", &g_pRcvrCorrThread, MakeWindowThread<CWUIPlotCorrThread>,
     L"PlotRcvrCorr:", kPlotParamSettingsPrefix, kPlotParamVisible, kMsgPlotShow, kPlotParamMoveWindow,
     0, kMsgPlotClear, res::kActiveRcvrCorr, W::kRcvrCorr},
    {L"Radar Range", &g_pRadarRangeThread, MakeWindowThread<CWUIPlotRadarRangeThread>,
     L"PlotRange:", kPlotParamSettingsPrefix, kPlotParamVisible, kMsgPlotShow, kPlotParamMoveWindow,
     0, kMsgPlotClear, res::kActiveRadarRange, W::kRadarRange},
    {L"Scrolling Radar Range", &g_pScrlRadarRangeThread, MakeWindowThread<CWUIPlotScrlRadarRangeThread>,
     L"PlotScrlRange:", 0, kScrlRangeParamVisible, kMsgPlotShow, kScrlRangeParamMoveWindow,
     0, kMsgPlotClear, res::kActiveScrlRadarRange, W::kScrlRadarRange},
    {L"Results", &g_pResultsThread, MakeWindowThread<CWVexoResultsThread>,
     L"Results:", 0, kResultsParamVisible, kMsgResultsShow, kResultsParamMoveWindow,
     0, kMsgResultsClear, res::kActiveResults, W::kResults},
};
// clang-format on

// Every place of the tiling is taken by exactly one window.
constexpr bool EveryTilingPlaceOnce() {
    // Counts the uses of each place: a place out of range fails at once, and after the loop every
    // count must be exactly one.
    std::array<int, W::kWindowCount> taken{};
    for (const CWVexoWindow& w : kWindows) {
        if (w.tilingPlace < 0 || w.tilingPlace >= W::kWindowCount)
            return false;
        ++taken[w.tilingPlace];
    }
    return std::all_of(taken.begin(), taken.end(), [](int n) { return n == 1; });
}
static_assert(std::size(kWindows) == W::kWindowCount && EveryTilingPlaceOnce(),
              "every window has a place of its own in the tiling of \"Arrange Windows\"");

// Every box of "Active Windows" belongs to exactly one window, and every window has a box.
constexpr bool EveryActiveBoxOnce() {
    // Equal sizes plus exactly one window per box give a one-to-one match, so no window lacks a
    // box.
    if (std::size(kWindows) != std::size(res::kActiveWindowsBoxes))
        return false;
    for (const res::ActiveWindowsBox& box : res::kActiveWindowsBoxes)
        if (std::count_if(std::begin(kWindows), std::end(kWindows),
                          [&](const CWVexoWindow& w) { return w.activeCheckId == box.id; }) != 1)
            return false;
    return true;
}
static_assert(EveryActiveBoxOnce(), "every window has a check box of its own in \"Active Windows\"");

// The threads that are not windows' and the windows as one group: the orders below name them.
enum Group { kUIMgr, kWindowThreads, kDataMgr, kInstrMgr, kEngine };

// The engine starts last: its runs need every other thread. At exit the UI manager quits first, so that
// its dialogs send nothing more; the run has ended before any thread quits (CWVexoApp::ShutDown).
const Group kStart[] = {kUIMgr, kWindowThreads, kDataMgr, kInstrMgr, kEngine};
// The windows quit after the engine, which sends them records and redraws.
const Group kQuit[] = {kUIMgr, kDataMgr, kInstrMgr, kEngine, kWindowThreads};
// The UI manager is deleted last; its destructor destroys the dialogs after its loop has ended.
const Group kDelete[] = {kDataMgr, kInstrMgr, kEngine, kWindowThreads, kUIMgr};
// The engine's keys come first in a settings file, the managers' last.
const Group kChain[] = {kEngine, kWindowThreads, kDataMgr, kInstrMgr};

CWVexoThreadSlot Manager(Group group) {
    switch (group) {
        case kUIMgr:
            // 4 and 4 are passed as maxXmtrs and maxRcvrs, the same counts the instrument manager
            // thread gets.
            return {"UI manager", &g_pUIMgrThread, [] { return new CWVexoUIMgrThread(4, 4); }, nullptr};
        case kDataMgr:
            return {"data manager", &g_pDataMgrThread,
                    [] {
                        auto* thread = new CWDataMgrThread();
                        thread->SetDataMgr(new CKDataMgr());  // the manager exists before its thread starts
                        return thread;
                    },
                    nullptr};
        case kInstrMgr:
            return {"instrument manager", &g_pInstrMgrThread,
                    [] { return new CWInstrIIOMultiXcvrMgrThread(4, 4); }, nullptr};
        // Every group not named above, in practice kEngine, gives the engine; kWindowThreads never
        // reaches here because Expand handles it itself.
        default:
            return {"engine", &g_pEngineThread, [] { return new CWVexoEngineThread(); }, nullptr};
    }
}

// Each group becomes one slot, except kWindowThreads, which becomes one slot per table entry:
// kStart expands to 1 + 9 + 1 + 1 + 1 = 13 slots.
std::vector<CWVexoThreadSlot> Expand(std::span<const Group> groups) {
    std::vector<CWVexoThreadSlot> order;
    for (Group group : groups) {
        if (group != kWindowThreads) {
            order.push_back(Manager(group));
            continue;
        }
        for (const CWVexoWindow& w : kWindows)
            order.push_back({plat::ToUtf8(w.title), w.thread, [&w] { return w.makeThread(w.title); }, &w});
    }
    return order;
}

}  // namespace

std::span<const CWVexoWindow> CWVexoWindowTable::Windows() {
    return kWindows;
}

const CWVexoWindow* CWVexoWindowTable::Find(const CWUIThread* thread) {
    // A null thread matches nothing, not even an entry whose global pointer is still null.
    if (!thread)
        return nullptr;
    for (const CWVexoWindow& w : kWindows)
        if (*w.thread == thread)
            return &w;
    return nullptr;
}

std::vector<const CWVexoWindow*> CWVexoWindowTable::TilingOrder() {
    std::vector<const CWVexoWindow*> order(W::kWindowCount);
    for (const CWVexoWindow& w : kWindows)
        order[w.tilingPlace] = &w;
    return order;
}

const wchar_t* CWVexoWindowTable::PrefixAt(CKWindowTiling::Window place) {
    for (const CWVexoWindow& w : kWindows)
        if (w.tilingPlace == place)
            return w.prefix;
    return L"";  // not reached: every place has its window
}

std::vector<CWVexoThreadSlot> CWVexoWindowTable::StartOrder() {
    // Each call builds a fresh vector from the fixed group array.
    return Expand(kStart);
}

std::vector<CWVexoThreadSlot> CWVexoWindowTable::QuitOrder() {
    return Expand(kQuit);
}

std::vector<CWVexoThreadSlot> CWVexoWindowTable::DeleteOrder() {
    return Expand(kDelete);
}

std::vector<CWVexoThreadSlot> CWVexoWindowTable::ChainOrder() {
    return Expand(kChain);
}
