// The transceiver driver through the real IIO client library against the simulated board.
#include "transceiver/CKInstrIIOMultiXcvr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/CKCIArrayTD.h"
#include "tests/support/WaitSupport.h"
#include "tests/transceiver/XcvrTestSupport.h"

using namespace xcvrtest;

namespace {

// Expected call stack for a failed connect, innermost method first; tests append outer frames
// after it.
const char* const kConnectStack = "CKInstrIIOMultiXcvr::IIOConnect\nCKInstrIIOMultiXcvr::Connect\n";
const wchar_t* const kNoContext =
    L"Error creating IIO context.\nThis means that the IIO device couldn't be found.\nMake sure the "
    L"instrument "
    L"connection parameters are correct.\nIf no device is desired, make sure the buttons on the main tool "
    L"bar are "
    L"correct.";

// A driver that records its status texts.
class RecordingDriver : public CKInstrIIOMultiXcvr {
public:
    // Sized for four transmitters and four receivers, so index 4 is refused, although the
    // simulated board makes only slots 0 and 1 usable.
    RecordingDriver() : CKInstrIIOMultiXcvr(4, 4) {}
    // Collects every status text in order, so tests can compare whole sequences such as
    // "Connecting" then " " for one connect.
    void ShowStatusText(const wchar_t* text) override { texts.push_back(text); }
    std::vector<std::wstring> texts;
};

// Captures without the configuration step, as a family whose configuration keeps the receive channels does.
class CapturingDriver : public RecordingDriver {
public:
    // Copies each receiver's on flag from the current settings into the applied ones and then
    // calls IIOReceive directly, so the receive buffer must follow the channel set even though no
    // configuration pass has run.
    void CaptureWithoutConfiguration() {
        for (int k = 0; k < m_numRcvrs; ++k)
            m_applied.rcvr[k].on = m_current.rcvr[k].on;
        IIOReceive();
    }
};

// Each test gets its own simulated board, started in SetUp, and one CapturingDriver; the board
// logs every command line the library sends, and tests count or clear that log.
struct BoardFixture : ::testing::Test {
    void SetUp() override {
        // One target at distance 150 and level -20 dB, so the second receive channel carries the
        // transmitted signal about 20 dB below the first.
        config.targets = {{150.0, -20.0}};
        board = std::make_unique<simboard::SimBoard>(config);
        ASSERT_TRUE(board->Start()) << board->LastError();
    }
    // Settings for the board, merged into the driver.
    void Apply(int model = 12) {
        // Model 12 is FMCOMMS3 in the model list and is reached over the network only; SetSettings
        // merges the record into the driver's current settings.
        CKInstrIIOMultiXcvrSettings s = LanSettings(Address(*board), model);
        driver.SetSettings(&s);
    }
    // The driver's live current settings; writing through this reference skips the checks that
    // SetSettings makes.
    CKInstrIIOMultiXcvrSettings& Current() { return *driver.GetSettings(); }
    // The default rate matches the board's, so Transmit accepts the chirp; any other rate raises
    // the rate-mismatch error.
    void SetChirp(int xmtr, int length, double rate = kBoardRate) {
        CKCArrayTD chirp;
        MakeChirp(length, rate, &chirp);
        driver.SetXmtrData(&chirp, xmtr);
    }
    std::vector<std::string> Lines() const { return board->CommandLines(); }

    simboard::SimBoardConfig config = BoardConfig();
    std::unique_ptr<simboard::SimBoard> board;
    CapturingDriver driver;
};

}  // namespace

TEST_F(BoardFixture, ConnectFindsTheDevicesOnce) {
    Apply();
    ASSERT_NO_CKERROR(driver.Connect());
    EXPECT_TRUE(driver.IsConnected());
    // Only two of the four transmitter and receiver slots are usable on this board.
    EXPECT_EQ(driver.GetNumUsableXmtrs(), 2);
    EXPECT_EQ(driver.GetNumUsableRcvrs(), 2);
    EXPECT_EQ(driver.GetAppliedSettings().model, 12);
    EXPECT_EQ(driver.GetAppliedSettings().ipAddress, Address(*board));
    EXPECT_EQ(std::wstring(driver.GetConnectionDescription()), L"LAN:" + Address(*board));
    EXPECT_EQ(driver.texts, (std::vector<std::wstring>{L"Connecting", L" "}));
    // The command count is taken here so the repeated Connect can be shown to send nothing.
    const size_t commands = Lines().size();
    ASSERT_NO_CKERROR(driver.Connect());  // same connection: nothing happens
    EXPECT_EQ(Lines().size(), commands);
    EXPECT_EQ(CountPrefix(Lines(), "TIMEOUT 500"), 1);  // the 1000 ms context time-out

    driver.Disconnect();
    EXPECT_FALSE(driver.IsConnected());
    // Disconnect clears the applied settings, so the model reads 0 and the next Connect starts
    // afresh.
    EXPECT_EQ(driver.GetAppliedSettings().model, 0);
    EXPECT_EQ(driver.texts.back(), L" ");
}

