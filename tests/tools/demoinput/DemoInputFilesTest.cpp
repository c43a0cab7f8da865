// The demonstration's input files: the chirp read back through the system's .iqbin reader and checked
// against the sweep it should be, and the filter file under the name and with the rate of its configuration.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKIQBinFile.h"
#include "tools/demoinput/ChirpFile.h"
#include "tools/demoinput/FilterFile.h"

namespace {

struct DemoInputFiles : ::testing::Test {
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("demoinput_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

std::complex<double> At(const CKCArrayTD& a, int n) {
    return {a.GetData()[n].re, a.GetData()[n].im};
}

TEST_F(DemoInputFiles, TheChirpSweepsItsBandOnceAndCarriesItsRecord) {
    const struct {
        double rate;
        int fileLength;
        int chirpLength;
        double bandwidth;
        double amplitude;
    } cases[] = {{30.72e6, 2048, 307, 20e6, 0.5}, {20e6, 1000, 400, 10e6, 0.25}, {2e6, 64, 64, 1.5e6, 1.0}};
    for (const auto& c : cases) {
        demoinput::ChirpParams params;
        params.sampleRate = c.rate;
        params.fileLength = c.fileLength;
        params.chirpLength = c.chirpLength;
        params.bandwidth = c.bandwidth;
        params.amplitude = c.amplitude;
        const std::filesystem::path path = dir / "chirp.iqbin";
        demoinput::ChirpFile::Write(path, params);

        CKIQBinFile file;
        file.SetFileName(path.wstring().c_str());
        CKFileInfo info;
        file.GetFileInfo(file.GetNarrowName(), &info);
        EXPECT_EQ(info.numSamples, c.fileLength);
        EXPECT_EQ(info.sampleRate, c.rate);
        const CKModFileInfo& record = file.GetModFileInfo();
        EXPECT_EQ(record.modKind, kModKindLfm);
        EXPECT_EQ(record.GetStartFrequency(), -c.bandwidth / 2.0);
        EXPECT_EQ(record.GetStopFrequency(), c.bandwidth / 2.0);
        EXPECT_DOUBLE_EQ(record.GetPulseDuration(), c.chirpLength / c.rate);
        EXPECT_DOUBLE_EQ(record.GetPulseInterval(), c.fileLength / c.rate);

        file.ReadFromFile();
        const CKCArrayTD& data = *file.GetResult();
        ASSERT_EQ(data.GetNumPoints(), c.fileLength);
        // The instantaneous frequency, from the phase step between neighbours, rises linearly from -B/2 by
        // B / duration per second; the magnitude is constant over the pulse and zero after it.
        const double slope = c.bandwidth / (c.chirpLength / c.rate);
        for (int n = 0; n + 1 < c.chirpLength; ++n) {
            EXPECT_NEAR(std::abs(At(data, n)), c.amplitude, 1e-6);
            const double step = std::arg(At(data, n + 1) * std::conj(At(data, n)));
            const double frequency = step * c.rate / (2.0 * std::numbers::pi);
            const double expected = -c.bandwidth / 2.0 + slope * (n + 0.5) / c.rate;
            ASSERT_NEAR(frequency, expected, c.bandwidth * 1e-4) << n;
        }
        for (int n = c.chirpLength; n < c.fileLength; ++n)
            ASSERT_EQ(At(data, n), std::complex<double>(0.0, 0.0)) << n;
    }
}

TEST_F(DemoInputFiles, WithoutItsRecordTheChirpIsAPlainFile) {
    demoinput::ChirpParams params;
    const std::filesystem::path path = dir / "plain.iqbin";
    demoinput::ChirpFile::Write(path, params, false);
    CKIQBinFile file;
    file.SetFileName(path.wstring().c_str());
    CKFileInfo info;
    file.GetFileInfo(file.GetNarrowName(), &info);
    EXPECT_EQ(file.GetModFileInfo().modKind, kModKindNone);
    EXPECT_EQ(info.numSamples, params.fileLength);
}

TEST_F(DemoInputFiles, TheFilterFileHasTheNameAndTheRateOfItsConfiguration) {
    const struct {
        CKInstrRateConfig config;
        const char* name;
        const char* rate;
    } cases[] = {{1, "AD9361_2Msps.ftr", "2000000"},
                 {6, "AD9361_20Msps.ftr", "20000000"},
                 {12, "AD9361_LTE20_30p72Msps.ftr", "30720000"},
                 {21, "AD9361_DOCSIS_16p081611Msps.ftr", "16081611"}};
    for (const auto& c : cases) {
        const std::filesystem::path path = demoinput::FilterFile::Write(dir, c.config);
        EXPECT_EQ(path, dir / c.name);
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), demoinput::FilterFile::Text(std::stoll(c.rate)));
        // The clock chain ends in the sample rate, which the board takes as its converter rate; the file
        // fits the driver's 4096-byte buffer.
        EXPECT_NE(text.str().find("\nRRX 960000000 240000000 120000000 60000000 40000000 " +
                                  std::string(c.rate) + "\n"),
                  std::string::npos);
        EXPECT_LT(text.str().size(), 4096u);
    }
}

// The taps as the file carries them, read back from its "a,b" lines, and their response at f cycles per FIR
// sample relative to DC, in dB.
std::vector<int> TapLines(const std::string& text, bool receive) {
    std::vector<int> taps;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t comma = line.find(',');
        if (line.empty() || comma == std::string::npos || !(std::isdigit(line[0]) || line[0] == '-'))
            continue;
        taps.push_back(std::stoi(receive ? line.substr(0, comma) : line.substr(comma + 1)));
    }
    return taps;
}

