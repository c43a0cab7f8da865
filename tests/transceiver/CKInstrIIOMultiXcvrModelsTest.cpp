// Every model the driver configures, end to end against its simulated board: it has a name, a board to
// stand in for it, and it connects, configures, captures and transmits, and a receiving model shows a tone of
// known level at the dBm its receive scale factors give. A family added to one of the driver's model switches
// but missing from another (devices, channel layouts, configuration, rates, receive scale, the simulated
// board) fails here.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "core/CKArrayMath.h"
#include "core/CKCIArrayTD.h"
#include "core/CKFArrayFD.h"
#include "dsp/CKAvgSpectrum.h"
#include "dsp/CKPiBMeasBand.h"
#include "dsp/CKPiBMeasurement.h"
#include "platform/Text.h"
#include "tests/transceiver/XcvrTestSupport.h"
#include "tools/demoinput/FilterFile.h"
#include "tools/simboard/BoardModel.h"
#include "transceiver/CKInstrADI.h"
#include "transceiver/CKInstrIIOConfig.h"
#include "transceiver/CKInstrIIOMultiXcvr.h"
#include "transceiver/CKInstrModelList.h"

using namespace xcvrtest;

namespace {

constexpr int kSamples = 4096;

// The rate configuration a model is run with when it does not choose its own from none.
const std::map<CKInstrModel, CKInstrRateConfig> kRates = {
    {kInstrModelFMCDAQ2, kXcvrRate500},
};

bool HasDevice(const simboard::BoardModel& model, simboard::DeviceRole role) {
    for (const simboard::DeviceInfo& d : model.devices)
        if (d.role == role)
            return true;
    return false;
}

std::wstring Wide(const std::filesystem::path& path) {
    return path.wstring();
}

// A baseband folder holding every file the rate tables name: the filter of each AD9361 rate (its clock chain
// at that rate) and a profile pair for each ADRV9002 rate of each model.
struct BasebandDir {
    BasebandDir() {
        char pattern[] = "/tmp/vexo-baseband-XXXXXX";
        if (::mkdtemp(pattern))
            dir = pattern;
        wchar_t name[1024];
        for (CKInstrRateConfig id = 1; id < kXcvrRate100; ++id) {
            try {
                const double rate = CKInstrADI::GetRcvrSampleRate(id);
                CKInstrADI::MakeRateFileName(id, Wide(dir).c_str(), name, 1024);
                std::ofstream(std::filesystem::path(name), std::ios::binary)
                    << demoinput::FilterFile::Text(static_cast<long long>(rate));
            } catch (CKError* e) {
                delete e;  // an id without rates or a file
            }
        }
        for (CKInstrModel model = 0; model < kInstrModelEnd; ++model)
            for (CKInstrRateConfig id = kXcvrRate300; id < kXcvrRate304; ++id) {
                try {
                    CKInstrADI::MakeStreamFileName(id, model, Wide(dir).c_str(), name, 1024);
                    std::ofstream(std::filesystem::path(name), std::ios::binary) << "stream";
                    CKInstrADI::MakeJsonFileName(id, model, Wide(dir).c_str(), name, 1024);
                    std::ofstream(std::filesystem::path(name), std::ios::binary) << "{}";
                } catch (CKError* e) {
                    delete e;  // a model without profiles
                }
            }
    }
    ~BasebandDir() { std::filesystem::remove_all(dir); }
    BasebandDir(const BasebandDir&) = delete;
    BasebandDir& operator=(const BasebandDir&) = delete;

    std::filesystem::path dir;
};

}  // namespace

// A model id is either one the driver configures, and then the test below runs it, or one of these, which
// have a name and nothing more.
TEST(CKInstrIIOMultiXcvrModels, EveryNamedModelIsConfiguredOrKnownNotToBe) {
    const std::set<CKInstrModel> nameOnly = {
        kInstrModelFMCOMMS4,        kInstrModelPluto,        kInstrModelGenericIIO, kInstrModelADRV9002Indep,
        kInstrModelAD9467,          kInstrModelFMCOMMS11,    kInstrModelADRV9364,   kInstrModelAD9986,
        kInstrModelPlutoUnmodified, kInstrModelJupiterIndep, kInstrModelJupiterMIMO};
    for (CKInstrModel id = 0; id < kInstrModelEnd; ++id) {
        const bool named = *CKInstrModelList::GetModelName(id) != L'\0';
        EXPECT_EQ(CKInstrIIOConfig::IsSupported(id), named && nameOnly.count(id) == 0) << id;
    }
}

TEST(CKInstrIIOMultiXcvrModels, EverySimulatedBoardIsAModelTheDriverConfigures) {
    for (const simboard::BoardModel& m : simboard::BoardModels())
        EXPECT_TRUE(CKInstrIIOConfig::IsSupported(m.modelId)) << m.key;
}

