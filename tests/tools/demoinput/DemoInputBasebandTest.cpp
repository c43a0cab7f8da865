// The demonstration's input as the input tool writes it: in "Baseband" the filter file of every rate that the
// AD936x control dialog can apply, each one that the transceiver driver reads and the simulated board takes,
// and in "Chirps" the pulse at each of those rates, so that any rate chosen in the demonstration runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/CKError.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKIQBinFile.h"
#include "platform/Text.h"
#include "tests/transceiver/XcvrTestSupport.h"
#include "tools/demoinput/ChirpFile.h"
#include "tools/demoinput/FilterFile.h"
#include "tools/simboard/AttributeRules.h"
#include "transceiver/CKInstrADI.h"
#include "transceiver/CKInstrIIOMultiXcvr.h"

namespace {

// The driver's filter buffer: a file must leave room for the terminating zero.
constexpr int kFilterBufferSize = 4096;

// Every AD9361 rate configuration with a filter file and a rate, with its file and rate.
const struct {
    CKInstrRateConfig config;
    const char* name;
    long long rate;
} kFilters[] = {
    {1, "AD9361_2Msps.ftr", 2000000},
    {2, "AD9361_5Msps.ftr", 5000000},
    {3, "AD9361_8Msps.ftr", 8000000},
    {4, "AD9361_10Msps.ftr", 10000000},
    {5, "AD9361_12Msps.ftr", 12000000},
    {6, "AD9361_20Msps.ftr", 20000000},
    {7, "AD9361_24Msps.ftr", 24000000},
    {8, "AD9361_25Msps.ftr", 25000000},
    {9, "AD9361_30Msps.ftr", 30000000},
    {10, "AD9361_40Msps.ftr", 40000000},
    {11, "AD9361_LTE10_15p36Msps.ftr", 15360000},
    {12, "AD9361_LTE20_30p72Msps.ftr", 30720000},
    {13, "AD9361_GSM_1p625Msps.ftr", 1625000},
    {14, "AD9361_GSM_3p25Msps.ftr", 3250000},
    {15, "AD9361_GSM_6p5Msps.ftr", 6500000},
    {16, "AD9361_WLAN_20Msps.ftr", 20000000},
    {18, "AD9361_14Msps.ftr", 14000000},
    {19, "AD9361_28Msps.ftr", 28000000},
    {20, "AD9361_DOCSIS_15p170823Msps.ftr", 15170823},
    {21, "AD9361_DOCSIS_16p081611Msps.ftr", 16081611},
    {22, "AD9361_50Msps.ftr", 50000000},
    {24, "AD9361_5p12Msps.ftr", 5120000},
    {25, "AD9361_7p68Msps.ftr", 7680000},
    {26, "AD9361_3p84Msps.ftr", 3840000},
    {27, "AD9361_6p4Msps.ftr", 6400000},
};

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The demonstration's input, written by the tool as the demonstration script runs it.
struct DemoBaseband : ::testing::Test {
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("demobaseband_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        // Appended piece by piece: GCC 12 at -O1 mistakes the inlined copies of a chain of + for overflows.
        std::string command = "'";
        command += VEXO_DEMO_INPUT_BINARY;
        command += "' --rate-config 12 --bandwidth 20e6 --pulse 10e-6 '";
        command += folder.string();
        command += "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        baseband = folder / "Baseband";
    }
    // The chirp file at a rate, read back; false when it cannot be read.
    bool ReadChirp(long long rate, CKIQBinFile* file) const {
        const std::filesystem::path path = folder / "Chirps" / demoinput::ChirpFile::RateFileName(rate);
        if (!std::filesystem::is_regular_file(path))
            return false;
        try {
            file->SetFileName(path.wstring().c_str());
            CKFileInfo info;
            file->GetFileInfo(file->GetNarrowName(), &info);
            file->ReadFromFile();
        } catch (CKError* e) {
            ADD_FAILURE() << path << ": " << plat::ToUtf8(e->GetMessage());
            delete e;
            return false;
        }
        return file->GetResult() != nullptr;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    std::filesystem::path baseband;
};

}  // namespace

TEST_F(DemoBaseband, EveryRateHasAFilterThatTheDriverReadsAndTheBoardTakes) {
    std::set<std::string> expectedNames;
    for (const auto& f : kFilters) {
        expectedNames.insert(f.name);
        const std::filesystem::path path = baseband / f.name;
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << f.name;
        EXPECT_LT(std::filesystem::file_size(path), static_cast<uintmax_t>(kFilterBufferSize)) << f.name;

        char buffer[kFilterBufferSize];
        try {
            CKInstrIIOMultiXcvr::ReadRateFile(f.config, baseband.wstring().c_str(), buffer,
                                              kFilterBufferSize);
        } catch (CKError* e) {
            ADD_FAILURE() << f.name << ": " << plat::ToUtf8(e->GetMessage());
            delete e;
            continue;
        }
        const std::string text = ReadWhole(path);
        EXPECT_EQ(std::string(buffer), text) << f.name;
        EXPECT_EQ(text, demoinput::FilterFile::Text(f.rate)) << f.name;

        simboard::FilterConfig filter;
        ASSERT_EQ(simboard::ParseFilterConfig(text, &filter), 0) << f.name;
        EXPECT_EQ(filter.receiveRate, f.rate) << f.name;
        EXPECT_EQ(static_cast<double>(f.rate), CKInstrADI::GetSampleRate(f.config)) << f.name;
    }
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(baseband))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, expectedNames);
}

