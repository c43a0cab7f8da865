// Configuration of the AD9361 family through the real IIO client against the simulated board: what is
// written, in which order, what is recorded as applied, and the filter files of the baseband directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "tests/transceiver/XcvrTestSupport.h"
#include "tools/demoinput/FilterFile.h"
#include "transceiver/CKInstrIIOMultiXcvr.h"

using namespace xcvrtest;

namespace {

// Errors raised while Receive configures the board carry this stack, innermost first.
const std::string kReceiveStack = "CKInstrIIOMultiXcvr::IIOSetParams\nCKInstrIIOMultiXcvr::Receive\n";
// 2 * range / c at 20 Msps: an echo 20 samples after the monitor.
constexpr double kTargetRange = 149.896229;
// 2 * 149.896229 m / 299792458 m/s = 1 us, and 1 us at 20e6 samples/s = 20 samples.
constexpr int kTargetDelay = 20;

// A filter text that the board takes, whose clock chain sets the receive rate.
std::string FilterText(long long rate) {
    // The same text is written to the filter files and expected in the writes, so the two compare
    // byte for byte.
    return demoinput::FilterFile::Text(rate);
}

// Each attribute write as "<device> [INPUT|OUTPUT <channel>] <attribute>=<value>".
std::vector<std::string> Writes(const simboard::SimBoard& board) {
    std::vector<std::string> writes;
    for (const simboard::CommandRecord& r : board.Commands()) {
        // Only WRITE commands are kept. "WRITE " is cut off and the last word of the line is
        // dropped; "=" and the payload take its place. For example, "WRITE d OUTPUT c a N" with
        // payload "1" becomes "d OUTPUT c a=1".
        if (r.line.rfind("WRITE ", 0) != 0)
            continue;
        std::string line = r.line.substr(6);
        line.erase(line.rfind(' '));
        writes.push_back(line + "=" + r.payload);
    }
    return writes;
}

// The writes that silence the eight tone generators of the transmit device.
std::vector<std::string> DdsWrites() {
    std::vector<std::string> writes;
    // 8 generators times 2 writes give the 16 entries that
    // ANewRateLoadsItsFilterAndReconnectSilencesAgain compares.
    for (int k = 0; k < 8; ++k) {
        writes.push_back("iio:device2 OUTPUT altvoltage" + std::to_string(k) + " frequency=1");
        writes.push_back("iio:device2 OUTPUT altvoltage" + std::to_string(k) + " scale=0");
    }
    return writes;
}

class RecordingDriver : public CKInstrIIOMultiXcvr {
public:
    RecordingDriver() : CKInstrIIOMultiXcvr(4, 4) {}
    // Keeps every status text the driver shows, in order, so tests can check the sequence.
    void ShowStatusText(const wchar_t* text) override { texts.push_back(text); }
    std::vector<std::wstring> texts;
};

struct AD9361Fixture : ::testing::Test {
    void SetUp() override {
        // Each test gets its own baseband directory, and TearDown removes it.
        char pattern[] = "/tmp/vexo-baseband-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        // Only two filter files exist, for 20 Msps and for 30.72 Msps; any other rate finds no
        // file.
        WriteFile("AD9361_20Msps.ftr", FilterText(20000000));
        WriteFile("AD9361_LTE20_30p72Msps.ftr", FilterText(30720000));
        // One target at kTargetRange and -20 dB; its echo is what
        // CaptureAndTransmitAtTheFilterRate measures.
        config.targets = {{kTargetRange, -20.0}};
        StartBoard("fmcomms3");
        driver.SetBasebandDir(dir.wstring().c_str());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Replaces the board and hands the driver settings for its address and model. The rate is left
    // as kXcvrRateNone, which the driver turns into 6 on its first configuration, as
    // FirstConfigurationWritesEverythingInOrder checks.
    void StartBoard(const std::string& model) {
        config.model = model;
        board = std::make_unique<simboard::SimBoard>(config);
        ASSERT_TRUE(board->Start()) << board->LastError();
        CKInstrIIOMultiXcvrSettings s = LanSettings(Address(*board), board->Model()->modelId);
        s.rateConfig = kXcvrRateNone;
        s.rcvrCenterFreq = 2.4e9;
        s.xmtrCenterFreq = 2.45e9;
        // 10.13 dB is not kept as given: after a configuration the settings hold 10.25 and the
        // board is sent -10.250000.
        s.xmtr[0].attendB = 10.13f;
        driver.SetSettings(&s);
    }
    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // Current is the driver's live settings, which tests change in place; Applied is what the
    // driver records as written to the board.
    CKInstrIIOMultiXcvrSettings& Current() { return *driver.GetSettings(); }
    const CKInstrIIOMultiXcvrSettings& Applied() { return driver.GetAppliedSettings(); }
    std::string RateFileName(const std::string& leaf) const { return (dir / leaf).string(); }

    std::filesystem::path dir;
    // Set up before SetUp runs; SetUp then adds the target, and StartBoard adds the model.
    simboard::SimBoardConfig config = BoardConfig();
    std::unique_ptr<simboard::SimBoard> board;
    RecordingDriver driver;
};

}  // namespace

TEST_F(AD9361Fixture, FirstConfigurationWritesEverythingInOrder) {
    ASSERT_NO_CKERROR(driver.Receive());
    std::vector<std::string> expected = DdsWrites();
    const std::vector<std::string> converters = {"OUTPUT voltage0", "OUTPUT voltage1", "INPUT voltage0",
                                                 "INPUT voltage1"};
    // filter_fir_en=0 is expected on all four converters before any sampling_frequency write, and
    // the filter text only after them.
    for (const std::string& c : converters)
        expected.push_back("iio:device0 " + c + " filter_fir_en=0");
    for (const std::string& c : converters)
        expected.push_back("iio:device0 " + c + " sampling_frequency=30720000");
    // The 20 Msps filter is loaded after the converters were set to 30720000; the board then runs
    // at the filter's 20 Msps.
    expected.push_back("iio:device0 filter_fir_config=" + FilterText(20000000));
    // FIR enable is expected on three converters only; OUTPUT voltage1 is not written.
    expected.insert(expected.end(), {"iio:device0 OUTPUT voltage0 filter_fir_en=1",
                                     "iio:device0 INPUT voltage0 filter_fir_en=1",
                                     "iio:device0 INPUT voltage1 filter_fir_en=1",
                                     "iio:device0 INPUT voltage0 gain_control_mode=slow_attack",
                                     "iio:device0 INPUT voltage0 rf_port_select=A_BALANCED",
                                     "iio:device0 INPUT voltage1 gain_control_mode=slow_attack",
                                     "iio:device0 INPUT voltage1 rf_port_select=A_BALANCED",
                                     "iio:device0 OUTPUT altvoltage0 frequency=2400000000",
                                     "iio:device0 OUTPUT voltage0 hardwaregain=-10.250000",
                                     "iio:device0 OUTPUT altvoltage1 frequency=2450000000"});
    EXPECT_EQ(Writes(*board), expected);

    // Rate configuration 0 becomes 6 (20 Msps), for the dialogs too, and the board runs at its filter's rate.
    EXPECT_EQ(Current().rateConfig, 6);
    EXPECT_EQ(Applied().rateConfig, 6);
    EXPECT_DOUBLE_EQ(driver.GetRcvrSampleRate(), 20e6);
    EXPECT_DOUBLE_EQ(driver.GetRcvrSpan(), 16e6);
    EXPECT_DOUBLE_EQ(driver.GetXmtrSampleRate(), 20e6);
    EXPECT_DOUBLE_EQ(board->SampleRate(), 20e6);
    EXPECT_FLOAT_EQ(Current().xmtr[0].attendB, 10.25f);
    EXPECT_EQ(board->AttributeValue("ad9361-phy", "altvoltage1", true, "frequency"), "2450000000");
    // Each phase's status text is followed by a single space.
    EXPECT_EQ(driver.texts,
              (std::vector<std::wstring>{L"Connecting", L" ", L"Setting baseband configuration", L" "}));

    // Unchanged settings: nothing more is written.
    board->ClearCommands();
    ASSERT_NO_CKERROR(driver.Receive());
    EXPECT_TRUE(Writes(*board).empty());
}

TEST_F(AD9361Fixture, OnlyTheChangedGroupIsWritten) {
    ASSERT_NO_CKERROR(driver.Receive());
    struct Case {
        std::function<void(CKInstrIIOMultiXcvrSettings&)> change;
        std::vector<std::string> writes;
    };
    // The cases build on one another: Current is never reset, so each change is still in place for
    // the cases after it.
    const Case cases[] = {
        {[](CKInstrIIOMultiXcvrSettings& s) { s.rcvrCenterFreq += 2.0; },
         {"iio:device0 OUTPUT altvoltage0 frequency=2400000002"}},
        {[](CKInstrIIOMultiXcvrSettings& s) { s.rcvrCenterFreq += 0.5; }, {}},
        {[](CKInstrIIOMultiXcvrSettings& s) { s.xmtrCenterFreq = 1e9; },
         {"iio:device0 OUTPUT altvoltage1 frequency=1000000000"}},
        // One port changed: every receiver that is on is written again.
        {[](CKInstrIIOMultiXcvrSettings& s) { s.rcvr[1].port = kRcvrPortTxMonitor; },
         {"iio:device0 INPUT voltage0 gain_control_mode=slow_attack",
          "iio:device0 INPUT voltage0 rf_port_select=A_BALANCED",
          "iio:device0 INPUT voltage1 gain_control_mode=slow_attack",
          "iio:device0 INPUT voltage1 rf_port_select=TX_MONITOR2"}},
        // Manual gains are clamped to 0 to 70 dB.
        {[](CKInstrIIOMultiXcvrSettings& s) {
             s.rcvr[0].gainMode = s.rcvr[1].gainMode = kGainModeManual;
             s.rcvr[0].gaindB = 75;
             s.rcvr[1].gaindB = -3;
         },
         {"iio:device0 INPUT voltage0 gain_control_mode=manual", "iio:device0 INPUT voltage0 hardwaregain=70",
          "iio:device0 INPUT voltage0 rf_port_select=A_BALANCED",
          "iio:device0 INPUT voltage1 gain_control_mode=manual", "iio:device0 INPUT voltage1 hardwaregain=0",
          "iio:device0 INPUT voltage1 rf_port_select=TX_MONITOR2"}},
        {[](CKInstrIIOMultiXcvrSettings& s) { s.xmtr[0].attendB = 95.0f; },
         {"iio:device0 OUTPUT voltage0 hardwaregain=-88.000000"}},
        {[](CKInstrIIOMultiXcvrSettings& s) { s.xmtr[0].attendB = 88.05f; }, {}},
    };
    for (const Case& c : cases) {
        c.change(Current());
        board->ClearCommands();
        ASSERT_NO_CKERROR(driver.Receive());
        EXPECT_EQ(Writes(*board), c.writes);
    }
    // The clamped gains are written back into Current.
    EXPECT_EQ(Current().rcvr[0].gaindB, 70);
    EXPECT_EQ(Current().rcvr[1].gaindB, 0);
    EXPECT_EQ(Applied().rcvr[1].port, kRcvrPortTxMonitor);
    // The board reports the gain with " dB" after the number.
    EXPECT_EQ(board->AttributeValue("ad9361-phy", "voltage0", false, "hardwaregain"), "70.000000 dB");
}

TEST_F(AD9361Fixture, ANewRateLoadsItsFilterAndReconnectSilencesAgain) {
    ASSERT_NO_CKERROR(driver.Receive());
    // A new rate takes effect with the next configuration, here with a new LO.
    Current().rateConfig = 12;
    Current().rcvrCenterFreq = 1e9;
    board->ClearCommands();
    ASSERT_NO_CKERROR(driver.Receive());
    const std::vector<std::string> writes = Writes(*board);
    EXPECT_EQ(CountPrefix(writes, "iio:device0 filter_fir_config=" + FilterText(30720000)), 1);
    // Only device 0 is reconfigured; the tone generators were silenced at the first Receive and
    // are not written again.
    EXPECT_EQ(CountPrefix(writes, "iio:device2"), 0);  // the tone generators stay silenced
    EXPECT_EQ(CountPrefix(writes, "iio:device0 INPUT voltage0 gain_control_mode"), 0);
    EXPECT_DOUBLE_EQ(board->SampleRate(), 30.72e6);
    EXPECT_DOUBLE_EQ(driver.GetRcvrSampleRate(), 30.72e6);
    // Capture length stays 4096 points at the new rate.
    EXPECT_EQ(driver.GetRcvrData(0)->GetNumPoints(), 4096);
    EXPECT_DOUBLE_EQ(driver.GetRcvrData(0)->GetSampleRate(), 30.72e6);

    // The applied rate survives a disconnect: no filter again, but the tone generators are silenced again.
    driver.Disconnect();
    board->ClearCommands();
    ASSERT_NO_CKERROR(driver.Receive());
    const std::vector<std::string> again = Writes(*board);
    EXPECT_EQ(CountPrefix(again, "iio:device0 filter_fir_config"), 0);
    // The first 16 writes after reconnecting are the tone generator writes, in DdsWrites' order.
    ASSERT_GE(again.size(), 16u);
    EXPECT_EQ(std::vector<std::string>(again.begin(), again.begin() + 16), DdsWrites());
}

TEST_F(AD9361Fixture, CaptureAndTransmitAtTheFilterRate) {
    CKCArrayTD chirp;
    MakeChirp(1000, 20e6, &chirp);
    driver.SetXmtrData(&chirp, 0);
    ASSERT_CK_TRUE(driver.Transmit());
    ASSERT_CK_TRUE(driver.Receive());
    const CKCArrayTD* monitor = driver.GetRcvrData(0);
    const CKCArrayTD* echo = driver.GetRcvrData(1);
    ASSERT_EQ(echo->GetNumPoints(), 4096);
    EXPECT_DOUBLE_EQ(echo->GetSampleRate(), 20e6);
    EXPECT_DOUBLE_EQ(echo->GetCenterFrequency(), 2.4e9);
    int peakLag = -1;
    double peak = 0.0;
    // Searches lags 0 to 199 for the strongest correlation between the echo and the monitor; the
    // target should put the peak at 20.
    for (int lag = 0; lag < 200; ++lag) {
        const double c = std::abs(Correlate(*echo, *monitor, lag));
        if (c > peak) {
            peak = c;
            peakLag = lag;
        }
    }
    EXPECT_EQ(peakLag, kTargetDelay);
    // The peak, taken against the monitor's energy over the 4096 - 20 = 4076 samples that overlap,
    // is the echo level in dB; it should be the target's -20 dB within 0.5.
    EXPECT_NEAR(20.0 * std::log10(peak / Energy(*monitor, 0, 4096 - kTargetDelay)), -20.0, 0.5);
}

TEST_F(AD9361Fixture, PlutoRefusesRatesAbove30p72Msps) {
    // A new board of another model, with settings reset by StartBoard; configuration 22 is above
    // what this model allows.
    StartBoard("pluto2rx2tx");
    Current().rateConfig = 22;
    ExpectError([&] { driver.Receive(); }, L"The maximum sample rate for Pluto 2Rx 2Tx, is 30.72 Msps.",
                kReceiveStack);
    // The refused rate is not recorded: the applied rate stays kXcvrRateNone.
    EXPECT_EQ(Applied().rateConfig, kXcvrRateNone);
    Current().rateConfig = 12;
    EXPECT_CK_TRUE(driver.Receive());
    EXPECT_EQ(Applied().rateConfig, 12);
    EXPECT_DOUBLE_EQ(board->SampleRate(), 30.72e6);
}

TEST_F(AD9361Fixture, AFilterThatFailsIsTriedAgainAtTheNextConfiguration) {
    const std::string name = RateFileName("AD9361_20Msps.ftr");
    // Without the 20 Msps file, the first cases fail while reading it.
    std::filesystem::remove(dir / "AD9361_20Msps.ftr");
    const std::string readStack = "CKInstrIIOMultiXcvr::ReadRateFile\n" + kReceiveStack;
    struct Case {
        std::function<void()> arrange;
        std::wstring text;
        std::string stack;
    };
    // Each case changes one more thing on top of the ones before it. A null directory and a single
    // space are both reported as a null directory; with the directory restored, the missing file
    // fails to open. A 4096-byte file is too large, and a directory in the file's place fails to
    // open. The last case restores a good file but has the board refuse the filter write.
    const Case cases[] = {
        {[&] { driver.SetBasebandDir(nullptr); }, L"Null pointer to baseband directory.", readStack},
        {[&] { driver.SetBasebandDir(L" "); }, L"Null pointer to baseband directory.", readStack},
        {[&] { driver.SetBasebandDir(dir.wstring().c_str()); },
         L"Error opening baseband rate file \"" + plat::ToWide(name) + L"\".", readStack},
        {[&] { WriteFile("AD9361_20Msps.ftr", std::string(4096, '1')); },
         L"The number of bytes in the baseband rate file exceeds the buffer size.", readStack},
        {[&] {
             std::filesystem::remove(dir / "AD9361_20Msps.ftr");
             std::filesystem::create_directory(dir / "AD9361_20Msps.ftr");
         },
         L"Error opening baseband rate file \"" + plat::ToWide(name) + L"\".", readStack},
        {[&] {
             std::filesystem::remove(dir / "AD9361_20Msps.ftr");
             WriteFile("AD9361_20Msps.ftr", FilterText(20000000));
             // The board refuses the filter write with -EINVAL, which Receive reports as a
             // baseband configuration error.
             board->FailCommand("WRITE iio:device0 filter_fir_config", -EINVAL, 1);
         },
         L"Error setting baseband configuration.", kReceiveStack},
    };
    for (const Case& c : cases) {
        c.arrange();
        ExpectError([&] { driver.Receive(); }, c.text, c.stack);
        // Nothing counts as applied: the driver keeps no rate it has not given the board.
        EXPECT_EQ(Applied().rateConfig, kXcvrRateNone);
        EXPECT_DOUBLE_EQ(driver.GetRcvrSampleRate(), 0.0);
        // Even when Receive fails, the last status text shown is the single space.
        EXPECT_EQ(driver.texts.back(), L" ");
    }
    // With the file good again, the next Receive writes the filter once and applies configuration
    // 6.
    board->ClearCommands();
    EXPECT_CK_TRUE(driver.Receive());
    EXPECT_EQ(CountPrefix(Writes(*board), "iio:device0 filter_fir_config=" + FilterText(20000000)), 1);
    EXPECT_EQ(Applied().rateConfig, 6);
    EXPECT_DOUBLE_EQ(board->SampleRate(), 20e6);
}

TEST_F(AD9361Fixture, ARefusedWriteIsNotRecordedAsApplied) {
    // The board refuses the receive LO write, so the receive frequency stays unrecorded at 0.
    board->FailCommand("WRITE iio:device0 OUTPUT altvoltage0 frequency", -EINVAL, 1);
    ExpectError([&] { driver.Receive(); }, L"Error writing the IIO attribute \"frequency\".", kReceiveStack);
    EXPECT_DOUBLE_EQ(Applied().rcvrCenterFreq, 0.0);
    board->ClearCommands();
    EXPECT_CK_TRUE(driver.Receive());
    EXPECT_EQ(CountPrefix(Writes(*board), "iio:device0 OUTPUT altvoltage0 frequency=2400000000"), 1);
    EXPECT_DOUBLE_EQ(Applied().rcvrCenterFreq, 2.4e9);

    // An LO that the board does not take.
    Current().rcvrCenterFreq = 10e9;
    ExpectError([&] { driver.Receive(); }, L"Error writing the IIO attribute \"frequency\".", kReceiveStack);
    EXPECT_DOUBLE_EQ(Applied().rcvrCenterFreq, 2.4e9);
}

TEST(CKInstrIIOConfigAD9361, ReadRateFileChecksItsArguments) {
    const std::string stack = "CKInstrIIOMultiXcvr::ReadRateFile\n";
    char buffer[16];
    // A null buffer and a zero size both give "Null pointer to rate data.".
    ExpectError([&] { CKInstrIIOMultiXcvr::ReadRateFile(6, L"/tmp", nullptr, 16); },
                L"Null pointer to rate data.", stack);
    ExpectError([&] { CKInstrIIOMultiXcvr::ReadRateFile(6, L"/tmp", buffer, 0); },
                L"Null pointer to rate data.", stack);
    ExpectError([&] { CKInstrIIOMultiXcvr::ReadRateFile(6, nullptr, buffer, 16); },
                L"Null pointer to baseband directory.", stack);
    // An unknown rate fails inside MakeRateFileName, which heads the stack above ReadRateFile.
    ExpectError([&] { CKInstrIIOMultiXcvr::ReadRateFile(23, L"/tmp", buffer, 16); }, L"Unknown rate value.",
                "CKInstrADI::MakeRateFileName\n" + stack);
    // A directory too long for the name would cut it to another file: refused.
    const std::wstring longDir = L"/" + std::wstring(2050, L'a');
    try {
        CKInstrIIOMultiXcvr::ReadRateFile(6, longDir.c_str(), buffer, 16);
        ADD_FAILURE() << "no error";
    } catch (CKError* e) {
        EXPECT_EQ(std::wstring(e->GetMessage()).rfind(L"Error opening baseband rate file", 0), 0u);
        delete e;
    }
}

TEST_F(AD9361Fixture, ReadRateFileReadsUpToOneByteLessThanItsBuffer) {
    std::vector<char> buffer(4096, 'x');
    // 4095 bytes plus the terminator fill the 4096-byte buffer exactly; the 4096-byte file in
    // AFilterThatFailsIsTriedAgainAtTheNextConfiguration is refused.
    WriteFile("AD9361_2Msps.ftr", std::string(4095, 'a'));
    CKInstrIIOMultiXcvr::ReadRateFile(1, dir.wstring().c_str(), buffer.data(), 4096);
    EXPECT_EQ(std::string(buffer.data()), std::string(4095, 'a'));
    WriteFile("AD9361_2Msps.ftr", "ab");
    CKInstrIIOMultiXcvr::ReadRateFile(1, dir.wstring().c_str(), buffer.data(), 4096);
    EXPECT_EQ(std::string(buffer.data(), 4), std::string("ab\0\0", 4));  // the rest zeroed
}
