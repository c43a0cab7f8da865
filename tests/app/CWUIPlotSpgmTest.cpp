// The "Receiver Spectrogram" thread and its face.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "app/CWUIImagePlotThreads.h"
#include "app/CWUIPlotSpgm.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKAppSettings.h"
#include "core/CKCArrayTD.h"
#include "tests/plotting/PlotTestDisplay.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/ui/ThreadSettingsSupport.h"
#include "ui/CWThreadMessages.h"

namespace {

using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Exposes the thread's face, cast to the spectrogram face, so tests can read its engine and
// fields.
struct ExposedThread : CWUIPlotSpgmThread {
    using CWUIPlotSpgmThread::CWUIPlotSpgmThread;
    CWUIPlotSpgm* Face() { return static_cast<CWUIPlotSpgm*>(GetFace()); }
};

// The thread member is built before SetUp runs, but it starts only after the display and main
// window are installed. Its keys carry the "PlotSpgm:" prefix.
struct SpgmThreadFixture : ::testing::Test {
    void SetUp() override {
        plat::Display::Install(&display);
        plat::SetMainWindow(mainWindow.GetHwnd());
        dir = std::filesystem::temp_directory_path() / ("spgmthread_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(thread->Start());
        thread->SetParam(L"PlotSpgm:", kPlotParamSettingsPrefix);
    }
    void TearDown() override {
        thread.reset();  // ends the thread while the display server is still there
        plat::SetMainWindow(0);
        plat::Display::Install(nullptr);
        std::filesystem::remove_all(dir);
    }
    // A waiting get, used by most tests as a barrier: it returns only after the thread has handled
    // everything posted before it.
    bool Visible() {
        bool shown = false;
        thread->GetParam(&shown, kPlotParamVisible);
        return shown;
    }
    std::wstring Save(const char* name) { return test::SaveThreadSettings(*thread, mainWindow, dir / name); }
    void Recall(const char* name) {
        test::RecallThreadSettings(*thread, mainWindow, dir / name);
        Visible();  // waits for the display reset after the recall
    }

    PlotTestDisplay display;
    test::RecordingWindow mainWindow;
    std::filesystem::path dir;
    std::unique_ptr<ExposedThread> thread = std::make_unique<ExposedThread>(L"Receiver Spectrogram");
};

// A hidden window computes nothing from a capture. Once visible, the same capture lights the
// image, and a clear message blacks it out again. The toolbar is shown by default and can be
// turned off.
TEST_F(SpgmThreadFixture, ACaptureIsComputedOnlyWhileVisibleAndClearBlacksTheImage) {
    const int n = 20000;
    std::vector<CKComplex> samples(n);
    for (int i = 0; i < n; ++i)
        samples[i] = {static_cast<float>(std::cos(0.3 * i)), static_cast<float>(std::sin(0.3 * i))};
    CKCArrayTD capture;
    capture.Set(samples.data(), n, 1e6, 0.0);
    thread->SetParam(static_cast<void*>(&capture), kPlotParamInputData, 0);
    Visible();
    EXPECT_FALSE(thread->Face()->engine.drawn);

    thread->SetParam(true, kPlotParamVisible);
    thread->SetParam(static_cast<void*>(&capture), kPlotParamInputData, 0);
    Visible();
    EXPECT_TRUE(thread->Face()->engine.drawn);
    EXPECT_NE(thread->Face()->engine.bitmap.GetPixel(0, 0), 0u);

    thread->PutMessage(kMsgPlotClear, 0);
    Visible();
    EXPECT_FALSE(thread->Face()->engine.drawn);
    EXPECT_EQ(thread->Face()->engine.bitmap.GetPixel(0, 0), 0u);

    bool toolbar = false;
    thread->GetParam(&toolbar, kPlotParamToolbar);
    EXPECT_TRUE(toolbar);
    thread->SetParam(false, kPlotParamToolbar);
    thread->GetParam(&toolbar, kPlotParamToolbar);
    EXPECT_FALSE(toolbar);
}

// A run on a board that captures nothing hands the window empty captures after the clear at its start:
// the window stays empty, and neither showing it again nor the next captures bring back the grid of the
// run before.
TEST_F(SpgmThreadFixture, AfterTheClearAnEmptyCaptureLeavesTheWindowEmpty) {
    // The tone turns 0.3 radian per sample, about 0.3 / (2π) × 1e6 ≈ 47.7 kHz at the 1e6 rate.
    const int n = 20000;
    std::vector<CKComplex> samples(n);
    for (int i = 0; i < n; ++i)
        samples[i] = {static_cast<float>(std::cos(0.3 * i)), static_cast<float>(std::sin(0.3 * i))};
    CKCArrayTD tone;
    tone.Set(samples.data(), n, 1e6, 0.0);
    thread->SetParam(true, kPlotParamVisible);
    thread->SetParam(static_cast<void*>(&tone), kPlotParamInputData, 0);
    Visible();
    ASSERT_TRUE(thread->Face()->engine.drawn);

    thread->PutMessage(kMsgPlotClear, 0);
    // The engine's copy of a capture that did not come: emptied at the start of the run, its rate kept.
    CKCArrayTD nothing;
    nothing.Set(&tone);
    nothing.FreeData();
    // Checks every pixel, not just one corner, together with the drawn and computed flags. A grid
    // kept from before the clear would light at least one pixel.
    auto empty = [&] {
        CWUIPlotSpgm* face = thread->Face();
        EXPECT_FALSE(face->engine.drawn);
        EXPECT_FALSE(face->engine.computed);
        int lit = 0;
        for (int row = 0; row < face->engine.bitmap.GetHeight(); ++row)
            for (int column = 0; column < face->engine.bitmap.GetWidth(); ++column)
                lit += face->engine.bitmap.GetPixel(column, row) != 0u;
        EXPECT_EQ(lit, 0);
    };
    // Shown again before a capture comes (as a window hidden during the run is), then given captures.
    {
        SCOPED_TRACE("shown again");
        thread->SetParam(true, kPlotParamVisible);
        Visible();
        empty();
    }
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        thread->SetParam(static_cast<void*>(&nothing), kPlotParamInputData, 0);
        Visible();
        empty();
    }
}

// The fields are changed after the first save, so the recall must restore each of them for the
// second save to match. A recall whose file says hidden hides the window but keeps its rectangle
// at 150 150 550 550 instead of taking 10 20 300 400 from the file.
TEST_F(SpgmThreadFixture, KeysRoundTripAndAHiddenRecallHidesInPlace) {
    thread->SetParam(true, kPlotParamVisible);
    Visible();
    CWUIPlotSpgm* face = thread->Face();
    face->powerScaleMin = -90.0f;
    face->autoFreq = false;
    face->startFreq = -2e5;
    face->stopFreq = 3e5;
    face->dspWindow = 6;
    std::wstring first = Save("a.txt");
    for (const wchar_t* key :
         {L"PlotSpgm:Visible = 1", L"PlotSpgm:Window rect = 150 150 550 550", L"PlotSpgm:Power scale min = ",
          L"PlotSpgm:Power scale max = ", L"PlotSpgm:Auto time range = 1", L"PlotSpgm:Time range = ",
          L"PlotSpgm:Auto freq = 0", L"PlotSpgm:Start freq = ", L"PlotSpgm:Stop freq = ",
          L"PlotSpgm:Auto RBW = 1", L"PlotSpgm:RBW = ", L"PlotSpgm:DSP window = 6"})
        EXPECT_NE(first.find(key), std::wstring::npos) << key;
    face->powerScaleMin = -100.0f;
    face->autoFreq = true;
    face->startFreq = 0.0;
    face->dspWindow = 7;
    Recall("a.txt");
    EXPECT_EQ(Save("b.txt"), first);

    {
        std::wofstream out((dir / "hidden.txt").string());
        out << L"Settings File v1\nPlotSpgm:Visible = 0\nPlotSpgm:Window rect = 10 20 300 400\n";
    }
    Recall("hidden.txt");
    EXPECT_FALSE(Visible());
    EXPECT_EQ(thread->Face()->windowRect, (RECT{150, 150, 550, 550}));
}

}  // namespace
