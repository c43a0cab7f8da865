// The instrument manager thread as the engine, the dialogs and the settings chain use it, against the
// simulated board.
#include "transceiver/CWInstrIIOMultiXcvrMgrThread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/CKAppSettings.h"
#include "core/CKCIArrayTD.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/platform/HeadlessDisplay.h"
#include "tests/transceiver/XcvrTestSupport.h"

using namespace xcvrtest;

namespace {

// The chirp repeats cyclically, so some rotation of one 1024-sample period lines up with the start
// of any capture.
constexpr int kChirpLength = 1024;
// The capture length the configured settings give, checked on every receiver's data.
constexpr int kCaptureLength = 4096;
constexpr int kTargetDelay = 40;  // samples of two-way path at the board's rate
constexpr double kTargetLeveldB = -20.0;

// Frames the thread adds after the driver's own when a get or set request fails.
const std::string kGet = "CWInstrIIOMultiXcvrMgrThread::OnMsgGetParam\nCWUIThread::GetParam\n";
const std::string kSet = "CWInstrIIOMultiXcvrMgrThread::OnMsgSetParam\nCWUIThread::SetParam\n";

struct ThreadFixture : ::testing::Test {
    void SetUp() override {
        // The display and the recording main window are installed before the thread starts,
        // because the thread posts its messages to the main window.
        plat::Display::Install(&display);
        plat::SetMainWindow(mainWindow.GetHwnd());
        simboard::SimBoardConfig config = BoardConfig();
        // Low noise lets the correlation checks meet their tight tolerances.
        config.noiseDb = -60.0;
        config.targets = {
            {kTargetDelay * simboard::RadarScene::kSpeedOfLight / (2.0 * kBoardRate), kTargetLeveldB}};
        board = std::make_unique<simboard::SimBoard>(config);
        ASSERT_TRUE(board->Start()) << board->LastError();
        ASSERT_TRUE(thread.Start());
        // The thread posts kWmThreadReady once, when it is ready to serve requests.
        ASSERT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmThreadReady) == 1; }));
    }
    void TearDown() override {
        // Quit is queued behind any remaining messages, and Join waits for the thread to end
        // before the board and window are torn down.
        thread.PutMessage(kMsgQuit);
        thread.Join();
        StatusTexts();  // frees the posted copies
        plat::SetMainWindow(0);
        plat::Display::Install(nullptr);
    }
    void Configure(const std::wstring& address, int connType = kConnTypeLAN, int model = 12) {
        CKInstrIIOMultiXcvrSettings s = LanSettings(address, model);
        s.connType = connType;
        // Passes the record's address; the driver merges it through SetSettings, which refuses an
        // invalid address.
        thread.SetParam(static_cast<void*>(&s), kInstrParamSettings);
    }
    void SendChirp(double rate = kBoardRate) {
        CKCArrayTD chirp;
        MakeChirp(kChirpLength, rate, &chirp);
        thread.SetParam(static_cast<void*>(&chirp), kInstrParamXmtrData, 0);
    }
    // A copy of receiver k's capture, as the engine takes it.
    std::unique_ptr<CKCArrayTD> Capture(int k) {
        void* p = nullptr;
        thread.GetParam(&p, kInstrParamRcvrData, k);
        // MakeCopy gives a copy held in an owned pointer, so the test can keep several captures at
        // once.
        return std::unique_ptr<CKCArrayTD>(static_cast<CKCArrayTD*>(p)->MakeCopy());
    }
    // The status texts posted so far, in order.
    std::vector<std::wstring> StatusTexts() {
        // A short wait whose condition never holds, so posted messages can arrive before they are
        // read.
        test::WaitUntil([] { return false; }, 30);
        for (const plat::Msg& msg : mainWindow.messages) {
            if (msg.message != kWmSetStatusText)
                continue;
            EXPECT_EQ(msg.lParam, kStatusPaneInstrStatus);
            statusTexts.push_back(msg.text);
        }
        // Messages already taken are removed, so each call adds only new texts to statusTexts.
        std::erase_if(mainWindow.messages, [](const plat::Msg& m) { return m.message == kWmSetStatusText; });
        return statusTexts;
    }
    // Serves a request built by hand, for the value types that the thread base has no helper for.
    CKError* Serve(int message, CWGetSetData* request) {
        // The request's address travels in the message; WaitForDone blocks until the thread has
        // filled it, and GetError returns nullptr on success.
        thread.PutMessage(message, reinterpret_cast<uint64_t>(request));
        request->WaitForDone();
        return request->GetError();
    }
    // Lines of the error dialogs that this test's threads have shown.
    std::vector<std::wstring> ErrorDialogLines() {
        std::vector<std::wstring> lines;
        // Each error dialog adds the items of its list control, in order.
        for (plat::HeadlessDisplay::WindowRecord& w : display.WindowsWithTemplate("ErrorDialog"))
            for (const std::wstring& line : w.listItems[1001])
                lines.push_back(line);
        return lines;
    }

    plat::HeadlessDisplay display;
    test::RecordingWindow mainWindow;
    std::unique_ptr<simboard::SimBoard> board;
    CWInstrIIOMultiXcvrMgrThread thread;
    std::vector<std::wstring> statusTexts;
};

}  // namespace

