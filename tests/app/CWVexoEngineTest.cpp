// The measurement engine against its real neighbours: the data manager and instrument manager threads and
// the simulated board with one target; the plot and results windows are the recording stand-ins.
#include "app/CWVexoEngine.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "app/CWVexoEngineThread.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKAppSettings.h"
#include "core/CKArrayMath.h"
#include "core/CKCArrayTD.h"
#include "core/CKFArrayLD.h"
#include "iqfiles/CKDataMgr.h"
#include "iqfiles/CKIQBinFile.h"
#include "iqfiles/CKModFileInfo.h"
#include "iqfiles/CWDataMgrThread.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "tests/app/EngineTestSupport.h"
#include "tests/app/ResultsRecorderThread.h"
#include "tests/app/RunTestSupport.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/app/CWStandInThreads.h"
#include "tests/support/platform/HeadlessDisplay.h"
#include "tools/simboard/SimBoard.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"
#include "transceiver/CWInstrIIOMultiXcvrMgrThread.h"

namespace enginetest {

constexpr double kC = 299792458.0;
constexpr double kTargetRange = 60.0;  // m, the board's two-way path
constexpr int kCaptureLength = 4096;

// A data manager that counts the closes of the data file.
class CountingDataMgrThread : public CWDataMgrThread {
public:
    int Closes() const { return closes.load(); }

protected:
    void OnQueueMessage(const CWQueueMessage& message) override {
        if (message.id == kMsgDataCloseDataFile)
            ++closes;
        CWDataMgrThread::OnQueueMessage(message);
    }

private:
    std::atomic<int> closes{0};
};

// The engine thread, with the clock of the processor time it has used.
class ClockedEngineThread : public CWVexoEngineThread {
public:
    // The thread's processor time so far in seconds; -1 when it cannot be read.
    double ProcessorSeconds() const {
        timespec t{};
        if (!clockSet.load() || ::clock_gettime(clock, &t) != 0)
            return -1.0;
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }

protected:
    bool InitInstance() override {
        clockSet = ::pthread_getcpuclockid(::pthread_self(), &clock) == 0;
        return CWVexoEngineThread::InitInstance();
    }

private:
    clockid_t clock{};
    std::atomic<bool> clockSet{false};
};

struct EngineFixture : ::testing::Test {
    void SetUp() override;
    void TearDown() override;

    void SetFile(const std::wstring& name) { SendInputFile(name); }
    void SetRepeat(int type, int number = 1, float pace = 1.0f) { SendRepeat(Repeat(type, number, pace)); }
    void SetLFM(int equipment, bool useCal, float cal) {
        CKLFMRcvrMgrSettings s;
        s.equipmentType = equipment;
        s.useRangeCal = useCal;
        s.rangeCal = cal;
        engine->SetParam(static_cast<void*>(&s), kEngineParamLFMRcvrSettings);
    }
    void Start(int rcvrType = kRcvrTypeLFM) { StartEngine(rcvrType); }
    // Waits (pumping the main window's messages) until the run has ended. Runs take as long as the machine
    // makes them: the bound only ends a run that hangs.
    bool WaitIdle(uint32_t milliseconds = test::kHangMilliseconds) {
        return test::WaitUntil([&] { return !engine->RequestRunning(); }, milliseconds);
    }
    bool WaitFor(const std::function<bool()>& done, uint32_t milliseconds = test::kHangMilliseconds) {
        return test::WaitUntil(done, milliseconds);
    }
    CWStandInWindowThread* Window(CWUIThread* thread) { return static_cast<CWStandInWindowThread*>(thread); }
    // The engine's status texts and clears posted since the last call, in order (clear as "<clear>").
    std::vector<std::wstring> TakeStatus();
    // The latest text of the instrument manager's own status pane ("Transmitting" while the board sends).
    std::wstring LastInstrStatus();
    // Whether the engine answers that it is idle within the given number of answers. Each answer comes
    // between two steps, and while a run goes on, at least one step after the answer before (the engine's
    // next step is queued before the next request): a run that ends within that many steps is seen idle,
    // and one that goes on is not, however fast or slow the machine.
    bool IdleWithinAnswers(int answers) {
        for (int i = 0; i < answers; ++i)
            if (!engine->RequestRunning())
                return true;
        return false;
    }
    // The board's commands from the given one on that begin with the word: "WRITEBUF" sends the
    // transmitter's waveform, "READBUF" reads a capture.
    int BoardCommands(size_t from, const std::string& word) {
        const std::vector<std::string> lines = board->CommandLines();
        int count = 0;
        for (size_t i = from; i < lines.size(); ++i)
            count += lines[i].rfind(word + " ", 0) == 0;
        return count;
    }
    // The peak of the last range profile that "Radar Range" got, in metres.
    double LastProfilePeak();