TEST_F(BoardFixture, ANewAddressReconnectsANewModelWaitsForTheNextRun) {
    Apply();
    ASSERT_NO_CKERROR(driver.Connect());
    // Only modelChanged is set, so the merge changes the model and leaves the connection as it is.
    CKInstrIIOMultiXcvrSettings model(4, 4);
    model.modelChanged = true;
    model.model = 16;
    driver.SetSettings(&model);
    // With the connection unchanged, Connect keeps the open context, so the applied model stays 12
    // until a later reconnect.
    ASSERT_NO_CKERROR(driver.Connect());
    EXPECT_EQ(driver.GetAppliedSettings().model, 12);

    simboard::SimBoard other(BoardConfig("pluto2rx2tx"));
    ASSERT_TRUE(other.Start()) << other.LastError();
    // Written directly, so the address no longer matches the applied one and the next Connect
    // reopens at the other board, applying model 16 on the way.
    Current().ipAddress = Address(other);
    ASSERT_NO_CKERROR(driver.Connect());
    EXPECT_TRUE(driver.IsConnected());
    EXPECT_EQ(driver.GetAppliedSettings().model, 16);
    EXPECT_EQ(driver.GetAppliedSettings().ipAddress, Address(other));
    // Each connect issues one PRINT; the LAN-only test's three connects give three.
    EXPECT_EQ(CountPrefix(other.CommandLines(), "PRINT"), 1);
}

TEST(CKInstrIIOMultiXcvr, EveryAD9361FamilyBoardConnects) {
    // Each key gives a board whose own model id the driver is set to, and every one must expose
    // two usable receivers.
    for (const char* key : {"adrv9361", "fmcomms3", "pluto2rx2tx", "zynqsdr"}) {
        simboard::SimBoard board(BoardConfig(key));
        ASSERT_TRUE(board.Start()) << board.LastError();
        CKInstrIIOMultiXcvr driver(4, 4);
        CKInstrIIOMultiXcvrSettings s = LanSettings(Address(board), board.Model()->modelId);
        driver.SetSettings(&s);
        ASSERT_NO_CKERROR(driver.Connect());
        EXPECT_TRUE(driver.IsConnected()) << key;
        EXPECT_EQ(driver.GetNumUsableRcvrs(), 2) << key;
    }
}