TEST_F(ThreadFixture, RadarRunTransmitsAChirpAndCapturesItsEcho) {
    Configure(Address(*board));
    // Queued without waiting; the GetParam that follows is served after it, so the connect has run
    // by then.
    thread.PutMessage(kMsgInstrConnect);
    int model = 0;
    thread.GetParam(&model, kInstrParamModel);
    EXPECT_EQ(model, 12);
    const wchar_t* description = nullptr;
    thread.GetParam(&description, kInstrParamConnDescription);
    EXPECT_EQ(std::wstring(description), L"LAN:" + Address(*board));

    SendChirp();
    bool done = false;
    // Reading TransmitNow or AcquireNow makes the thread transmit or capture and returns whether
    // it did.
    thread.GetParam(&done, kInstrParamTransmitNow);
    EXPECT_TRUE(done);
    EXPECT_TRUE(board->IsTransmitting());
    thread.GetParam(&done, kInstrParamAcquireNow);
    EXPECT_TRUE(done);
    const auto monitor = Capture(0);
    const auto echo = Capture(1);
    ASSERT_EQ(monitor->GetNumPoints(), kCaptureLength);
    ASSERT_EQ(echo->GetNumPoints(), kCaptureLength);
    EXPECT_DOUBLE_EQ(monitor->GetSampleRate(), kBoardRate);

    // The monitor is the transmitted chirp, from wherever the cyclic buffer stood, at 2 dB below full scale.
    CKCArrayTD chirp;
    MakeChirp(kChirpLength, kBoardRate, &chirp);
    CKCArrayTD repeated;
    // One chirp period longer than the capture, so every shift from 0 to 1023 has a full
    // 4096-sample reference window: 1023 + 4096 ≤ 5120.
    std::vector<CKComplex> cycles(kCaptureLength + kChirpLength);
    for (size_t n = 0; n < cycles.size(); ++n)
        cycles[n] = chirp.GetData()[n % kChirpLength];
    repeated.Set(cycles.data(), static_cast<int>(cycles.size()), kBoardRate, 0.0);
    int start = 0;
    double best = 0.0;
    for (int lag = 0; lag < kChirpLength; ++lag) {
        const double c = std::abs(Correlate(repeated, *monitor, lag));
        if (c > best) {
            best = c;
            start = lag;
        }
    }
    const double chirpEnergy = Energy(repeated, start, kCaptureLength);
    const double monitorEnergy = Energy(*monitor, 0, kCaptureLength);
    // A normalised correlation above 0.9999 means the monitor matches the chirp's shape at that
    // shift.
    EXPECT_GT(best / std::sqrt(chirpEnergy * monitorEnergy), 0.9999);
    // Comparing the correlation with the chirp's own energy gives the level, -2 dB from the
    // automatic backoff.
    EXPECT_NEAR(20.0 * std::log10(best / chirpEnergy), -2.0, 0.05);

    // The return is the monitor delayed by the target's path and scaled by its level.
    int peakLag = -1;
    double peak = 0.0;
    // Lags up to 200 cover the 40-sample target delay.
    for (int lag = 0; lag < 200; ++lag) {
        const double c = std::abs(Correlate(*echo, *monitor, lag));
        if (c > peak) {
            peak = c;
            peakLag = lag;
        }
    }
    EXPECT_EQ(peakLag, kTargetDelay);
    // Only 4096 - 40 = 4056 monitor samples overlap the delayed echo, so the reference energy uses
    // that many.
    const double level = 20.0 * std::log10(peak / Energy(*monitor, 0, kCaptureLength - kTargetDelay));
    EXPECT_NEAR(level, kTargetLeveldB, 0.5);

    thread.PutMessage(kMsgInstrDisconnect);
    thread.GetParam(&model, kInstrParamModel);  // served after the disconnect
    EXPECT_TRUE(test::WaitUntil([&] { return !board->IsTransmitting(); }));
    // One connect, one transmit and one disconnect give this sequence, and " " clears the pane
    // after the connect and after the disconnect.
    EXPECT_EQ(StatusTexts(),
              (std::vector<std::wstring>{L"Connecting", L" ", L"Transmitting", L"Disconnecting", L" "}));
}

