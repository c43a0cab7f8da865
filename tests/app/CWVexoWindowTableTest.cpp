// Every list that is read from the window table, written out as the application's start-up, shutdown,
// readiness, save and recall, arrangement, "Active Windows" and run start are to go through the windows
// and threads.
#include "app/CWVexoWindowTable.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/CWUIImagePlotThreads.h"
#include "app/CWUIPlotSpectrumThread.h"
#include "app/CWUIPlotThreads.h"
#include "app/CWVexoEngineThread.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMessageIds.h"
#include "app/CWVexoResultsThread.h"
#include "app/CWVexoUIMgrThread.h"
#include "iqfiles/CWDataMgrThread.h"
#include "transceiver/CWInstrIIOMultiXcvrMgrThread.h"

namespace {

using Names = std::vector<std::string>;

Names NamesOf(const std::vector<CWVexoThreadSlot>& order) {
    Names names;
    for (const CWVexoThreadSlot& slot : order)
        names.push_back(slot.name);
    return names;
}

// Each slot holds the address of a global thread pointer, so it is these addresses that are
// compared, not the threads.
std::vector<CWUIThread**> PointersOf(const std::vector<CWVexoThreadSlot>& order) {
    std::vector<CWUIThread**> pointers;
    for (const CWVexoThreadSlot& slot : order)
        pointers.push_back(slot.thread);
    return pointers;
}

std::vector<std::wstring> TitlesOf(const std::vector<const CWVexoWindow*>& windows) {
    std::vector<std::wstring> titles;
    for (const CWVexoWindow* w : windows)
        titles.push_back(w->title);
    return titles;
}

// The addresses of the table's rows, in table order, so that they can be compared in the same form
// as TilingOrder's list.
std::vector<const CWVexoWindow*> Rows() {
    std::vector<const CWVexoWindow*> rows;
    for (const CWVexoWindow& w : CWVexoWindowTable::Windows())
        rows.push_back(&w);
    return rows;
}

// The nine window threads in the table's row order. Every thread order below keeps this block
// whole, with the threads that have no window before or after it.
const Names kWindowNames = {"Transmitter Waveform", "Receiver Waveform",       "Receiver Spectrum",
                            "Receiver Spectrogram", "Transmitter Correlation", "Receiver Correlation",
                            "Radar Range",          "Scrolling Radar Range",   "Results"};

// first is taken by value, so the caller's list is left unchanged and the joined copy is returned.
Names Join(Names first, const Names& windows, const Names& last) {
    first.insert(first.end(), windows.begin(), windows.end());
    first.insert(first.end(), last.begin(), last.end());
    return first;
}

}  // namespace

// All three orders hold the same thirteen slots. Start puts the UI manager first and the engine
// last. Quit puts the UI manager and the three threads without a window ahead of the windows.
// Delete puts the UI manager last.
TEST(CWVexoWindowTable, ThreadsStartQuitAndAreDeletedInTheirOrders) {
    EXPECT_EQ(NamesOf(CWVexoWindowTable::StartOrder()),
              Join({"UI manager"}, kWindowNames, {"data manager", "instrument manager", "engine"}));
    EXPECT_EQ(NamesOf(CWVexoWindowTable::QuitOrder()),
              Join({"UI manager", "data manager", "instrument manager", "engine"}, kWindowNames, {}));
    EXPECT_EQ(NamesOf(CWVexoWindowTable::DeleteOrder()),
              Join({"data manager", "instrument manager", "engine"}, kWindowNames, {"UI manager"}));
    const std::vector<CWUIThread**> started = {
        &g_pUIMgrThread,          &g_pXmtrWaveformThread, &g_pRcvrWaveformThread, &g_pRcvrSpectrumThread,
        &g_pRcvrSpgmThread,       &g_pXmtrCorrThread,     &g_pRcvrCorrThread,     &g_pRadarRangeThread,
        &g_pScrlRadarRangeThread, &g_pResultsThread,      &g_pDataMgrThread,      &g_pInstrMgrThread,
        &g_pEngineThread};
    EXPECT_EQ(PointersOf(CWVexoWindowTable::StartOrder()), started);
}

