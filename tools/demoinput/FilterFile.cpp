#include "tools/demoinput/FilterFile.h"

#include <cmath>
#include <fstream>
#include <numbers>

#include "core/CKError.h"
#include "core/CKFileSystemName.h"

namespace demoinput {

namespace {

// The FIR runs at twice the sample rate (DEC 2, INT 2) and must stop what would alias into the band once
// it is decimated: a low-pass cut at half the sample rate, a quarter of its own rate. Its tap count is a
// multiple of 16, as the transceiver's FIR takes them.
constexpr int kTaps = 64;
constexpr double kCutoff = 0.25;      // cycles per FIR sample
constexpr double kStopbandDb = 80.0;  // sets the Kaiser window's shape
// The coefficients are 16-bit with a DC gain of 2^15.
constexpr double kScale = 32768.0;

// A windowed-sinc design: the ideal low-pass under a Kaiser window, scaled to unity gain at DC. The same
// taps serve every rate, since the cut-off scales with it.
std::vector<int> DesignTaps() {
    const double beta = 0.1102 * (kStopbandDb - 8.7);
    const double centre = (kTaps - 1) / 2.0;
    std::vector<double> taps(kTaps);
    double sum = 0.0;
    for (int n = 0; n < kTaps; ++n) {
        const double m = n - centre;
        const double x = 2.0 * kCutoff * m;
        const double ideal =
            2.0 * kCutoff * (x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x));
        const double r = m / centre;
        const double window =
            std::cyl_bessel_i(0.0, beta * std::sqrt(1.0 - r * r)) / std::cyl_bessel_i(0.0, beta);
        taps[n] = ideal * window;
        sum += taps[n];
    }
    std::vector<int> coefficients(kTaps);
    for (int n = 0; n < kTaps; ++n)
        coefficients[n] = static_cast<int>(std::lround(taps[n] / sum * kScale));
    return coefficients;
}

}  // namespace

std::vector<int> FilterFile::Taps() {
    static const std::vector<int> kDesigned = DesignTaps();
    return kDesigned;
}

std::string FilterFile::Text(long long rate) {
    std::string text = "# AD9361 filter for the simulated board\nRX 3 GAIN -6 DEC 2\nTX 3 GAIN 0 INT 2\n";
    // The same low-pass for receiving and transmitting.
    for (int tap : Taps())
        text += std::to_string(tap) + "," + std::to_string(tap) + "\n";
    const std::string r = std::to_string(rate);
    text += "RRX 960000000 240000000 120000000 60000000 40000000 " + r + "\n";
    text += "RTX 960000000 240000000 120000000 60000000 40000000 " + r + "\nBWRX 16000000\nBWTX 16000000\n";
    return text;
}

std::filesystem::path FilterFile::Write(const std::filesystem::path& basebandDir, CKInstrRateConfig config) {
    const char* method = "FilterFile::Write";
    wchar_t name[260];
    double rate = 0.0;
    try {
        CKInstrADI::MakeRateFileName(config, WideFileName(basebandDir).c_str(), name, 260);
        rate = CKInstrADI::GetSampleRate(config);
    } catch (CKError* e) {
        e->AddToCallStack(method);
        throw;
    }
    const std::filesystem::path path = FileSystemPath(name);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << Text(std::llround(rate));
    file.close();
    if (!file)
        throw new CKError("Error writing the filter file.", method);
    return path;
}

std::vector<CKInstrRateConfig> FilterFile::Configurations() {
    std::vector<CKInstrRateConfig> configs;
    for (CKInstrRateConfig config = 1; config <= 27; ++config)
        if (config != kXcvrRateUser && config != kXcvrRate23)
            configs.push_back(config);
    return configs;
}

std::vector<std::filesystem::path> FilterFile::WriteAll(const std::filesystem::path& basebandDir) {
    std::vector<std::filesystem::path> paths;
    for (CKInstrRateConfig config : Configurations())
        paths.push_back(Write(basebandDir, config));
    return paths;
}

}  // namespace demoinput