TEST_F(ThreadFixture, ErrorsTravelBackToTheRequester) {
    void* p = nullptr;
    bool done = false;
    // Transmit data cannot be read back and AcquireNow cannot be set, so both fail in the thread
    // with only its own frames.
    ExpectError([&] { thread.GetParam(&p, kInstrParamXmtrData, 0); }, L"Unknown parameter type.", kGet);
    ExpectError([&] { thread.GetParam(&p, kInstrParamRcvrData, 7); }, L"Invalid receiver number.",
                "CKInstrIIOMultiXcvr::GetRcvrData\n" + kGet);
    ExpectError([&] { thread.SetParam(true, kInstrParamAcquireNow); }, L"Unknown parameter type.", kSet);

    const std::string acquire = "CKInstrIIOMultiXcvr::Receive\nCKInstrIIOMultiXcvr::GetAcquireNow\n" + kGet;
    const std::string connect = "CKInstrIIOMultiXcvr::IIOConnect\nCKInstrIIOMultiXcvr::Connect\n";
    // No server at the address.
    const ClosedPort closed;
    Configure(closed.Address());
    ExpectError(
        [&] { thread.GetParam(&done, kInstrParamAcquireNow); },
        L"Error creating IIO context.\nThis means that the IIO device couldn't be found.\nMake sure the "
        L"instrument connection parameters are correct.\nIf no device is desired, make sure the buttons on "
        L"the "
        L"main tool bar are correct.",
        connect + acquire);
    // No USB device, for a board that USB may reach.
    Configure(Address(*board), kConnTypeUSBAuto, kInstrModelPluto2Rx2Tx);
    ExpectError([&] { thread.GetParam(&done, kInstrParamAcquireNow); },
                L"No IIO devices found on USB.\nIs your device connected?",
                "CKInstrIIOMultiXcvr::IIOFindUSBDescriptor\n" + connect + acquire);
    // An invalid address never gets into the settings.
    CKInstrIIOMultiXcvrSettings bad = LanSettings(L"");
    bad.ipAddress = L"192.168.1.300";
    ExpectError([&] { thread.SetParam(static_cast<void*>(&bad), kInstrParamSettings); },
                L"Invalid IP address.",
                "CKInstrIIOMultiXcvrSettings::SetChanged\nCKInstrIIOMultiXcvr::SetSettings\n" + kSet);
    // An empty address never starts a search.
    Configure(L"");
    ExpectError([&] { thread.GetParam(&done, kInstrParamAcquireNow); }, L"Invalid IP address.",
                connect + acquire);

    // A waveform at another rate than the board's.
    Configure(Address(*board));
    SendChirp(20e6);
    ExpectError(
        [&] { thread.GetParam(&done, kInstrParamTransmitNow); },
        L"The sample rate of the transmit waveform does not match that of the instrument (30.720 Msps).\n"
        L"Make sure the sample rate configuration for the instrument, matches the input file.\n"
        L"Is it possible that some transmitter waveform processing is inadvertently selected?",
        "CKInstrIIOMultiXcvr::IIOTransmit\nCKInstrIIOMultiXcvr::Transmit\n"
        "CKInstrIIOMultiXcvr::GetTransmitNow\n" +
            kGet);
    // A connection dropped during a capture.
    thread.GetParam(&done, kInstrParamAcquireNow);
    board->DropBufferReads(1);
    ExpectError([&] { thread.GetParam(&done, kInstrParamAcquireNow); },
                L"Error receiving samples from receiver.", "CKInstrIIOMultiXcvr::IIOReceive\n" + acquire);
    thread.GetParam(&p, kInstrParamRcvrData, 1);
    EXPECT_EQ(static_cast<CKCArrayTD*>(p)->GetNumPoints(), 0);  // an error leaves every capture empty
}