namespace {

// The driver's settings for the model on its simulated board: the board's address, the model's rate
// configuration (none where it chooses its rate from none), the default receivers.
void SetUpForBoard(CKInstrIIOMultiXcvr& driver, const simboard::SimBoard& board, CKInstrModel id,
                   const std::filesystem::path& baseband) {
    driver.SetBasebandDir(Wide(baseband).c_str());
    CKInstrIIOMultiXcvrSettings s = LanSettings(Address(board), id, kSamples);
    const auto rate = kRates.find(id);
    s.rateConfig = rate == kRates.end() ? kXcvrRateNone : rate->second;
    driver.SetSettings(&s);
}

// Connects, configures, captures and transmits one model on its simulated board.
void RunOnItsBoard(CKInstrModel id, const std::filesystem::path& baseband) {
    EXPECT_STRNE(CKInstrModelList::GetModelName(id), L"");
    const simboard::BoardModel* model = simboard::FindBoardModel(std::to_string(id));
    ASSERT_NE(model, nullptr) << "no simulated board";
    ASSERT_EQ(model->modelId, id);

    simboard::SimBoard board(BoardConfig(model->key));
    ASSERT_TRUE(board.Start()) << board.LastError();
    CKInstrIIOMultiXcvr driver(4, 4);
    SetUpForBoard(driver, board, id, baseband);

    ASSERT_NO_CKERROR(driver.Receive());
    const bool receives = HasDevice(*model, simboard::DeviceRole::kReceive);
    EXPECT_EQ(driver.GetRcvrData(0)->GetNumPoints(), receives ? kSamples : 0);
    if (receives) {
        EXPECT_GT(driver.GetRcvrSampleRate(), 0.0);
    }

    if (HasDevice(*model, simboard::DeviceRole::kTransmit)) {
        ASSERT_GT(driver.GetXmtrSampleRate(), 0.0);
        CKCArrayTD chirp;
        MakeChirp(1000, driver.GetXmtrSampleRate(), &chirp);
        driver.SetXmtrData(&chirp, 0);
        ASSERT_CK_TRUE(driver.Transmit());
        EXPECT_TRUE(board.IsTransmitting());
    }
}

}  // namespace

TEST(CKInstrIIOMultiXcvrModels, EveryModelTheDriverConfiguresRunsOnItsSimulatedBoard) {
    BasebandDir baseband;
    ASSERT_FALSE(baseband.dir.empty());
    int supported = 0;
    for (CKInstrModel id = 0; id < kInstrModelEnd; ++id) {
        if (!CKInstrIIOConfig::IsSupported(id))
            continue;
        ++supported;
        SCOPED_TRACE(std::to_string(id) + " " + plat::ToUtf8(CKInstrModelList::GetModelName(id)));
        RunOnItsBoard(id, baseband.dir);
    }
    // The boards the simulator knows, each run above.
    EXPECT_EQ(supported, static_cast<int>(simboard::BoardModels().size()));
}

