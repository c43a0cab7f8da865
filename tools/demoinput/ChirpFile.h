// The input file of a radar demonstration: one linear-FM pulse, then silence up to the pulse interval, in
// the system's own .iqbin format with the LFM record from which "LFM Mode" takes its chirp.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/CKComplex.h"

namespace demoinput {

struct ChirpParams {
    double sampleRate = 30720000.0;  // Hz; must equal the board's transmit rate
    int fileLength = 2048;           // samples: one pulse interval
    int chirpLength = 307;           // samples of the pulse (10 us at the default rate)
    double bandwidth = 20e6;         // Hz, swept from -bandwidth / 2 to +bandwidth / 2
    double amplitude = 0.5;          // of full scale, so that a board's backoff has room

    double PulseDuration() const { return chirpLength / sampleRate; }
    double PulseInterval() const { return fileLength / sampleRate; }
};

class ChirpFile {
public:
    // fileLength samples: the pulse at the given amplitude, then zeros.
    static std::vector<CKComplex> Samples(const ChirpParams& params);

    // Writes the samples through the system's .iqbin writer, with the LFM record unless told otherwise;
    // raises the writer's CKError when the file cannot be written.
    static void Write(const std::filesystem::path& path, const ChirpParams& params, bool withRecord = true);

    // The same pulse for the transmit rate of another rate configuration, whose filter passes span Hz: the
    // pulse's duration and interval kept (the pulse at least two samples and within its interval), its
    // bandwidth narrowed to the span and to 80 % of the rate where it is wider.
    static ChirpParams ForRate(const ChirpParams& params, double sampleRate, double span);
    // "LFM chirp 30.72 Msps.iqbin": the name of the chirp file at a sample rate.
    static std::string RateFileName(double sampleRate);
};

}  // namespace demoinput
