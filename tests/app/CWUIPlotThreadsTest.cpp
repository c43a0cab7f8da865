// The waveform, correlation and range threads with their faces.
#include "app/CWUIPlotThreads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CWUIPlotCorr.h"
#include "app/CWUIPlotIQ.h"
#include "app/CWUIPlotRadarRange.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKAppSettings.h"
#include "core/CKFArrayLD.h"
#include "plotting/CWPlotCommandIds.h"
#include "tests/plotting/PlotTestDisplay.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tests/ui/ThreadSettingsSupport.h"
#include "ui/CWThreadMessages.h"

namespace {

using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// The thread's face, read by the test only after a waiting get has synchronised with the thread.
template <typename T>
struct Exposed : T {
    using T::T;
    CWUIPlotFace* Face() { return this->GetFace(); }
};

// Each test makes its own thread. Start runs it, and the thread's destructor ends it when the
// test's scope closes, before TearDown removes the display.
struct ThreadsFixture : ::testing::Test {
    void SetUp() override {
        plat::Display::Install(&display);
        plat::SetMainWindow(mainWindow.GetHwnd());
        dir = std::filesystem::temp_directory_path() / ("plotthreads_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        plat::SetMainWindow(0);
        plat::Display::Install(nullptr);
        std::filesystem::remove_all(dir);
    }
    void Start(CWUIThread& thread, const wchar_t* prefix) {
        ASSERT_TRUE(thread.Start());  // the thread's destructor ends it
        // The prefix is set at once, so every key the thread saves carries it.
        thread.SetParam(prefix, kPlotParamSettingsPrefix);
    }
    // The value read is thrown away. The waiting get serves only to let the thread finish
    // everything queued before it.
    static void Sync(CWUIThread& thread) {
        bool visible = false;
        thread.GetParam(&visible, kPlotParamVisible);
    }
    std::wstring Save(CWUIThread& thread) {
        return test::SaveThreadSettings(thread, mainWindow, dir / "s.txt");
    }

    PlotTestDisplay display;
    test::RecordingWindow mainWindow;
    std::filesystem::path dir;
};

// A face whose save fails with a standard exception and whose recall runs out of memory: failures that
// are not the system's own errors.
struct FailingIQ : CWUIPlotIQ {
    // Two kinds of exception are used: a runtime_error from save and bad_alloc from recall. The
    // thread's handlers must post their done message in both cases.
    void SaveSettings(CKAppSettings*) override { throw std::runtime_error("the face's save failed"); }
    void RecallSettings(CKAppSettings*) override { throw std::bad_alloc(); }
};

struct FailingIQThread : test::EscapeKeeping<CWUIPlotIQThread> {
    using EscapeKeeping::EscapeKeeping;
    // The thread builds this failing face in place of the normal one.
    std::unique_ptr<CWUIPlotFace> MakeFace() override { return std::make_unique<FailingIQ>(); }
};

// The chain moves on only when the thread holding the settings object posts its done message, so a
// handler must post it however it fails.
TEST_F(ThreadsFixture, ASaveOrRecallThatFailsWithAnyExceptionStillPostsItsDoneMessage) {
    FailingIQThread thread(L"Transmitter Waveform");
    Start(thread, L"PlotXmtr:");
    CKAppSettings settings;
    settings.SetFileName((dir / "s.txt").wstring().c_str());
    // The settings object goes to the thread as a 64-bit message parameter. It must outlive the
    // handling, which waiting for the done message makes sure of.
    thread.PutMessage(kMsgSaveSettings, reinterpret_cast<uint64_t>(&settings));
    EXPECT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmSaveSettingsDone) == 1; }));
    thread.PutMessage(kMsgRecallSettings, reinterpret_cast<uint64_t>(&settings));
    EXPECT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmRecallSettingsDone) == 1; }));
    // Sync runs before Escaped is read, so both handlers have finished recording what escaped
    // them.
    Sync(thread);
    EXPECT_EQ(thread.Escaped(),
              (std::vector<std::string>{"the face's save failed", std::bad_alloc().what()}));
    for (const plat::Msg& m : mainWindow.messages) {
        if (m.message == kWmSaveSettingsDone || m.message == kWmRecallSettingsDone) {
            // Each done message names its sender: wParam is the thread's pointer, taken as a
            // CWUIThread*.
            EXPECT_EQ(m.wParam, reinterpret_cast<plat::WPARAM>(static_cast<CWUIThread*>(&thread)));
        }
    }
}

TEST_F(ThreadsFixture, WaveformThreadNamesItsAxesIAndQ) {
    Exposed<CWUIPlotIQThread> thread(L"Transmitter Waveform");
    Start(thread, L"PlotXmtr:");
    Sync(thread);
    auto* face = static_cast<CWUIPlotIQ*>(thread.Face());
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->iqNaming);
    // Item kCmdCTDLogMag + 4 of the popup reads "Q vs I" in this thread's naming. The saved keys
    // show plot type 0 with automatic scaling.
    EXPECT_EQ(face->FindPopupItem(kCmdCTDLogMag + 4)->text, L"Q vs I");
    EXPECT_EQ(face->FindPopupItem(kCmdCTDIQvsTime)->text, L"I && Q vs Time");
    std::wstring saved = Save(thread);
    EXPECT_NE(saved.find(L"PlotXmtr:Plot type = 0"), std::wstring::npos) << saved;
    EXPECT_NE(saved.find(L"PlotXmtr:Yscale auto = 1"), std::wstring::npos) << saved;
}

