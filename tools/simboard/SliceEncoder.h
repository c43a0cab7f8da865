// Turns slices of the radar scene into the bytes of one receive buffer: every enabled scan element takes the
// in-phase or quadrature part of its receiver, adds that receiver's noise and is quantised to its format.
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

    // How many receivers the device has: the scene makes a slice for each.
    std::size_t Receivers() const { return m_receivers; }
    // Writes `count` samples of the slice, SampleSize() bytes each, into out.
    void Encode(const SceneSlice& slice, std::size_t count, uint8_t* out);

private:
    struct Lane {
        LaidChannel laid;
        std::size_t receiver = 0;
        bool quadrature = false;
        // code = value * gain + bias, rounded and held within [low, high]
        float gain = 1.0f;
        float bias = 0.0f;
        float low = 0.0f;
        float high = 0.0f;
        bool direct = false;  // a little-endian 16-bit word that takes the code as it is
    };

    std::vector<Lane> m_lanes;
    std::size_t m_receivers = 0;
    std::size_t m_sampleSize = 0;
    std::vector<int32_t> m_codes;
};

}  // namespace simboard
