#include "tools/demoinput/FilterFile.h"

#include <cmath>
#include <fstream>

#include "core/CKError.h"

namespace demoinput {

std::string FilterFile::Text(long long rate) {
    std::string text = "# AD9361 filter for the simulated board\nRX 3 GAIN -6 DEC 2\nTX 3 GAIN 0 INT 2\n";
    for (int n = 0; n < 16; ++n)
        text += std::to_string(n * 100) + "," + std::to_string(-n * 50) + "\n";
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
        CKInstrADI::MakeRateFileName(config, basebandDir.wstring().c_str(), name, 260);
        rate = CKInstrADI::GetSampleRate(config);
    } catch (CKError* e) {
        e->AddToCallStack(method);
        throw;
    }
    const std::filesystem::path path(name);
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
