// Configuration of the families beyond the AD9361 through the real IIO client against the simulated board:
// the attributes written and their order, what a second configuration writes, and capture and cyclic
// transmission afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "tests/transceiver/XcvrTestSupport.h"
#include "transceiver/CKInstrIIOMultiXcvr.h"

using namespace xcvrtest;

namespace {

// Call stack that ExpectError must see for an error raised while Receive sets the parameters; the
// rate and file-reading errors add their own frames before it.
const std::string kReceiveStack = "CKInstrIIOMultiXcvr::IIOSetParams\nCKInstrIIOMultiXcvr::Receive\n";
// Metres per second, used to turn a delay in samples into a target range for the round trip.
constexpr double kLightSpeed = 299792458.0;

// Each attribute write as "<device> [INPUT|OUTPUT|DEBUG <channel>] <attribute>=<value>".
std::vector<std::string> Writes(const simboard::SimBoard& board) {
    // Keeps only commands that begin with "WRITE ", so reads, timeouts and buffer commands in the
    // log are ignored.
    std::vector<std::string> writes;
    for (const simboard::CommandRecord& r : board.Commands()) {
        if (r.line.rfind("WRITE ", 0) != 0)
            continue;
        // Drops the six characters of "WRITE ".
        std::string line = r.line.substr(6);
        // Removes the last space-separated field of the command line and puts the payload in its
        // place after "=".
        line.erase(line.rfind(' '));
        writes.push_back(line + "=" + r.payload);
    }
    return writes;
}

// Expected tone-silencing writes for channels altvoltage0 to altvoltage(count-1) of the device,
// each with an optional "frequency=1" before its "scale=0". For example, Tones("iio:device2", 2,
// false) gives the two scale=0 lines for altvoltage0 and altvoltage1.
std::vector<std::string> Tones(const std::string& device, int count, bool withFrequency) {
    std::vector<std::string> writes;
    for (int k = 0; k < count; ++k) {
        const std::string channel = device + " OUTPUT altvoltage" + std::to_string(k);
        if (withFrequency)
            writes.push_back(channel + " frequency=1");
        writes.push_back(channel + " scale=0");
    }
    return writes;
}

void Append(std::vector<std::string>* to, const std::vector<std::string>& more) {
    // Keeps the order of both lists, since the expected writes are compared as ordered sequences.
    to->insert(to->end(), more.begin(), more.end());
}

// Driver under test that records every status text in order, so tests can check sequences such as
// "Connecting", " ", "Calibrating", " ".
class RecordingDriver : public CKInstrIIOMultiXcvr {
public:
    RecordingDriver() : CKInstrIIOMultiXcvr(4, 4) {}
    void ShowStatusText(const wchar_t* text) override { texts.push_back(text); }
    std::vector<std::wstring> texts;
};

struct FamilyFixture : ::testing::Test {
    void SetUp() override {
        char pattern[] = "/tmp/vexo-baseband-XXXXXX";
        // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a writable
        // array and not a literal.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        // The driver reads the ADRV9002 stream and json profile files from this directory, and the
        // tests create them with WriteFile.
        driver.SetBasebandDir(dir.wstring().c_str());
    }
    // Deletes the directory and any profile files the test wrote.
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A board of the model, the driver's settings for it, connected, with the command log cleared.
    void Start(const std::string& key, double targetDelaySamples = 20.0) {
        // Keeps the board configuration so the board and the driver's LAN settings describe the
        // same model.
        config = BoardConfig(key);
        const simboard::BoardModel* model = simboard::FindBoardModel(key);
        ASSERT_NE(model, nullptr);
        board = std::make_unique<simboard::SimBoard>(config);
        ASSERT_TRUE(board->Start()) << board->LastError();
        // A target whose echo comes targetDelaySamples after the monitor at the board's rate.
        board->SetTargets({{targetDelaySamples * kLightSpeed / (2.0 * board->SampleRate()), -20.0}});
        CKInstrIIOMultiXcvrSettings s = LanSettings(Address(*board), model->modelId);
        // No rate chosen, so the first configuration picks the family's own rate and stores it
        // back (200 for adrv9009, 901 for adrv9040, 1100 for ad9081).
        s.rateConfig = kXcvrRateNone;
        s.rcvrCenterFreq = 2.4e9;
        s.xmtrCenterFreq = 2.45e9;
        // A fractional attenuation shows each family's rounding. ADRV9009 and ADRV9026 keep 10,
        // while ADRV9002 writes -10.130000.
        s.xmtr[0].attendB = 10.13f;
        driver.SetSettings(&s);
        ASSERT_NO_CKERROR(driver.Connect());
        // Clears the connect-time traffic, so Writes shows only what later configuration writes.
        board->ClearCommands();
    }
    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // The driver's own settings, which the driver also rewrites when it clamps or resolves a
    // value.
    CKInstrIIOMultiXcvrSettings& Current() { return *driver.GetSettings(); }
    // The settings last written to the board; a later Receive compares against them to decide what
    // to write.
    const CKInstrIIOMultiXcvrSettings& Applied() { return driver.GetAppliedSettings(); }
    // Configures again with the change and gives what it wrote.
    std::vector<std::string> After(const std::function<void(CKInstrIIOMultiXcvrSettings&)>& change) {
        // Changes the current settings in place, so each call builds on every earlier change.
        change(Current());
        board->ClearCommands();
        // EXPECT instead of ASSERT because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_NO_CKERROR(driver.Receive());
        return Writes(*board);
    }
    // Transmits a chirp at the driver's transmit rate and captures; the echo receiver must see it
    // delayed by the target.
    void ExpectEcho(int monitorIndex, int echoIndex, int delay, double leveldB = -20.0) {
        CKCArrayTD chirp;
        // A 1000-sample chirp at the transmit rate, which may differ from the receive rate
        // (ad9371).
        MakeChirp(1000, driver.GetXmtrSampleRate(), &chirp);
        driver.SetXmtrData(&chirp, 0);
        // Transmit starts a cyclic transmission that keeps running while Receive captures.
        ASSERT_CK_TRUE(driver.Transmit());
        ASSERT_TRUE(board->IsTransmitting());
        ASSERT_CK_TRUE(driver.Receive());
        const CKCArrayTD* monitor = driver.GetRcvrData(monitorIndex);
        const CKCArrayTD* echo = driver.GetRcvrData(echoIndex);
        // The capture length comes from the current settings, so a test that changed numSamples
        // checks that length.
        const int n = Current().numSamples;
        ASSERT_EQ(echo->GetNumPoints(), n);
        EXPECT_DOUBLE_EQ(echo->GetSampleRate(), driver.GetRcvrSampleRate());
        int peakLag = -1;
        double peak = 0.0;
        // Only lags 0 to 199 are searched, so a delay of 200 samples or more could never be found;
        // peakLag stays -1 if every correlation is zero.
        for (int lag = 0; lag < 200; ++lag) {
            const double c = std::abs(Correlate(*echo, *monitor, lag));
            if (c > peak) {
                peak = c;
                peakLag = lag;
            }
        }
        EXPECT_EQ(peakLag, delay);
        // The echo's level relative to the monitor, with the monitor's energy taken over the n -
        // delay samples that overlap the shifted echo; it must be within 0.5 dB of the target's
        // level.
        EXPECT_NEAR(20.0 * std::log10(peak / Energy(*monitor, 0, n - delay)), leveldB, 0.5);
    }

