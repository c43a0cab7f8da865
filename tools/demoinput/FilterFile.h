// The AD9361 filter file of a rate configuration, as the "Baseband" folder under the application's current
// directory holds it. The text is one that the simulated board takes: its RRX clock chain ends in the sample
// rate, which sets the board's converter rate, as the chain of a real filter file does.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "transceiver/CKInstrADI.h"

namespace demoinput {

class FilterFile {
public:
    // The filter text for a sample rate in Hz.
    static std::string Text(long long rate);
    // Its taps: a low-pass for the FIR at twice the sample rate, cut at the sample rate's Nyquist
    // frequency, 16-bit with a DC gain of 2^15; the same for every rate.
    static std::vector<int> Taps();

    // Writes the file of the rate configuration into the folder, under the name the transceiver driver
    // looks for, and gives its path; raises CKError for a configuration without a filter file and when
    // the file cannot be written.
    static std::filesystem::path Write(const std::filesystem::path& basebandDir, CKInstrRateConfig config);

    // The AD9361 rate configurations that have a filter file and a sample rate: every one the control
    // dialog can apply ("User Defined" has no rate, and 23 reads the rates back from the board).
    static std::vector<CKInstrRateConfig> Configurations();

    // Writes the file of every one of them, so that any rate the user chooses finds its filter; gives
    // their paths in the order of Configurations().
    static std::vector<std::filesystem::path> WriteAll(const std::filesystem::path& basebandDir);
};

}  // namespace demoinput
