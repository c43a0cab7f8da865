// The whole application with a board that fails in the middle of a "Continuous" run: the run ends with the
// engine's error in the engine's own error dialog, the windows keep what they last showed, nothing waits
// without end, and once the board is back the next Start runs again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "tests/app/AppRunTestSupport.h"
#include "tests/plotting/PlotTestDisplay.h"

namespace {

using namespace apprun;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new plottest::GuiEnvironment);

struct Fault {
    const char* name;
    std::function<void(simboard::SimBoard&)> inject;
};

void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

struct BoardFailure : AppRunFixture, ::testing::WithParamInterface<Fault> {
    // What each window shows once its thread has finished what it was drawing.
    std::map<std::wstring, plat::SharedImage> Images() {
        std::map<std::wstring, plat::SharedImage> images;
        for (const auto& [title, prefix] : Windows()) {
            EXPECT_TRUE(display.Barrier(Frame(title).hwnd, kWait));
            images[title] = Frame(title).image;
            EXPECT_TRUE(images[title]) << plat::ToUtf8(title) << " shows nothing";
        }
        return images;
    }
};

bool SamePixels(const plat::SharedImage& a, const plat::SharedImage& b) {
    if (!a || !b || a->Width() != b->Width() || a->Height() != b->Height())
        return false;
    return std::equal(a->Bits(), a->Bits() + static_cast<size_t>(a->Width()) * a->Height(), b->Bits());
}

const Fault kFaults[] = {
    {"DroppedConnection", [](simboard::SimBoard& board) { board.DropBufferReads(1); }},
    {"NoAnswer", [](simboard::SimBoard& board) { board.SetSilent(true); }},
};

TEST_P(BoardFailure, EndsTheRunWithTheEnginesErrorAndTheNextStartRunsAgain) {
    // What the windows show before any run: what a cleared window would show again.
    const std::map<std::wstring, plat::SharedImage> empty = Images();
    StartRun();
    display.HoldModals(true);
    GetParam().inject(*board);

    ASSERT_TRUE(WaitFor([&] {
        auto dialogs = LiveDialogs("ErrorDialog");
        return !dialogs.empty() && !dialogs[0].listItems[res::kErrorDlgList].empty();
    })) << "no error shown";
    std::vector<Record> dialogs = LiveDialogs("ErrorDialog");
    ASSERT_EQ(dialogs.size(), 1u);
    const plat::HWND dialog = dialogs[0].hwnd;
    EXPECT_EQ(dialogs[0].listItems[res::kErrorDlgList],
              std::vector<std::wstring>{L"Error receiving samples from receiver."});
    // The engine's own dialog: its call stack ends in the engine thread's step.
    std::wstring details;
    for (const std::wstring& line : ErrorDetails(dialog))
        details += line + L"\n";
    EXPECT_NE(details.find(L"CWVexoEngine::Execute\nCWVexoEngineThread::OnIdle\n"), std::wstring::npos)
        << plat::ToUtf8(details);

    // The run has ended before the dialog: the board is released while the dialog is still open.
    EXPECT_TRUE(WaitFor([&] { return !board->IsTransmitting() && board->ConnectionCount() == 0; }));
    const std::map<std::wstring, plat::SharedImage> last = Images();
    display.PressButton(dialog, res::kErrorDlgOK);
    ASSERT_TRUE(WaitFor([&] { return LiveDialogs("ErrorDialog").empty(); }));
    EXPECT_FALSE(EngineRunning());
    // Each window keeps what it last drew: not cleared, not redrawn.
    for (const auto& [title, prefix] : Windows()) {
        SCOPED_TRACE(plat::ToUtf8(title));
        const plat::SharedImage now = Frame(title).image;
        ASSERT_TRUE(now);
        EXPECT_TRUE(SamePixels(now, last.at(title)));
        EXPECT_FALSE(SamePixels(now, empty.at(title)));
    }
    EXPECT_EQ(LiveDialogs("ErrorDialog").size(), 0u);
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 1u) << "another thread showed an error";

    // The board is back: the next Start connects again and the run goes on.
    board->ClearFaults();
    display.HoldModals(false);
    StartRun();
    EXPECT_TRUE(WaitForNewImages(L"Radar Range", 2));
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 1u);

    ASSERT_TRUE(Exit()) << "the application has not ended";
    ExpectEveryThreadJoined(true);
    ExpectBoardReleased();
    ExpectNothingSaved();
    EXPECT_TRUE(display.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, BoardFailure, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return info.param.name; });

}  // namespace