    std::filesystem::path dir;
    simboard::SimBoardConfig config;
    std::unique_ptr<simboard::SimBoard> board;
    RecordingDriver driver;
};

}  // namespace

TEST_F(FamilyFixture, ADRV9009WritesItsOneLOAfterBothEntryGroups) {
    Start("adrv9009");
    ASSERT_NO_CKERROR(driver.Receive());
    // The eight tones on iio:device2 are silenced first, then both gain modes and the attenuation,
    // and the single LO comes last.
    std::vector<std::string> expected = Tones("iio:device2", 8, false);
    Append(&expected, {"iio:device0 INPUT voltage0 gain_control_mode=slow_attack",
                       "iio:device0 INPUT voltage1 gain_control_mode=slow_attack",
                       "iio:device0 OUTPUT voltage0 hardwaregain=-10.000000",
                       "iio:device0 OUTPUT altvoltage0 frequency=2400000000"});
    EXPECT_EQ(Writes(*board), expected);
    // The unset rate was resolved to 200, which gives a 245.76e6 sample rate and a 200e6 span.
    EXPECT_EQ(Current().rateConfig, 200);
    EXPECT_DOUBLE_EQ(driver.GetRcvrSampleRate(), 245.76e6);
    EXPECT_DOUBLE_EQ(driver.GetRcvrSpan(), 200e6);
    // The 10.13 dB asked for is rounded to a whole 10 dB and written as hardwaregain -10.
    EXPECT_FLOAT_EQ(Current().xmtr[0].attendB, 10.0f);
    // One LO: the transmit LO is the receive LO.
    EXPECT_DOUBLE_EQ(Current().xmtrCenterFreq, 2.4e9);
    EXPECT_DOUBLE_EQ(Applied().xmtrCenterFreq, 2.4e9);

    // With the settings unchanged, a second configuration writes nothing.
    EXPECT_TRUE(After([](CKInstrIIOMultiXcvrSettings&) {}).empty());
    // 95 dB is clamped to this family's 41 dB ceiling.
    EXPECT_EQ(After([](CKInstrIIOMultiXcvrSettings& s) { s.xmtr[0].attendB = 95.0f; }),
              (std::vector<std::string>{"iio:device0 OUTPUT voltage0 hardwaregain=-41.000000"}));
    // A manual gain of 75 is written as 30. A gain-mode change also rewrites receiver 1's mode,
    // though that mode is unchanged.
    EXPECT_EQ(After([](CKInstrIIOMultiXcvrSettings& s) {
                  s.rcvr[0].gainMode = kGainModeManual;
                  s.rcvr[0].gaindB = 75;
              }),
              (std::vector<std::string>{"iio:device0 INPUT voltage0 gain_control_mode=manual",
                                        "iio:device0 INPUT voltage0 hardwaregain=30",
                                        "iio:device0 INPUT voltage1 gain_control_mode=slow_attack"}));
    // A receive LO change writes only the LO, which here is also the transmit LO.
    EXPECT_EQ(After([](CKInstrIIOMultiXcvrSettings& s) { s.rcvrCenterFreq = 1e9; }),
              (std::vector<std::string>{"iio:device0 OUTPUT altvoltage0 frequency=1000000000"}));
    // The board holds the new LO under its phy device name.
    EXPECT_EQ(board->AttributeValue("adrv9009-phy", "altvoltage0", true, "frequency"), "1000000000");
    // The monitor's capture is corrected for its 30 dB gain, the echo's is not.
    ExpectEcho(0, 1, 20, 10.0);
}

// A receiver already in manual gain whose gain alone changes: every family with a gain of its own writes
// the new gain, with the manual mode again before it, and the board then holds it.
struct ManualGainCase {
    // Board model key given to Start, also used as the parameterised test's name.
    std::string key;
    // Device name the board uses in AttributeValue for reading back attributes.
    std::string phy;
    CKInstrRateConfig rate;  // one that needs no file from the baseband directory
    std::string manual;      // the family's word for the manual mode
};

// gtest prints a parameter with this in failure messages, so a failing case is shown by its key.
void PrintTo(const ManualGainCase& c, std::ostream* os) {
    *os << c.key;
}

struct ManualGainFixture : FamilyFixture, ::testing::WithParamInterface<ManualGainCase> {};

