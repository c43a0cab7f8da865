// The "Scrolling Radar Range" thread and its face.
#include "app/CWUIImagePlotThreads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "app/CWUIPlotScrlRadarRange.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKAppSettings.h"
#include "core/CKError.h"
#include "core/CKFArrayLD.h"
#include "tests/plotting/PlotTestDisplay.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/ui/ThreadSettingsSupport.h"
#include "ui/CWThreadMessages.h"

namespace {

using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Gives the tests the face through a subclass; its fields are read only right after a waiting get,
// while the thread is idle.
struct ExposedThread : CWUIPlotScrlRadarRangeThread {
    using CWUIPlotScrlRadarRangeThread::CWUIPlotScrlRadarRangeThread;
    CWUIPlotScrlRadarRange* Face() { return static_cast<CWUIPlotScrlRadarRange*>(GetFace()); }
};

// Each test starts a new "Scrolling Radar Range" thread on its own display, main window and
// directory.
struct ScrlThreadFixture : ::testing::Test {
    void SetUp() override {
        plat::Display::Install(&display);
        plat::SetMainWindow(mainWindow.GetHwnd());
        dir = std::filesystem::temp_directory_path() / ("scrlthread_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(thread->Start());
    }
    void TearDown() override {
        thread.reset();  // ends the thread while the display server is still there
        plat::SetMainWindow(0);
        plat::Display::Install(nullptr);
        std::filesystem::remove_all(dir);
    }
    int NumRangePoints() {
        int n = 0;
        thread->GetParam(&n, kScrlRangeParamNumRangePoints);
        return n;
    }
    bool Visible() {
        bool shown = false;
        thread->GetParam(&shown, kScrlRangeParamVisible);
        return shown;
    }
    // The points are 1.5 apart starting at 0, so 320 points end at 319 × 1.5 = 478.5; the profile
    // is on the stack, which is enough because the set waits.
    void SendProfile(int points, double time) {
        std::vector<float> values(static_cast<size_t>(points), -10.0f);
        CKFArrayLD profile;
        profile.Set(values.data(), points, 1.5f, 0.0f);
        profile.SetTimeValue(time);
        thread->SetParam(static_cast<void*>(&profile), kScrlRangeParamInputData);
    }
    std::wstring Save(const char* name) { return test::SaveThreadSettings(*thread, mainWindow, dir / name); }
    void Recall(const char* name) {
        test::RecallThreadSettings(*thread, mainWindow, dir / name);
        Visible();  // waits for the display reset after the recall
    }

    PlotTestDisplay display;
    test::RecordingWindow mainWindow;
    std::filesystem::path dir;
    // Declared last, so it is built after the display and main window it needs when started.
    std::unique_ptr<ExposedThread> thread = std::make_unique<ExposedThread>(L"Scrolling Radar Range");
};

TEST_F(ScrlThreadFixture, AHiddenWindowAddsNoColumnAndStillAnswersItsHeight) {
    // The image height of the creation rectangle: client 370 high less 50.
    EXPECT_EQ(NumRangePoints(), 320);
    SendProfile(320, 1.0);
    EXPECT_FALSE(Visible());
    // A hidden window neither adds a column nor records a time.
    EXPECT_EQ(thread->Face()->plot.nextColumn, 0);
    EXPECT_EQ(thread->Face()->columnTimes.GetWriteIndex(), 0);

    thread->SetParam(true, kScrlRangeParamVisible);
    SendProfile(320, 2.0);
    SendProfile(100, 3.0);  // shorter than the image: skipped
    EXPECT_TRUE(Visible());
    EXPECT_EQ(thread->Face()->plot.nextColumn, 1);
    EXPECT_DOUBLE_EQ(thread->Face()->columnTimes.GetValue(0), 2.0);
    // A shown window adds one column for the 320-point profile and takes its time 2.0 and its
    // range end of 478.5.
    EXPECT_FLOAT_EQ(thread->Face()->plot.rangeEnd, 319 * 1.5f);

    // The clear message is "Reset Scrolling".
    thread->PutMessage(kMsgPlotClear, 0);
    Visible();
    EXPECT_EQ(thread->Face()->plot.nextColumn, 0);
    // Clearing empties the columns and times and sets the range end back to 100.
    EXPECT_FLOAT_EQ(thread->Face()->plot.rangeEnd, 100.0f);
    EXPECT_EQ(thread->Face()->columnTimes.GetWriteIndex(), 0);
}

TEST_F(ScrlThreadFixture, ParametersOutsideItsOwnAreRefused) {
    bool value = false;
    // Move and input data can only be set, and the range point count can only be read; using them
    // the other way throws a CKError pointer.
    for (int id : {kScrlRangeParamMoveWindow, kScrlRangeParamInputData}) {
        try {
            thread->GetParam(&value, id);
            ADD_FAILURE() << id;
        } catch (CKError* e) {
            delete e;
        }
    }
    try {
        thread->SetParam(true, kScrlRangeParamNumRangePoints);
        ADD_FAILURE();
    } catch (CKError* e) {
        delete e;
    }
}

TEST_F(ScrlThreadFixture, KeysRoundTripAndAHiddenRecallHidesInPlace) {
    thread->SetParam(true, kScrlRangeParamVisible);
    Visible();
    thread->Face()->plot.colorScaleMin = -30.0f;  // the thread waits in its get: nothing else runs
    thread->Face()->plot.colorScaleMax = -20.0f;
    std::wstring first = Save("a.txt");
    for (const wchar_t* key :
         {L"PlotScrlRange:Visible = 1", L"PlotScrlRange:Window rect = 150 150 550 550",
          L"PlotScrlRange:Color scale min = -3.000000e+01", L"PlotScrlRange:Color scale max = -2.000000e+01"})
        EXPECT_NE(first.find(key), std::wstring::npos) << key << "\n" << first;
    // Changing the limits before the recall checks that the recall restores them.
    thread->Face()->plot.colorScaleMin = -50.0f;
    thread->Face()->plot.colorScaleMax = 0.0f;
    Recall("a.txt");
    EXPECT_EQ(Save("b.txt"), first);

    {
        std::wofstream out((dir / "hidden.txt").string());
        out << L"Settings File v1\nPlotScrlRange:Visible = 0\nPlotScrlRange:Window rect = 10 20 300 400\n";
    }
    // A recall with Visible = 0 hides the window and keeps its rectangle; the 10 20 300 400 in the
    // file is not applied.
    Recall("hidden.txt");
    EXPECT_FALSE(Visible());
    EXPECT_EQ(thread->Face()->windowRect, (RECT{150, 150, 550, 550}));
}

}  // namespace