TEST_F(ThreadFixture, QueueMessageErrorsAreShownByTheThread) {
    const ClosedPort closed;
    // Three queued failures: a connect to a closed port, the unknown message 99 and a no-wait
    // request that the thread does not handle.
    Configure(closed.Address());
    thread.PutMessage(kMsgInstrConnect);
    thread.PutMessage(99);
    auto* noWait = new CWGetSetData();
    noWait->paramId = kInstrParamModel;
    thread.PutMessage(kMsgSetParamNoWait, reinterpret_cast<uint64_t>(noWait));
    int model = -1;
    thread.GetParam(&model, kInstrParamModel);  // served once the dialogs are closed
    // Configure stored model 12 even though the connect failed.
    EXPECT_EQ(model, 12);
    const std::vector<std::wstring> lines = ErrorDialogLines();
    // The connect error splits into four lines at its line breaks, and each unhandled message adds
    // one: 4 + 2 = 6.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], L"Error creating IIO context.");
    EXPECT_EQ(lines[4], L"Unhandled message in thread queue.");
    EXPECT_EQ(lines[5], L"Unhandled message in thread queue.");
}

TEST_F(ThreadFixture, SmallParameters) {
    const wchar_t* text = nullptr;
    thread.GetParam(&text, kInstrParamBasebandDir);
    EXPECT_STREQ(text, L" ");
    thread.SetParam(L"/data/Baseband", kInstrParamBasebandDir);
    thread.GetParam(&text, kInstrParamBasebandDir);
    EXPECT_STREQ(text, L"/data/Baseband");

    bool automatic = false;
    thread.GetParam(&automatic, kInstrParamXmtrAutoBackoff);
    EXPECT_TRUE(automatic);
    thread.SetParam(false, kInstrParamXmtrAutoBackoff);
    thread.GetParam(&automatic, kInstrParamXmtrAutoBackoff);
    EXPECT_FALSE(automatic);

    // Float values have no helper, so the request is built by hand and served.
    CWGetSetData set;
    set.paramId = kInstrParamXmtrBackoff;
    set.dataType = kDataTypeFloat;
    set.floatValue = 6.5f;
    EXPECT_EQ(Serve(kMsgSetParam, &set), nullptr);
    CWGetSetData get;
    get.paramId = kInstrParamXmtrBackoff;
    EXPECT_EQ(Serve(kMsgGetParam, &get), nullptr);
    EXPECT_EQ(get.dataType, kDataTypeFloat);
    EXPECT_FLOAT_EQ(get.floatValue, 6.5f);

    Configure(Address(*board));
    CWGetSetData enable;
    enable.paramId = kInstrParamRcvrEnable;
    // Receiver 1 is on in the configured settings.
    enable.index = 1;
    EXPECT_EQ(Serve(kMsgGetParam, &enable), nullptr);
    EXPECT_EQ(enable.dataType, kDataTypeBool);
    EXPECT_TRUE(enable.boolValue);

    // A 16-bit waveform goes out unscaled, whatever the backoff.
    CKCIArrayTD ints;
    const CKIComplex pairs[2] = {{100, -200}, {-300, 400}};
    ints.Set(pairs, 2);
    ints.SetSampleRate(kBoardRate);
    thread.SetParam(static_cast<void*>(&ints), kInstrParamXmtrDataInt16, 0);
    bool done = false;
    thread.GetParam(&done, kInstrParamTransmitNow);
    const auto sent = board->TransmittedWaveform();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_DOUBLE_EQ(sent[1].imag() * 32768.0, 400.0);
}