TEST_P(ManualGainFixture, AManualGainChangedAloneReachesTheBoard) {
    const ManualGainCase& c = GetParam();
    Start(c.key);
    // The rate is set before the first Receive so that it is the rate that Receive resolves.
    Current().rateConfig = c.rate;
    Current().rcvr[0].gainMode = kGainModeManual;
    Current().rcvr[0].gaindB = 20;
    ASSERT_NO_CKERROR(driver.Receive());
    // The board reports the gain as a six-decimal value followed by " dB".
    ASSERT_EQ(board->AttributeValue(c.phy, "voltage0", false, "hardwaregain"), "20.000000 dB");
    // One gain above the initial 20 and one below it, each changed on its own.
    for (int gain : {25, 7}) {
        std::vector<std::string> gainWrites;
        // Only receiver 0's mode and gain are kept, because the other writes that go with a gain
        // change differ between families.
        for (const std::string& w :
             After([gain](CKInstrIIOMultiXcvrSettings& s) { s.rcvr[0].gaindB = gain; }))
            if (w.rfind("iio:device0 INPUT voltage0 gain_control_mode=", 0) == 0 ||
                w.rfind("iio:device0 INPUT voltage0 hardwaregain=", 0) == 0)
                gainWrites.push_back(w);
        // The manual mode is written again right before the gain, even though the mode did not
        // change.
        EXPECT_EQ(gainWrites, (std::vector<std::string>{
                                  "iio:device0 INPUT voltage0 gain_control_mode=" + c.manual,
                                  "iio:device0 INPUT voltage0 hardwaregain=" + std::to_string(gain)}));
        EXPECT_EQ(board->AttributeValue(c.phy, "voltage0", false, "hardwaregain"),
                  std::to_string(gain) + ".000000 dB");
        EXPECT_EQ(board->AttributeValue(c.phy, "voltage0", false, "gain_control_mode"), c.manual);
        EXPECT_EQ(Applied().rcvr[0].gainMode, kGainModeManual);
        EXPECT_EQ(Applied().rcvr[0].gaindB, gain);
    }
}

// The name generator turns each key into the test's suffix, so keys must stay valid gtest names
// (letters, digits and underscores only).
INSTANTIATE_TEST_SUITE_P(
    Families, ManualGainFixture,
    ::testing::Values(ManualGainCase{"fmcomms3", "ad9361-phy", kXcvrRate23, "manual"},
                      ManualGainCase{"ad9371", "ad9371-phy", kXcvrRateNone, "manual"},
                      ManualGainCase{"adrv9009", "adrv9009-phy", kXcvrRateNone, "manual"},
                      ManualGainCase{"adrv9040", "adrv904x-phy", kXcvrRateNone, "manual"},
                      ManualGainCase{"adrv9026", "adrv9025-phy", kXcvrRateNone, "manual"},
                      ManualGainCase{"adrv9002", "adrv9002-phy", kXcvrRate304, "spi"}),
    [](const ::testing::TestParamInfo<ManualGainCase>& info) { return info.param.key; });

// Each family's transmitter attenuation range: an attenuation far beyond it, and one below 0, are clamped
// to its ends in the current and applied settings and on the board. The families without an attenuation
// control keep 0 and write none.
struct AttenLimitCase {
    std::string key;
    // Empty: the family has no attenuation control.
    std::string phy;  // empty: the family has no attenuation control
    CKInstrRateConfig rate;
    // Highest attenuation the family allows; 0 for the families without an attenuation control.
    float limit;  // dB
};

void PrintTo(const AttenLimitCase& c, std::ostream* os) {
    *os << c.key;
}

struct AttenLimitFixture : FamilyFixture, ::testing::WithParamInterface<AttenLimitCase> {};

TEST_P(AttenLimitFixture, AnAttenuationBeyondTheFamilysRangeIsClampedToIt) {
    const AttenLimitCase& c = GetParam();
    Start(c.key);
    Current().rateConfig = c.rate;
    const struct {
        float asked;
        // Value the driver must store and apply for the asked value. For example, 88.6 asked on an
        // AD9361 board gives 88.
        float used;
    } steps[] = {{95.0f, c.limit}, {-3.0f, 0.0f}, {c.limit + 0.6f, c.limit}};
    // The first step is the first configuration after connect and asserts success; later steps
    // change one value through After.
    bool first = true;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.asked);
        std::vector<std::string> writes;
        if (first) {
            Current().xmtr[0].attendB = step.asked;
            // Start has already cleared the log, so Writes here holds only this configuration's
            // writes.
            ASSERT_NO_CKERROR(driver.Receive());
            writes = Writes(*board);
            first = false;
        } else {
            writes = After([&](CKInstrIIOMultiXcvrSettings& s) { s.xmtr[0].attendB = step.asked; });
        }
        EXPECT_FLOAT_EQ(Current().xmtr[0].attendB, step.used);
        EXPECT_FLOAT_EQ(Applied().xmtr[0].attendB, step.used);
        // Without an attenuation control, any hardwaregain write is an error, and there is no
        // board value to check.
        if (c.phy.empty()) {
            for (const std::string& w : writes)
                EXPECT_EQ(w.find("hardwaregain"), std::string::npos) << w;
            continue;
        }
        char expected[64];
        // The board holds the negated attenuation, for example 88 gives "-88.000000 dB".
        std::snprintf(expected, sizeof expected, "%.6f dB", -static_cast<double>(step.used));
        EXPECT_EQ(board->AttributeValue(c.phy, "voltage0", true, "hardwaregain"),
                  std::string(step.used == 0.0f ? "0.000000 dB" : expected));
    }
}