    plat::HeadlessDisplay display;
    test::RecordingWindow mainWindow;
    std::unique_ptr<simboard::SimBoard> board;
    std::filesystem::path dir;
    std::wstring lfmFile, plainFile;
    ClockedEngineThread* clocked = nullptr;
    CWVexoEngineThread* engine = nullptr;
    CountingDataMgrThread* dataMgr = nullptr;
    size_t statusSeen = 0;
};

namespace {

// The engine's view of a window: a recorder of everything it is handed, visible or not.
constexpr CWStandInWindowThread::InputKind kCArray = CWStandInWindowThread::kInputCArrayTD;
constexpr CWStandInWindowThread::InputKind kFArray = CWStandInWindowThread::kInputFArrayLD;
CWUIThread* Recorder(const char* className, const wchar_t* title, CWStandInWindowThread::InputKind kind) {
    return new CWStandInWindowThread(className, title, kind);
}

}  // namespace

void EngineFixture::SetUp() {
    plat::Display::Install(&display);
    plat::SetMainWindow(mainWindow.GetHwnd());
    dir = std::filesystem::temp_directory_path() / ("vexo_engine_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    lfmFile = WriteChirpFile(dir / "chirp_lfm.iqbin", true);
    plainFile = WriteChirpFile(dir / "chirp_plain.iqbin", false);

    board = std::make_unique<simboard::SimBoard>(OneTargetBoard(kTargetRange));
    ASSERT_TRUE(board->Start()) << board->LastError();

    ASSERT_TRUE(StartRunThreads(
        {Recorder("CWUIPlotIQThread", L"Transmitter Waveform", kCArray),
         Recorder("CWUIPlotIQThread", L"Receiver Waveform", kCArray),
         Recorder("CWUIPlotSpectrumThread", L"Receiver Spectrum", kCArray),
         Recorder("CWUIPlotSpgmThread", L"Receiver Spectrogram", kCArray),
         Recorder("CWUIPlotCorrThread", L"Transmitter Correlation", kCArray),
         Recorder("CWUIPlotCorrThread", L"Receiver Correlation", kCArray),
         Recorder("CWUIPlotRadarRangeThread", L"Radar Range", kFArray),
         new CWScrlRangeRecorderThread(L"Scrolling Radar Range"), new ResultsRecorderThread(L"Results")},
        dataMgr = new CountingDataMgrThread(), &(engine = clocked = new ClockedEngineThread())));
    ASSERT_TRUE(WaitFor([&] { return mainWindow.Count(kWmThreadReady) == 12; }));

    SendRunSettings(RunSettings(*board, kCaptureLength));
    SetFile(lfmFile);
}

void EngineFixture::TearDown() {
    EndRunThreads();
    TakeStatus();  // frees the posted texts
    board.reset();
    plat::SetMainWindow(0);
    plat::Display::Install(nullptr);
    std::filesystem::remove_all(dir);
}

std::vector<std::wstring> EngineFixture::TakeStatus() {
    // What the threads have posted to the main window by now, however long this thread was away.
    test::DispatchWindowMessages(0);
    std::vector<std::wstring> out;
    for (; statusSeen < mainWindow.messages.size(); ++statusSeen) {
        const plat::Msg& msg = mainWindow.messages[statusSeen];
        if (msg.message == kWmClearStatus)
            out.push_back(L"<clear>");
        if (msg.message == kWmSetStatusText) {
            // The instrument manager's own pane is not the engine's.
            if (msg.lParam != kStatusPaneInstrStatus)
                out.push_back(std::to_wstring(msg.lParam) + L":" + msg.text);
        }
    }
    return out;
}

std::wstring EngineFixture::LastInstrStatus() {
    test::DispatchWindowMessages(0);
    std::wstring last;
    for (const plat::Msg& msg : mainWindow.messages)
        if (msg.message == kWmSetStatusText && msg.lParam == kStatusPaneInstrStatus)
            last = msg.text;
    return last;
}

double EngineFixture::LastProfilePeak() {
    CKFArrayLD profile;
    Window(g_pRadarRangeThread)->GetLastInput(&profile);
    if (profile.GetNumPoints() < 1)
        return -1.0;
    int index = 0;
    CKArrayMath::FindMax(profile.GetData(), profile.GetNumPoints(), &index);
    return index * profile.GetDelta() + profile.GetStart();
}

// The delay of the return, and the range it stands for on each kind of path.
double TargetDelay() {
    return 2.0 * kTargetRange / kC;
}

}  // namespace enginetest

using namespace enginetest;

TEST_F(EngineFixture, RangeAtPeakIsTheTargetsForEachEquipmentWithAndWithoutCalibration) {
    struct Case {
        int equipment;
        bool useCal;
        float cal;
    };
    const Case cases[] = {{kLFMEquipmentAntennas, false, 0.0f},
                          {kLFMEquipmentAntennas, true, 2.5f},
                          {kLFMEquipmentSplitter, false, 0.0f},
                          {kLFMEquipmentSplitter, true, 2.5f}};
    int runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equipment * 10 + c.useCal);
        SetLFM(c.equipment, c.useCal, c.cal);
        SetRepeat(kRepeatTypeSingle);
        TakeStatus();
        Start();
        ASSERT_TRUE(WaitIdle());
        ++runs;

        const double speed = c.equipment == kLFMEquipmentAntennas ? kC / 2.0 : kC;
        const double resolution = speed / kBandwidth;
        const double expected = TargetDelay() * speed - (c.useCal ? c.cal : 0.0);
        EXPECT_EQ(Window(g_pRadarRangeThread)->GetInputCount(), runs);
        EXPECT_EQ(Window(g_pScrlRadarRangeThread)->GetInputCount(), runs);
        EXPECT_EQ(Window(g_pResultsThread)->GetInputCount(), runs);
        EXPECT_EQ(Window(g_pXmtrCorrThread)->GetInputCount(), runs);
        EXPECT_EQ(Window(g_pRcvrSpgmThread)->GetInputCount(), runs);
        EXPECT_EQ(Window(g_pXmtrWaveformThread)->GetMessageCount(kMsgPlotClear), runs);
        EXPECT_EQ(Window(g_pResultsThread)->GetMessageCount(kMsgResultsClear), runs);
        EXPECT_TRUE(
            WaitFor([&] { return Window(g_pResultsThread)->GetMessageCount(kMsgResultsRedraw) == runs; }));

        const CWVexoResultsData r = Window(g_pResultsThread)->GetLastResults();
        EXPECT_EQ(r.valid, 1);
        EXPECT_DOUBLE_EQ(r.chirpBandwidth, kBandwidth);
        EXPECT_DOUBLE_EQ(r.chirpDuration, kChirpLength / kRate);
        EXPECT_FLOAT_EQ(r.rangeResolution, static_cast<float>(resolution));
        EXPECT_FLOAT_EQ(r.maximumRange, static_cast<float>(kFileLength / kRate * speed));
        EXPECT_NEAR(r.rangeAtPeak, expected, resolution);
        EXPECT_NEAR(r.timeDelay, TargetDelay(), 1.0 / kBandwidth);
        CKCArrayTD capture;
        Window(g_pRcvrWaveformThread)->GetLastInput(&capture);
        EXPECT_EQ(capture.GetNumPoints(), kCaptureLength);
        EXPECT_DOUBLE_EQ(r.carrierFrequency, capture.GetCenterFrequency());

        // The profile the range windows got: the default number of range points from 0 m (less the
        // calibration), its peak where the results put it, and the first iteration's time value.
        CKFArrayLD profile;
        Window(g_pScrlRadarRangeThread)->GetLastInput(&profile);
        EXPECT_EQ(profile.GetNumPoints(), CWScrlRangeRecorderThread::kDefaultNumRangePoints);
        EXPECT_FLOAT_EQ(profile.GetStart(), c.useCal ? -c.cal : 0.0f);
        EXPECT_EQ(profile.GetTimeValue(), 0.0);
        EXPECT_NEAR(LastProfilePeak(), r.rangeAtPeak, 1e-3);

