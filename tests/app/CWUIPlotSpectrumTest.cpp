// The spectrum window's face and thread: parameters, keep-visible, the settings keys and their recall.
#include "app/CWUIPlotSpectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "app/CWUIPlotSpectrumThread.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKAppSettings.h"
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "core/CKFArrayFD.h"
#include "dsp/CKACPRMeasBands.h"
#include "dsp/CKAvgSpectrum.h"
#include "dsp/CKPiBMeasBand.h"
#include "tests/plotting/PlotTestDisplay.h"
#include "tests/support/ThreadTestSupport.h"
#include "ui/CWGetSetData.h"
#include "ui/CWThreadMessages.h"

namespace {

using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Each test gets its own test display, a settings file in a temporary folder, and one face from
// Make. Every face lives in `faces`, so a face made during a test lasts until TearDown or until
// the test pops it.
struct FaceFixture : ::testing::Test {
    void SetUp() override {
        display.HoldModals(true);
        plat::Display::Install(&display);
        // The folder name carries the process id, so test processes running side by side do not
        // write the same settings file.
        dir = std::filesystem::temp_directory_path() / ("spectrumface_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        file = (dir / "s.txt").wstring();
        face = Make();
    }
    void TearDown() override {
        // The faces are destroyed first, while the test display is still installed, because their
        // windows belong to that display. Pump runs after that and before the display is removed.
        faces.clear();
        Pump();
        plat::Display::Install(nullptr);
        std::filesystem::remove_all(dir);
    }
    // Every face gets the same title and rectangle, and the "PlotRcvrSpectrum:" prefix that begins
    // each key it saves. The tests below match whole keys against that prefix.
    CWUIPlotSpectrum* Make() {
        faces.push_back(std::make_unique<CWUIPlotSpectrum>());
        CWUIPlotSpectrum* f = faces.back().get();
        EXPECT_TRUE(f->CreateWndw(L"Receiver Spectrum", RECT{200, 200, 600, 600}, 0, nullptr));
        f->SetSettingsPrefix(L"PlotRcvrSpectrum:");
        return f;
    }
    // ResetContents empties the file first, so the lines read back hold only this face's keys, in
    // the order SaveSettings wrote them.
    std::vector<std::wstring> Save(CWUIPlotSpectrum* f) {
        CKAppSettings settings;
        settings.SetFileName(file.c_str());
        settings.ResetContents();
        f->SaveSettings(&settings);
        std::wifstream in(std::filesystem::path(file).string());
        std::vector<std::wstring> lines;
        std::wstring line;
        // The first line is the file's header, the one Write puts first, so it is read and
        // dropped.
        std::getline(in, line);
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }
    // Writes the same layout that Save reads back: the header line, then one "key = value" line
    // each. A test can then recall a hand-picked set of keys.
    void Write(const std::vector<std::wstring>& lines) {
        std::wofstream out(std::filesystem::path(file).string());
        out << L"Settings File v1\n";
        for (const auto& l : lines)
            out << l << L"\n";
    }
    void Recall(CWUIPlotSpectrum* f) {
        CKAppSettings settings;
        settings.SetFileName(file.c_str());
        f->RecallSettings(&settings);
    }
    // Calls SetParam on the face directly, with no thread in between. `fill` sets whichever value
    // field the parameter reads. The result is true when the request comes back with no error
    // attached.
    bool Set(CWUIPlotSpectrum* f, int id, const std::function<void(CWGetSetData&)>& fill) {
        CWGetSetData request;
        request.paramId = id;
        fill(request);
        f->SetParam(&request);
        return request.GetError() == nullptr;
    }

    PlotTestDisplay display;
    std::filesystem::path dir;
    std::wstring file;
    std::vector<std::unique_ptr<CWUIPlotSpectrum>> faces;
    CWUIPlotSpectrum* face = nullptr;
};

// Cuts each line at " = ". If a line has no " = ", find gives npos and substr keeps the whole
// line.
std::vector<std::wstring> KeysOf(const std::vector<std::wstring>& lines) {
    std::vector<std::wstring> keys;
    for (const auto& l : lines)
        keys.push_back(l.substr(0, l.find(L" = ")));
    return keys;
}

// rfind(want[i], 0) == 0 means the line starts with the expected text. Some entries, such as
// "Window rect" and the frequencies, have no value in the expected text because their values
// depend on the window and the defaults, so only their key names are checked.
TEST_F(FaceFixture, AFreshWindowSavesItsDefaultsInOrder) {
    auto lines = Save(face);
    const std::wstring p = L"PlotRcvrSpectrum:";
    std::vector<std::wstring> want = {p + L"Visible = 0",
                                      p + L"Window rect",
                                      p + L"Auto num freqs on = 0",
                                      p + L"Num freqs = 501",
                                      p + L"Auto freq limits on = 1",
                                      p + L"Start freq",
                                      p + L"Stop freq",
                                      p + L"Auto RBW on = 1",
                                      p + L"RBW",
                                      p + L"Auto num avgs on = 1",
                                      p + L"Num avgs = 100",
                                      p + L"Yscale min value",
                                      p + L"Yscale max value",
                                      p + L"Yscale auto = 0",
                                      p + L"ACPR on = 0",
                                      p + L"PiB on = 0"};
    // The size is asserted first so the loop cannot index past the end of `lines`.
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(lines[i].rfind(want[i], 0), 0u) << lines[i];
}

// Keep-visible does not show the window by itself. After it is set, any visibility request, even
// one asking to hide, leaves the window shown. Such a window also saves no Visible key, so its
// first key is "Window rect".
TEST_F(FaceFixture, AWindowKeptVisibleIsShownByAnyVisibilityAndSavesNoVisibleKey) {
    EXPECT_TRUE(Set(face, kSpectrumParamKeepVisible, [](CWGetSetData& r) { r.boolValue = true; }));
    EXPECT_FALSE(face->IsVisible());
    EXPECT_TRUE(Set(face, kSpectrumParamVisible, [](CWGetSetData& r) { r.boolValue = false; }));
    EXPECT_TRUE(face->IsVisible());
    EXPECT_TRUE(Set(face, kSpectrumParamVisible, [](CWGetSetData& r) { r.boolValue = false; }));
    EXPECT_TRUE(face->IsVisible());
    auto keys = KeysOf(Save(face));
    EXPECT_EQ(std::count(keys.begin(), keys.end(), L"PlotRcvrSpectrum:Visible"), 0);
    EXPECT_EQ(keys[0], L"PlotRcvrSpectrum:Window rect");

    // Once keep-visible is cleared, a request to hide works again.
    Set(face, kSpectrumParamKeepVisible, [](CWGetSetData& r) { r.boolValue = false; });
    Set(face, kSpectrumParamVisible, [](CWGetSetData& r) { r.boolValue = false; });
    EXPECT_FALSE(face->IsVisible());
}

TEST_F(FaceFixture, SpanFullSpanToolbarAndUnknownParameters) {
    // A 2 MHz span is placed around zero: start = -2e6 / 2 = -1e6 and stop = +1e6.
    EXPECT_TRUE(Set(face, kSpectrumParamSpan, [](CWGetSetData& r) { r.doubleValue = 2000000.0; }));
    EXPECT_EQ(face->spectrum->GetStartFreq(), -1000000.0);
    EXPECT_EQ(face->spectrum->GetStopFreq(), 1000000.0);
    EXPECT_TRUE(Set(face, kSpectrumParamFullSpan, [](CWGetSetData& r) { r.boolValue = false; }));
    EXPECT_FALSE(face->spectrum->GetFullSpan());
    EXPECT_TRUE(Set(face, kSpectrumParamToolbar, [](CWGetSetData& r) { r.boolValue = false; }));
    EXPECT_FALSE(face->toolbarShown);
    CWGetSetData get;
    get.paramId = kSpectrumParamToolbar;
    face->GetParam(&get);
    EXPECT_FALSE(get.boolValue);
    // Ids 0 and 10 both fall outside the parameters the face knows. Each one leaves an error on
    // the request rather than throwing.
    for (int id : {0, 10}) {
        CWGetSetData bad;
        bad.paramId = id;
        face->SetParam(&bad);
        ASSERT_NE(bad.GetError(), nullptr);
        EXPECT_EQ(std::wstring(bad.GetError()->GetMessage()), L"Unknown parameter type.");
    }
    // Span can be set but not read: a get of it fails.
    CWGetSetData getSpan;
    getSpan.paramId = kSpectrumParamSpan;
    face->GetParam(&getSpan);
    EXPECT_NE(getSpan.GetError(), nullptr);
}

// A hidden window drops its input: it keeps no copy and computes nothing. Once visible, the same
// capture gives a display spectrum of 501 points, the "Num freqs" default saved above.
TEST_F(FaceFixture, InputToAHiddenWindowComputesNothing) {
    std::vector<CKComplex> x(4096, CKComplex(0.1f, 0.0f));
    CKCArrayTD capture;
    capture.Set(x.data(), 4096, 1e6, 0.0);
    Set(face, kSpectrumParamInputData, [&](CWGetSetData& r) { r.pointerValue = &capture; });
    EXPECT_FALSE(face->inputData);
    EXPECT_FALSE(face->spectrum->GetOutput());
    Set(face, kSpectrumParamVisible, [](CWGetSetData& r) { r.boolValue = true; });
    Set(face, kSpectrumParamInputData, [&](CWGetSetData& r) { r.pointerValue = &capture; });
    ASSERT_TRUE(face->displaySpectrum);
    EXPECT_EQ(face->displaySpectrum->GetNumPoints(), 501);
    EXPECT_TRUE(face->hasData);
}

// A run on a board that captures nothing hands the window empty captures after the clear at its start:
// the plot stays empty, and neither showing the window again nor the next captures draw the spectrum of
// the run before.
TEST_F(FaceFixture, AfterTheClearAnEmptyCaptureLeavesThePlotEmpty) {
    // The tone turns 0.5 radian per sample. At the 1e6 rate this is about 0.5 / (2π) × 1e6 ≈ 79.6
    // kHz, which lies inside the default ±500 kHz span.
    std::vector<CKComplex> x(4096);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = CKComplex(static_cast<float>(0.1 * std::cos(0.5 * i)),
                         static_cast<float>(0.1 * std::sin(0.5 * i)));
    CKCArrayTD tone;
    tone.Set(x.data(), 4096, 1e6, 0.0);
    Set(face, kSpectrumParamVisible, [](CWGetSetData& r) { r.boolValue = true; });
    Set(face, kSpectrumParamInputData, [&](CWGetSetData& r) { r.pointerValue = &tone; });
    ASSERT_TRUE(face->hasData);

    face->OnPlotClear();
    EXPECT_FALSE(face->hasData);
    // The engine's copy of a capture that did not come: emptied at the start of the run, its rate kept.
    CKCArrayTD nothing;
    nothing.Set(&tone);
    nothing.FreeData();
    // Shown again before a capture comes (as a window hidden during the run is), then given captures.
    Set(face, kSpectrumParamVisible, [](CWGetSetData& r) { r.boolValue = true; });
    EXPECT_FALSE(face->hasData) << "shown again";
    // Two empty captures are given, so a second one cannot bring back the old data either.
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(Set(face, kSpectrumParamInputData, [&](CWGetSetData& r) { r.pointerValue = &nothing; }));
        EXPECT_FALSE(face->hasData) << k;
        EXPECT_FALSE(face->inputData) << k;
    }
}

// "PiB num bands = 0" is ignored, and the default record of two bands stays. In the second file,
// band1 and band2 give only "on", and both end up with band0's offset. Band1 also gets band0's
// bandwidth and averaging. So each band's missing keys take the values of the band read before it.
TEST_F(FaceFixture, PiBRecallCarriesABandsRecordOverAndIgnoresZeroBands) {
    const std::wstring p = L"PlotRcvrSpectrum:";
    Write({p + L"PiB on = 1", p + L"PiB num bands = 0"});
    Recall(face);
    EXPECT_TRUE(face->pibOn);
    EXPECT_EQ(face->pibBands->GetSize(), 2);
    Write({p + L"PiB on = 1", p + L"PiB num bands = 3", p + L"PiB band0 on = 1",
           p + L"PiB band0 freq = 2.5e+06", p + L"PiB band0 BW = 3.0e+05", p + L"PiB band0 avg on = 1",
           p + L"PiB band0 avg factor = 7", p + L"PiB band1 on = 1", p + L"PiB band2 on = 0"});
    Recall(face);
    ASSERT_EQ(face->pibBands->GetSize(), 3);
    const CKPiBMeasBand* b1 = face->pibBands->GetItem(1);
    EXPECT_TRUE(b1->on);
    EXPECT_EQ(b1->offset, 2.5e6);
    EXPECT_EQ(b1->bandwidth, 3e5);
    EXPECT_EQ(b1->averagingOn, 1);
    EXPECT_EQ(b1->numAverages, 7);
    EXPECT_FALSE(face->pibBands->GetItem(2)->on);
    EXPECT_EQ(face->pibBands->GetItem(2)->offset, 2.5e6);
    // A missing "PiB on" changes nothing.
    Write({p + L"Num freqs = 301"});
    Recall(face);
    EXPECT_TRUE(face->pibOn);
    EXPECT_EQ(face->spectrum->GetNumFreqs(), 301);
}

// Configurations of the measurements, applied to a window.
struct Config {
    const char* name;
    std::function<void(CWUIPlotSpectrum*)> apply;
};

// Five setups: no measurement, ACPR plain, ACPR with its optional bands and averaging, and PiB
// with one or two bands. These cover both measurements on and off in every pairing.
std::vector<Config> Configs() {
    return {
        {"both off", [](CWUIPlotSpectrum*) {}},
        {"ACPR plain",
         [](CWUIPlotSpectrum* f) {
             f->SetACPROn(true);
             f->acprBands->centerOffset = 1.25e5;
             f->acprBands->relative = false;
         }},
        {"ACPR adjacent 2, extra, averaging",
         [](CWUIPlotSpectrum* f) {
             f->SetACPROn(true);
             f->acprBands->adjacent2On = true;
             f->acprBands->adjacent2Offset = 3.3e6;
             f->acprBands->extraOn = true;
             f->acprBands->extraBandwidth = 2.5e4;
             f->acprBands->averagingOn = true;
             f->acprBands->numAverages = 12;
         }},
        {"PiB one band",
         [](CWUIPlotSpectrum* f) {
             f->SetPiBOn(true);
             CKPiBMeasBand b;
             b.on = true;
             b.offset = -7.5e5;
             b.bandwidth = 2e5;
             f->pibBands->SetItem(0, &b);
         }},
        {"PiB two bands",
         [](CWUIPlotSpectrum* f) {
             f->SetPiBOn(true);
             CKPiBMeasBand b;
             b.on = true;
             b.offset = 1e6;
             b.averagingOn = 1;
             b.numAverages = 4;
             f->pibBands->SetItem(0, &b);
             b.offset = -1e6;
             b.averagingOn = 0;
             f->pibBands->SetItem(1, &b);
         }},
    };
}

// For each of the 25 pairs, face a is set to one setup and saved, and face b is set to another
// setup and then recalls a's file. b must then save the same lines and match a's flags and bottom
// margin. So a recall must replace all of b's earlier measurement state. Num freqs 777 and yMin
// -120 differ from the defaults, so they must be carried by the file too.
TEST_F(FaceFixture, SaveRecallIntoAnotherConfigurationAndSaveAgainGiveTheSameFile) {
    auto configs = Configs();
    for (const Config& from : configs) {
        for (const Config& into : configs) {
            CWUIPlotSpectrum* a = Make();
            from.apply(a);
            a->spectrum->SetNumFreqs(777);
            a->yMin = -120.0;
            auto saved = Save(a);
            CWUIPlotSpectrum* b = Make();
            into.apply(b);
            Recall(b);
            EXPECT_EQ(Save(b), saved) << from.name << " into " << into.name;
            EXPECT_EQ(b->acprOn, a->acprOn) << from.name << " into " << into.name;
            EXPECT_EQ(b->pibOn, a->pibOn) << from.name << " into " << into.name;
            EXPECT_EQ(b->bottomMargin, a->bottomMargin) << from.name << " into " << into.name;
            // These two pops free b and then a. The fixture's own face stays at the front of
            // `faces`.
            faces.pop_back();
            faces.pop_back();
        }
    }
}

TEST_F(FaceFixture, OneRecallTurnsPiBOffAndACPROn) {
    const std::wstring p = L"PlotRcvrSpectrum:";
    face->SetPiBOn(true);
    Write({p + L"ACPR on = 1", p + L"ACPR center BW = 2.0e+06", p + L"PiB on = 0"});
    Recall(face);
    EXPECT_FALSE(face->pibOn);
    EXPECT_TRUE(face->acprOn);
    EXPECT_EQ(face->acprBands->centerBandwidth, 2e6);
    // With ACPR on and PiB off, the bottom margin is the default plus 36.
    EXPECT_EQ(face->bottomMargin, face->defaultBottomMargin + 36);
}

// A clear restarts the ACPR averaging: the count goes back to zero and the last result is marked
// invalid.
TEST_F(FaceFixture, ClearRestartsTheMeasurementAverages) {
    face->SetACPROn(true);
    face->acprBands->averageCount = 5;
    face->acprBands->valid = true;
    face->OnPlotClear();
    EXPECT_EQ(face->acprBands->averageCount, 0);
    EXPECT_FALSE(face->acprBands->valid);
}

// The thread: its window's place, the show message while kept visible, recall then clear.
template <typename T>
struct Exposed : T {
    using T::T;
    // GetFace is reached through a subclass so the test can inspect the face.
    CWUIPlotFace* Face() { return this->GetFace(); }
};

// The same face, driven through its thread by messages. Each waiting get returns only after the
// thread has handled the messages posted before it, so the checks that follow see the handled
// state.
TEST(CWUIPlotSpectrumThread, ShowMessagesNeverHideAWindowKeptVisible) {
    PlotTestDisplay display;
    plat::Display::Install(&display);
    test::RecordingWindow mainWindow;
    plat::SetMainWindow(mainWindow.GetHwnd());
    {
        Exposed<CWUIPlotSpectrumThread> thread(L"Receiver Spectrum");
        ASSERT_TRUE(thread.Start());
        thread.SetParam(L"PlotRcvrSpectrum:", kSpectrumParamSettingsPrefix);
        bool visible = true;
        thread.GetParam(&visible, kSpectrumParamVisible);
        EXPECT_FALSE(visible);
        auto* face = static_cast<CWUIPlotSpectrum*>(thread.Face());
        // The thread passes its name on as the window title, and places the window at x = 200.
        EXPECT_EQ(face->windowTitle, L"Receiver Spectrum");
        EXPECT_EQ(display.WindowState(face->GetHwnd()).rect.left, 200);
        thread.SetParam(true, kSpectrumParamKeepVisible);
        // With keep-visible on, the first show message shows the window and a second one leaves it
        // shown. After keep-visible is cleared, a show message hides it.
        thread.PutMessage(kMsgPlotShow, 0);
        thread.GetParam(&visible, kSpectrumParamVisible);
        EXPECT_TRUE(visible);
        thread.PutMessage(kMsgPlotShow, 0);
        thread.GetParam(&visible, kSpectrumParamVisible);
        EXPECT_TRUE(visible);
        thread.SetParam(false, kSpectrumParamKeepVisible);
        thread.PutMessage(kMsgPlotShow, 0);
        thread.GetParam(&visible, kSpectrumParamVisible);
        EXPECT_FALSE(visible);
        // The get after the span set waits for the set to be handled, so the stop frequency read
        // next is already 2e6 / 2 = 1e6.
        thread.SetParam(2e6, kSpectrumParamSpan);
        thread.GetParam(&visible, kSpectrumParamVisible);
        EXPECT_EQ(face->spectrum->GetStopFreq(), 1e6);
    }
    // The thread's scope has closed by this point, so the thread has ended before the main window
    // and display are removed.
    plat::SetMainWindow(0);
    plat::Display::Install(nullptr);
}

}  // namespace
