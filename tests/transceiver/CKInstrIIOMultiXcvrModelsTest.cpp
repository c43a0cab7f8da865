// Every model the driver configures, end to end against its simulated board: it has a name, a board to
// stand in for it, and it connects, configures, captures and transmits. A family added to one of the driver's
// model switches but missing from another (devices, channel layouts, configuration, rates, the simulated
// board) fails here.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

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

// Connects, configures, captures and transmits one model on its simulated board.
void RunOnItsBoard(CKInstrModel id, const std::filesystem::path& baseband) {
    EXPECT_STRNE(CKInstrModelList::GetModelName(id), L"");
    const simboard::BoardModel* model = simboard::FindBoardModel(std::to_string(id));
    ASSERT_NE(model, nullptr) << "no simulated board";
    ASSERT_EQ(model->modelId, id);

    simboard::SimBoard board(BoardConfig(model->key));
    ASSERT_TRUE(board.Start()) << board.LastError();
    CKInstrIIOMultiXcvr driver(4, 4);
    driver.SetBasebandDir(Wide(baseband).c_str());
    CKInstrIIOMultiXcvrSettings s = LanSettings(Address(board), id, kSamples);
    const auto rate = kRates.find(id);
    s.rateConfig = rate == kRates.end() ? kXcvrRateNone : rate->second;
    driver.SetSettings(&s);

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
