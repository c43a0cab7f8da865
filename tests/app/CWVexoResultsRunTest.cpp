// A "Single" LFM run on the simulated board with one target at 150 m, antennas as the equipment, and the
// real results window (headless display): what "Copy Text" then holds. The other windows are recorders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/CWVexoEngineSettings.h"
#include "app/CWVexoEngineThread.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMessageIds.h"
#include "app/CWVexoResultsTable.h"
#include "app/CWVexoResultsThread.h"
#include "dsp/CKLFMRcvrMgrSettings.h"
#include "iqfiles/CKDataMgr.h"
#include "iqfiles/CKIQBinFile.h"
#include "iqfiles/CKModFileInfo.h"
#include "iqfiles/CWDataMgrThread.h"
#include "platform/Text.h"
#include "tests/app/EngineTestSupport.h"
#include "tests/app/ResultsTestSupport.h"
#include "tests/app/RunTestSupport.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/app/CWStandInThreads.h"
#include "tools/demoinput/ChirpFile.h"
#include "tools/simboard/SimBoard.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"
#include "transceiver/CWInstrIIOMultiXcvrMgrThread.h"

namespace {

::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new resultstest::QtApplicationEnvironment);

using namespace enginetest;

constexpr double kAntennaSpeed = 149896229.0;
constexpr double kTarget = 150.0;  // m
constexpr int kCaptureLength = 4096;
constexpr double kCarrier = 2.4e9;  // Hz, both LOs

// The scrolling range window's recorder answers its number of range points, as the window does.
struct ScrlRangeRecorder : CWStandInWindowThread {
    ScrlRangeRecorder()
        : CWStandInWindowThread("CWUIPlotScrlRadarRangeThread", L"Scrolling Radar Range", kInputFArrayLD) {}

protected:
    void ServeGetParam(CWGetSetData* request) override {
        request->intValue = 350;
        request->dataType = kDataTypeInt;
    }
};

struct ResultsRunFixture : ::testing::Test {
    void SetUp() override;
    void TearDown() override;

    resultstest::RecordingDisplay display;
    test::RecordingWindow mainWindow;
    std::unique_ptr<simboard::SimBoard> board;
    std::filesystem::path dir;
    CWVexoEngineThread* engine = nullptr;
    CWVexoResultsThread* results = nullptr;
    CWStandInWindowThread* rcvrWaveform = nullptr;
};

void ResultsRunFixture::SetUp() {
    plat::Display::Install(&display);
    plat::SetMainWindow(mainWindow.GetHwnd());
    dir = std::filesystem::temp_directory_path() / ("vexo_results_run_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::wstring file = WriteChirpFile(dir / "chirp_lfm.iqbin", true);

    board = std::make_unique<simboard::SimBoard>(OneTargetBoard(kTarget));
    ASSERT_TRUE(board->Start()) << board->LastError();

    using Kind = CWStandInWindowThread::InputKind;
    auto recorder = [](const char* cls, const wchar_t* title, Kind kind) {
        return new CWStandInWindowThread(cls, title, kind);
    };
    rcvrWaveform = recorder("CWUIPlotIQThread", L"Receiver Waveform", CWStandInWindowThread::kInputCArrayTD);
    results = new CWVexoResultsThread(L"Results");
    ASSERT_TRUE(StartRunThreads(
        {recorder("CWUIPlotIQThread", L"Transmitter Waveform", CWStandInWindowThread::kInputCArrayTD),
         rcvrWaveform,
         recorder("CWUIPlotSpectrumThread", L"Receiver Spectrum", CWStandInWindowThread::kInputCArrayTD),
         recorder("CWUIPlotSpgmThread", L"Receiver Spectrogram", CWStandInWindowThread::kInputCArrayTD),
         recorder("CWUIPlotCorrThread", L"Transmitter Correlation", CWStandInWindowThread::kInputCArrayTD),
         recorder("CWUIPlotCorrThread", L"Receiver Correlation", CWStandInWindowThread::kInputCArrayTD),
         recorder("CWUIPlotRadarRangeThread", L"Radar Range", CWStandInWindowThread::kInputFArrayLD),
         new ScrlRangeRecorder(), results},
        new CWDataMgrThread(), &engine));
    ASSERT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmThreadReady) == 12; }, 8000));

    CKInstrIIOMultiXcvrSettings s = RunSettings(*board, kCaptureLength);
    s.xmtrCenterFreq = s.rcvrCenterFreq = kCarrier;
    CKLFMRcvrMgrSettings lfm;
    lfm.equipmentType = kLFMEquipmentAntennas;
    engine->SetParam(static_cast<void*>(&lfm), kEngineParamLFMRcvrSettings);
    SendRun(file, s, Repeat(kRepeatTypeSingle));
}

