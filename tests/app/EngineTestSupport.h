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

namespace enginetest {

constexpr double kRate = 30720000.0;  // the board's converter rate, taken as it is
constexpr int kFileLength = 2048;     // one pulse interval
constexpr int kChirpLength = 307;     // 10 us
constexpr double kBandwidth = 20e6;   // -10 MHz to +10 MHz

// A chirp of kChirpLength samples at half full scale, then zeros up to the pulse interval; with an LFM
// record unless told otherwise.
inline std::wstring WriteChirpFile(const std::filesystem::path& path, bool withRecord) {
    std::vector<CKComplex> samples(kFileLength, CKComplex(0.0f, 0.0f));
    const double duration = kChirpLength / kRate;
    for (int n = 0; n < kChirpLength; ++n) {
        const double t = n / kRate;
        const double phase =
            2.0 * std::numbers::pi * (-kBandwidth / 2.0 * t + kBandwidth / (2.0 * duration) * t * t);
        samples[n] =
            CKComplex(static_cast<float>(0.5 * std::cos(phase)), static_cast<float>(0.5 * std::sin(phase)));
    }
    CKCArrayTD data;
    data.Set(samples.data(), kFileLength, kRate, 0.0);
    CKIQBinFile file;
    const std::wstring name = path.wstring();
    file.SetFileName(name.c_str());
    CKModFileInfo record;
    if (withRecord) {
        record.modKind = kModKindLfm;
        record.SetStartFrequency(-kBandwidth / 2.0);
        record.SetStopFrequency(kBandwidth / 2.0);
        record.SetPulseDuration(duration);
        record.SetPulseInterval(kFileLength / kRate);
    }
    file.SetModFileInfo(&record);
    file.WriteToFile(&data);
    return name;
}

}  // namespace enginetest