double ResponseDb(const std::vector<int>& taps, double f) {
    std::complex<double> sum = 0.0;
    double dc = 0.0;
    for (size_t n = 0; n < taps.size(); ++n) {
        sum += static_cast<double>(taps[n]) * std::polar(1.0, -2.0 * std::numbers::pi * f * n);
        dc += taps[n];
    }
    return 20.0 * std::log10(std::max(std::abs(sum) / dc, 1e-12));
}

// The FIR runs at twice the sample rate: it passes the usable band, 0.4 of the sample rate either side,
// flat, and stops what decimation would fold into it, from 0.6 of the sample rate up.
TEST_F(DemoInputFiles, TheFilterIsALowPassForTheDecimationByTwo) {
    const std::string text = demoinput::FilterFile::Text(20000000);
    for (bool receive : {true, false}) {
        const std::vector<int> taps = TapLines(text, receive);
        ASSERT_EQ(taps.size(), 64u);  // a multiple of 16, as the transceiver's FIR takes them
        EXPECT_EQ(taps, demoinput::FilterFile::Taps());
        int sum = 0;
        for (size_t n = 0; n < taps.size(); ++n) {
            EXPECT_EQ(taps[n], taps[taps.size() - 1 - n]) << n;  // linear phase
            EXPECT_LE(std::abs(taps[n]), 32767);
            sum += taps[n];
        }
        EXPECT_NEAR(sum, 32768, 32);  // unity gain at DC, to the rounding of each tap
        for (int i = 0; i <= 200; ++i) {
            const double pass = 0.2 * i / 200.0;
            const double stop = 0.3 + 0.2 * i / 200.0;
            EXPECT_NEAR(ResponseDb(taps, pass), 0.0, 0.01) << pass;
            EXPECT_LT(ResponseDb(taps, stop), -70.0) << stop;
        }
    }
}

TEST_F(DemoInputFiles, AConfigurationWithoutAFilterFileIsRefused) {
    for (CKInstrRateConfig config : {0, 17, 100, 300}) {
        try {
            demoinput::FilterFile::Write(dir, config);
            ADD_FAILURE() << config;
        } catch (CKError* e) {
            EXPECT_NE(std::string(e->GetCallStack()).find("FilterFile::Write"), std::string::npos);
            delete e;
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace
