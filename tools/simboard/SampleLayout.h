// Where each enabled scan element lies in a sample of a device's buffer, by the rules of the IIO client:
// elements in index order, each aligned to its own size, elements of one index sharing their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/simboard/BoardModel.h"

namespace simboard {

// "le:S12/16>>0": byte order, signedness, significant bits, storage bits, repeat and shift.
struct ScanFormat {
    bool bigEndian = false;
    bool isSigned = true;
    unsigned bits = 16;
    unsigned length = 16;
    unsigned repeat = 1;
    unsigned shift = 0;
};

bool ParseScanFormat(std::string_view text, ScanFormat* format);

// A channel mask as the protocol writes it: 8 hex digits per 32-bit word, most significant word first,
// exactly as many words as the device's channel count needs. False for any other text.
bool ParseChannelMask(std::string_view text, std::size_t channelCount, std::vector<uint32_t>* words);
std::string FormatChannelMask(const std::vector<uint32_t>& words);
inline bool MaskBit(const std::vector<uint32_t>& words, std::size_t bit) {
    return bit / 32 < words.size() && ((words[bit / 32] >> (bit % 32)) & 1u) != 0;
}

struct LaidChannel {
    int channel = 0;  // position in the device's channel list
    std::size_t offset = 0;
    ScanFormat format;
};

class SampleLayout {
public:
    // The layout of the scan elements of `device` enabled in `mask`; the mask keeps only those bits. False
    // when no scan element is enabled or a format cannot be read.
    bool Build(const DeviceInfo& device, std::vector<uint32_t>* mask);

    std::size_t SampleSize() const { return m_sampleSize; }
    const std::vector<LaidChannel>& Channels() const { return m_channels; }

    // One element's value, written into or read from its place in a sample.
    static void Store(uint8_t* sample, const LaidChannel& where, long long value);
    static long long Load(const uint8_t* sample, const LaidChannel& where);

private:
    std::vector<LaidChannel> m_channels;
    std::size_t m_sampleSize = 0;
};

}  // namespace simboard