TEST_F(BoardFixture, ConnectErrorsLeaveTheDriverDisconnected) {
    struct Case {
        int model;
        int connType;
        std::wstring address;
        std::wstring text;
    };
    const ClosedPort closedPort;
    const std::wstring closed = closedPort.Address();
    // Each case gives a model, a connection type, an address and the exact error text expected
    // from Connect.
    const Case cases[] = {
        {12, kConnTypeLAN, closed, kNoContext},
        {12, kConnTypeLAN, L"", L"Invalid IP address."},
        {12, kConnTypeLAN, L"localhost:" + std::to_wstring(board->Port()), L"Invalid IP address."},
        {12, kConnTypeLAN, L"127.0.0.1:0", L"Invalid IP address."},
        // A board that USB may reach: a model reached over the network only connects over LAN.
        {16, kConnTypeURI, Address(*board),
         L"Invalid connection type; only IIO over LAN, and IIO over USB (Auto), are currently supported."},
        {16, 3, Address(*board),
         L"Invalid connection type; only IIO over LAN, and IIO over USB (Auto), are currently supported."},
        {6, kConnTypeLAN, Address(*board), L"Unsupported instrument model."},
        {0, kConnTypeLAN, Address(*board), L"Unsupported instrument model."},
        {7, kConnTypeLAN, Address(*board), L"The ADRV9002 Independent mode is not compatible."},
        {4, kConnTypeLAN, Address(*board), L"Error finding IIO device ad9371-phy."},
        {15, kConnTypeLAN, Address(*board), L"Error finding IIO device axi-ad9172-hpc."},
        {10, kConnTypeLAN, Address(*board), L"Error finding IIO device axi-ad9680-hpc."},
    };
    for (const Case& c : cases) {
        CKInstrIIOMultiXcvrSettings s(4, 4);
        // Both flags are set so SetSettings takes the model and connection type even when they are
        // invalid.
        s.connChanged = s.modelChanged = true;
        s.model = c.model;
        s.connType = c.connType;
        driver.SetSettings(&s);
        Current().ipAddress = c.address;  // past the record's own check: the connection must check it too
        board->ClearCommands();
        ExpectError([&] { driver.Connect(); }, c.text, kConnectStack);
        EXPECT_FALSE(driver.IsConnected());
        // A failed connect leaves no applied settings, so the applied model stays 0.
        EXPECT_EQ(driver.GetAppliedSettings().model, 0);
        // Address and connection-type errors are caught before the library is called, so the
        // board's command log stays empty.
        if (c.text == L"Invalid IP address." || c.connType != kConnTypeLAN) {
            EXPECT_TRUE(Lines().empty());  // the library never saw it
        }
    }
    // The next connect tries again and succeeds once the settings are right.
    Apply();
    ASSERT_NO_CKERROR(driver.Connect());
    EXPECT_TRUE(driver.IsConnected());
}

TEST(CKInstrIIOMultiXcvr, NoUSBDevice) {
    CKInstrIIOMultiXcvr driver(4, 4);
    CKInstrIIOMultiXcvrSettings s(4, 4);
    s.connChanged = s.modelChanged = true;
    s.model = 16;  // a board that USB may reach
    // The test expects no USB device, so the search for a USB descriptor fails before any context
    // is made.
    s.connType = kConnTypeUSBAuto;
    driver.SetSettings(&s);
    ExpectError([&] { driver.Connect(); }, L"No IIO devices found on USB.\nIs your device connected?",
                std::string("CKInstrIIOMultiXcvr::IIOFindUSBDescriptor\n") + kConnectStack);
    EXPECT_FALSE(driver.IsConnected());
    // A failed USB search leaves the connection description empty.
    EXPECT_STREQ(driver.GetConnectionDescription(), L"");
}

// The connection dialog shows LAN for a model whose boards are reached over the network only, whatever
// type a settings file holds; the driver connects so, and describes the connection so.
TEST_F(BoardFixture, AModelReachedOverTheNetworkOnlyConnectsOverLAN) {
    // USB auto, URI and the unnamed value 3 are each overridden to LAN for model 12.
    for (int connType : {int{kConnTypeUSBAuto}, int{kConnTypeURI}, 3}) {
        CKInstrIIOMultiXcvrSettings s = LanSettings(Address(*board), 12);
        s.connType = connType;
        driver.SetSettings(&s);
        EXPECT_EQ(Current().connType, connType);  // kept as it was given
        EXPECT_EQ(std::wstring(driver.GetConnectionDescription()), L"LAN:" + Address(*board)) << connType;
        ASSERT_NO_CKERROR(driver.Connect());
        EXPECT_TRUE(driver.IsConnected()) << connType;
        // Only the applied settings switch to LAN.
        EXPECT_EQ(driver.GetAppliedSettings().connType, kConnTypeLAN);
        EXPECT_EQ(driver.GetAppliedSettings().ipAddress, Address(*board));
        // The connection in use is the applied one: no second connect.
        const size_t commands = Lines().size();
        ASSERT_NO_CKERROR(driver.Connect());
        EXPECT_EQ(Lines().size(), commands) << connType;
        driver.Disconnect();
    }
    // One PRINT per pass, since the repeated Connect in each pass sends nothing: 3 passes give 3.
    EXPECT_EQ(CountPrefix(Lines(), "PRINT"), 3);
}