// Ceilings by family: 88 dB for the AD9361 boards, 41 for ad9371 and adrv9009, 32 for adrv9040 and
// adrv9026, 36 for adrv9002. The five families with 0 have no attenuation control.
INSTANTIATE_TEST_SUITE_P(Families, AttenLimitFixture,
                         ::testing::Values(AttenLimitCase{"adrv9361", "ad9361-phy", kXcvrRate23, 88.0f},
                                           AttenLimitCase{"fmcomms3", "ad9361-phy", kXcvrRate23, 88.0f},
                                           AttenLimitCase{"pluto2rx2tx", "ad9361-phy", kXcvrRate23, 88.0f},
                                           AttenLimitCase{"zynqsdr", "ad9361-phy", kXcvrRate23, 88.0f},
                                           AttenLimitCase{"ad9371", "ad9371-phy", kXcvrRateNone, 41.0f},
                                           AttenLimitCase{"adrv9009", "adrv9009-phy", kXcvrRateNone, 41.0f},
                                           AttenLimitCase{"adrv9040", "adrv904x-phy", kXcvrRateNone, 32.0f},
                                           AttenLimitCase{"adrv9026", "adrv9025-phy", kXcvrRateNone, 32.0f},
                                           AttenLimitCase{"adrv9002", "adrv9002-phy", kXcvrRate304, 36.0f},
                                           AttenLimitCase{"ad9081", "", kXcvrRateNone, 0.0f},
                                           AttenLimitCase{"ad9082", "", kXcvrRateNone, 0.0f},
                                           AttenLimitCase{"ad9081trigger", "", kXcvrRateNone, 0.0f},
                                           AttenLimitCase{"fmcdaq2", "", kXcvrRate500, 0.0f},
                                           AttenLimitCase{"ad9172", "", kXcvrRateNone, 0.0f}),
                         [](const ::testing::TestParamInfo<AttenLimitCase>& info) { return info.param.key; });

TEST_F(FamilyFixture, AD9371ClampsItsLOsAndRewritesReceiversOnAnLOChange) {
    Start("ad9371");
    // 100 MHz is below what this family's receive LO accepts, and the driver raises it to 300 MHz.
    Current().rcvrCenterFreq = 100e6;
    ASSERT_NO_CKERROR(driver.Receive());
    std::vector<std::string> expected = Tones("iio:device2", 8, false);
    // Separate RX_LO and TX_LO attributes, with the receive LO written before the attenuation and
    // the transmit LO after it.
    Append(&expected, {"iio:device0 INPUT voltage0 gain_control_mode=slow_attack",
                       "iio:device0 INPUT voltage1 gain_control_mode=slow_attack",
                       "iio:device0 OUTPUT altvoltage0 RX_LO_frequency=300000000",
                       "iio:device0 OUTPUT voltage0 hardwaregain=-10.000000",
                       "iio:device0 OUTPUT altvoltage1 TX_LO_frequency=2450000000"});
    EXPECT_EQ(Writes(*board), expected);
    EXPECT_DOUBLE_EQ(Current().rcvrCenterFreq, 300e6);
    // Rate 100 gives different receive and transmit rates, 122.88e6 and 245.76e6.
    EXPECT_EQ(Current().rateConfig, 100);
    EXPECT_DOUBLE_EQ(driver.GetRcvrSampleRate(), 122.88e6);
    EXPECT_DOUBLE_EQ(driver.GetXmtrSampleRate(), 245.76e6);
    // A 2 Hz LO change rewrites both receivers' gain modes before the new receive LO.
    EXPECT_EQ(After([](CKInstrIIOMultiXcvrSettings& s) { s.rcvrCenterFreq += 2.0; }),
              (std::vector<std::string>{"iio:device0 INPUT voltage0 gain_control_mode=slow_attack",
                                        "iio:device0 INPUT voltage1 gain_control_mode=slow_attack",
                                        "iio:device0 OUTPUT altvoltage0 RX_LO_frequency=300000002"}));
    // A further 0.5 Hz change writes nothing.
    EXPECT_TRUE(After([](CKInstrIIOMultiXcvrSettings& s) { s.rcvrCenterFreq += 0.5; }).empty());
    ExpectEcho(0, 1, 20);
}

TEST_F(FamilyFixture, ADRV9026CalibratesOncePerConnection) {
    Start("adrv9026");
    ASSERT_NO_CKERROR(driver.Receive());
    // ADRV9026 silences sixteen tones. After the LOs it turns off the tracking and QEC
    // calibrations, writes calibrate=1 and then turns the tracking back on.
    std::vector<std::string> expected = Tones("iio:device2", 16, false);
    Append(&expected, {"iio:device0 INPUT voltage0 gain_control_mode=slow_attack",
                       "iio:device0 INPUT voltage1 gain_control_mode=slow_attack",
                       "iio:device0 OUTPUT altvoltage0 frequency=2400000000",
                       "iio:device0 OUTPUT voltage0 hardwaregain=-10.000000",
                       "iio:device0 OUTPUT altvoltage1 frequency=2450000000",
                       "iio:device0 INPUT voltage0 bb_dc_offset_tracking_en=1",
                       "iio:device0 INPUT voltage0 quadrature_tracking_en=0",
                       "iio:device0 INPUT voltage1 bb_dc_offset_tracking_en=1",
                       "iio:device0 INPUT voltage1 quadrature_tracking_en=0",
                       "iio:device0 calibrate_rx_qec_en=0",
                       "iio:device0 OUTPUT voltage0 lo_leakage_tracking_en=0",
                       "iio:device0 OUTPUT voltage0 quadrature_tracking_en=0",
                       "iio:device0 calibrate_tx_qec_en=0",
                       "iio:device0 calibrate=1",
                       "iio:device0 INPUT voltage0 bb_dc_offset_tracking_en=1",
                       "iio:device0 INPUT voltage0 quadrature_tracking_en=1",
                       "iio:device0 INPUT voltage1 bb_dc_offset_tracking_en=1",
                       "iio:device0 INPUT voltage1 quadrature_tracking_en=1",
                       "iio:device0 OUTPUT voltage0 lo_leakage_tracking_en=1",
                       "iio:device0 OUTPUT voltage0 quadrature_tracking_en=1"});
    EXPECT_EQ(Writes(*board), expected);
    // Each status text is followed by " ", which clears it: one pair for connecting, one for
    // calibrating.
    EXPECT_EQ(driver.texts, (std::vector<std::wstring>{L"Connecting", L" ", L"Calibrating", L" "}));
    // 10.05 dB rounds to the 10 dB already applied, so nothing is written and no second
    // calibration runs.
    EXPECT_TRUE(After([](CKInstrIIOMultiXcvrSettings& s) { s.xmtr[0].attendB = 10.05f; }).empty());
    // A reconnect silences and calibrates again.
    driver.Disconnect();
    board->ClearCommands();
    // The next Receive connects again, so the sixteen-tone silencing and the calibration appear
    // once each.
    ASSERT_NO_CKERROR(driver.Receive());
    EXPECT_EQ(CountPrefix(Writes(*board), "iio:device0 calibrate=1"), 1);
    EXPECT_EQ(CountPrefix(Writes(*board), "iio:device2 OUTPUT altvoltage15 scale=0"), 1);
    ExpectEcho(0, 1, 20);
}

