// "Single" LFM runs of the engine on the simulated board whose captures start at a pulse, just before one
// and just after one, with the demonstration's range settings: each reads the board's target within one
// range step, and as a capture far from any pulse reads it. Captures of about one pulse interval either
// read it so or end the run with the error that says the capture is too short. The board's captures
// follow one another through its cyclic waveform, so the length of each capture places the start of the
// next; where each one started is read from the monitor's capture itself. The windows are recorders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/CWVexoEngineThread.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKCArrayTD.h"
#include "dsp/CKLFMRcvrMgrSettings.h"
#include "iqfiles/CKDataMgr.h"
#include "iqfiles/CWDataMgrThread.h"
#include "resources/ErrorDialog.h"
#include "tests/app/EngineTestSupport.h"
#include "tests/app/ResultsRecorderThread.h"
#include "tests/app/RunTestSupport.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/app/CWStandInThreads.h"
#include "tests/support/platform/HeadlessDisplay.h"
#include "tools/simboard/SimBoard.h"
#include "transceiver/CWInstrIIOMultiXcvrMgrThread.h"

namespace {

using namespace enginetest;

// The demonstration's range axis: 0 to 500 m over the rows of its scrolling range image.
constexpr float kRangeMax = 500.0f;
constexpr int kRangePoints = 844;
constexpr int kCaptureLength = 4 * kFileLength;  // the demonstration's: four pulse intervals

// The scrolling range window's recorder answers the demonstration's number of range points.
struct ScrlRangeRecorder : CWStandInWindowThread {
    ScrlRangeRecorder()
        : CWStandInWindowThread("CWUIPlotScrlRadarRangeThread", L"Scrolling Radar Range", kInputFArrayLD) {}

protected:
    void ServeGetParam(CWGetSetData* request) override {
        request->intValue = kRangePoints;
        request->dataType = kDataTypeInt;
    }
};

// Samples from the beginning of a pulse to the capture's first sample, negative when the capture starts
// before the pulse. The board's monitor sees the transmitted waveform itself, without noise: a pulse at
// half full scale, then zeros up to the next one.
int CaptureStart(const CKCArrayTD& monitor) {
    const CKComplex* x = monitor.GetData();
    auto zero = [&](int i) { return x[i].re == 0.0f && x[i].im == 0.0f; };
    auto startFor = [](int begin) {  // begin: where a pulse begins, in samples of the capture
        const int start = ((-begin) % kFileLength + kFileLength) % kFileLength;
        return start > kFileLength / 2 ? start - kFileLength : start;
    };
    for (int i = 1; i < monitor.GetNumPoints(); ++i) {
        if (zero(i - 1) && !zero(i))
            return startFor(i);
    }
    // A capture shorter than an interval may hold only the end of a pulse.
    for (int i = 1; i < monitor.GetNumPoints(); ++i) {
        if (!zero(i - 1) && zero(i))
            return startFor(i - kChirpLength);
    }
    return kFileLength;  // no pulse begins or ends in the capture
}

struct Reading {
    int start = 0;       // samples after the beginning of a pulse
    double range = 0.0;  // m, the range at peak
};

// What a run whose capture is too short for a reading ends with, shown by the engine.
const std::wstring kNoPulse = L"The capture is too short to find the transmitter pulse.";
const std::wstring kNoReturn = L"The capture is too short to find the return in the range window.";

struct Outcome {
    int start = 0;       // samples after the beginning of a pulse
    std::wstring error;  // the message the engine showed; empty for a run that read a range
    double range = 0.0;  // m, the range at peak of a run that read one
};

class EngineCaptureStart : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override;
    void TearDown() override;
    // One "Single" run with captures of `length` samples.
    Reading Run(int length);
    // The same for a run that may end with an error instead of a range.
    Outcome RunOrFail(int length);

    plat::HeadlessDisplay display;
    test::RecordingWindow mainWindow;
    std::unique_ptr<simboard::SimBoard> board;
    std::filesystem::path dir;
    std::wstring file;
    CWVexoEngineThread* engine = nullptr;
    CWStandInWindowThread* monitor = nullptr;
    CWStandInWindowThread* results = nullptr;
};