TEST_F(BoardFixture, TransmitScalesToTheBackoffAndStops) {
    Apply();
    CKCArrayTD waveform;
    const CKComplex samples[4] = {{0.5f, -0.25f}, {0.1f, 0.0f}, {-0.5f, 0.5f}, {0.0f, 0.25f}};
    // The largest component magnitude is 0.5, and it sets the scale.
    waveform.Set(samples, 4, kBoardRate, 0.0);
    driver.SetXmtrData(&waveform, 0);
    EXPECT_CK_TRUE(driver.Transmit());
    ASSERT_TRUE(board->IsTransmitting());
    EXPECT_FLOAT_EQ(driver.GetXmtrBackoff(), 2.0f);  // the AD9361 family's automatic backoff
    const auto sent = board->TransmittedWaveform();
    ASSERT_EQ(sent.size(), 4u);
    // The peak component lands at 32767 less 2 dB: trunc(32767 * 10^(-2/20)) = 26027.
    EXPECT_NEAR(sent[0].real() * 32768.0, 26027.0, 1.0);
    // -0.25 is half the peak: -26027 / 2 = -13013.5, truncated to -13013.
    EXPECT_NEAR(sent[0].imag() * 32768.0, -13013.0, 1.0);
    // 0.1 is a fifth of the peak: 26027 / 5 = 5205.4, so 5205.
    EXPECT_NEAR(sent[1].real() * 32768.0, 5205.0, 1.0);
    EXPECT_EQ(driver.texts.back(), L"Transmitting");

    // With the only transmitter off, the next Transmit stops the board's output and keeps the
    // connection.
    Current().xmtr[0].on = false;
    EXPECT_CK_TRUE(driver.Transmit());
    // The board stops on its own schedule, so the test waits for it.
    EXPECT_TRUE(test::WaitUntil([&] { return !board->IsTransmitting(); }));
    EXPECT_TRUE(driver.IsConnected());
}

TEST_F(BoardFixture, IntegerWaveformIsSentUnchanged) {
    Apply();
    // A 10 dB backoff would change a float waveform; an int16 waveform ignores it.
    driver.SetXmtrBackoff(10.0f);
    CKCIArrayTD waveform;
    // Includes both int16 extremes, 32767 and -32768, to show nothing is clipped or scaled.
    const CKIComplex pairs[3] = {{1000, -2000}, {32767, -32768}, {0, 7}};
    waveform.Set(pairs, 3);
    waveform.SetSampleRate(kBoardRate);
    driver.SetXmtrData(&waveform, 0);
    ASSERT_NO_CKERROR(driver.Transmit());
    const auto sent = board->TransmittedWaveform();
    ASSERT_EQ(sent.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The board reports samples divided by 32768, so multiplying back must give the integers
        // exactly.
        EXPECT_DOUBLE_EQ(sent[i].real() * 32768.0, pairs[i].re);
        EXPECT_DOUBLE_EQ(sent[i].imag() * 32768.0, pairs[i].im);
    }
}

TEST_F(BoardFixture, TransmitErrors) {
    const std::string transmit = "CKInstrIIOMultiXcvr::Transmit\n";
    const std::string iioTransmit = "CKInstrIIOMultiXcvr::IIOTransmit\n" + transmit;
    Apply();
    // Nothing has been set yet, so Transmit fails in Transmit itself, before IIOTransmit.
    ExpectError([&] { driver.Transmit(); }, L"No data to transmit.", transmit);
    CKCIArrayTD empty;
    empty.SetSampleRate(kBoardRate);
    driver.SetXmtrData(&empty, 0);  // int16 mode with 0 points
    ExpectError([&] { driver.Transmit(); }, L"No data to transmit.", transmit);

    // 20e6 differs from the board's 30.72 Msps, so IIOTransmit refuses the waveform.
    SetChirp(0, 1000, 20e6);
    ExpectError(
        [&] { driver.Transmit(); },
        L"The sample rate of the transmit waveform does not match that of the instrument (30.720 Msps).\n"
        L"Make sure the sample rate configuration for the instrument, matches the input file.\n"
        L"Is it possible that some transmitter waveform processing is inadvertently selected?",
        iioTransmit);
    SetChirp(0, 1000);
    SetChirp(1, 1001);
    // Both transmitters are on, with 1000 and 1001 samples; enabled transmitters must have equal
    // lengths.
    Current().xmtr[1].on = true;
    ExpectError(
        [&] { driver.Transmit(); },
        L"The number of samples in each transmit waveform is not the same.\nMake sure the number of samples "
        L"is the same for all transmit waveform files.",
        iioTransmit);
    // Neither error started the board's output.
    EXPECT_FALSE(board->IsTransmitting());
    // A transmitter beyond the board's two is not usable: nothing it could send.
    Current().xmtr[0].on = Current().xmtr[1].on = false;
    Current().xmtr[2].on = true;
    SetChirp(2, 1000);
    ExpectError([&] { driver.Transmit(); }, L"No data to transmit.", transmit);
}

