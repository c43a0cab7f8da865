// The plot-window thread family and the faces' common behaviour, on the waveform face.
#include "app/CWUIPlotIQ.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/CWUIPlotThread.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKAppSettings.h"
#include "plotting/CWColors.h"
#include "tests/plotting/PlotTestDisplay.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "ui/CWThreadMessages.h"

namespace {

using namespace plottest;
using Record = plat::HeadlessDisplay::WindowRecord;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Builds a CWUIPlotIQ as its face; the tests drive only the thread's messages and parameters, and
// the title given here is what the fixture searches for among the display's windows to find the
// frame.
class WaveformThread : public CWUIPlotThread {
public:
    WaveformThread() : CWUIPlotThread("CWUIPlotIQThread", L"Receiver Waveform") {}

protected:
    std::unique_ptr<CWUIPlotFace> MakeFace() override { return std::make_unique<CWUIPlotIQ>(); }
};

// Each of the n samples has magnitude 1 and advances 0.3 radians, so a drawn trace covers the plot
// rather than sitting on one value; the unique_ptr lets the caller decide exactly when the data is
// freed.
std::unique_ptr<CKCArrayTD> Tone(int n) {
    std::vector<float> re(n), im(n);
    for (int i = 0; i < n; ++i) {
        re[i] = static_cast<float>(std::cos(0.3 * i));
        im[i] = static_cast<float>(std::sin(0.3 * i));
    }
    auto data = std::make_unique<CKCArrayTD>();
    data->Set(re.data(), im.data(), n, 1e6, 0.0);
    return data;
}

// Pixels of the trace colour of set 1 on the screen scheme.
int TracePixels(const plat::PixelBuffer& image) {
    // Only exact matches of the trace colour count, so pixels of any other colour, such as axes or
    // blended edges, are left out.
    const uint32_t trace = CWColors::GetQColor(9).rgb() | 0xFF000000u;
    int count = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            count += image.Pixel(x, y) == trace;
    return count;
}

// Each test gets its own display, recording main window, started waveform thread and temporary
// directory.
struct FaceFixture : ::testing::Test {
    void SetUp() override {
        // The display and main window are installed before Start so the thread's window is created
        // on this display with the main window as its parent.
        plat::Display::Install(&display);
        plat::SetMainWindow(mainWindow.GetHwnd());
        // The process id in the directory name keeps test processes running at the same time from
        // sharing files.
        dir = std::filesystem::temp_directory_path() / ("plotface_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(thread.Start());
        // Saved and recalled keys carry this prefix, giving the "PlotRcvr:" keys the tests look
        // for.
        thread.SetParam(L"PlotRcvr:", kPlotParamSettingsPrefix);
        for (const Record& w : display.Windows())
            if (w.title == L"Receiver Waveform")
                frame = w.hwnd;
        // Setup fails here if no window with the thread's title was created.
        ASSERT_NE(frame, 0u);
    }
    void TearDown() override {
        // The thread is quit and joined before the display is uninstalled, so destroying its
        // window still reaches this display.
        thread.PutMessage(kMsgQuit);
        test::JoinWithin(thread, "the waveform thread after its quit");
        plat::SetMainWindow(0);
        plat::Display::Install(nullptr);
        std::filesystem::remove_all(dir);
    }
    // A waiting get: everything the thread did for earlier requests is done and visible here.
    bool Visible() {
        bool visible = false;
        thread.GetParam(&visible, kPlotParamVisible);
        return visible;
    }
    void SetVisible(bool visible) { thread.SetParam(visible, kPlotParamVisible); }
    // Hands over a waveform as the engine does and frees it as soon as the set returns.
    void HandOver(int n) {
        std::unique_ptr<CKCArrayTD> data = Tone(n);
        thread.SetParam(static_cast<void*>(data.get()), kPlotParamInputData, 0);
    }
    Record Frame() {
        Record record;
        // The result of the search is not checked; if the window is not found, a default record is
        // returned.
        display.FindWindow(frame, &record);
        return record;
    }
    // Runs a settings message and waits for its done message at the main window.
    void Settings(int message, CKAppSettings* settings) {
        // Any message other than a save is waited on as a recall.
        uint32_t done = message == kMsgSaveSettings ? kWmSaveSettingsDone : kWmRecallSettingsDone;
        // Counting before posting keeps a done message from an earlier call from satisfying this
        // wait.
        int before = mainWindow.Count(done);
        thread.PutMessage(message, reinterpret_cast<uint64_t>(settings));
        ASSERT_TRUE(
            test::WaitUntil(message == kMsgSaveSettings ? "the save done message" : "the recall done message",
                            [&] { return mainWindow.Count(done) > before; }));
        // The thread may still be working after it posts done, as with the clear that follows a
        // recall; this waiting get lets that work finish before the test looks.
        Visible();
    }
    std::wstring SaveToText(const char* name) {
        CKAppSettings settings;
        std::wstring path = (dir / name).wstring();
        settings.SetFileName(path.c_str());
        // The settings start empty, so the file holds only what the thread writes.
        settings.ResetContents();
        Settings(kMsgSaveSettings, &settings);
        // Read back only after the done message, once the save has finished writing.
        std::wifstream in((dir / name).string());
        std::wstringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void RecallFrom(const char* name, const std::wstring& lines) {
        std::wofstream out((dir / name).string());
        // The header line comes before the keys; closing flushes the file before the thread reads
        // it.
        out << L"Settings File v1\n" << lines;
        out.close();
        CKAppSettings settings;
        std::wstring path = (dir / name).wstring();
        settings.SetFileName(path.c_str());
        Settings(kMsgRecallSettings, &settings);
    }
    std::vector<std::wstring> Errors() {
        std::vector<std::wstring> texts;
        // Waits up to 2000 ms for an error text; on timeout the list comes back empty and the
        // caller's assertion reports it.
        display.WaitFor([&] { return !ErrorTexts(display).empty(); }, 2000);
        return ErrorTexts(display);
    }

    // Members are destroyed in reverse order, so the thread goes before the main window and the
    // display.
    PlotTestDisplay display;
    test::RecordingWindow mainWindow;
    WaveformThread thread;
    plat::HWND frame = 0;
    std::filesystem::path dir;
};

TEST_F(FaceFixture, TheWindowStartsHiddenAtItsRectangle) {
    Record record = Frame();
    EXPECT_FALSE(record.visible);
    // The frame starts at its creation rectangle, the same 150..550 square the scrolling-range
    // test saves.
    EXPECT_EQ(record.rect, (RECT{150, 150, 550, 550}));
    EXPECT_EQ(record.parent, mainWindow.GetHwnd());
    EXPECT_FALSE(Visible());
}

TEST_F(FaceFixture, InputToAHiddenWindowIsIgnored) {
    size_t before = display.ImageCount();
    HandOver(200);
    EXPECT_FALSE(Visible());
    // A hidden window neither draws nor keeps the input.
    EXPECT_EQ(display.ImageCount(), before);
    // Shown later, it has nothing to draw.
    SetVisible(true);
    EXPECT_TRUE(Visible());
    EXPECT_EQ(display.ImageCount(), before);
}

// The data is freed as soon as the set returns, yet the window draws it again after a hide and
// show, so it must hold its own copy.
TEST_F(FaceFixture, InputToAVisibleWindowIsCopiedThenDrawn) {
    SetVisible(true);
    HandOver(200);  // freed right after the set returns
    Visible();
    ASSERT_TRUE(display.LastImage());
    EXPECT_GT(TracePixels(*display.LastImage()), 50);
    // Hidden and shown again, it draws the copy it holds.
    SetVisible(false);
    size_t before = display.ImageCount();
    SetVisible(true);
    Visible();
    EXPECT_EQ(display.ImageCount(), before + 1);
    EXPECT_GT(TracePixels(*display.LastImage()), 50);
    // After a clear there is nothing to draw.
    thread.PutMessage(kMsgPlotClear);
    Visible();
    EXPECT_EQ(TracePixels(*display.LastImage()), 0);
    // Showing a window that is already visible and holds no data draws nothing new.
    before = display.ImageCount();
    SetVisible(true);
    Visible();
    EXPECT_EQ(display.ImageCount(), before);
}

TEST_F(FaceFixture, PlotShowAndToolbar) {
    // The waiting get in Visible is queued behind this message, so it sees the result of the show.
    thread.PutMessage(kMsgPlotShow, 1);
    EXPECT_TRUE(Visible());
    thread.PutMessage(kMsgPlotShow, 0);
    EXPECT_FALSE(Visible());
    bool shown = false;
    // The toolbar starts shown.
    thread.GetParam(&shown, kPlotParamToolbar);
    EXPECT_TRUE(shown);
    thread.SetParam(false, kPlotParamToolbar);
    thread.GetParam(&shown, kPlotParamToolbar);
    EXPECT_FALSE(shown);
}

TEST_F(FaceFixture, MoveAndLimitWithoutWaiting) {
    RECT move{10, 20, 310, 220};
    // No-wait sets return at once; the following Visible() waits until both have run.
    thread.SetParamNoWait(&move, kPlotParamMoveWindow);
    RECT limit{0, 0, 800, 600};
    thread.SetParamNoWait(&limit, kPlotParamLimitRect);
    Visible();
    EXPECT_EQ(Frame().rect, move);
    EXPECT_EQ(display.limit, limit);
    std::wstring saved = SaveToText("move.txt");
    // The saved order is top, left, bottom, right: RECT{10, 20, 310, 220} becomes "20 10 220 310".
    EXPECT_NE(saved.find(L"PlotRcvr:Window rect = 20 10 220 310"), std::wstring::npos) << saved;
}

TEST_F(FaceFixture, ANoWaitSetOfAnotherIdIsShownInTheWindowsThread) {
    RECT rect{1, 2, 3, 4};
    // A no-wait set cannot throw back to its caller, so an id this set does not take is reported
    // as an error text from the window's thread.
    thread.SetParamNoWait(&rect, kPlotParamToolbar);
    std::vector<std::wstring> errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], L"Unknown parameter type.");
}

TEST_F(FaceFixture, PrefixErrors) {
    try {
        // A waiting set throws a CKError pointer to the caller, which must delete it.
        thread.SetParam(static_cast<const wchar_t*>(nullptr), kPlotParamSettingsPrefix);
        ADD_FAILURE() << "no error";
    } catch (CKError* e) {
        EXPECT_EQ(std::wstring(e->GetMessage()),
                  L"Programming error: Null pointer to settings prefix string.");
        delete e;
    }
    // An empty prefix is accepted here and only fails when settings are saved.
    thread.SetParam(L"", kPlotParamSettingsPrefix);
    CKAppSettings settings;
    std::wstring path = (dir / "none.txt").wstring();
    settings.SetFileName(path.c_str());
    settings.ResetContents();
    // Settings asserts on the done message, so the done message is posted even though the save
    // fails.
    Settings(kMsgSaveSettings, &settings);  // the done message comes all the same
    std::vector<std::wstring> errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], L"Programming error: Settings prefix string not set.");
}