void ResultsRunFixture::TearDown() {
    EndRunThreads();
    test::DispatchWindowMessages(0);  // what the ended threads posted
    board.reset();
    EXPECT_EQ(display.Errors(), std::vector<std::string>{});
    plat::SetMainWindow(0);
    plat::Display::Install(nullptr);
    std::filesystem::remove_all(dir);
}

// The lines of the results window's "Copy Text", once the window has served what was queued before.
std::vector<std::wstring> ResultsLines(resultstest::RecordingDisplay& display, CWVexoResultsThread* results) {
    results->SetParam(true, kResultsParamVisible);
    const plat::HWND hwnd = results->GetWindow()->GetHwnd();
    EXPECT_TRUE(display.UserCommand(hwnd, kCmdResultsCopyText));
    EXPECT_TRUE(display.Barrier(hwnd));
    const std::wstring text = display.ClipboardText();
    std::vector<std::wstring> lines;
    for (size_t start = 0, end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The number at the start of a value text ("\t150.0 m" gives 150).
double Number(const std::wstring& line) {
    const size_t tab = line.find(L'\t');
    return tab == std::wstring::npos ? NAN : std::wcstod(line.c_str() + tab + 1, nullptr);
}

// The fields of a file's LFM record.
struct PulseRecord {
    double start;     // Hz
    double stop;      // Hz
    double duration;  // s
    double interval;  // s
};

// The engine tests' chirp file under another LFM record; a record without a sweep (stop = start) goes with
// a pulse that has none either, a tone at that frequency.
std::wstring WritePulseFile(const std::filesystem::path& path, const PulseRecord& pulse) {
    const demoinput::ChirpParams params = TestChirpParams();
    std::vector<CKComplex> samples = demoinput::ChirpFile::Samples(params);
    if (pulse.start == pulse.stop) {
        for (int n = 0; n < kChirpLength; ++n) {
            const double phase = 2.0 * std::numbers::pi * pulse.start * n / kRate;
            samples[n] = CKComplex(static_cast<float>(0.5 * std::cos(phase)),
                                   static_cast<float>(0.5 * std::sin(phase)));
        }
    }
    CKCArrayTD data;
    data.Set(samples.data(), static_cast<int>(samples.size()), kRate, 0.0);
    CKModFileInfo record;
    record.modKind = kModKindLfm;
    record.SetStartFrequency(pulse.start);
    record.SetStopFrequency(pulse.stop);
    record.SetPulseDuration(pulse.duration);
    record.SetPulseInterval(pulse.interval);
    CKIQBinFile file;
    const std::wstring name = path.wstring();
    file.SetFileName(name.c_str());
    file.SetModFileInfo(&record);
    file.WriteToFile(&data);
    return name;
}

}  // namespace

TEST_F(ResultsRunFixture, CopyTextAfterASingleRunHoldsTheTargetsRangeAndDelayAndTheFilesPulse) {
    StartEngine(kRcvrTypeLFM);
    ASSERT_TRUE(test::WaitUntil([&] { return rcvrWaveform->GetInputCount() == 1; }, 8000));
    ASSERT_TRUE(test::WaitUntil([&] { return !engine->RequestRunning(); }, 8000));

    // The engine has handed over its record (a waiting set) and queued the redraw: serve both, then
    // ask the window for its text.
    bool visible = true;
    results->GetParam(&visible, kResultsParamVisible);
    EXPECT_FALSE(visible);  // the record is taken while the window is hidden
    const plat::HWND hwnd = results->GetWindow()->GetHwnd();
    results->SetParam(true, kResultsParamVisible);  // the user sees the window, then asks for the text
    ASSERT_TRUE(display.UserCommand(hwnd, kCmdResultsCopyText));
    ASSERT_TRUE(display.Barrier(hwnd));
    const std::wstring text = display.ClipboardText();
    std::vector<std::wstring> lines;
    for (size_t start = 0, end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    ASSERT_EQ(lines.size(), 7u) << plat::ToUtf8(text);

    CKCArrayTD capture;
    rcvrWaveform->GetLastInput(&capture);
    ASSERT_EQ(capture.GetNumPoints(), kCaptureLength);
    CWVexoResultsData pulse;
    pulse.carrierFrequency = capture.GetCenterFrequency();
    pulse.chirpBandwidth = kBandwidth;
    pulse.chirpDuration = kChirpLength / kRate;
    pulse.rangeResolution = static_cast<float>(kAntennaSpeed / kBandwidth);
    pulse.maximumRange = static_cast<float>(kFileLength / kRate * kAntennaSpeed);
    EXPECT_DOUBLE_EQ(pulse.carrierFrequency, kCarrier);
    EXPECT_EQ(lines[0], L"Carrier freq\t2.400 GHz");
    for (int line = 0; line < 5; ++line)
        EXPECT_EQ(lines[line], CWVexoResultsTable::FormatLine(pulse, line));
    EXPECT_EQ(lines[1], L"Chirp Bandwidth\t20.000 MHz");
    EXPECT_EQ(lines[2], L"Chirp Duration\t9.993 usec");
    EXPECT_EQ(lines[3], L"Range Resolution\t7.5 m");
    EXPECT_EQ(lines[4], L"Max Range\t9.993 km");

    // One sample at the converter rate is the coarsest step of delay and range.
    ASSERT_EQ(lines[5].rfind(L"Time delay\t", 0), 0u);
    const std::wstring unit = lines[5].substr(lines[5].size() - 5);
    ASSERT_TRUE(unit == L" nsec" || unit == L" usec") << plat::ToUtf8(lines[5]);
    const double delay = Number(lines[5]) * (unit == L" usec" ? 1e-6 : 1e-9);
    EXPECT_NEAR(delay, kTarget / kAntennaSpeed, 1.0 / kRate);
    ASSERT_EQ(lines[6].rfind(L"Range at Peak\t", 0), 0u);
    ASSERT_EQ(lines[6].substr(lines[6].size() - 2), L" m");
    EXPECT_NEAR(Number(lines[6]), kTarget, kAntennaSpeed / kRate);

    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
}

// A range window beyond the whole capture (4096 samples at 30.72 MHz cover about 20 km) measures no
// range: the run ends through its error path saying so, and the results show neither an earlier run's
// delay and range nor zeros that would pass for a measurement.
TEST_F(ResultsRunFixture, ARangeWindowBeyondTheCaptureEndsTheRunAndShowsNoDelayOrRange) {
    const std::wstring head = L"The window ends at 50000.0 m; the capture covers ranges up to ";
    for (bool measuredBefore : {false, true}) {
        SCOPED_TRACE(measuredBefore ? "after a run that measured" : "as the first run");
        CKLFMRcvrMgrSettings lfm;
        lfm.equipmentType = kLFMEquipmentAntennas;
        if (measuredBefore) {
            engine->SetParam(static_cast<void*>(&lfm), kEngineParamLFMRcvrSettings);
            const int captures = rcvrWaveform->GetInputCount();
            StartEngine(kRcvrTypeLFM);
            ASSERT_TRUE(test::WaitUntil([&] { return rcvrWaveform->GetInputCount() > captures; }, 8000));
            ASSERT_TRUE(test::WaitUntil([&] { return !engine->RequestRunning(); }, 8000));
            const std::vector<std::wstring> lines = ResultsLines(display, results);
            ASSERT_EQ(lines.size(), 7u);
            EXPECT_NEAR(Number(lines[6]), kTarget, kAntennaSpeed / kRate);
        }
        lfm.rangeMax = 50000.0f;
        engine->SetParam(static_cast<void*>(&lfm), kEngineParamLFMRcvrSettings);
        const size_t dialogs = display.WindowsWithTemplate("ErrorDialog").size();
        StartEngine(kRcvrTypeLFM);
        std::vector<std::wstring> shown;
        ASSERT_TRUE(display.WaitFor(
            [&] {
                auto all = display.WindowsWithTemplate("ErrorDialog");
                if (all.size() <= dialogs || all.back().listItems[1001].empty())
                    return false;
                shown = all.back().listItems[1001];
                return true;
            },
            8000));
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0], L"The capture is too short for the range window.");
        EXPECT_EQ(shown[1].substr(0, head.size()), head) << plat::ToUtf8(shown[1]);
        ASSERT_TRUE(test::WaitUntil([&] { return !engine->RequestRunning(); }, 8000));
        const std::vector<std::wstring> lines = ResultsLines(display, results);
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[5], L"Time delay\tnot measured");
        EXPECT_EQ(lines[6], L"Range at Peak\tnot measured");
    }
}