void EngineCaptureStart::SetUp() {
    plat::Display::Install(&display);
    plat::SetMainWindow(mainWindow.GetHwnd());
    dir = std::filesystem::temp_directory_path() / ("vexo_capture_start_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    file = WriteChirpFile(dir / "chirp_lfm.iqbin", true);
    board = std::make_unique<simboard::SimBoard>(OneTargetBoard(GetParam()));
    ASSERT_TRUE(board->Start()) << board->LastError();

    using Kind = CWStandInWindowThread::InputKind;
    auto recorder = [](const char* cls, const wchar_t* title, Kind kind) {
        return new CWStandInWindowThread(cls, title, kind);
    };
    const Kind array = CWStandInWindowThread::kInputCArrayTD;
    monitor = recorder("CWUIPlotIQThread", L"Transmitter Waveform", array);
    results = new ResultsRecorderThread(L"Results");
    ASSERT_TRUE(StartRunThreads(
        {monitor, recorder("CWUIPlotIQThread", L"Receiver Waveform", array),
         recorder("CWUIPlotSpectrumThread", L"Receiver Spectrum", array),
         recorder("CWUIPlotSpgmThread", L"Receiver Spectrogram", array),
         recorder("CWUIPlotCorrThread", L"Transmitter Correlation", array),
         recorder("CWUIPlotCorrThread", L"Receiver Correlation", array),
         recorder("CWUIPlotRadarRangeThread", L"Radar Range", CWStandInWindowThread::kInputFArrayLD),
         new ScrlRangeRecorder(), results},
        new CWDataMgrThread(), &engine));
    ASSERT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmThreadReady) == 12; }, 8000));

    // The demonstration's LFM settings: oversampling 4, 0 to 500 m, antennas.
    CKLFMRcvrMgrSettings lfm;
    lfm.oversampleRate = 4;
    lfm.rangeMin = 0.0f;
    lfm.rangeMax = kRangeMax;
    lfm.equipmentType = kLFMEquipmentAntennas;
    engine->SetParam(static_cast<void*>(&lfm), kEngineParamLFMRcvrSettings);
    SendInputFile(file);
    SendRepeat(Repeat(kRepeatTypeSingle));
}

void EngineCaptureStart::TearDown() {
    EndRunThreads();
    test::DispatchWindowMessages(0);  // what the ended threads posted
    board.reset();
    plat::SetMainWindow(0);
    plat::Display::Install(nullptr);
    std::filesystem::remove_all(dir);
}

Reading EngineCaptureStart::Run(int length) {
    const int runs = results->GetInputCount();
    SendRunSettings(RunSettings(*board, length));
    StartEngine(kRcvrTypeLFM);
    EXPECT_TRUE(test::WaitUntil([&] { return results->GetInputCount() == runs + 1; }, 15000));
    EXPECT_TRUE(test::WaitUntil([&] { return !engine->RequestRunning(); }, 15000));
    CKCArrayTD capture;
    monitor->GetLastInput(&capture);
    EXPECT_EQ(capture.GetNumPoints(), length);
    return {CaptureStart(capture), results->GetLastResults().rangeAtPeak};
}

Outcome EngineCaptureStart::RunOrFail(int length) {
    const int runs = results->GetInputCount();
    const int captures = monitor->GetInputCount();
    const size_t errors = display.WindowsWithTemplate("ErrorDialog").size();
    SendRunSettings(RunSettings(*board, length));
    StartEngine(kRcvrTypeLFM);
    EXPECT_TRUE(test::WaitUntil(
        [&] {
            return results->GetInputCount() == runs + 1 ||
                   display.WindowsWithTemplate("ErrorDialog").size() > errors;
        },
        15000));
    EXPECT_TRUE(test::WaitUntil([&] { return !engine->RequestRunning(); }, 15000));
    Outcome outcome;
    EXPECT_EQ(monitor->GetInputCount(), captures + 1);
    CKCArrayTD capture;
    monitor->GetLastInput(&capture);
    EXPECT_EQ(capture.GetNumPoints(), length);
    outcome.start = CaptureStart(capture);
    const auto dialogs = display.WindowsWithTemplate("ErrorDialog");
    if (dialogs.size() > errors) {
        EXPECT_EQ(dialogs.size(), errors + 1);
        EXPECT_EQ(results->GetInputCount(), runs) << "a range handed out besides the error";
        auto it = dialogs.back().listItems.find(res::kErrorDlgList);
        outcome.error = it == dialogs.back().listItems.end() || it->second.empty() ? L"?" : it->second[0];
        // The run that failed closed the input file: the next one opens it again.
        SendInputFile(file);
    } else {
        outcome.range = results->GetLastResults().rangeAtPeak;
    }
    return outcome;
}

}  // namespace