// A recall with an empty prefix posts done and an error but draws nothing; once the prefix is
// restored, a recall of a file with no keys still clears, giving one new image with no trace.
TEST_F(FaceFixture, AFailingRecallPostsItsDoneMessageAndSkipsTheReset) {
    SetVisible(true);
    HandOver(100);
    thread.SetParam(L"", kPlotParamSettingsPrefix);
    size_t before = display.ImageCount();
    ASSERT_NO_FATAL_FAILURE(RecallFrom("fail.txt", L""));
    EXPECT_FALSE(Errors().empty());
    EXPECT_EQ(display.ImageCount(), before);  // no clear
    thread.SetParam(L"PlotRcvr:", kPlotParamSettingsPrefix);
    ASSERT_NO_FATAL_FAILURE(RecallFrom("ok.txt", L""));
    EXPECT_EQ(display.ImageCount(), before + 1);  // the clear after a recall
    EXPECT_EQ(TracePixels(*display.LastImage()), 0);
}

TEST_F(FaceFixture, RecallRules) {
    RECT moved{30, 40, 330, 340};
    struct Case {
        const wchar_t* lines;
        bool visible;
        RECT rect;
    } cases[] = {
        {L"PlotRcvr:Visible = 1\nPlotRcvr:Window rect = 40 30 340 330\n", true, moved},
        {L"PlotRcvr:Visible = 0\nPlotRcvr:Window rect = 0 0 100 100\n", false, moved},
        {L"PlotRcvr:Window rect = 0 0 100 100\n", false, moved},  // without Visible: unchanged
        {L"PlotRcvr:Visible = 1\n", true, moved},
        {L"PlotXmtr:Visible = 0\n", true, moved},  // another window's keys
    };
    // The cases run in order and share the window's state; i is incremented before the checks, so
    // the streamed number counts from 1.
    int i = 0;
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(RecallFrom(("r" + std::to_string(i++) + ".txt").c_str(), c.lines));
        EXPECT_EQ(Visible(), c.visible) << i;
        EXPECT_EQ(Frame().rect, c.rect) << i;
    }
    // Scale limits only in pairs; the plot type through SetPlotType.
    ASSERT_NO_FATAL_FAILURE(
        RecallFrom("s1.txt",
                   L"PlotRcvr:Xscale min value = 5.0e+00\nPlotRcvr:Yscale min value = -1.0e+01\n"
                   L"PlotRcvr:Yscale max value = 3.0e+01\nPlotRcvr:Plot type = 3\n"));
    std::wstring saved = SaveToText("s1out.txt");
    EXPECT_NE(saved.find(L"PlotRcvr:Xscale min value = 0.000000e+00"), std::wstring::npos) << saved;
    EXPECT_NE(saved.find(L"PlotRcvr:Yscale min value = -1.000000e+01"), std::wstring::npos) << saved;
    EXPECT_NE(saved.find(L"PlotRcvr:Yscale max value = 3.000000e+01"), std::wstring::npos) << saved;
    EXPECT_NE(saved.find(L"PlotRcvr:Plot type = 3"), std::wstring::npos) << saved;
}