TEST_F(BoardFixture, ReceiveCapturesWithTheBoardsRate) {
    Apply();
    // 10 is below the smallest accepted sample count.
    Current().numSamples = 10;
    SetChirp(0, 1000);
    ASSERT_NO_CKERROR(driver.Transmit());
    EXPECT_CK_TRUE(driver.Receive());
    EXPECT_EQ(Current().numSamples, 32);  // raised to the minimum
    for (int k = 0; k < 2; ++k) {
        const CKCArrayTD* capture = driver.GetRcvrData(k);
        EXPECT_EQ(capture->GetNumPoints(), 32);
        EXPECT_DOUBLE_EQ(capture->GetSampleRate(), kBoardRate);
        // Bandwidth is reported as 0.8 of the sample rate: 0.8 × 30.72e6 = 24.576e6.
        EXPECT_DOUBLE_EQ(capture->GetBandwidth(), 0.8 * kBoardRate);
        EXPECT_TRUE(capture->GetComplexFlag());
    }
    EXPECT_EQ(driver.GetRcvrData(2)->GetNumPoints(), 0);  // not usable on this board
    // Above the largest accepted count, so it is clamped to 1048576, which is 2^20.
    Current().numSamples = 2000000;
    ASSERT_NO_CKERROR(driver.Receive());
    EXPECT_EQ(Current().numSamples, 1048576);
    EXPECT_EQ(driver.GetRcvrData(0)->GetNumPoints(), 1048576);

    // Unchanged settings: the second capture only reads samples.
    Current().numSamples = 1000;
    ASSERT_NO_CKERROR(driver.Receive());
    board->ClearCommands();
    ASSERT_NO_CKERROR(driver.Receive());
    for (const std::string& line : Lines())
        EXPECT_EQ(line.rfind("READBUF", 0), 0u) << line;
    // 8000 = 2 × 1000 × 4 for the two enabled receivers.
    EXPECT_EQ(CountPrefix(Lines(), "READBUF iio:device3 8000"), 1);  // two receivers of 1000 samples
}

TEST_F(BoardFixture, AnotherReceiverSetGetsItsOwnBuffer) {
    Apply();
    SetChirp(0, 1024);
    ASSERT_NO_CKERROR(driver.Transmit());
    // Only receiver 0, the monitor of the transmitted signal, is captured first.
    Current().rcvr[1].on = false;
    ASSERT_NO_CKERROR(driver.Receive());
    const double monitorPower = Energy(*driver.GetRcvrData(0), 0, 4096) / 4096;
    EXPECT_NEAR(10 * std::log10(monitorPower), -2.0, 0.1);  // the unit chirp less the 2 dB backoff

    // Receiver 0 off and receiver 1 on: the same number of samples, another channel set.
    Current().rcvr[0].on = false;
    Current().rcvr[1].on = true;
    board->ClearCommands();
    ASSERT_NO_CKERROR(driver.Receive());
    // The same 4096-sample count as receiver 0's buffer but a different channel field, so the
    // buffer was opened again.
    EXPECT_EQ(CountPrefix(Lines(), "OPEN iio:device3 4096 0000000c"), 1);
    // A receiver that is turned off is left with an empty capture.
    EXPECT_EQ(driver.GetRcvrData(0)->GetNumPoints(), 0);
    const double returnPower = Energy(*driver.GetRcvrData(1), 0, 4096) / 4096;
    // The ratio to the monitor's power gives the target's -20 dB level.
    EXPECT_NEAR(10 * std::log10(returnPower / monitorPower), -20.0, 0.5);
}