// Each slot's make must produce its expected class, and a slot has a window row exactly when its
// expected title is not empty.
TEST(CWVexoWindowTable, EachSlotMakesItsThreadWithItsTitle) {
    struct Expected {
        std::string name;
        bool (*isClass)(CWUIThread*);
        std::wstring title;  // empty for the threads without a window
    };
    const Expected expected[] = {
        {"UI manager", [](CWUIThread* t) { return dynamic_cast<CWVexoUIMgrThread*>(t) != nullptr; }, L""},
        {"Transmitter Waveform", [](CWUIThread* t) { return dynamic_cast<CWUIPlotIQThread*>(t) != nullptr; },
         L"Transmitter Waveform"},
        {"Receiver Waveform", [](CWUIThread* t) { return dynamic_cast<CWUIPlotIQThread*>(t) != nullptr; },
         L"Receiver Waveform"},
        {"Receiver Spectrum",
         [](CWUIThread* t) { return dynamic_cast<CWUIPlotSpectrumThread*>(t) != nullptr; },
         L"Receiver Spectrum"},
        {"Receiver Spectrogram",
         [](CWUIThread* t) { return dynamic_cast<CWUIPlotSpgmThread*>(t) != nullptr; },
         L"Receiver Spectrogram"},
        {"Transmitter Correlation",
         [](CWUIThread* t) { return dynamic_cast<CWUIPlotCorrThread*>(t) != nullptr; },
         L"Transmitter Correlation"},
        {"Receiver Correlation",
         [](CWUIThread* t) { return dynamic_cast<CWUIPlotCorrThread*>(t) != nullptr; },
         L"Receiver Correlation"},
        {"Radar Range", [](CWUIThread* t) { return dynamic_cast<CWUIPlotRadarRangeThread*>(t) != nullptr; },
         L"Radar Range"},
        {"Scrolling Radar Range",
         [](CWUIThread* t) { return dynamic_cast<CWUIPlotScrlRadarRangeThread*>(t) != nullptr; },
         L"Scrolling Radar Range"},
        {"Results", [](CWUIThread* t) { return dynamic_cast<CWVexoResultsThread*>(t) != nullptr; },
         L"Results"},
        {"data manager", [](CWUIThread* t) { return dynamic_cast<CWDataMgrThread*>(t) != nullptr; }, L""},
        {"instrument manager",
         [](CWUIThread* t) { return dynamic_cast<CWInstrIIOMultiXcvrMgrThread*>(t) != nullptr; }, L""},
        {"engine", [](CWUIThread* t) { return dynamic_cast<CWVexoEngineThread*>(t) != nullptr; }, L""},
    };
    const std::vector<CWVexoThreadSlot> order = CWVexoWindowTable::StartOrder();
    ASSERT_EQ(order.size(), std::size(expected));
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i].name);
        EXPECT_EQ(order[i].name, expected[i].name);
        // The unique_ptr deletes each made thread at the end of its iteration.
        std::unique_ptr<CWUIThread> thread(order[i].make());  // made, never started
        EXPECT_TRUE(expected[i].isClass(thread.get()));
        EXPECT_EQ(order[i].window != nullptr, !expected[i].title.empty());
        std::wstring title;
        // The title is read through whichever of the three classes the thread turns out to be. A
        // thread that is none of them keeps an empty title, which matches the threads that have no
        // window.
        if (auto* plot = dynamic_cast<CWUIPlotThread*>(thread.get()))
            title = plot->GetWindowTitle();
        else if (auto* image = dynamic_cast<CWUIImagePlotThread*>(thread.get()))
            title = image->GetWindowTitle();
        else if (auto* results = dynamic_cast<CWVexoResultsThread*>(thread.get()))
            title = results->GetWindowTitle();
        EXPECT_EQ(title, expected[i].title);
    }
}