        // The status told the file and the board, and was cleared at the start and at the end.
        const std::vector<std::wstring> status = TakeStatus();
        ASSERT_FALSE(status.empty());
        EXPECT_EQ(status.front(), L"<clear>");
        EXPECT_EQ(status.back(), L"<clear>");
        EXPECT_NE(std::find(status.begin(), status.end(), L"3:chirp_lfm.iqbin"), status.end());
        EXPECT_TRUE(WaitFor([&] { return !board->IsTransmitting(); }));
    }
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
}

// LFM Control's Apply during a run: the records that follow give the range at peak and the limits on one
// path, one-way after a change to splitter and cables and two-way again after the change back.
TEST_F(EngineFixture, AnEquipmentChangeDuringARunTakesTheLimitsWithTheRangeAtPeak) {
    SetLFM(kLFMEquipmentAntennas, false, 0.0f);
    SetRepeat(kRepeatTypeContinuous);
    Start();
    auto records = [&] { return Window(g_pResultsThread)->GetInputCount(); };
    ASSERT_TRUE(WaitFor([&] { return records() >= 1; }));
    for (int equipment : {kLFMEquipmentSplitter, kLFMEquipmentAntennas}) {
        SCOPED_TRACE(equipment);
        SetLFM(equipment, false, 0.0f);
        // The computation under way when the change came may still hand out its record; the next is
        // worked out on the new path.
        const int seen = records();
        ASSERT_TRUE(WaitFor([&] { return records() >= seen + 2; }));
        const CWVexoResultsData r = Window(g_pResultsThread)->GetLastResults();
        const double speed = equipment == kLFMEquipmentAntennas ? kC / 2.0 : kC;
        EXPECT_NEAR(r.rangeAtPeak, TargetDelay() * speed, speed / kBandwidth);
        EXPECT_FLOAT_EQ(r.rangeResolution, static_cast<float>(speed / kBandwidth));
        EXPECT_FLOAT_EQ(r.maximumRange, static_cast<float>(kFileLength / kRate * speed));
    }
    engine->PutMessage(kMsgEngineStop);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
}

namespace {

int RangeCount() {
    return static_cast<CWStandInWindowThread*>(g_pRadarRangeThread)->GetInputCount();
}

// The number of ranges once the engine has come to rest, or -1 when it does not. A waiting request is
// answered between two steps of a run, and the engine queues its next step behind it: while the run goes
// on, every answer comes at least one step after the one before. Ranges that stay the same over more
// answers than an iteration has steps therefore mean that no step is left.
int RangesAtRest(CWVexoEngineThread* engine) {
    constexpr int kMoreThanAnIterationsSteps = 16;
    constexpr int kMostAnswers = 1000;
    int count = RangeCount();
    for (int answers = 0, same = 0; answers < kMostAnswers; ++answers) {
        engine->RequestRunning();
        const int now = RangeCount();
        same = now == count ? same + 1 : 0;
        count = now;
        if (same == kMoreThanAnIterationsSteps)
            return count;
    }
    return -1;
}

}  // namespace

TEST_F(EngineFixture, RepeatTypesWithStopPauseAndResume) {
    // "Fixed Number" ends after its number of iterations.
    SetRepeat(kRepeatTypeFixedNumber, 3);
    Start();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(RangeCount(), 3);

    // "Timed Fixed Number": the run has ended (disconnect sent, status cleared) while the box is still open.
    display.HoldModals(true);
    SetRepeat(kRepeatTypeTimedFixedNumber, 2);
    TakeStatus();
    Start();
    ASSERT_TRUE(display.WaitFor([&] { return !display.MessageBoxes().empty(); }, test::kHangMilliseconds));
    const plat::HeadlessDisplay::MessageBoxRecord box = display.MessageBoxes().back();
    EXPECT_EQ(box.text.rfind(L"Timing:\n2 iterations in ", 0), 0u) << box.text;
    EXPECT_EQ(box.text.substr(box.text.size() - 9), L" seconds.");
    EXPECT_EQ(RangeCount(), 5);
    EXPECT_TRUE(WaitFor([&] { return !board->IsTransmitting(); }));
    EXPECT_EQ(TakeStatus().back(), L"<clear>");
    EXPECT_FALSE(box.answered);
    display.AnswerMessageBox(box.requestId, 1);
    ASSERT_TRUE(WaitIdle());
    display.HoldModals(false);

    // "Continuous" with pause, resume and stop; then a stop while paused.
    SetRepeat(kRepeatTypeContinuous);
    Start();
    ASSERT_TRUE(WaitFor([&] { return RangeCount() >= 7; }));
    engine->PutMessage(kMsgEnginePause, 1);
    // The pause lets the iteration it met end, then the run rests.
    const int paused = RangesAtRest(engine);
    ASSERT_GE(paused, 7) << "the paused run did not come to rest";
    EXPECT_EQ(RangesAtRest(engine), paused);
    EXPECT_TRUE(engine->RequestRunning());
    engine->PutMessage(kMsgEnginePause, 0);
    ASSERT_TRUE(WaitFor([&] { return RangeCount() >= paused + 2; }));
    engine->PutMessage(kMsgEngineStop);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(WaitFor([&] { return !board->IsTransmitting(); }));

    // A stop while paused: the run is seen iterating first, so that the pause and the stop meet it there.
    const int before = RangeCount();
    Start();
    ASSERT_TRUE(WaitFor([&] { return RangeCount() >= before + 2; }));
    engine->PutMessage(kMsgEnginePause, 1);
    engine->PutMessage(kMsgEngineStop);
    ASSERT_TRUE(WaitIdle());
    const int stopped = RangeCount();
    // The run has ended, so the engine queues no step of its own any more: once a waiting request has come
    // back, whatever was still queued before it has been served.
    EXPECT_FALSE(engine->RequestRunning());
    EXPECT_EQ(RangeCount(), stopped);

    // "Continuous Paced": no two acquisitions closer than the pace; the time values count from the first.
    SetRepeat(kRepeatTypeContinuousPaced, 1, 0.05f);
    Start();
    ASSERT_TRUE(WaitFor([&] { return RangeCount() >= stopped + 3; }));
    engine->PutMessage(kMsgEngineStop);
    ASSERT_TRUE(WaitIdle());
    const int iterations = RangeCount() - stopped;
    CKFArrayLD last;
    Window(g_pRadarRangeThread)->GetLastInput(&last);
    EXPECT_GE(last.GetTimeValue(), (iterations - 1) * 0.05 - 0.0015);
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
}