TEST_F(DemoBaseband, EveryRateHasItsChirp) {
    for (const auto& f : kFilters) {
        CKIQBinFile file;
        ASSERT_TRUE(ReadChirp(f.rate, &file)) << f.name;
        const CKCArrayTD& data = *file.GetResult();
        EXPECT_EQ(data.GetSampleRate(), static_cast<double>(f.rate)) << f.name;
        const CKModFileInfo& record = file.GetModFileInfo();
        EXPECT_EQ(record.modKind, kModKindLfm) << f.name;
        // The pulse of the main chirp, 307 samples in an interval of 2048 at 30.72 Msps, to the nearest
        // sample.
        const double tolerance = 0.5 / f.rate + 0.5 / 30.72e6;
        EXPECT_NEAR(record.GetPulseDuration(), 307 / 30.72e6, tolerance) << f.name;
        EXPECT_NEAR(record.GetPulseInterval(), 2048 / 30.72e6, tolerance) << f.name;
        const double bandwidth = record.GetStopFrequency() - record.GetStartFrequency();
        EXPECT_LE(bandwidth, CKInstrADI::GetSpan(f.config)) << f.name;
        EXPECT_LT(bandwidth, static_cast<double>(f.rate)) << f.name;
    }
}

// A run at each rate on the simulated board, with the demonstration's folder as the baseband directory:
// the filter is loaded, the chirp of that rate is sent and the capture comes at the rate chosen.
TEST_F(DemoBaseband, EveryRateRunsOnTheSimulatedBoard) {
    simboard::SimBoard board(xcvrtest::BoardConfig("fmcomms3"));
    ASSERT_TRUE(board.Start()) << board.LastError();
    CKInstrIIOMultiXcvr driver(4, 4);
    driver.SetBasebandDir(baseband.wstring().c_str());
    CKInstrIIOMultiXcvrSettings s =
        xcvrtest::LanSettings(xcvrtest::Address(board), kInstrModelFMCOMMS3, 1024);
    s.rcvrCenterFreq = s.xmtrCenterFreq = 2.4e9;
    driver.SetSettings(&s);
    for (const auto& f : kFilters) {
        if (f.config > 26)
            continue;  // beyond the configurations that the driver applies to this family
        // The chirp of that rate goes with it: a new rate sends the transmit waveform again, whose rate
        // must match the board's.
        CKIQBinFile chirp;
        ASSERT_TRUE(ReadChirp(f.rate, &chirp)) << f.name;
        driver.SetXmtrData(chirp.GetResult(), 0);
        // A new rate takes effect with the next configuration of the receivers: here with a new LO.
        driver.GetSettings()->rateConfig = f.config;
        driver.GetSettings()->rcvrCenterFreq += 1e6;
        try {
            EXPECT_TRUE(driver.Receive()) << f.name;
            EXPECT_TRUE(driver.Transmit()) << f.name;
        } catch (CKError* e) {
            ADD_FAILURE() << f.name << ": " << plat::ToUtf8(e->GetMessage());
            delete e;
            continue;
        }
        EXPECT_EQ(driver.GetAppliedSettings().rateConfig, f.config);
        EXPECT_DOUBLE_EQ(board.SampleRate(), static_cast<double>(f.rate)) << f.name;
        ASSERT_NE(driver.GetRcvrData(0), nullptr);
        EXPECT_EQ(driver.GetRcvrData(0)->GetNumPoints(), 1024) << f.name;
        EXPECT_DOUBLE_EQ(driver.GetRcvrData(0)->GetSampleRate(), static_cast<double>(f.rate)) << f.name;
    }
}