TEST_F(FamilyFixture, ADRV9040SharesItsLOAndSilencesThirtyTwoTones) {
    Start("adrv9040");
    ASSERT_NO_CKERROR(driver.Receive());
    const std::vector<std::string> writes = Writes(*board);
    // altvoltage31 is the last of the thirty-two tones.
    EXPECT_EQ(CountPrefix(writes, "iio:device2 OUTPUT altvoltage31 scale=0"), 1);
    // One shared LO attribute carries the receive frequency, and the transmit centre frequency is
    // replaced by it.
    EXPECT_EQ(CountPrefix(writes, "iio:device0 OUTPUT altvoltage0 frequency=2400000000"), 1);
    EXPECT_EQ(CountPrefix(writes, "iio:device0 calibrate=1"), 1);
    EXPECT_DOUBLE_EQ(Current().xmtrCenterFreq, 2.4e9);
    EXPECT_EQ(Current().rateConfig, 901);
    EXPECT_DOUBLE_EQ(driver.GetRcvrSampleRate(), 491.52e6);
    EXPECT_TRUE(After([](CKInstrIIOMultiXcvrSettings&) {}).empty());
    ExpectEcho(0, 1, 20);
}

TEST_F(FamilyFixture, AD9081WritesNCOsAndSynchronisesThemOnce) {
    Start("ad9081");
    // AD9081 tunes per channel with NCOs, so the per-receiver and per-transmitter centre
    // frequencies are the ones used.
    Current().rcvr[0].centerFreq = 2.4e9;
    Current().rcvr[1].centerFreq = 2.5e9;
    Current().xmtr[0].centerFreq = 1e9;
    ASSERT_NO_CKERROR(driver.Receive());
    // Sixteen tones, each with frequency=1 before scale=0.
    std::vector<std::string> expected = Tones("iio:device2", 16, true);
    // All four transmit channels are first disabled with their main NCO at 0; only channel 0 is
    // then enabled and tuned.
    for (int i = 0; i < 4; ++i) {
        const std::string channel = "iio:device1 OUTPUT voltage" + std::to_string(i) + "_i ";
        Append(&expected, {channel + "en=0", channel + "main_nco_frequency=0"});
    }
    // After the NCOs, the JESD state machine and then the arm and manual trigger writes on
    // iio:device1 and iio:device2 synchronise the NCOs.
    Append(&expected,
           {"iio:device1 INPUT voltage0_i main_nco_frequency=2400000000",
            "iio:device1 INPUT voltage0_i channel_nco_frequency=0",
            "iio:device1 INPUT voltage1_i main_nco_frequency=2500000000",
            "iio:device1 INPUT voltage1_i channel_nco_frequency=0", "iio:device1 OUTPUT voltage0_i en=1",
            "iio:device1 OUTPUT voltage0_i main_nco_frequency=1000000000",
            "iio:device1 OUTPUT voltage0_i channel_nco_frequency=0",
            "iio:device1 OUTPUT voltage0_i channel_nco_gain_scale=0.500000", "iio:device1 jesd204_fsm_ctrl=1",
            "iio:device1 sync_start_enable=arm", "iio:device2 sync_start_enable=arm",
            "iio:device2 sync_start_enable=trigger_manual"});
    EXPECT_EQ(Writes(*board), expected);
    EXPECT_EQ(Current().rateConfig, 1100);
    EXPECT_DOUBLE_EQ(driver.GetRcvrSampleRate(), 250e6);
    EXPECT_DOUBLE_EQ(driver.GetXmtrSampleRate(), 250e6);
    // This family has no attenuation control, so the 10.13 dB from Start is stored back as 0.
    EXPECT_FLOAT_EQ(Current().xmtr[0].attendB, 0.0f);
    EXPECT_TRUE(After([](CKInstrIIOMultiXcvrSettings&) {}).empty());
    // Retuning one receiver writes only its NCOs, then the whole synchronisation sequence again.
    EXPECT_EQ(After([](CKInstrIIOMultiXcvrSettings& s) { s.rcvr[1].centerFreq = 2.6e9; }),
              (std::vector<std::string>{"iio:device1 INPUT voltage1_i main_nco_frequency=2600000000",
                                        "iio:device1 INPUT voltage1_i channel_nco_frequency=0",
                                        "iio:device1 jesd204_fsm_ctrl=1", "iio:device1 sync_start_enable=arm",
                                        "iio:device2 sync_start_enable=arm",
                                        "iio:device2 sync_start_enable=trigger_manual"}));
    // The capture is labelled with the new NCO frequency.
    EXPECT_EQ(driver.GetRcvrData(1)->GetCenterFrequency(), 2.6e9);
    ExpectEcho(0, 1, 20);
}

TEST_F(FamilyFixture, AD9081FailsEarlyWithoutARate) {
    Start("ad9081");
    // Neither receiver that is on gives its rate.
    board->FailCommand("READ iio:device1 INPUT", -EIO, 2);
    ExpectError([&] { driver.Receive(); }, L"Error reading the sample rate from the instrument.",
                kReceiveStack);
    // A failed configuration leaves nothing applied, so the next Receive configures from the start
    // and succeeds.
    EXPECT_EQ(Applied().rateConfig, kXcvrRateNone);
    EXPECT_CK_TRUE(driver.Receive());
    EXPECT_DOUBLE_EQ(driver.GetRcvrData(0)->GetSampleRate(), 250e6);
}

TEST_F(FamilyFixture, AD9082SilencesEightTones) {
    Start("ad9082");
    ASSERT_NO_CKERROR(driver.Receive());
    const std::vector<std::string> writes = Writes(*board);
    // AD9082 silences only eight tones, and no altvoltage8 write exists.
    EXPECT_EQ(CountPrefix(writes, "iio:device2 OUTPUT altvoltage7 scale=0"), 1);
    EXPECT_EQ(CountPrefix(writes, "iio:device2 OUTPUT altvoltage8"), 0);
    EXPECT_EQ(driver.GetNumUsableRcvrs(), 2);
    ExpectEcho(0, 1, 20);
}