// However long the pace of a "Continuous Paced" run, a stop, pause, start or quit ends its wait at once:
// a pace of ten minutes holds neither the run nor a shutdown that must end it first. Each waiting request
// below runs inside a deadline far shorter than the pace, which ends the process if the request is held.
TEST_F(EngineFixture, APacedWaitGivesWayToStopPauseStartAndQuit) {
    constexpr float kLongPace = 600.0f;  // s
    auto redraws = [&] { return Window(g_pResultsThread)->GetMessageCount(kMsgResultsRedraw); };
    // The results window's redraw is the last act of an iteration: the run then waits for its pace.
    auto iterationDone = [&](int before) { return WaitFor([&] { return redraws() > before; }); };
    auto stopAndWaitIdle = [&](const std::string& what) {
        engine->PutMessage(kMsgEngineStop);
        test::WithinDeadline(
            "the end of the run after a stop in a paced wait (" + what + ")",
            [&] { EXPECT_TRUE(WaitIdle()); }, test::kHangMilliseconds);
    };
    SetRepeat(kRepeatTypeContinuousPaced, 1, kLongPace);

    struct Case {
        std::string name;
        // Acts on the run waiting for its pace, which has had one iteration; leaves it running.
        std::function<void()> act;
        int iterations;  // of the run(s) when it has been stopped
    };
    const Case cases[] = {
        {"stop", [] {}, 1},
        {"pause, answered while paused, then resume",
         [&] {
             engine->PutMessage(kMsgEnginePause, 1);
             test::WithinDeadline(
                 "the paused engine's answer", [&] { EXPECT_TRUE(engine->RequestRunning()); },
                 test::kHangMilliseconds);
             engine->PutMessage(kMsgEnginePause, 0);
         },
         1},
        {"start of a new run",
         [&] {
             const int before = redraws();
             engine->PutMessage(kMsgEngineStart);
             EXPECT_TRUE(iterationDone(before));
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int ranges = RangeCount();
        const int before = redraws();
        Start();
        ASSERT_TRUE(iterationDone(before));
        c.act();
        // A stop in the wait ends the run without a further iteration.
        stopAndWaitIdle(c.name);
        EXPECT_EQ(RangeCount(), ranges + c.iterations);
        EXPECT_TRUE(WaitFor([&] { return !board->IsTransmitting(); }));
    }

    // A quit in the wait ends the thread.
    const int before = redraws();
    Start();
    ASSERT_TRUE(iterationDone(before));
    engine->PutMessage(kMsgQuit);
    test::JoinWithin(*engine, "the engine thread, told to quit in a paced wait", test::kHangMilliseconds);
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
}

// Repeat's Apply waits behind the pace of a "Continuous Paced" run; a stop pressed meanwhile is queued
// behind it. The settings change restarts the run, and the stop, which came after it, ends that new run
// before it sends anything to the board: the end of the run disconnects and clears the status, and the
// board sends nothing more.
TEST_F(EngineFixture, AStopQueuedBehindASettingsChangeInAPacedWaitEndsTheRun) {
    constexpr float kLongPace = 600.0f;  // s: the wait holds the Apply for as long as the test needs
    constexpr int kFewAnswers = 8;       // more than the restart, the first step and the end of the run
    auto redraws = [&] { return Window(g_pResultsThread)->GetMessageCount(kMsgResultsRedraw); };
    SetRepeat(kRepeatTypeContinuousPaced, 1, kLongPace);
    const int before = redraws();
    Start();
    // The results window's redraw is the last act of an iteration: the run then waits for its pace.
    ASSERT_TRUE(WaitFor([&] { return redraws() > before; }));
    ASSERT_TRUE(WaitFor([&] { return LastInstrStatus() == L"Transmitting"; }));
    const int ranges = RangeCount();
    const int clears = Window(g_pXmtrWaveformThread)->GetMessageCount(kMsgPlotClear);
    TakeStatus();
    // A change the restart would run on without end: no pace to wait for.
    std::thread apply([&] { SendRepeat(Repeat(kRepeatTypeContinuous)); });
    // (No assertion ends the test while the Apply waits: it is joined below in every case.)
    EXPECT_TRUE(WaitFor([&] { return engine->HasMessage(kMsgSetParam); }));
    const size_t commands = board->CommandLines().size();
    engine->PutMessage(kMsgEngineStop);
    test::JoinWithin(apply, "the Apply behind the paced wait", test::kHangMilliseconds);

    ASSERT_TRUE(IdleWithinAnswers(kFewAnswers)) << "the run went on after the stop";
    EXPECT_EQ(RangeCount(), ranges);
    EXPECT_EQ(Window(g_pXmtrWaveformThread)->GetMessageCount(kMsgPlotClear), clears);
    EXPECT_TRUE(WaitFor([&] { return !board->IsTransmitting(); }));
    EXPECT_TRUE(WaitFor([&] { return LastInstrStatus() == L" "; })) << plat::ToUtf8(LastInstrStatus());
    EXPECT_EQ(BoardCommands(commands, "WRITEBUF"), 0);
    EXPECT_EQ(BoardCommands(commands, "READBUF"), 0);
    EXPECT_EQ(TakeStatus(), std::vector<std::wstring>{L"<clear>"});
    // The change was kept: the next start runs on it.
    EXPECT_EQ(engine->RequestSettings().repeatType, kRepeatTypeContinuous);
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
}

// Repeat's Apply waits behind the pace of a "Continuous Paced" run; a pause pressed meanwhile is queued
// behind it, or comes first. Either way the pause holds: the change restarts the run, but the restarted run
// sends nothing to the board and reads nothing until it is resumed, and the engine still answers that a
// run is going (the Pause button stays down over a run that waits). Resumed, it runs on the changed pace.
TEST_F(EngineFixture, APauseWithASettingsChangeInAPacedWaitHoldsUntilResumed) {
    constexpr float kLongPace = 600.0f;  // s: the wait holds the Apply for as long as the test needs
    constexpr float kNewPace = 0.05f;    // s: the resumed run iterates at once if it took the change
    constexpr int kFewAnswers = 8;       // more than the restart and the steps up to its first read
    auto redraws = [&] { return Window(g_pResultsThread)->GetMessageCount(kMsgResultsRedraw); };
    struct Case {
        std::string name;
        bool pauseFirst;
    };
    for (const Case& c : {Case{"change, then pause", false}, Case{"pause, then change", true}}) {
        SCOPED_TRACE(c.name);
        SetRepeat(kRepeatTypeContinuousPaced, 1, kLongPace);
        const int before = redraws();
        Start();
        // The results window's redraw is the last act of an iteration: the run then waits for its pace.
        ASSERT_TRUE(WaitFor([&] { return redraws() > before; }));
        const int ranges = RangeCount();
        const size_t commands = board->CommandLines().size();
        if (c.pauseFirst) {
            engine->PutMessage(kMsgEnginePause, 1);
            SendRepeat(Repeat(kRepeatTypeContinuousPaced, 1, kNewPace));
        } else {
            std::thread apply([&] { SendRepeat(Repeat(kRepeatTypeContinuousPaced, 1, kNewPace)); });
            // (No assertion ends the test while the Apply waits: it is joined below in every case.)
            EXPECT_TRUE(WaitFor([&] { return engine->HasMessage(kMsgSetParam); }));
            engine->PutMessage(kMsgEnginePause, 1);
            test::JoinWithin(apply, "the Apply behind the paced wait", test::kHangMilliseconds);
        }

        int runningAnswers = 0;
        for (int i = 0; i < kFewAnswers; ++i)
            runningAnswers += engine->RequestRunning();
        EXPECT_EQ(runningAnswers, kFewAnswers) << "the paused run was ended";
        EXPECT_EQ(RangeCount(), ranges);
        EXPECT_EQ(BoardCommands(commands, "WRITEBUF"), 0);
        EXPECT_EQ(BoardCommands(commands, "READBUF"), 0) << "the paused run acquired";

        engine->PutMessage(kMsgEnginePause, 0);
        EXPECT_TRUE(WaitFor([&] { return RangeCount() >= ranges + 3; }))
            << "the resumed run took no new pace";
        EXPECT_FLOAT_EQ(engine->RequestSettings().repeatPace, kNewPace);
        engine->PutMessage(kMsgEngineStop);
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(WaitFor([&] { return !board->IsTransmitting(); }));
    }
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
}

// Only a start begins a run: a settings change that finds a run ending, after a stop or at its own last
// iteration, is kept for the next start and begins nothing. An engine of the test's own is driven step by
// step in the test's thread against the same neighbours, so that the change lands exactly where each case
// puts it; the board then gets nothing more, and the engine ends idle.
TEST_F(EngineFixture, ASettingsChangeAsARunEndsStartsNoNewRun) {
    constexpr int kMostSteps = 20;  // far more than the end of a run takes, and than a new run needs to read
    struct Case {
        std::string name;
        CWVexoEngineSettings repeat;
        bool stop;        // the run is stopped after its first iteration
        bool atEndOfRun;  // the change lands at the end-of-run step rather than right after the stop
    };
    const Case cases[] = {
        {"stop, then a change before the next step", Repeat(kRepeatTypeContinuous), true, false},
        {"stop, then a change at the end of the run", Repeat(kRepeatTypeContinuous), true, true},
        {"\"Single\" ends", Repeat(kRepeatTypeSingle), false, true},
        {"\"Fixed Number\" ends", Repeat(kRepeatTypeFixedNumber, 2), false, true},
    };
    const CWVexoEngineSettings change = Repeat(kRepeatTypeContinuousPaced, 1, 0.05f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWVexoEngine direct;
        direct.SetRepeatType(&c.repeat);
        direct.BeginRun();
        const int ranges = RangeCount();
        int steps = 0;
        if (c.stop) {
            while (RangeCount() == ranges && steps++ < 100)
                ASSERT_TRUE(direct.Execute());
            direct.RequestStop();
        }
        if (c.atEndOfRun) {
            while (direct.GetStep() != CWVexoEngine::kStepEndOfRun && steps++ < 100)
                ASSERT_TRUE(direct.Execute());
            ASSERT_EQ(direct.GetStep(), CWVexoEngine::kStepEndOfRun);
        }
        const int ended = RangeCount();
        const size_t commands = board->CommandLines().size();
        direct.SetRepeatType(&change);
        for (int i = 0; i < kMostSteps && direct.Execute(); ++i) {
        }
        EXPECT_EQ(direct.GetStep(), CWVexoEngine::kStepIdle);
        EXPECT_FALSE(direct.Execute());
        EXPECT_EQ(RangeCount(), ended);
        EXPECT_EQ(BoardCommands(commands, "WRITEBUF"), 0);
        EXPECT_EQ(BoardCommands(commands, "READBUF"), 0);
        EXPECT_TRUE(WaitFor([&] { return !board->IsTransmitting(); }));
        // The change was kept for the next start.
        EXPECT_EQ(direct.GetSettings().repeatType, kRepeatTypeContinuousPaced);
    }
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
}

// The last of the user's commands wins: starts and stops queued together, in several orders, while the
// engine is held by the timing box that ends a "Timed Fixed Number" run. A stop after a start ends the run
// the start begins before anything reaches the board; a start after a stop runs.
TEST_F(EngineFixture, TheLastOfQueuedStartsAndStopsWins) {
    struct Case {
        std::string name;
        std::vector<int> messages;
        bool runs;
    };
    const Case cases[] = {
        {"start, stop", {kMsgEngineStart, kMsgEngineStop}, false},
        {"stop, start", {kMsgEngineStop, kMsgEngineStart}, true},
        {"start, stop, start", {kMsgEngineStart, kMsgEngineStop, kMsgEngineStart}, true},
        {"start, start, stop", {kMsgEngineStart, kMsgEngineStart, kMsgEngineStop}, false},
    };
    SetRepeat(kRepeatTypeTimedFixedNumber, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display.HoldModals(true);
        const size_t boxes = display.MessageBoxes().size();
        Start();
        ASSERT_TRUE(
            display.WaitFor([&] { return display.MessageBoxes().size() > boxes; }, test::kHangMilliseconds));
        // The engine shows the box at the end of its run and serves nothing until it is answered.
        const int ranges = RangeCount();
        const int clears = Window(g_pXmtrWaveformThread)->GetMessageCount(kMsgPlotClear);
        const size_t commands = board->CommandLines().size();
        for (int id : c.messages)
            engine->PutMessage(id);
        // The box of a run that follows is answered at once.
        display.HoldModals(false);
        display.AnswerMessageBox(display.MessageBoxes().back().requestId, 1);
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(RangeCount(), ranges + (c.runs ? 1 : 0));
        EXPECT_EQ(Window(g_pXmtrWaveformThread)->GetMessageCount(kMsgPlotClear), clears + (c.runs ? 1 : 0));
        if (!c.runs) {
            EXPECT_EQ(BoardCommands(commands, "WRITEBUF"), 0);
            EXPECT_EQ(BoardCommands(commands, "READBUF"), 0);
        }
        EXPECT_TRUE(WaitFor([&] { return !board->IsTransmitting(); }));
    }
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
}

// Only a start begins a run. A settings change while the engine is idle, then a pause and a resume (the
// toolbar's Pause pressed twice) leave it idle, with nothing sent to the board; the next start runs on the
// changed settings.
TEST_F(EngineFixture, AResumeAfterASettingsChangeWhileIdleStartsNoRun) {
    constexpr int kFewAnswers = 8;  // more than the steps that a run would have taken by then
    SetRepeat(kRepeatTypeSingle);
    Start();
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(WaitFor([&] { return !board->IsTransmitting(); }));
    const int ranges = RangeCount();
    const int clears = Window(g_pXmtrWaveformThread)->GetMessageCount(kMsgPlotClear);
    const size_t commands = board->CommandLines().size();

    SetRepeat(kRepeatTypeFixedNumber, 3);
    engine->PutMessage(kMsgEnginePause, 1);
    engine->PutMessage(kMsgEnginePause, 0);
    int runningAnswers = 0;
    for (int i = 0; i < kFewAnswers; ++i)
        runningAnswers += engine->RequestRunning();
    EXPECT_EQ(runningAnswers, 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(RangeCount(), ranges);
    EXPECT_EQ(Window(g_pXmtrWaveformThread)->GetMessageCount(kMsgPlotClear), clears);
    EXPECT_EQ(BoardCommands(commands, "WRITEBUF"), 0);
    EXPECT_EQ(BoardCommands(commands, "READBUF"), 0);
    EXPECT_FALSE(board->IsTransmitting());

    Start();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(RangeCount(), ranges + 3);
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
}

// A pace below a second is kept to its fraction of a second. An engine of the test's own, driven step by
// step in the test's thread against the same neighbours, never reports a wait longer than the pace, and the
// waits it reports between two acquisitions add up to no more than the pace: one that counted the pace in
// whole seconds would report most of a second after each iteration, as one long wait or as many short
// ones. The waits are the engine's own, each slept in full, so the check holds whatever the machine's speed.
TEST_F(EngineFixture, APaceBelowASecondIsKeptToItsFraction) {
    constexpr float kPace = 0.05f;  // s
    // The pace in the engine's millisecond ticks, rounded up (0.05f lies a hair above 0.05).
    const auto paceMilliseconds = static_cast<uint32_t>(std::ceil(static_cast<double>(kPace) * 1000.0));
    constexpr int kIterations = 5;
    CWVexoEngine direct;
    const CWVexoEngineSettings repeat = Repeat(kRepeatTypeContinuousPaced, 1, kPace);
    direct.SetRepeatType(&repeat);
    direct.BeginRun();
    const int ranges = RangeCount();
    uint32_t longest = 0;
    // The waits since the latest iteration handed out its range (its acquisition came just before), and
    // the most that they came to between two acquisitions.
    int iterationSeen = ranges;
    uint32_t waited = 0, mostWaited = 0;
    while (RangeCount() < ranges + kIterations) {
        if (RangeCount() != iterationSeen) {
            iterationSeen = RangeCount();
            waited = 0;
        }
        if (const uint32_t left = direct.GetPaceLeft(); left > 0) {
            longest = std::max(longest, left);
            waited += left;
            mostWaited = std::max(mostWaited, waited);
            plat::Sleep(left);  // the wait the engine's thread makes between steps
            continue;
        }
        ASSERT_TRUE(direct.Execute());
        ASSERT_NE(direct.GetStep(), CWVexoEngine::kStepIdle);
    }
    direct.RequestStop();
    while (direct.GetStep() != CWVexoEngine::kStepIdle)
        direct.Execute();
    EXPECT_LE(longest, paceMilliseconds);
    EXPECT_LE(mostWaited, paceMilliseconds);
    // The pace holds from acquisition to acquisition: the time values are at least a pace apart.
    CKFArrayLD last;
    Window(g_pRadarRangeThread)->GetLastInput(&last);
    EXPECT_GE(last.GetTimeValue(), (kIterations - 1) * kPace - 0.0015);
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
}

// While a request waits behind the pace of a "Continuous Paced" run, the engine thread sleeps: over a
// stretch of the wait its processor time stays a small part of the time that passed, where a thread that
// looked at its queue over and over would take all the processor it is given. The pace is far longer than
// the test, so the whole stretch lies inside the wait; a stop then ends it.
TEST_F(EngineFixture, ARequestWaitingForThePaceLeavesTheEngineThreadAsleep) {
    constexpr float kLongPace = 600.0f;         // s
    constexpr int kStretchMilliseconds = 1000;  // many of the engine's slices of waiting
    constexpr double kMostBusy = 0.1;           // of the time that passed
    auto redraws = [&] { return Window(g_pResultsThread)->GetMessageCount(kMsgResultsRedraw); };
    SetRepeat(kRepeatTypeContinuousPaced, 1, kLongPace);
    const int before = redraws();
    Start();
    // The results window's redraw is the last act of an iteration: the run then waits for its pace.
    ASSERT_TRUE(WaitFor([&] { return redraws() > before; }));
    std::atomic<bool> answered{false};
    std::thread requester([&] {
        engine->RequestRunning();
        answered = true;
    });
    // (No assertion ends the test while the requester runs: it is joined below in every case.)
    EXPECT_TRUE(WaitFor([&] { return engine->HasMessage(kMsgGetParam) || answered.load(); }));
    const double usedBefore = clocked->ProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    test::WaitUntil([] { return false; }, kStretchMilliseconds);
    const double used = clocked->ProcessorSeconds() - usedBefore;
    const double passed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(answered.load()) << "the request did not wait for the pace";
    EXPECT_GE(usedBefore, 0.0) << "the engine thread's processor clock cannot be read";
    EXPECT_LT(used, kMostBusy * passed) << used << " s of processor time in " << passed << " s";
    engine->PutMessage(kMsgEngineStop);
    test::JoinWithin(requester, "the request behind the paced wait", test::kHangMilliseconds);
    EXPECT_TRUE(answered.load());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
}

TEST_F(EngineFixture, FailingStepEndsTheRunAndShowsTheErrorInTheEngineThread) {
    const std::string kExecute = "CWVexoEngine::Execute\nCWVexoEngineThread::OnIdle\n";
    struct Case {
        std::function<void(EngineFixture&)> prepare;
        std::wstring message;
        std::string stack;
        int rcvrWaveforms;  // captures handed out before the failure
        int rcvrType = kRcvrTypeLFM;
    };
    const Case cases[] = {
        {[](EngineFixture& f) { f.SetFile(f.plainFile); }, L"Invalid chirp duration.",
         "CWLFMRcvrMgr::ComputeIncremental\nCWLFMRcvrMgr::ComputeAll\n" + kExecute, 1},
        {[](EngineFixture& f) { f.SetRepeat(kRepeatTypeFixedNumber, 0); }, L"Invalid number of repeats.",
         kExecute, 0},
        {[](EngineFixture& f) { f.SetFile(L""); }, L"No input file selected.",
         "CWDataMgrThread::OnMsgGetParam\nCWUIThread::GetParam\n" + kExecute, 0},
        {[](EngineFixture&) {}, L"Invalid receiver type.", kExecute, 0, 7},
    };
    display.HoldModals(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::ToUtf8(c.message));
        SetFile(lfmFile);
        SetRepeat(kRepeatTypeSingle);
        c.prepare(*this);
        const int closes = dataMgr->Closes();
        const int waveforms = Window(g_pRcvrWaveformThread)->GetInputCount();
        const size_t dialogs = display.WindowsWithTemplate("ErrorDialog").size();
        TakeStatus();
        Start(c.rcvrType);
        plat::HeadlessDisplay::WindowRecord dlg;
        ASSERT_TRUE(display.WaitFor(
            [&] {
                auto all = display.WindowsWithTemplate("ErrorDialog");
                if (all.size() <= dialogs || all.back().listItems[1001].empty())
                    return false;
                dlg = all.back();
                return true;
            },
            test::kHangMilliseconds));
        EXPECT_EQ(dlg.listItems[1001], std::vector<std::wstring>{c.message});
        const size_t logSize = display.Log().size();
        display.PressButton(dlg.hwnd, 1003);  // the details with the call stack
        display.WaitFor([&] { return display.Log().size() > logSize; }, test::kHangMilliseconds);
        display.FindWindow(dlg.hwnd, &dlg);
        std::wstring details;
        for (const std::wstring& line : dlg.listItems[1001])
            details += line + L"\n";
        std::wstring stack = plat::ToWide(c.stack);
        EXPECT_NE(details.find(L"Call stack:\n" + stack), std::wstring::npos) << plat::ToUtf8(details);
        // The run has ended before the dialog: the file closed, the board told to disconnect, the status
        // cleared.
        EXPECT_TRUE(WaitFor([&] { return dataMgr->Closes() >= closes + 1; }));
        EXPECT_TRUE(WaitFor([&] { return !board->IsTransmitting(); }));
        EXPECT_EQ(TakeStatus().back(), L"<clear>");
        EXPECT_EQ(Window(g_pRcvrWaveformThread)->GetInputCount(), waveforms + c.rcvrWaveforms);
        display.PressButton(dlg.hwnd, 1002);
        ASSERT_TRUE(WaitIdle());
    }
}

TEST_F(EngineFixture, BadQueueMessagesAreShownByTheEngineThread) {
    struct Case {
        std::function<void()> send;
        std::wstring message;
    };
    const Case cases[] = {
        {[&] { engine->PutMessage(kMsgGetParam, 0); }, L"Null pointer to GetSet object."},
        {[&] { engine->PutMessage(kMsgSetParamNoWait, 0); }, L"Null pointer to GetSet object."},
        {[&] { engine->PutMessage(99, 0); }, L"Unhandled message in thread queue."},
        // A set without waiting of a parameter not served that way: the request is freed, the error shown.
        {[&] { engine->SetParamNoWait(1, kEngineParamStopRequest); }, L"Unknown parameter type."},
    };
    for (const Case& c : cases) {
        const size_t dialogs = display.WindowsWithTemplate("ErrorDialog").size();
        c.send();
        std::vector<std::wstring> lines;
        ASSERT_TRUE(display.WaitFor(
            [&] {
                auto all = display.WindowsWithTemplate("ErrorDialog");
                if (all.size() <= dialogs)
                    return false;
                lines = all.back().listItems[1001];
                return !lines.empty();
            },
            test::kHangMilliseconds));
        EXPECT_EQ(lines, std::vector<std::wstring>{c.message});
    }
    EXPECT_FALSE(engine->RequestRunning());  // the engine goes on serving
}

TEST_F(EngineFixture, SpectrumAnalyzerModeRunsOnAFileWithoutAnLFMRecord) {
    SetFile(plainFile);
    SetRepeat(kRepeatTypeFixedNumber, 2);
    Start(kRcvrTypeSpectrumAnalyzer);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Window(g_pRcvrSpectrumThread)->GetInputCount(), 2);
    EXPECT_EQ(Window(g_pXmtrWaveformThread)->GetInputCount(), 2);
    EXPECT_EQ(Window(g_pXmtrCorrThread)->GetInputCount(), 0);
    EXPECT_EQ(Window(g_pResultsThread)->GetInputCount(), 0);
    // The whole file is transmitted cyclically: the monitor's capture repeats with the file's length.
    CKCArrayTD monitor;
    Window(g_pXmtrWaveformThread)->GetLastInput(&monitor);
    ASSERT_EQ(monitor.GetNumPoints(), kCaptureLength);
    const CKComplex* x = monitor.GetData();
    double peak = 0.0, difference = 0.0;
    for (int n = 0; n + kFileLength < kCaptureLength; ++n) {
        peak = std::max(peak, static_cast<double>(std::hypot(x[n].re, x[n].im)));
        difference = std::max(difference, static_cast<double>(std::hypot(x[n].re - x[n + kFileLength].re,
                                                                         x[n].im - x[n + kFileLength].im)));
    }
    EXPECT_GT(peak, 0.0);
    EXPECT_LT(difference, 0.01 * peak);
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
}

TEST_F(EngineFixture, EngineKeysAreSavedAndRecalledAndGetsReturnCopies) {
    CWVexoEngineSettings saved;
    saved.repeatValid = saved.indicesValid = true;
    saved.repeatType = kRepeatTypeContinuousPaced;
    saved.repeatNumber = 25;
    saved.repeatPace = 0.25f;
    saved.xmtrIndex = 1;
    saved.rcvr1Index = 2;
    saved.rcvr2Index = 3;
    engine->SetParam(static_cast<void*>(&saved), kEngineParamSettings);
    CKLFMRcvrMgrSettings lfm;
    lfm.oversampleRate = 8;
    lfm.rangeMin = 10.0f;
    lfm.rangeMax = 150.0f;
    lfm.useRangeCal = true;
    lfm.rangeCal = 2.5f;
    lfm.equipmentType = kLFMEquipmentSplitter;
    engine->SetParam(static_cast<void*>(&lfm), kEngineParamLFMRcvrSettings);

    CKAppSettings file;
    const std::wstring name = (dir / "keys.config").wstring();
    file.SetFileName(name.c_str());
    file.ResetContents();
    engine->PutMessage(kMsgSaveSettings, reinterpret_cast<uint64_t>(&file));
    ASSERT_TRUE(WaitFor([&] { return mainWindow.Count(kWmSaveSettingsDone) == 1; }));
    std::ifstream in(dir / "keys.config");
    std::vector<std::string> keys;
    for (std::string line; std::getline(in, line);)
        if (line.find(':') != std::string::npos)
            keys.push_back(line.substr(0, line.find(" = ")));
    const std::vector<std::string> order = {"LFMRcvr:Oversample rate",  "LFMRcvr:Range min",
                                            "LFMRcvr:Range max",        "LFMRcvr:Use range cal factor",
                                            "LFMRcvr:Range cal factor", "LFMRcvr:Equipment type",
                                            "Engine:Repeat type",       "Engine:Repeat number",
                                            "Engine:Repeat pace",       "Engine:Xmtr index",
                                            "Engine:Rcvr1 index",       "Engine:Rcvr2 index"};
    EXPECT_EQ(keys, order);

    // Other values, then the recall brings the saved ones back.
    SetRepeat(kRepeatTypeSingle, 3, 2.0f);
    SetLFM(kLFMEquipmentAntennas, false, 0.0f);
    engine->PutMessage(kMsgRecallSettings, reinterpret_cast<uint64_t>(&file));
    ASSERT_TRUE(WaitFor([&] { return mainWindow.Count(kWmRecallSettingsDone) == 1; }));
    CWVexoEngineSettings got = engine->RequestSettings();
    EXPECT_TRUE(got.repeatValid && got.indicesValid);
    EXPECT_EQ(got.repeatType, saved.repeatType);
    EXPECT_EQ(got.repeatNumber, saved.repeatNumber);
    EXPECT_FLOAT_EQ(got.repeatPace, saved.repeatPace);
    EXPECT_EQ(got.xmtrIndex, 1);
    EXPECT_EQ(got.rcvr1Index, 2);
    EXPECT_EQ(got.rcvr2Index, 3);
    EXPECT_EQ(engine->RequestLFMRcvrSettings(), lfm);

    // A file without the keys restores every default.
    CKAppSettings empty;
    const std::wstring emptyName = (dir / "empty.config").wstring();
    empty.SetFileName(emptyName.c_str());
    empty.ResetContents();
    engine->PutMessage(kMsgRecallSettings, reinterpret_cast<uint64_t>(&empty));
    ASSERT_TRUE(WaitFor([&] { return mainWindow.Count(kWmRecallSettingsDone) == 2; }));
    got = engine->RequestSettings();
    EXPECT_EQ(got.repeatType, kRepeatTypeSingle);
    EXPECT_EQ(got.repeatNumber, 1000);
    EXPECT_FLOAT_EQ(got.repeatPace, 1.0f);
    EXPECT_EQ(got.xmtrIndex, 0);
    EXPECT_EQ(got.rcvr1Index, 0);
    EXPECT_EQ(got.rcvr2Index, 1);
    EXPECT_EQ(engine->RequestLFMRcvrSettings(), CKLFMRcvrMgrSettings());

    // A repeat type out of range fails after the repeat number has been taken; a pace change of 1 ms or
    // less is not taken; an unknown parameter is refused.
    CWVexoEngineSettings bad;
    bad.repeatValid = true;
    bad.repeatNumber = 7;
    bad.repeatType = 6;
    bad.repeatPace = 1.0005f;
    try {
        engine->SetParam(static_cast<void*>(&bad), kEngineParamSettings);
        ADD_FAILURE();
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), L"Invalid repeat type.");
        EXPECT_STREQ(e->GetCallStack(),
                     "CWVexoEngine::SetRepeatType\nCWVexoEngine::SetParam\nCWUIThread::SetParam\n");
        delete e;
    }
    bad.repeatType = kRepeatTypeSingle;
    engine->SetParam(static_cast<void*>(&bad), kEngineParamSettings);
    got = engine->RequestSettings();
    EXPECT_EQ(got.repeatNumber, 7);
    EXPECT_FLOAT_EQ(got.repeatPace, 1.0f);
    int value = 0;
    try {
        engine->GetParam(&value, kEngineParamRcvrType);
        ADD_FAILURE();
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), L"Unknown parameter type.");
        EXPECT_STREQ(e->GetCallStack(), "CWVexoEngine::GetParam\nCWUIThread::GetParam\n");
        delete e;
    }
    EXPECT_FALSE(engine->RequestRunning());
}