TEST_F(FaceFixture, SaveRecallSaveGivesTheSameFile) {
    RECT move{12, 34, 456, 378};
    thread.SetParamNoWait(&move, kPlotParamMoveWindow);
    SetVisible(true);
    std::wstring first = SaveToText("a.txt");
    // All nine keys of the window appear in a save.
    for (const wchar_t* key :
         {L"Visible", L"Window rect", L"Xscale min value", L"Xscale max value", L"Xscale auto",
          L"Yscale min value", L"Yscale max value", L"Yscale auto", L"Plot type"})
        EXPECT_NE(first.find(std::wstring(L"PlotRcvr:") + key + L" = "), std::wstring::npos) << key;
    CKAppSettings settings;
    std::wstring path = (dir / "a.txt").wstring();
    settings.SetFileName(path.c_str());
    ASSERT_NO_FATAL_FAILURE(Settings(kMsgRecallSettings, &settings));
    // Recalling a file and saving again gives identical text.
    EXPECT_EQ(SaveToText("b.txt"), first);
}

TEST_F(FaceFixture, UnknownMessagesAndParameters) {
    // An unknown message is reported as an error text; an unknown get id throws to the caller.
    thread.PutMessage(99);
    std::vector<std::wstring> errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], L"Unhandled message in thread queue.");
    int value = 0;
    try {
        thread.GetParam(&value, 42);
        ADD_FAILURE();
    } catch (CKError* e) {
        EXPECT_EQ(std::wstring(e->GetMessage()), L"Unknown parameter type.");
        delete e;
    }
}

