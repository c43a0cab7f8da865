// The chirp input file of the engine tests: its parameters and its writer.
#pragma once

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "core/CKCArrayTD.h"
#include "iqfiles/CKIQBinFile.h"
#include "iqfiles/CKModFileInfo.h"
#include "tools/demoinput/ChirpFile.h"

namespace enginetest {

constexpr double kRate = 30720000.0;  // the board's converter rate, taken as it is
constexpr int kFileLength = 2048;     // one pulse interval
constexpr int kChirpLength = 307;     // 10 us
constexpr double kBandwidth = 20e6;   // -10 MHz to +10 MHz

// A chirp of kChirpLength samples at half full scale, then zeros up to the pulse interval.
inline demoinput::ChirpParams TestChirpParams() {
    demoinput::ChirpParams params;
    params.sampleRate = kRate;
    params.fileLength = kFileLength;
    params.chirpLength = kChirpLength;
    params.bandwidth = kBandwidth;
    params.amplitude = 0.5;
    return params;
}
// That chirp in a file, with an LFM record unless told otherwise. The demonstration's input tool writes it.
inline std::wstring WriteChirpFile(const std::filesystem::path& path, bool withRecord) {
    demoinput::ChirpFile::Write(path, TestChirpParams(), withRecord);
    return path.wstring();
}

}  // namespace enginetest