// Whatever pulse record the input file holds, the results show a number (or "not measured") on every line,
// never an infinite or undefined value. A pulse without a sweep has no range resolution: the line shows
// 0.0 m, as it does when no pulse is known. A record whose length or interval is not a positive finite
// number, or whose sweep is not a finite one, ends the run through the error path, and the results then
// show the record cleared at the run's start.
TEST_F(ResultsRunFixture, EveryValueShownIsFiniteWhateverTheFilesPulseRecord) {
    const double duration = kChirpLength / kRate;
    const double interval = kFileLength / kRate;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const double low = -kBandwidth / 2;
    const double high = kBandwidth / 2;
    struct Case {
        const char* what;
        PulseRecord pulse;
        std::wstring error;       // the run's error, or none
        std::wstring resolution;  // the range resolution's line of a run that ends well
    };
    const Case cases[] = {
        {"no sweep at the carrier", {0.0, 0.0, duration, interval}, L"", L"Range Resolution\t0.0 m"},
        {"no sweep, 2 MHz above the carrier",
         {2e6, 2e6, duration, interval},
         L"",
         L"Range Resolution\t0.0 m"},
        {"the chirp", {low, high, duration, interval}, L"", L"Range Resolution\t7.5 m"},
        // A resolution beyond the record's single precision is none, as without a sweep.
        {"a sweep too narrow for a resolution",
         {0.0, 1e-35, duration, interval},
         L"",
         L"Range Resolution\t0.0 m"},
        {"no pulse length", {low, high, 0.0, interval}, L"Invalid chirp duration.", L""},
        {"an infinite pulse length", {low, high, infinity, interval}, L"Invalid chirp duration.", L""},
        {"no pulse interval", {low, high, duration, 0.0}, L"Invalid chirp interval.", L""},
        {"an infinite pulse interval", {low, high, duration, infinity}, L"Invalid chirp interval.", L""},
        {"a start that is not a number", {nan, high, duration, interval}, L"Invalid chirp bandwidth.", L""},
        {"an infinite stop", {low, infinity, duration, interval}, L"Invalid chirp bandwidth.", L""},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SendInputFile(WritePulseFile(dir / ("pulse_" + std::to_string(index++) + ".iqbin"), c.pulse));
        const size_t dialogs = display.WindowsWithTemplate("ErrorDialog").size();
        const int captures = rcvrWaveform->GetInputCount();
        StartEngine(kRcvrTypeLFM);
        // Every case fails, if at all, after the capture; a run that ends without a range ended in error.
        ASSERT_TRUE(test::WaitUntil([&] { return rcvrWaveform->GetInputCount() > captures; },
                                    test::kHangMilliseconds));
        ASSERT_TRUE(test::WaitUntil([&] { return !engine->RequestRunning(); }, test::kHangMilliseconds));
        const std::vector<std::wstring> lines = ResultsLines(display, results);
        ASSERT_EQ(lines.size(), 7u);
        for (const std::wstring& line : lines) {
            if (line.ends_with(L"\tnot measured"))
                continue;
            EXPECT_TRUE(std::isfinite(Number(line))) << plat::ToUtf8(line);
        }
        if (!c.error.empty()) {
            ASSERT_EQ(lines[6], L"Range at Peak\tnot measured") << "the run ended without an error";
            std::vector<std::wstring> shown;
            ASSERT_TRUE(display.WaitFor(
                [&] {
                    auto all = display.WindowsWithTemplate("ErrorDialog");
                    if (all.size() <= dialogs || all.back().listItems[1001].empty())
                        return false;
                    shown = all.back().listItems[1001];
                    return true;
                },
                test::kHangMilliseconds));
            EXPECT_EQ(shown, std::vector<std::wstring>{c.error});
        }
        if (c.error.empty()) {
            EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), dialogs);
            EXPECT_EQ(lines[3], c.resolution);
            EXPECT_NE(lines[6], L"Range at Peak\tnot measured");
        } else {
            for (int line = 0; line < 7; ++line)
                EXPECT_EQ(lines[line], CWVexoResultsTable::FormatLine(CWVexoResultsData(), line));
        }
    }
}
