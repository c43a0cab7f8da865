/*
 * Builds the demonstration chirp: Samples computes one linear-FM pulse followed by zeros, Write
 * puts the samples and an LFM record into an .iqbin file, ForRate rescales the parameters for
 * another sample rate, and RateFileName names the file.
 */
#include "tools/demoinput/ChirpFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "core/CKCArrayTD.h"
#include "core/CKFileSystemName.h"
#include "iqfiles/CKIQBinFile.h"
#include "iqfiles/CKModFileInfo.h"

namespace demoinput {

std::vector<CKComplex> ChirpFile::Samples(const ChirpParams& params) {
    // Samples past chirpLength stay zero.
    std::vector<CKComplex> samples(params.fileLength, CKComplex(0.0f, 0.0f));
    const double duration = params.PulseDuration();
    // At the defaults this is 20e6 over 307 / 30.72e6 s, about 2e12 Hz per second.
    const double rate = params.bandwidth / duration;  // Hz per second
    for (int n = 0; n < params.chirpLength && n < params.fileLength; ++n) {
        const double t = n / params.sampleRate;
        // The frequency, the derivative of the phase over 2π, is -bandwidth / 2 + rate · t and
        // reaches +bandwidth / 2 at t = duration.
        const double phase = 2.0 * std::numbers::pi * (-params.bandwidth / 2.0 * t + rate / 2.0 * t * t);
        samples[n] = CKComplex(static_cast<float>(params.amplitude * std::cos(phase)),
                               static_cast<float>(params.amplitude * std::sin(phase)));
    }
    return samples;
}

void ChirpFile::Write(const std::filesystem::path& path, const ChirpParams& params, bool withRecord) {
    const std::vector<CKComplex> samples = Samples(params);
    CKCArrayTD data;
    data.Set(samples.data(), static_cast<int>(samples.size()), params.sampleRate, 0.0);
    CKModFileInfo record;
    if (withRecord) {
        record.modKind = kModKindLfm;
        record.SetStartFrequency(-params.bandwidth / 2.0);
        record.SetStopFrequency(params.bandwidth / 2.0);
        record.SetPulseDuration(params.PulseDuration());
        record.SetPulseInterval(params.PulseInterval());
    }
    CKIQBinFile file;
    const std::wstring name = WideFileName(path);
    file.SetFileName(name.c_str());
    // Without withRecord, the record keeps its default contents.
    file.SetModFileInfo(&record);
    file.WriteToFile(&data);
}

ChirpParams ChirpFile::ForRate(const ChirpParams& params, double sampleRate, double span) {
    ChirpParams result = params;
    result.sampleRate = sampleRate;
    // For example, at 61.44e6 the default interval of 2048 / 30.72e6 s gives 4096 samples and the
    // 307-sample pulse gives 614.
    result.fileLength = std::max(2, static_cast<int>(std::lround(params.PulseInterval() * sampleRate)));
    result.chirpLength =
        std::clamp(static_cast<int>(std::lround(params.PulseDuration() * sampleRate)), 2, result.fileLength);
    result.bandwidth = std::min({params.bandwidth, span, 0.8 * sampleRate});
    return result;
}

std::string ChirpFile::RateFileName(double sampleRate) {
    char text[64];
    // With %.9g, 30720000 gives "LFM chirp 30.72 Msps.iqbin".
    std::snprintf(text, sizeof text, "LFM chirp %.9g Msps.iqbin", sampleRate / 1e6);
    return text;
}

}  // namespace demoinput