TEST_F(ThreadFixture, SettingsSavedAndRecalledThroughTheChain) {
    // The directory name includes the process id, so concurrent runs do not share files.
    const auto dir = std::filesystem::temp_directory_path() / ("xcvrthread_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    CKAppSettings app;
    app.SetFileName((dir / "chain.config").wstring().c_str());
    // ResetContents starts the file with no keys.
    app.ResetContents();

    Configure(Address(*board));
    thread.PutMessage(kMsgSaveSettings, reinterpret_cast<uint64_t>(&app));
    // Each finished save posts kWmSaveSettingsDone, so waiting on the count keeps the steps in
    // order.
    ASSERT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmSaveSettingsDone) == 1; }));

    // A file without any transceiver key: the record defaults, whatever was set before.
    CKAppSettings other;
    other.SetFileName((dir / "other.config").wstring().c_str());
    other.ResetContents();
    thread.PutMessage(kMsgRecallSettings, reinterpret_cast<uint64_t>(&other));
    ASSERT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmRecallSettingsDone) == 1; }));
    void* p = nullptr;
    // Returns a pointer to the driver's settings record.
    thread.GetParam(&p, kInstrParamSettings);
    const auto* snapshot = static_cast<const CKInstrIIOMultiXcvrSettings*>(p);
    EXPECT_EQ(snapshot->model, 0);
    EXPECT_EQ(snapshot->connType, kConnTypeLAN);
    EXPECT_EQ(snapshot->GetIPAddress(), nullptr);
    // Defaults come with both change flags set, so the next run opens a fresh connection.
    EXPECT_TRUE(snapshot->modelChanged && snapshot->connChanged);

    thread.PutMessage(kMsgRecallSettings, reinterpret_cast<uint64_t>(&app));
    ASSERT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmRecallSettingsDone) == 2; }));
    thread.GetParam(&p, kInstrParamSettings);
    snapshot = static_cast<const CKInstrIIOMultiXcvrSettings*>(p);
    EXPECT_EQ(snapshot->model, 12);
    EXPECT_EQ(std::wstring(snapshot->GetIPAddress()), Address(*board));
    EXPECT_EQ(snapshot->numSamples, kCaptureLength);
    EXPECT_EQ(snapshot->rcvr[1].gainMode, kGainModeAutomatic);

    // A failed save still lets the chain go on.
    CKAppSettings unnamed;
    // A settings object with no file name makes the save fail, yet kWmSaveSettingsDone is still
    // posted.
    thread.PutMessage(kMsgSaveSettings, reinterpret_cast<uint64_t>(&unnamed));
    ASSERT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmSaveSettingsDone) == 2; }));
    std::filesystem::remove_all(dir);
}

TEST(CWInstrIIOMultiXcvrMgr, StatusTextsArePosted) {
    test::RecordingWindow mainWindow;
    plat::SetMainWindow(mainWindow.GetHwnd());
    CWInstrIIOMultiXcvrMgr driver(4, 4);
    // Only " " is posted; the empty and null texts are dropped.
    driver.ShowStatusText(L" ");
    driver.ShowStatusText(L"");
    driver.ShowStatusText(nullptr);
    test::WaitUntil([] { return false; }, 30);
    ASSERT_EQ(mainWindow.Count(kWmSetStatusText), 1);
    EXPECT_EQ(mainWindow.messages[0].text, L" ");
    EXPECT_EQ(mainWindow.messages[0].lParam, kStatusPaneInstrStatus);
    // Without a main window (at exit) nothing is posted.
    plat::SetMainWindow(0);
    // With no main window set, this must return without posting anything.
    driver.ShowStatusText(L"Disconnecting");
}
