// The AD9361 filter file of a rate configuration, as the "Baseband" folder under the application's current
// directory holds it. The text is one that the simulated board takes: its RRX clock chain ends in the sample
// rate, which sets the board's converter rate, as the chain of a real filter file does.
#pragma once

#include <filesystem>
#include <string>

#include "transceiver/CKInstrADI.h"

namespace demoinput {

class FilterFile {
public:
    // The filter text for a sample rate in Hz.
    static std::string Text(long long rate);

    // Writes the file of the rate configuration into the folder, under the name the transceiver driver
    // looks for, and gives its path; raises CKError for a configuration without a filter file and when
    // the file cannot be written.
    static std::filesystem::path Write(const std::filesystem::path& basebandDir, CKInstrRateConfig config);
};

}  // namespace demoinput