TEST_F(FamilyFixture, AD9081TriggerWritesTheTDDFrameOnce) {
    Start("ad9081trigger");
    // A negative transmit advance is stored and written as its magnitude.
    Current().trgrXmtrAdvance = -5;
    Current().trgrRcvrAdvance = 3;
    ASSERT_NO_CKERROR(driver.Receive());
    std::vector<std::string> writes = Writes(*board);
    std::vector<std::string> trigger;
    for (const std::string& w : writes)
        if (w.rfind("iio:device3", 0) == 0)
            trigger.push_back(w);
    // The frame is written with the trigger off: no bursts, no startup delay, a 4096-sample frame,
    // external sync. Each channel is written after that, and the trigger is turned on at the end.
    std::vector<std::string> expected = {"iio:device3 enable=0", "iio:device3 burst_count=0",
                                         "iio:device3 startup_delay_raw=0",
                                         "iio:device3 frame_length_raw=4096", "iio:device3 sync_external=1"};
    // The transmit channel's on time is its advance and its off time is one sample later.
    const char* const channel0[] = {"on_raw=5", "off_raw=6", "polarity=0", "enable=1"};
    const char* const channel1[] = {"on_raw=3", "off_raw=4", "polarity=0", "enable=1"};
    for (const char* w : channel0)
        expected.push_back(std::string("iio:device3 OUTPUT channel0 ") + w);
    for (const char* w : channel1)
        expected.push_back(std::string("iio:device3 OUTPUT channel1 ") + w);
    // Channels 2 to 5 are unused: zero times with polarity 1.
    for (int c = 2; c <= 5; ++c)
        for (const char* w : {"on_raw=0", "off_raw=0", "polarity=1", "enable=1"})
            expected.push_back("iio:device3 OUTPUT channel" + std::to_string(c) + " " + w);
    expected.push_back("iio:device3 enable=1");
    expected.push_back("iio:device3 sync_soft=1");  // the capture starts a frame
    EXPECT_EQ(trigger, expected);
    EXPECT_EQ(Current().trgrXmtrAdvance, 5);
    EXPECT_EQ(Applied().trgrXmtrAdvance, 5);

    // Same advances: no trigger attribute; a new sample count alone leaves the frame as written.
    EXPECT_EQ(After([](CKInstrIIOMultiXcvrSettings& s) { s.numSamples = 2048; }),
              (std::vector<std::string>{"iio:device3 sync_soft=1"}));
    EXPECT_EQ(board->AttributeValue("adi-iio-fakedev", "", false, "frame_length_raw"), "4096");
    // Extreme advances stay within range.
    const std::vector<std::string> extreme =
        After([](CKInstrIIOMultiXcvrSettings& s) { s.trgrXmtrAdvance = INT_MIN; });
    EXPECT_EQ(CountPrefix(extreme, "iio:device3 OUTPUT channel0 on_raw=2147483647"), 1);
    EXPECT_EQ(CountPrefix(extreme, "iio:device3 OUTPUT channel0 off_raw=2147483648"), 1);
    // When the trigger is written again, the frame length takes the sample count set earlier.
    EXPECT_EQ(CountPrefix(extreme, "iio:device3 frame_length_raw=2048"), 1);
    // The saturated magnitude is stored back in the settings.
    EXPECT_EQ(Current().trgrXmtrAdvance, INT_MAX);
    // A reconnect writes the trigger again.
    driver.Disconnect();
    board->ClearCommands();
    ASSERT_NO_CKERROR(driver.Receive());
    // Disconnect forgets the written trigger, so the next Receive writes the full frame again.
    EXPECT_EQ(CountPrefix(Writes(*board), "iio:device3 enable=1"), 1);
    ExpectEcho(0, 1, 20);
}

TEST_F(FamilyFixture, AD9081TriggerIsWrittenAgainWhenOnlyTheReceiverAdvanceChanges) {
    Start("ad9081trigger");
    Current().trgrXmtrAdvance = 5;
    Current().trgrRcvrAdvance = 3;
    ASSERT_NO_CKERROR(driver.Receive());
    const auto triggerWrites = [](const std::vector<std::string>& writes) {
        std::vector<std::string> trigger;
        for (const std::string& w : writes)
            if (w.rfind("iio:device3", 0) == 0)
                trigger.push_back(w);
        return trigger;
    };
    // The whole frame again, the transmitter's channel as before and the receiver's with its new advance
    // (its magnitude), then the capture's frame start.
    std::vector<std::string> expected = {"iio:device3 enable=0", "iio:device3 burst_count=0",
                                         "iio:device3 startup_delay_raw=0",
                                         "iio:device3 frame_length_raw=4096", "iio:device3 sync_external=1"};
    for (const char* w : {"on_raw=5", "off_raw=6", "polarity=0", "enable=1"})
        expected.push_back(std::string("iio:device3 OUTPUT channel0 ") + w);
    for (const char* w : {"on_raw=7", "off_raw=8", "polarity=0", "enable=1"})
        expected.push_back(std::string("iio:device3 OUTPUT channel1 ") + w);
    for (int c = 2; c <= 5; ++c)
        for (const char* w : {"on_raw=0", "off_raw=0", "polarity=1", "enable=1"})
            expected.push_back("iio:device3 OUTPUT channel" + std::to_string(c) + " " + w);
    expected.push_back("iio:device3 enable=1");
    expected.push_back("iio:device3 sync_soft=1");
    // A receiver advance of -7 becomes on_raw=7 and off_raw=8, and the transmitter's channel is
    // written again unchanged.
    EXPECT_EQ(triggerWrites(After([](CKInstrIIOMultiXcvrSettings& s) { s.trgrRcvrAdvance = -7; })), expected);
    EXPECT_EQ(board->AttributeValue("adi-iio-fakedev", "channel1", true, "on_raw"), "7");
    EXPECT_EQ(board->AttributeValue("adi-iio-fakedev", "channel1", true, "off_raw"), "8");
    EXPECT_EQ(Current().trgrRcvrAdvance, 7);
    EXPECT_EQ(Applied().trgrRcvrAdvance, 7);
    EXPECT_EQ(Applied().trgrXmtrAdvance, 5);
    // Written once: the same advances again write no trigger attribute.
    EXPECT_EQ(After([](CKInstrIIOMultiXcvrSettings&) {}),
              (std::vector<std::string>{"iio:device3 sync_soft=1"}));
}

