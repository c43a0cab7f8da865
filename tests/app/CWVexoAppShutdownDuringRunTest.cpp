// The whole application ended by the user while something is going on: every situation ends the same way
// as a plain File > "Exit" does, with every thread joined, the board released and nothing saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/CWVexoResultsTable.h"
#include "app/CWVexoResultsWndw.h"
#include "resources/PlotCommands.h"
#include "tests/app/AppRunTestSupport.h"
#include "tests/plotting/PlotTestDisplay.h"

namespace {

using namespace apprun;

// The scrolling range window draws its columns, which needs the GUI application object.
::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new plottest::GuiEnvironment);

struct ShutdownDuringRun;

// The results window's table before a run has measured anything.
std::wstring ClearedResults() {
    std::wstring text;
    CWVexoResultsTable::AppendText(CWVexoResultsData(), &text, CWVexoResultsTable::kTextBufferLength);
    return text;
}

struct Situation {
    const char* name;
    std::function<void(ShutdownDuringRun&)> bringAbout;
    bool byCloseBox;  // the main window's close box instead of File > "Exit"
};

void PrintTo(const Situation& situation, std::ostream* out) {
    *out << situation.name;
}

struct ShutdownDuringRun : AppRunFixture, ::testing::WithParamInterface<Situation> {
    static constexpr const char* kEarlierSave = "Settings File v1\nMainWindow:Rcvr type = 1\n";
    void SetUp() override {
        AppRunFixture::SetUp();
        std::ofstream(SaveFile()) << kEarlierSave;
    }
    // The results window's table as its "Copy Text" gives it.
    std::wstring ResultsText() {
        display.UserCommand(Frame(L"Results").hwnd, kCmdResultsCopyText);
        std::wstring text;
        WaitFor([&] { return !(text = display.ClipboardText()).empty(); }, 1000);
        display.SetClipboardText(L"");
        return text;
    }
    // The captures the board has served.
    size_t Captures() const {
        size_t n = 0;
        for (const std::string& line : board->CommandLines())
            n += line.rfind("READBUF", 0) == 0;
        return n;
    }
    // A file the user saved earlier, and saves to again in one of the situations.
    std::filesystem::path SaveFile() const { return root / "saved.config"; }
    // The spectrum window's own settings dialog, open in the spectrum window's thread.
    void OpenSpectrumDialog() {
        ASSERT_TRUE(display.UserCommand(Frame(L"Receiver Spectrum").hwnd, res::kCmdSASpectrumSettings));
        ASSERT_TRUE(WaitFor([&] { return LiveDialogs("SpectrumDialog").size() == 1; }));
    }
};

const Situation kSituations[] = {
    {"NothingGoing", [](ShutdownDuringRun&) {}, false},
    {"ContinuousRunGoing", [](ShutdownDuringRun& f) { f.StartRun(); }, true},
    {"RunPaused",
     [](ShutdownDuringRun& f) {
         f.StartRun();
         ASSERT_TRUE(f.Command(res::kCmdPause));
         ASSERT_TRUE(f.WaitFor([&] { return f.Frame(L"Ambrel Vexo").toolbarChecks[res::kCmdPause]; }));
         // Served after the pause: the run is still going, held at the end of an iteration.
         EXPECT_TRUE(f.EngineRunning());
     },
     false},
    {"LongPacedWaitGoing",
     [](ShutdownDuringRun& f) {
         // A pace of ten minutes, far beyond the bound of the exit's wait: the run waits for it as soon as
         // its first iteration has handed the results window its record.
         enginetest::SendRepeat(enginetest::Repeat(kRepeatTypeContinuousPaced, 1, 600.0f));
         ASSERT_TRUE(f.Command(res::kCmdStart));
         ASSERT_TRUE(f.WaitFor([&] { return f.Captures() == 1 && f.ResultsText() != ClearedResults(); }));
         EXPECT_EQ(f.Captures(), 1u);
     },
     false},
    {"SpectrumDialogOpenDuringARun",
     [](ShutdownDuringRun& f) {
         f.display.HoldModals(true);
         f.StartRun();
         f.OpenSpectrumDialog();
     },
     false},
    {"ErrorDialogOpenInTheEngineThread",
     [](ShutdownDuringRun& f) {
         f.display.HoldModals(true);
         g_pDataMgrThread->SetParam(L"", kDataMgrParamFileName);
         ASSERT_TRUE(f.Command(res::kCmdStart));
         ASSERT_TRUE(f.WaitFor([&] {
             auto dialogs = f.LiveDialogs("ErrorDialog");
             return dialogs.size() == 1 && !dialogs[0].listItems[res::kErrorDlgList].empty();
         }));
         EXPECT_EQ(f.LiveDialogs("ErrorDialog")[0].listItems[res::kErrorDlgList],
                   std::vector<std::wstring>{L"No input file selected."});
     },
     true},
    {"TimingBoxOfATimedFixedNumberRunOpen",
     [](ShutdownDuringRun& f) {
         f.display.HoldModals(true);
         f.SetRepeat(kRepeatTypeTimedFixedNumber, 3);
         ASSERT_TRUE(f.Command(res::kCmdStart));
         ASSERT_TRUE(f.WaitFor([&] {
             auto boxes = f.display.MessageBoxes();
             return boxes.size() == 1 && !boxes[0].answered;
         }));
         EXPECT_EQ(f.display.MessageBoxes()[0].text.rfind(L"Timing:\n3 iterations in ", 0), 0u);
     },
     false},
    {"BoardStoppedAnswering",
     [](ShutdownDuringRun& f) {
         f.StartRun();
         f.board->SetSilent(true);
     },
     true},
    {"SaveChainHalfWay",
     [](ShutdownDuringRun& f) {
         // The chain waits at the spectrum window, whose thread holds its dialog open.
         f.display.HoldModals(true);
         f.OpenSpectrumDialog();
         plat::HeadlessDisplay::FileDialogScript script;
         script.path = f.SaveFile().wstring();
         f.display.ScriptFileDialog(script);
         ASSERT_TRUE(f.Command(res::kCmdSaveSettings));
         ASSERT_TRUE(f.WaitFor([&] { return f.MainHasEvent("save to 3"); }));
     },
     false},
};

TEST_P(ShutdownDuringRun, EndsAsExitDoesWithEveryThreadJoinedTheBoardReleasedAndNothingSaved) {
    const Situation& situation = GetParam();
    situation.bringAbout(*this);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Exit(situation.byCloseBox)) << "the application has not ended";
    ExpectEveryThreadJoined(true);
    ExpectBoardReleased();
    ExpectNothingSaved();
    // The file of an unfinished save stays as the user last saved it, and nothing else was written.
    EXPECT_EQ(ReadAll(SaveFile()), kEarlierSave);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(root))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Ambrel Systems", "chirp.iqbin", "saved.config"}));
    // The dialogs that were open were answered by the exit, not left behind.
    EXPECT_TRUE(LiveDialogs("SpectrumDialog").empty());
    EXPECT_TRUE(LiveDialogs("ErrorDialog").empty());
    EXPECT_TRUE(display.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Situations, ShutdownDuringRun, ::testing::ValuesIn(kSituations),
                         [](const ::testing::TestParamInfo<Situation>& info) { return info.param.name; });

}  // namespace
