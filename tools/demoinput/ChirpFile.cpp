#include "tools/demoinput/ChirpFile.h"

#include <cmath>
#include <numbers>
#include <string>

#include "core/CKCArrayTD.h"
#include "iqfiles/CKIQBinFile.h"
#include "iqfiles/CKModFileInfo.h"

namespace demoinput {

std::vector<CKComplex> ChirpFile::Samples(const ChirpParams& params) {
    std::vector<CKComplex> samples(params.fileLength, CKComplex(0.0f, 0.0f));
    const double duration = params.PulseDuration();
    const double rate = params.bandwidth / duration;  // Hz per second
    for (int n = 0; n < params.chirpLength && n < params.fileLength; ++n) {
        const double t = n / params.sampleRate;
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
    const std::wstring name = path.wstring();
    file.SetFileName(name.c_str());
    file.SetModFileInfo(&record);
    file.WriteToFile(&data);
}

}  // namespace demoinput