TEST_F(FamilyFixture, FMCDAQ2WritesNothingAndNeedsARateWithATableRow) {
    Start("fmcdaq2");
    // The stored 0 has no rates: the driver refuses to label captures with a rate of 0.
    for (int rate : {0, 17}) {
        // Both rate 0 and rate 17 fail before anything is transmitted, and no rate is recorded as
        // applied.
        Current().rateConfig = rate;
        ExpectError([&] { driver.Receive(); }, L"Invalid filter / sample rate configuration.",
                    "CKInstrADI::GetSampleRate\nCKInstrADI::GetRcvrSampleRate\n" + kReceiveStack);
        EXPECT_FALSE(board->IsTransmitting());
        EXPECT_EQ(Applied().rateConfig, kXcvrRateNone);
    }
    // Rate 500 has a row, which gives a 500e6 rate. This family writes no attribute, and its
    // captures are real-valued.
    Current().rateConfig = 500;
    board->ClearCommands();
    ASSERT_NO_CKERROR(driver.Receive());
    EXPECT_TRUE(Writes(*board).empty());
    EXPECT_DOUBLE_EQ(driver.GetRcvrSampleRate(), 500e6);
    EXPECT_EQ(Applied().rateConfig, 500);
    EXPECT_FALSE(driver.GetRcvrData(0)->GetComplexFlag());
    ExpectEcho(0, 1, 20);
}

TEST_F(FamilyFixture, AD9172TransmitsOnItsOnePath) {
    Start("ad9172");
    // AD9172 is transmit-only, so Transmit alone configures the board.
    Current().xmtr[0].centerFreq = 100e6;
    CKCArrayTD chirp;
    MakeChirp(1000, 368.64e6, &chirp);
    driver.SetXmtrData(&chirp, 0);
    ASSERT_CK_TRUE(driver.Transmit());
    // Eight tones on iio:device0, each with frequency=1 before scale=0. Paths voltage0 and
    // voltage1 are disabled, and only voltage6 is enabled and tuned to the centre frequency.
    std::vector<std::string> expected = Tones("iio:device0", 8, true);
    Append(&expected,
           {"iio:device0 OUTPUT voltage0 enable=0", "iio:device0 OUTPUT voltage1 enable=0",
            "iio:device0 OUTPUT voltage6 enable=1", "iio:device0 OUTPUT voltage6 frequency=100000000"});
    EXPECT_EQ(Writes(*board), expected);
    EXPECT_TRUE(board->IsTransmitting());
    // The board holds the 1000-sample chirp unchanged in length.
    EXPECT_EQ(board->TransmittedWaveform().size(), 1000u);
    EXPECT_EQ(Current().rateConfig, 800);
    EXPECT_DOUBLE_EQ(driver.GetXmtrSampleRate(), 368.64e6);
    EXPECT_FLOAT_EQ(Current().xmtr[0].attendB, 0.0f);
    // Receiving captures nothing and configures nothing more.
    board->ClearCommands();
    EXPECT_CK_TRUE(driver.Receive());
    EXPECT_TRUE(Writes(*board).empty());
    // Receive on this family gives an empty capture instead of an error.
    EXPECT_EQ(driver.GetRcvrData(0)->GetNumPoints(), 0);
}

TEST_F(FamilyFixture, ADRV9002LoadsItsProfilePairByteForByte) {
    // The sizes are large enough to show that both files are passed unchanged, not cut short.
    const std::string stream = std::string(5000, 's') + "\nend of stream\n";
    const std::string json = "{\"profile\": \"" + std::string(60000, 'j') + "\"}\n";
    WriteFile("ADRV9002_LTE10_15p36Msps_LVDS_Indep.stream", stream);
    WriteFile("ADRV9002_LTE10_15p36Msps_LVDS_Indep.json", json);
    Start("adrv9002");
    // Rate 12 is stored back as 300, and configuring at that rate loads the stream and json pair
    // from the baseband directory.
    Current().rateConfig = 12;
    ASSERT_NO_CKERROR(driver.Receive());
    EXPECT_EQ(Current().rateConfig, 300);
    EXPECT_EQ(board->AttributeValue("adrv9002-phy", "", false, "stream_config"), stream);
    EXPECT_EQ(board->AttributeValue("adrv9002-phy", "", false, "profile_config"), json);
    const std::vector<std::string> lines = board->CommandLines();
    std::vector<std::string> order;
    // Keeps the timeout commands and the two profile writes, each without its last field, to check
    // their order.
    for (const std::string& line : lines)
        if (line.rfind("TIMEOUT", 0) == 0 || line.find("_config") != std::string::npos)
            order.push_back(line.substr(0, line.rfind(' ')));
    // The timeout is raised before the stream and the profile and set back after them.
    EXPECT_EQ(order, (std::vector<std::string>{"TIMEOUT", "WRITE iio:device0 stream_config",
                                               "WRITE iio:device0 profile_config", "TIMEOUT"}));
    EXPECT_EQ(CountPrefix(lines, "TIMEOUT 15000"), 1);
    // The capture's buffer read is the last command, after the profile load.
    EXPECT_EQ(lines.back().rfind("READBUF", 0), 0u);

    // The writes other than the profile pair follow: the tones, then each receiver's tracking and
    // gain modes, two receive LOs, transmit tracking and the attenuation, and two transmit LOs.
    std::vector<std::string> tail;
    for (const std::string& w : Writes(*board))
        if (w.find("_config=") == std::string::npos)
            tail.push_back(w);
    std::vector<std::string> expected = Tones("iio:device2", 8, false);
    for (int k = 0; k < 2; ++k) {
        const std::string channel = "iio:device0 INPUT voltage" + std::to_string(k) + " ";
        Append(&expected, {channel + "dynamic_adc_switch_en=1", channel + "hd_tracking_en=1",
                           channel + "quadrature_fic_tracking_en=1", channel + "rfdc_tracking_en=1",
                           channel + "digital_gain_control_mode=Gain_Correction_automatic_control",
                           channel + "gain_control_mode=automatic"});
    }
    Append(&expected, {"iio:device0 OUTPUT altvoltage0 frequency=2400000000",
                       "iio:device0 OUTPUT altvoltage1 frequency=2400000000",
                       "iio:device0 OUTPUT voltage0 lo_leakage_tracking_en=1",
                       "iio:device0 OUTPUT voltage0 quadrature_tracking_en=1",
                       "iio:device0 OUTPUT voltage0 hardwaregain=-10.130000",
                       "iio:device0 OUTPUT altvoltage2 frequency=2450000000",
                       "iio:device0 OUTPUT altvoltage3 frequency=2450000000"});
    EXPECT_EQ(tail, expected);
    // Loading the profile shows "Setting profile", cleared to " " afterwards.
    EXPECT_EQ(driver.texts, (std::vector<std::wstring>{L"Connecting", L" ", L"Setting profile", L" "}));
    EXPECT_DOUBLE_EQ(driver.GetRcvrSampleRate(), 15.36e6);

    // Loaded once: unchanged settings write nothing, a reload request loads again.
    EXPECT_TRUE(After([](CKInstrIIOMultiXcvrSettings&) {}).empty());
    // A reload request loads the profile exactly once, together with the LO change.
    EXPECT_EQ(CountPrefix(After([](CKInstrIIOMultiXcvrSettings& s) {
                              s.reloadProfile = true;
                              s.rcvrCenterFreq = 1e9;
                          }),
                          "iio:device0 profile_config"),
              1);
    // The driver clears the reload request after using it.
    EXPECT_FALSE(Current().reloadProfile);
    ExpectEcho(0, 1, 20);
}

