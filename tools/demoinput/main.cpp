// vexo-demo-input: writes the input of a radar demonstration into a folder: the chirp file at the sample rate
// of the rate configuration, in its "Baseband" folder the filter file of every AD9361 rate configuration, and
// in its "Chirps" folder the same pulse at the rate of each of them. Prints the chirp file's path.
//   vexo-demo-input --rate-config 12 --bandwidth 20e6 --pulse 10e-6 --interval 66.7e-6 FOLDER
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/CKError.h"
#include "platform/Text.h"
#include "tools/demoinput/ChirpFile.h"
#include "tools/demoinput/FilterFile.h"

namespace {

const char* const kUsage =
    "Usage: vexo-demo-input [options] FOLDER\n"
    "  --rate-config N   AD9361 rate configuration whose sample rate and filter file are used (default 12,\n"
    "                    30.72 Msps)\n"
    "  --bandwidth HZ    chirp bandwidth, swept from -HZ/2 to +HZ/2 (default 20e6)\n"
    "  --pulse S         pulse duration in seconds (default 10e-6)\n"
    "  --interval S      pulse interval in seconds, the length of the file (default 2048 samples)\n"
    "Writes FOLDER/\"LFM chirp.iqbin\", the filter file of every AD9361 rate configuration into "
    "FOLDER/Baseband\nand the chirp at the rate of each into FOLDER/Chirps; prints the chirp file's path.\n";

bool ParseNumber(std::string_view text, double* value) {
    const std::string copy(text);
    std::size_t used = 0;
    try {
        *value = std::stod(copy, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == copy.size() && std::isfinite(*value) && *value > 0.0;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "vexo-demo-input: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C.UTF-8");
    double rateConfig = 12.0;
    double bandwidth = 20e6;
    double pulse = 10e-6;
    double interval = 0.0;
    std::filesystem::path folder;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option.rfind("--", 0) != 0) {
            if (!folder.empty())
                return Fail("only one folder, please.");
            folder = argv[i];
            continue;
        }
        if (i + 1 >= argc)
            return Fail("missing value for " + std::string(option) + ".");
        double* target = option == "--rate-config" ? &rateConfig
                         : option == "--bandwidth" ? &bandwidth
                         : option == "--pulse"     ? &pulse
                         : option == "--interval"  ? &interval
                                                   : nullptr;
        if (target == nullptr)
            return Fail("unknown option " + std::string(option) + ".");
        if (!ParseNumber(argv[i + 1], target))
            return Fail("invalid value \"" + std::string(argv[i + 1]) + "\" for " + std::string(option) +
                        ".");
        ++i;
    }
    if (folder.empty())
        return Fail("no folder given.");

    try {
        const auto config = static_cast<CKInstrRateConfig>(std::lround(rateConfig));
        demoinput::ChirpParams params;
        params.sampleRate = CKInstrADI::GetSampleRate(config);
        params.bandwidth = bandwidth;
        params.chirpLength = static_cast<int>(std::lround(pulse * params.sampleRate));
        params.fileLength =
            interval > 0.0 ? static_cast<int>(std::lround(interval * params.sampleRate)) : params.fileLength;
        // The sweep must stay inside the sampled band, and the pulse inside its interval.
        if (bandwidth >= params.sampleRate)
            return Fail("the bandwidth must be below the sample rate of the rate configuration.");
        if (params.chirpLength < 2 || params.chirpLength > params.fileLength)
            return Fail("the pulse must last at least two samples and no longer than its interval.");

        const std::vector<CKInstrRateConfig> filters = demoinput::FilterFile::Configurations();
        if (std::find(filters.begin(), filters.end(), config) == filters.end())
            return Fail("the rate configuration must be one of the AD9361's with a filter file.");
        // Every filter, not only the chirp's: the user may choose any rate in the control dialog.
        std::filesystem::create_directories(folder / "Baseband");
        demoinput::FilterFile::WriteAll(folder / "Baseband");
        const std::filesystem::path chirp = std::filesystem::absolute(folder) / "LFM chirp.iqbin";
        demoinput::ChirpFile::Write(chirp, params);
        // The same pulse at the rate of every filter, for the user who chooses another rate: the transmit
        // waveform's rate must match the board's.
        std::filesystem::create_directories(folder / "Chirps");
        for (CKInstrRateConfig other : filters) {
            const double rate = CKInstrADI::GetSampleRate(other);
            demoinput::ChirpFile::Write(
                folder / "Chirps" / demoinput::ChirpFile::RateFileName(rate),
                demoinput::ChirpFile::ForRate(params, rate, CKInstrADI::GetSpan(other)));
        }
        std::printf("%s\n", chirp.string().c_str());
        return 0;
    } catch (CKError* e) {
        std::fprintf(stderr, "vexo-demo-input: %s\n", plat::ToUtf8(e->GetMessage()).c_str());
        delete e;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vexo-demo-input: %s\n", e.what());
    }
    return 1;
}