TEST_F(BoardFixture, BufferFollowsTheEnabledReceiversNotJustTheirCount) {
    Apply();
    SetChirp(0, 1024);
    ASSERT_NO_CKERROR(driver.Transmit());
    Current().rcvr[1].on = false;
    ASSERT_NO_CKERROR(driver.Receive());
    const double monitorPower = Energy(*driver.GetRcvrData(0), 0, 4096) / 4096;
    Current().rcvr[0].on = false;
    Current().rcvr[1].on = true;
    board->ClearCommands();
    // No configuration step runs here; IIOReceive itself must see that the enabled set changed,
    // although one receiver is on both times.
    driver.CaptureWithoutConfiguration();
    EXPECT_EQ(CountPrefix(Lines(), "OPEN iio:device3 4096 0000000c"), 1);
    const double returnPower = Energy(*driver.GetRcvrData(1), 0, 4096) / 4096;
    EXPECT_NEAR(10 * std::log10(returnPower / monitorPower), -20.0, 0.5);
}

TEST_F(BoardFixture, DroppedConnectionDuringCapture) {
    Apply();
    // Receive connects on its own when nothing is open.
    ASSERT_NO_CKERROR(driver.Receive());
    // The board fails the next buffer read.
    board->DropBufferReads(1);
    ExpectError([&] { driver.Receive(); }, L"Error receiving samples from receiver.",
                "CKInstrIIOMultiXcvr::IIOReceive\nCKInstrIIOMultiXcvr::Receive\n");
    // A failed capture empties both receivers' data instead of keeping old samples.
    EXPECT_EQ(driver.GetRcvrData(0)->GetNumPoints(), 0);
    EXPECT_EQ(driver.GetRcvrData(1)->GetNumPoints(), 0);
    // The run's end disconnects; the next run connects afresh.
    driver.Disconnect();
    // A fresh connect captures the full 4096 samples again.
    EXPECT_CK_TRUE(driver.Receive());
    EXPECT_EQ(driver.GetRcvrData(1)->GetNumPoints(), 4096);
}

// A test that makes such a call through the shared check fails with the error's message and call stack, not
// with an unknown exception, and the error is deleted (the leak checker finds nothing).
TEST_F(BoardFixture, AnErrorThatEscapesACallShowsItsMessageAndCallStack) {
    Apply();
    ASSERT_NO_CKERROR(driver.Receive());
    board->DropBufferReads(1);
    // NoCKError turns a thrown CKError into a failed AssertionResult whose message carries the
    // error's text and call stack.
    const ::testing::AssertionResult result = test::NoCKError([&] { return driver.Receive(); });
    EXPECT_FALSE(result);
    EXPECT_THAT(result.message(), ::testing::HasSubstr("CKError: Error receiving samples from receiver.\n"
                                                       "call stack:\nCKInstrIIOMultiXcvr::IIOReceive\n"
                                                       "CKInstrIIOMultiXcvr::Receive\n"));
    // A call that returns false without throwing also fails, with "returned false" in the message.
    EXPECT_THAT(std::string(test::NoCKError([] { return false; }).message()),
                ::testing::HasSubstr("returned false"));
}

TEST_F(BoardFixture, ConfigurationThatReleasesTheTransmitterSendsAgain) {
    Apply();
    SetChirp(0, 1000);
    SetChirp(1, 1000);
    ASSERT_NO_CKERROR(driver.Transmit());
    ASSERT_NO_CKERROR(driver.Receive());
    ASSERT_TRUE(board->IsTransmitting());
    // A dialog switches transmitter 1 on during the run: the transmit channels are made again.
    CKInstrIIOMultiXcvrSettings apply = *driver.GetSettings();
    apply.SetAllChanged(false);
    apply.xmtrChanged = true;
    apply.xmtr[1].on = true;
    driver.SetSettings(&apply);
    board->ClearCommands();
    ASSERT_NO_CKERROR(driver.Receive());
    // Exactly one buffer write: the transmit side is set up again and refilled during Receive.
    EXPECT_EQ(CountPrefix(Lines(), "WRITEBUF"), 1);
    EXPECT_TRUE(board->IsTransmitting());
    // The capture still holds the transmitted signal after the change.
    EXPECT_GT(Energy(*driver.GetRcvrData(0), 0, 4096), 0.0);
}