namespace {

// What a complex tone at the converter's full scale reads in the spectrum (dBm), model by model: the
// converter's full-scale code times the volts per count of the receive scale tables (the family's base
// factor times the model's factor), into the spectrum's 50 ohms (|x|^2 / 100 W). Worked by hand:
//   AD9361 family: 12 bits, 2048 x 2^-11 V x 1.0 = 1 V: 1 / 100 W = 10.00 dBm.
//   AD9371, ADRV9009: 16 bits, 32768 x 2^-13 V x 0.7071 = 2.828 V: 8 / 100 W = 19.03 dBm.
//   ADRV9040, ADRV9026, ADRV9002: 32768 x 2^-13 V x 1.0 = 4 V: 16 / 100 W = 22.04 dBm.
//   AD9081, AD9082: 32768 x 6.0474118e-5 V x 0.7071 = 1.4012 V: 1.9634 / 100 W = 12.93 dBm.
//   AD9081 with Triggering: 32768 x 6.0474118e-5 V x 1.0 = 1.9816 V: 3.9268 / 100 W = 15.94 dBm.
//   FMC-DAQ2, real, its board reporting the data-format scale 0.125732: 32768 x 1.03 / 16536 V x 0.7071
//   = 1.4432 V, which the spectrum of a real capture shows at half the amplitude in its positive half:
//   0.7216^2 / 100 W = 7.17 dBm.
const std::map<CKInstrModel, double> kFullScaledBm = {
    {kInstrModelADRV9361, 10.00}, {kInstrModelFMCOMMS3, 10.00}, {kInstrModelPluto2Rx2Tx, 10.00},
    {kInstrModelZynqSDR, 10.00},  {kInstrModelAD9371, 19.03},   {kInstrModelADRV9009, 19.03},
    {kInstrModelADRV9040, 22.04}, {kInstrModelADRV9026, 22.04}, {kInstrModelADRV9002MIMO, 22.04},
    {kInstrModelAD9081, 12.93},   {kInstrModelAD9082, 12.93},   {kInstrModelAD9081Trigger, 15.94},
    {kInstrModelFMCDAQ2, 7.17},
};

// The transmitted tone: 16-bit codes of half the full scale (-6.02 dB), sent unscaled, which the board's
// monitor receiver sees at the same fraction of its converter's full scale.
constexpr int kToneCodes = 16384;
constexpr double kTonedBFS = -6.0206;

// The dBm the spectrum shows for the tone: the power in a band around the spectrum's largest point.
double ShownToneLeveldBm(const CKCArrayTD& capture) {
    CKCArrayTD copy;
    copy.Set(&capture);
    CKAvgSpectrum spectrum;
    spectrum.SetInputData(&copy);
    spectrum.Compute();
    const CKFArrayFD* power = spectrum.GetOutput();
    int peak = 0;
    CKArrayMath::FindMax(power->GetData(), power->GetNumPoints(), &peak);
    CKPiBMeasBandList bands(1);
    CKPiBMeasBand* band = bands.GetItem(0);
    band->on = true;
    band->offset = power->GetStartFreq() + peak * power->GetFreqStep() -
                   (power->GetStartFreq() + power->GetStopFreq()) / 2.0;
    band->bandwidth = capture.GetSampleRate() / 10.0;
    CKPiBMeasurement pib;
    pib.SetNoiseBW(spectrum.GetNoiseBW());
    pib.SetInputData(power);
    pib.SetBands(&bands);
    pib.Compute();
    return band->powerdBm;
}

// Transmits the tone on its simulated board and gives the level shown for the monitor's capture.
void ReadKnownLevel(CKInstrModel id, const std::filesystem::path& baseband, double* shown) {
    const simboard::BoardModel* model = simboard::FindBoardModel(std::to_string(id));
    ASSERT_NE(model, nullptr) << "no simulated board";
    simboard::SimBoard board(BoardConfig(model->key));
    ASSERT_TRUE(board.Start()) << board.LastError();
    CKInstrIIOMultiXcvr driver(4, 4);
    // Receivers in automatic gain and no calibration: the capture carries the scale factors alone.
    SetUpForBoard(driver, board, id, baseband);
    ASSERT_NO_CKERROR(driver.Receive());

    // 64 cycles in 1024 samples: a sixteenth of the sample rate, inside every model's span.
    constexpr int kLength = 1024;
    std::vector<CKIComplex> codes(kLength);
    for (int n = 0; n < kLength; ++n) {
        const double phase = 2.0 * std::numbers::pi * 64.0 * n / kLength;
        codes[n].re = static_cast<int16_t>(std::lround(kToneCodes * std::cos(phase)));
        codes[n].im = static_cast<int16_t>(std::lround(kToneCodes * std::sin(phase)));
    }
    CKCIArrayTD tone;
    tone.Set(codes.data(), kLength);
    tone.SetSampleRate(driver.GetXmtrSampleRate());
    driver.SetXmtrData(&tone, 0);
    ASSERT_CK_TRUE(driver.Transmit());
    ASSERT_NO_CKERROR(driver.Receive());
    const CKCArrayTD* monitor = driver.GetRcvrData(0);
    ASSERT_EQ(monitor->GetNumPoints(), kSamples);
    *shown = ShownToneLeveldBm(*monitor);
}

}  // namespace

TEST(CKInstrIIOMultiXcvrModels, EveryModelShowsAKnownLevelAtItsReceiveScale) {
    BasebandDir baseband;
    ASSERT_FALSE(baseband.dir.empty());
    int measured = 0;
    std::string table;
    for (CKInstrModel id = 0; id < kInstrModelEnd; ++id) {
        if (!CKInstrIIOConfig::IsSupported(id))
            continue;
        const simboard::BoardModel* model = simboard::FindBoardModel(std::to_string(id));
        ASSERT_NE(model, nullptr) << id;
        if (!HasDevice(*model, simboard::DeviceRole::kReceive))
            continue;
        SCOPED_TRACE(std::to_string(id) + " " + plat::ToUtf8(CKInstrModelList::GetModelName(id)));
        const auto expected = kFullScaledBm.find(id);
        ASSERT_NE(expected, kFullScaledBm.end()) << "a receiving model without its level worked out";
        double shown = 0.0;
        ReadKnownLevel(id, baseband.dir, &shown);
        EXPECT_NEAR(shown, expected->second + kTonedBFS, 0.05);
        char line[96];
        std::snprintf(line, sizeof line, "%-24s %8.3f dBm shown, %8.3f dBm worked out\n",
                      plat::ToUtf8(CKInstrModelList::GetModelName(id)).c_str(), shown,
                      expected->second + kTonedBFS);
        table += line;
        ++measured;
    }
    // The readings, for a look.
    std::printf("%s", table.c_str());
    // Every receiving model of the table was read.
    EXPECT_EQ(measured, static_cast<int>(kFullScaledBm.size()));
}