TEST_F(FamilyFixture, ADRV9002ProfileFailuresRestoreTheTimeOut) {
    Start("adrv9002");
    const std::string stem = (dir / "ADRV9002_LTE10_15p36Msps_LVDS_Indep").string();
    struct Case {
        std::function<void()> arrange;
        std::wstring text;
        std::string stack;
    };
    // The cases run in order and the files they write stay: a missing stream, an oversized stream,
    // a missing json, a failed stream write, then a failed profile write, which uses the json from
    // the case before.
    const Case cases[] = {
        {[] {}, L"Error opening the ADRV9002 stream file \"" + plat::ToWide(stem) + L".stream\".",
         "CKInstrIIOMultiXcvr::ReadStreamFile\n" + kReceiveStack},
        {[&] { WriteFile("ADRV9002_LTE10_15p36Msps_LVDS_Indep.stream", std::string(65536, 's')); },
         L"The number of bytes in the ADRV9002 stream file exceeds the buffer size.",
         "CKInstrIIOMultiXcvr::ReadStreamFile\n" + kReceiveStack},
        {[&] { WriteFile("ADRV9002_LTE10_15p36Msps_LVDS_Indep.stream", "stream"); },
         L"Error opening the ADRV9002 json file \"" + plat::ToWide(stem) + L".json\".",
         "CKInstrIIOMultiXcvr::ReadJsonFile\n" + kReceiveStack},
        {[&] {
             WriteFile("ADRV9002_LTE10_15p36Msps_LVDS_Indep.json", "{}");
             board->FailCommand("WRITE iio:device0 stream_config", -EIO, 1);
         },
         L"Error setting stream configuration.", kReceiveStack},
        {[&] { board->FailCommand("WRITE iio:device0 profile_config", -EINVAL, 1); },
         L"Error setting profile configuration.", kReceiveStack},
    };
    for (const Case& c : cases) {
        c.arrange();
        board->ClearCommands();
        ExpectError([&] { driver.Receive(); }, c.text, c.stack);
        const std::vector<std::string> lines = board->CommandLines();
        // Each raise of the timeout to 15000 is matched by a restore to 500, whichever step
        // failed.
        EXPECT_EQ(CountPrefix(lines, "TIMEOUT 15000"), CountPrefix(lines, "TIMEOUT 500"));
        // The status text is cleared even when loading fails.
        EXPECT_EQ(driver.texts.back(), L" ");
        // Nothing is recorded as applied, so each case loads the profile again.
        EXPECT_EQ(Applied().rateConfig, kXcvrRateNone);
    }
    // With both files present and no injected failure, loading succeeds and the board holds the
    // "{}" json.
    EXPECT_CK_TRUE(driver.Receive());
    EXPECT_EQ(board->AttributeValue("adrv9002-phy", "", false, "profile_config"), "{}");
    EXPECT_EQ(Applied().rateConfig, 300);
}

TEST_F(FamilyFixture, ADRV9002UserRatesAreReadFromTheBoard) {
    Start("adrv9002");
    // Rate 304 uses no profile files: no stream write and no timeout change, and the rates are
    // read from the board.
    Current().rateConfig = 304;
    ASSERT_NO_CKERROR(driver.Receive());
    EXPECT_EQ(Current().rateConfig, 304);
    EXPECT_EQ(CountPrefix(board->CommandLines(), "WRITE iio:device0 stream_config"), 0);
    EXPECT_EQ(CountPrefix(board->CommandLines(), "TIMEOUT"), 0);
    EXPECT_DOUBLE_EQ(driver.GetRcvrSampleRate(), 15.36e6);
    // At this rate the span is 0.8 times the sample rate.
    EXPECT_DOUBLE_EQ(driver.GetRcvrSpan(), 0.8 * 15.36e6);
    EXPECT_DOUBLE_EQ(driver.GetXmtrSampleRate(), 15.36e6);
    EXPECT_EQ(Applied().rateConfig, 304);
}