TEST_F(ThreadsFixture, CorrelationThreadStartsOnAFixedLinearScale) {
    Exposed<CWUIPlotCorrThread> thread(L"Receiver Correlation");
    Start(thread, L"PlotRcvrCorr:");
    std::wstring saved = Save(thread);
    EXPECT_NE(saved.find(L"PlotRcvrCorr:Plot type = 1"), std::wstring::npos) << saved;
    EXPECT_NE(saved.find(L"PlotRcvrCorr:Yscale auto = 0"), std::wstring::npos) << saved;
    // The correlation thread saves plot type 1 with a fixed scale whose maximum is 1.0.
    EXPECT_NE(saved.find(L"PlotRcvrCorr:Yscale max value = 1.000000e+00"), std::wstring::npos) << saved;
    auto* face = static_cast<CWUIPlotCorr*>(thread.Face());
    EXPECT_TRUE(face->IsPopupItemChecked(kCmdCorrLogMag + 1));
}

TEST_F(ThreadsFixture, CorrelationParameters) {
    Exposed<CWUIPlotCorrThread> thread(L"Transmitter Correlation");
    Start(thread, L"PlotXmtrCorr:");
    thread.SetParam(true, kPlotParamVisible);
    Sync(thread);
    size_t before = display.ImageCount();
    // Setting a value the face already has does not repaint. A new value adds exactly one image.
    thread.SetParam(false, kCorrParamShowCenterFreq);  // the value it has: nothing
    Sync(thread);
    EXPECT_EQ(display.ImageCount(), before);
    thread.SetParam(true, kCorrParamShowCenterFreq);  // a new value: the window repaints
    Sync(thread);
    EXPECT_EQ(display.ImageCount(), before + 1);
    thread.SetParam(true, kCorrParamShowPhaseDelta);
    // No waiting float set exists yet: the request is built as the thread base builds its sets.
    CWGetSetData request;
    request.dataType = kDataTypeFloat;
    request.paramId = kCorrParamPhaseDelta;
    request.floatValue = 12.5f;
    thread.PutMessage(kMsgSetParam, reinterpret_cast<uint64_t>(&request));
    // WaitForDone blocks until the thread has handled the request, so the request on the stack
    // stays valid for the whole call.
    request.WaitForDone();
    EXPECT_EQ(request.GetError(), nullptr);
    // The peak at index 4 is 0.5 + 0.5j: its magnitude is √0.5 ≈ 0.71 and its phase is 45.0°. The
    // 12.5° phase delta set above follows in the notation. The 2.4e9 center frequency is shown as
    // "2.400000000 GHz".
    std::vector<float> re(9, 0.0f), im(9, 0.0f);
    re[4] = 0.5f;
    im[4] = 0.5f;
    CKCArrayTD corr;
    corr.Set(re.data(), im.data(), 9, 1e6, 0.0);
    corr.SetCenterFrequency(2.4e9);
    thread.SetParam(static_cast<void*>(&corr), kPlotParamInputData, 0);
    Sync(thread);
    auto* face = static_cast<CWUIPlotCorr*>(thread.Face());
    EXPECT_EQ(face->topLeftNotation, L"Max|0.71|45.0\u00B0|12.5\u00B0\u0394");
    EXPECT_EQ(face->bottomLeftNotation, L"2.400000000 GHz");
}

TEST_F(ThreadsFixture, RangeThreadHasNoToolbarParameterAndNoPlotType) {
    Exposed<CWUIPlotRadarRangeThread> thread(L"Radar Range");
    Start(thread, L"PlotRange:");
    bool shown = false;
    // On the range thread, a toolbar get throws the error as a CKError pointer, which the catch
    // must delete.
    try {
        thread.GetParam(&shown, kPlotParamToolbar);
        ADD_FAILURE();
    } catch (CKError* e) {
        EXPECT_EQ(std::wstring(e->GetMessage()), L"Unknown parameter type.");
        delete e;
    }
    std::wstring saved = Save(thread);
    EXPECT_EQ(saved.find(L"Plot type"), std::wstring::npos) << saved;
    EXPECT_NE(saved.find(L"PlotRange:Visible = 0"), std::wstring::npos) << saved;
    // A profile handed to the visible window is drawn; the sender frees it at once.
    thread.SetParam(true, kPlotParamVisible);
    {
        std::vector<float> levels(200, -60.0f);
        levels[120] = -5.0f;
        CKFArrayLD profile;
        profile.Set(levels.data(), 200, 7.5f, 0.0f);
        // The profile is destroyed when this block ends. The face still reports its 200 points
        // afterwards, so it keeps its own copy of the data.
        thread.SetParam(static_cast<void*>(&profile), kPlotParamInputData);
    }
    Sync(thread);
    auto* face = static_cast<CWUIPlotRadarRange*>(thread.Face());
    ASSERT_TRUE(face->input);
    EXPECT_EQ(face->input->GetNumPoints(), 200);
    EXPECT_EQ(face->xAxisLabel, L"Range (kilometers)");
}

}  // namespace
