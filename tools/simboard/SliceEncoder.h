// Turns slices of the radar scene into the bytes of one receive buffer: every enabled scan element takes the
// in-phase or quadrature part of its receiver, with that receiver's noise, quantised to its format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/simboard/BoardModel.h"
#include "tools/simboard/RadarScene.h"
#include "tools/simboard/SampleLayout.h"

namespace simboard {

class SliceEncoder {
public:
    SliceEncoder(const DeviceInfo& device, const SampleLayout& layout, bool complexSamples);
    SliceEncoder(const SliceEncoder&) = delete;
    SliceEncoder& operator=(const SliceEncoder&) = delete;

    // How many receivers the device has: the scene makes a slice for each.
    std::size_t Receivers() const { return m_receivers; }
    // Writes `count` samples of the slice, SampleSize() bytes each, into out.
    void Encode(const SceneSlice& slice, std::size_t count, uint8_t* out);

private:
    // The enabled elements of one receiver, quantised together: its in-phase and quadrature codes alternate.
    struct Receiver {
        std::size_t index = 0;
        const LaidChannel* in = nullptr;  // in-phase element (the only one of a real receiver), or null
        const LaidChannel* quadrature = nullptr;
        // code = value * gain + bias, rounded and held within [low, high]; one format for both elements
        float gain = 1.0f;
        float bias = 0.0f;
        float low = 0.0f;
        float high = 0.0f;
        bool sameFormat = true;  // else each element is quantised again in its own format
        // Both elements are little-endian 16-bit words side by side that take the codes as they are.
        bool directPair = false;
    };

    void Store(const Receiver& receiver, const int16_t* codes, const float* values, std::size_t count,
               uint8_t* out) const;

    SampleLayout m_layout;
    std::vector<Receiver> m_enabled;
    std::size_t m_receivers = 0;
    std::size_t m_sampleSize = 0;
    std::vector<int16_t> m_codes;
    std::vector<float> m_values;
};

}  // namespace simboard