// The chain's order is the order of the prefixes in a saved file.
TEST(CWVexoWindowTable, TheSettingsChainAndItsPrefixes) {
    // The UI manager takes no part in the chain: the engine comes first, the windows next, then
    // the data and instrument managers.
    EXPECT_EQ(NamesOf(CWVexoWindowTable::ChainOrder()),
              Join({"engine"}, kWindowNames, {"data manager", "instrument manager"}));
    std::vector<std::wstring> prefixes;
    // Only slots with a window add a prefix, so the nine prefixes follow the window order of the
    // chain.
    for (const CWVexoThreadSlot& slot : CWVexoWindowTable::ChainOrder())
        if (slot.window)
            prefixes.push_back(slot.window->prefix);
    EXPECT_EQ(prefixes, (std::vector<std::wstring>{L"PlotXmtr:", L"PlotRcvr:", L"PlotRcvrSpectrum:",
                                                   L"PlotSpgm:", L"PlotXmtrCorr:", L"PlotRcvrCorr:",
                                                   L"PlotRange:", L"PlotScrlRange:", L"Results:"}));
    // Handed out at readiness; "Scrolling Radar Range" and "Results" keep their own.
    std::vector<std::tuple<std::wstring, int, std::wstring>> handedOut;
    // A prefixParam of 0 marks a window whose prefix is not handed out. Of the seven that are
    // handed out, only "Receiver Spectrum" uses the spectrum parameter; the rest use the plot
    // parameter.
    for (const CWVexoWindow& w : CWVexoWindowTable::Windows())
        if (w.prefixParam != 0)
            handedOut.emplace_back(w.title, w.prefixParam, w.prefix);
    const std::vector<std::tuple<std::wstring, int, std::wstring>> expected = {
        {L"Transmitter Waveform", kPlotParamSettingsPrefix, L"PlotXmtr:"},
        {L"Receiver Waveform", kPlotParamSettingsPrefix, L"PlotRcvr:"},
        {L"Receiver Spectrum", kSpectrumParamSettingsPrefix, L"PlotRcvrSpectrum:"},
        {L"Receiver Spectrogram", kPlotParamSettingsPrefix, L"PlotSpgm:"},
        {L"Transmitter Correlation", kPlotParamSettingsPrefix, L"PlotXmtrCorr:"},
        {L"Receiver Correlation", kPlotParamSettingsPrefix, L"PlotRcvrCorr:"},
        {L"Radar Range", kPlotParamSettingsPrefix, L"PlotRange:"},
    };
    EXPECT_EQ(handedOut, expected);
}

TEST(CWVexoWindowTable, ArrangeAsksAndPlacesInTheTilingOrder) {
    const std::vector<const CWVexoWindow*> order = CWVexoWindowTable::TilingOrder();
    // The tiling order puts "Results" before "Scrolling Radar Range", which reverses their places
    // in the table's rows.
    EXPECT_EQ(TitlesOf(order),
              (std::vector<std::wstring>{L"Transmitter Waveform", L"Receiver Waveform", L"Receiver Spectrum",
                                         L"Receiver Spectrogram", L"Transmitter Correlation",
                                         L"Receiver Correlation", L"Radar Range", L"Results",
                                         L"Scrolling Radar Range"}));
    std::vector<std::tuple<int, int, int>> requests;
    // For each window: the visibility parameter, the show message and the move parameter.
    // "Results" alone uses its own show message.
    for (const CWVexoWindow* w : order)
        requests.emplace_back(w->visibleParam, w->showMessage, w->moveParam);
    const std::vector<std::tuple<int, int, int>> expected = {
        {kPlotParamVisible, kMsgPlotShow, kPlotParamMoveWindow},
        {kPlotParamVisible, kMsgPlotShow, kPlotParamMoveWindow},
        {kSpectrumParamVisible, kMsgPlotShow, kSpectrumParamMoveWindow},
        {kPlotParamVisible, kMsgPlotShow, kPlotParamMoveWindow},
        {kPlotParamVisible, kMsgPlotShow, kPlotParamMoveWindow},
        {kPlotParamVisible, kMsgPlotShow, kPlotParamMoveWindow},
        {kPlotParamVisible, kMsgPlotShow, kPlotParamMoveWindow},
        {kResultsParamVisible, kMsgResultsShow, kResultsParamMoveWindow},
        {kScrlRangeParamVisible, kMsgPlotShow, kScrlRangeParamMoveWindow},
    };
    EXPECT_EQ(requests, expected);
    // The tiling's own places name the same windows.
    EXPECT_EQ(order[CKWindowTiling::kResults]->title, std::wstring(L"Results"));
    EXPECT_EQ(order[CKWindowTiling::kScrlRadarRange]->title, std::wstring(L"Scrolling Radar Range"));
}