TEST_P(EngineCaptureStart, ACaptureOfAboutOneIntervalReadsTheTargetOrSaysItIsTooShort) {
    const double truth = GetParam();
    const double step = kRangeMax / (kRangePoints - 1);
    // The lengths a user met, each at starts where the capture holds a whole pulse and the return's
    // window, and where it does not: the pulse at its start or cut by it, or too late for the window.
    // A run of four intervals and a few samples before each places its start.
    const struct {
        int length;
        int start;
    } cases[] = {{2047, 0},    {2100, -1},  {2047, -300}, {2100, -301},
                 {2047, 1024}, {2100, 348}, {2047, 2},    {2100, 52}};
    int next = 0;  // a fresh board's first capture starts at its waveform's first sample
    for (const auto& c : cases) {
        int shift = ((c.start - next) % kFileLength + kFileLength) % kFileLength;
        if (shift >= kFileLength / 2)
            shift -= kFileLength;
        if (shift != 0) {
            const Outcome place = RunOrFail(kCaptureLength + shift);
            EXPECT_EQ(place.error, L"") << "a capture of four intervals";
            EXPECT_LE(std::fabs(place.range - truth), step) << "a capture of four intervals";
        }
        const Outcome r = RunOrFail(c.length);
        ASSERT_EQ(r.start, c.start) << "capture of " << c.length << " samples";
        next = ((r.start + c.length) % kFileLength + kFileLength) % kFileLength;
        if (next >= kFileLength / 2)
            next -= kFileLength;
        std::printf("target %.1f m, capture of %d samples starting %+d: %s\n", truth, c.length, r.start,
                    r.error.empty() ? std::to_string(r.range).c_str()
                                    : std::string(r.error.begin(), r.error.end()).c_str());
        if (r.error.empty())
            EXPECT_LE(std::fabs(r.range - truth), step) << "length " << c.length << " start " << r.start
                                                        << ": " << r.range << " m for " << truth << " m";
        else
            EXPECT_TRUE(r.error == kNoPulse || r.error == kNoReturn)
                << "length " << c.length << " start " << r.start << ": "
                << std::string(r.error.begin(), r.error.end());
    }
}

TEST_P(EngineCaptureStart, ReadsTheTargetWithinOneRangeStepWhereverTheCaptureStarts) {
    const double truth = GetParam();
    const double step = kRangeMax / (kRangePoints - 1);
    // A fresh board's first capture starts at its waveform's first sample, the beginning of a pulse, as
    // the demonstration's first does; then captures at, just after and just before a pulse, and the last
    // far from any pulse.
    const int starts[] = {0, 1, 2, 0, -1, -2, -18, 1000};
    Reading readings[std::size(starts)];
    for (size_t k = 0; k < std::size(starts); ++k) {
        // A capture's length places the next one's start: the excess over whole pulse intervals.
        int length = kCaptureLength;
        if (k + 1 < std::size(starts)) {
            int shift = ((starts[k + 1] - starts[k]) % kFileLength + kFileLength) % kFileLength;
            if (shift >= kFileLength / 2)
                shift -= kFileLength;
            length += shift;
        }
        readings[k] = Run(length);
        ASSERT_EQ(readings[k].start, starts[k]) << "capture " << k << " of " << length << " samples";
    }
    const Reading& clear = readings[std::size(starts) - 1];
    for (const Reading& r : readings) {
        std::printf("target %.1f m, capture start %+d samples: range at peak %.3f m (step %.3f m)\n", truth,
                    r.start, r.range, step);
        EXPECT_LE(std::fabs(r.range - truth), step)
            << "start " << r.start << ": " << r.range << " m for " << truth << " m";
        EXPECT_EQ(r.range, clear.range) << "start " << r.start;
    }
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
}

// The demonstration's target, and one whose delay lies near the middle between two samples.
INSTANTIATE_TEST_SUITE_P(Targets, EngineCaptureStart, ::testing::Values(300.0, 120.0));