TEST(CKInstrIIOMultiXcvr, AccessorsAndTheirErrors) {
    CKInstrIIOMultiXcvr driver(4, 4);
    driver.Disconnect();  // nothing open: every handle is null
    EXPECT_FALSE(driver.IsConnected());
    // The baseband directory reads " " before any set.
    EXPECT_STREQ(driver.GetBasebandDir(), L" ");
    driver.SetBasebandDir(L"/data/Baseband");
    EXPECT_STREQ(driver.GetBasebandDir(), L"/data/Baseband");
    driver.SetBasebandDir(L"");
    // An empty directory reads back as null, not as an empty string.
    EXPECT_EQ(driver.GetBasebandDir(), nullptr);
    EXPECT_TRUE(driver.GetXmtrAutoBackoff());

    // 3.0 and 3.02 are stored as given and return false; 3.005 is stored as 3.0 and returns true.
    EXPECT_FALSE(driver.SetXmtrBackoff(3.0f));
    EXPECT_TRUE(driver.SetXmtrBackoff(3.005f));
    EXPECT_FLOAT_EQ(driver.GetXmtrBackoff(), 3.0f);
    EXPECT_FALSE(driver.SetXmtrBackoff(3.02f));
    EXPECT_FLOAT_EQ(driver.GetXmtrBackoff(), 3.02f);

    const std::string setData = "CKInstrIIOMultiXcvr::SetXmtrData\n";
    CKCArrayTD wave;
    // Null data, an index past the four slots and a negative index each raise their own text from
    // SetXmtrData.
    ExpectError([&] { driver.SetXmtrData(static_cast<const CKCArrayTD*>(nullptr), 0); },
                L"Null pointer to pointer to transmitter data.", setData);
    ExpectError([&] { driver.SetXmtrData(&wave, 4); }, L"Invalid transmitter number.", setData);
    CKCIArrayTD ints;
    ExpectError([&] { driver.SetXmtrData(&ints, -1); }, L"Invalid transmitter number.", setData);
    ExpectError([&] { driver.GetRcvrData(4); }, L"Invalid receiver number.",
                "CKInstrIIOMultiXcvr::GetRcvrData\n");
    ExpectError([&] { driver.GetRcvrChannelOn(-1); }, L"Invalid receiver number.",
                "CKInstrIIOMultiXcvr::GetRcvrChannelOn\n");

    CKInstrIIOMultiXcvrSettings* current = driver.GetSettings();
    // A fresh driver marks both model and connection as changed, so the first Connect opens a
    // context.
    EXPECT_TRUE(current->modelChanged && current->connChanged);
    current->connType = kConnTypeUSBAuto;
    current->usbURI = L"usb:1.2.5";
    // USB auto is described by its URI; the unnamed type 3 gives an empty description.
    EXPECT_STREQ(driver.GetConnectionDescription(), L"usb:1.2.5");
    current->connType = 3;
    EXPECT_STREQ(driver.GetConnectionDescription(), L"");
    current->connType = kConnTypeLAN;
    current->ipAddress = std::wstring(500, L'1');  // never from a valid address, but bounded all the same
    // The result is 127 characters in all, the "LAN:" prefix included.
    EXPECT_EQ(std::wstring(driver.GetConnectionDescription()).size(), 127u);

    // Every transmitter off: stops what there is, connects nothing.
    current->ipAddress.clear();
    // With every transmitter off and an empty address, Transmit succeeds without connecting.
    EXPECT_CK_TRUE(driver.Transmit());
    EXPECT_FALSE(driver.IsConnected());
}

TEST_F(BoardFixture, DestroyedWhileTransmittingReleasesTheBoard) {
    // Held in a unique_ptr so reset runs the destructor while the board is still transmitting.
    auto owned = std::make_unique<CKInstrIIOMultiXcvr>(4, 4);
    CKInstrIIOMultiXcvrSettings s = LanSettings(Address(*board));
    owned->SetSettings(&s);
    CKCArrayTD chirp;
    MakeChirp(1000, kBoardRate, &chirp);
    owned->SetXmtrData(&chirp, 0);
    ASSERT_NO_CKERROR(owned->Transmit());
    ASSERT_NO_CKERROR(owned->Receive());
    ASSERT_TRUE(board->IsTransmitting());
    // Destroying the driver must stop the board's output; the wait allows for the board to stop on
    // its own schedule.
    owned.reset();
    EXPECT_TRUE(test::WaitUntil([&] { return !board->IsTransmitting(); }));
}
