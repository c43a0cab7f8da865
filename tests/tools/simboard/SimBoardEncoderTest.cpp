// Slices of the scene as buffer bytes, in every format the layout rules allow: each element read back with
// the client's rules is its receiver's value in that format's codes, rounded half away from zero and clipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/simboard/ModelBuilders.h"
#include "tools/simboard/SampleLayout.h"
#include "tools/simboard/SliceEncoder.h"

namespace simboard {
namespace {

// The code of a value in a format, computed apart from the encoder.
long long Expected(double value, bool isSigned, unsigned bits) {
    const double scale = std::ldexp(1.0, static_cast<int>(isSigned ? bits - 1 : bits));
    const double code = isSigned ? value * scale : (value + 1.0) / 2.0 * scale;
    return static_cast<long long>(std::clamp(std::round(code), isSigned ? -scale : 0.0, scale - 1.0));
}

TEST(SimBoardEncoderTest, EveryFormatTakesItsReceiversValues) {
    const struct {
        const char* what;
        bool complexSamples;
        std::vector<const char*> formats;  // of the device's scan elements, all enabled
    } cases[] = {
        {"I/Q pairs of 12-bit words", true, {"le:S12/16>>0", "le:S12/16>>0", "le:S12/16>>0", "le:S12/16>>0"}},
        {"a pair in two formats, one shifted and big-endian", true, {"be:S12/16>>4", "le:U10/32>>0"}},
        {"real receivers", false, {"le:S16/16>>0", "be:U8/8>>0", "le:s14/16>>2"}},
    };
    // A period whose values reach past full scale both ways, and a half-step value of each sign.
    RadarScene::Samples waveform;
    for (int n = 0; n < 64; ++n) {
        waveform.emplace_back(1.2 * std::sin(0.3 * n), -1.1 * std::cos(0.2 * n));
    }
    waveform[5] = {0.5 / 2048.0, -0.5 / 2048.0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceInfo device;
        for (std::size_t i = 0; i < c.formats.size(); ++i) {
            device.channels.push_back(build::ScanChannel("voltage" + std::to_string(i), false,
                                                         static_cast<int>(i), c.formats[i], {}));
        }
        std::vector<uint32_t> mask = {(1u << c.formats.size()) - 1};
        SampleLayout layout;
        ASSERT_TRUE(layout.Build(device, &mask));
        SliceEncoder encoder(device, layout, c.complexSamples);
        SceneSettings settings;
        settings.noiseDb = -400.0;
        settings.targets = {{0.0, 0.0}};  // the return is the waveform itself
        settings.monitorReceiver = 99;    // every receiver sees the return
        RadarScene scene(settings);
        ASSERT_TRUE(scene.ClaimTransmitter(1));
        scene.SetWaveform(1, waveform);
        SceneSlice slice;
        const std::size_t count = 100;  // past the end of one period
        scene.NextSlice(encoder.Receivers(), count, 1e6, &slice);
        std::vector<uint8_t> bytes(count * layout.SampleSize(), 0xAA);
        encoder.Encode(slice, count, bytes.data());
        for (const LaidChannel& laid : layout.Channels()) {
            const bool quadrature = c.complexSamples && laid.channel % 2 == 1;
            for (std::size_t n = 0; n < count; ++n) {
                const std::complex<double> v = waveform[n % waveform.size()];
                const double value = quadrature ? v.imag() : v.real();
                ASSERT_EQ(SampleLayout::Load(bytes.data() + n * layout.SampleSize(), laid),
                          Expected(value, laid.format.isSigned, laid.format.bits))
                    << "channel " << laid.channel << ", sample " << n;
            }
        }
    }
}

}  // namespace
}  // namespace simboard