// Runs without the fixture so the quit, join and display removal happen under the test's own
// control.
TEST(CWUIPlotThread, QuitDestroysTheWindowBeforeTheThreadEnds) {
    PlotTestDisplay display;
    plat::Display::Install(&display);
    {
        WaveformThread thread;
        ASSERT_TRUE(thread.Start());
        bool visible = true;
        // The waiting get makes sure the window exists before the quit.
        thread.GetParam(&visible, kPlotParamVisible);
        thread.PutMessage(kMsgQuit);
        test::JoinWithin(thread, "the waveform thread after its quit");
        plat::HWND frame = 0;
        for (const Record& w : display.Windows())
            if (w.title == L"Receiver Waveform") {
                frame = w.hwnd;
                EXPECT_TRUE(w.destroyed);
            }
        // The window's own destruction comes before the thread's end.
        std::vector<std::string> log = display.Log();
        // The order in the display log shows the window destroyed before the thread reports its
        // end.
        auto destroy = std::find(log.begin(), log.end(), "Destroy " + std::to_string(frame));
        auto ended = std::find(log.begin(), log.end(), "ThreadEnded");
        EXPECT_NE(destroy, log.end());
        EXPECT_LT(destroy - log.begin(), ended - log.begin());
    }
    plat::Display::Install(nullptr);
}

}  // namespace