// Only the four windows that follow the main window's size get its free client area as their limit.
TEST(CWVexoWindowTable, TheLimitRectanglesOfASizeChange) {
    std::vector<std::pair<std::wstring, int>> limited;
    // A limitRectParam of 0 marks a window without a limit. Only the first four rows carry one,
    // and the spectrum window carries its own parameter.
    for (const CWVexoWindow& w : CWVexoWindowTable::Windows())
        if (w.limitRectParam != 0)
            limited.emplace_back(w.title, w.limitRectParam);
    const std::vector<std::pair<std::wstring, int>> expected = {
        {L"Transmitter Waveform", kPlotParamLimitRect},
        {L"Receiver Waveform", kPlotParamLimitRect},
        {L"Receiver Spectrum", kSpectrumParamLimitRect},
        {L"Receiver Spectrogram", kPlotParamLimitRect},
    };
    EXPECT_EQ(limited, expected);
}

TEST(CWVexoWindowTable, ActiveWindowsListsTheWindowsWithTheirBoxes) {
    std::vector<std::tuple<std::wstring, int, int, int>> boxes;
    // The check box ids do not rise with the rows: "Receiver Waveform" has 1111, while "Receiver
    // Spectrum", the row after it, has 1107.
    for (const CWVexoWindow* w : Rows())
        boxes.emplace_back(w->title, w->activeCheckId, w->visibleParam, w->showMessage);
    const std::vector<std::tuple<std::wstring, int, int, int>> expected = {
        {L"Transmitter Waveform", 1106, kPlotParamVisible, kMsgPlotShow},
        {L"Receiver Waveform", 1111, kPlotParamVisible, kMsgPlotShow},
        {L"Receiver Spectrum", 1107, kSpectrumParamVisible, kMsgPlotShow},
        {L"Receiver Spectrogram", 1113, kPlotParamVisible, kMsgPlotShow},
        {L"Transmitter Correlation", 1108, kPlotParamVisible, kMsgPlotShow},
        {L"Receiver Correlation", 1109, kPlotParamVisible, kMsgPlotShow},
        {L"Radar Range", 1112, kPlotParamVisible, kMsgPlotShow},
        {L"Scrolling Radar Range", 1114, kScrlRangeParamVisible, kMsgPlotShow},
        {L"Results", 1110, kResultsParamVisible, kMsgResultsShow},
    };
    EXPECT_EQ(boxes, expected);
}

// The eight plot windows in the order of their creation, then "Results".
TEST(CWVexoWindowTable, TheEngineClearsEveryWindowAtTheStartOfARun) {
    std::vector<std::pair<std::wstring, int>> clears;
    // Every one of the nine rows has a clear message, with kMsgResultsClear only for "Results".
    for (const CWVexoWindow* w : Rows())
        clears.emplace_back(w->title, w->clearMessage);
    const std::vector<std::pair<std::wstring, int>> expected = {
        {L"Transmitter Waveform", kMsgPlotClear},
        {L"Receiver Waveform", kMsgPlotClear},
        {L"Receiver Spectrum", kMsgPlotClear},
        {L"Receiver Spectrogram", kMsgPlotClear},
        {L"Transmitter Correlation", kMsgPlotClear},
        {L"Receiver Correlation", kMsgPlotClear},
        {L"Radar Range", kMsgPlotClear},
        {L"Scrolling Radar Range", kMsgPlotClear},
        {L"Results", kMsgResultsClear},
    };
    EXPECT_EQ(clears, expected);
}

// Find matches a thread against the global thread pointers. An arbitrary address is put into the
// spectrum global and the global is restored before any assertion, so a failing ASSERT cannot
// leave it set. Null and an address held by no global must both give null.
TEST(CWVexoWindowTable, FindGivesTheRowOfAThreadThatRunsAWindow) {
    CWUIThread* const saved = g_pRcvrSpectrumThread;
    auto* stand = reinterpret_cast<CWUIThread*>(0x1000);
    g_pRcvrSpectrumThread = stand;
    const CWVexoWindow* found = CWVexoWindowTable::Find(stand);
    g_pRcvrSpectrumThread = saved;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::wstring(found->title), L"Receiver Spectrum");
    EXPECT_EQ(CWVexoWindowTable::Find(nullptr), nullptr);
    EXPECT_EQ(CWVexoWindowTable::Find(reinterpret_cast<CWUIThread*>(0x2000)), nullptr);
}
