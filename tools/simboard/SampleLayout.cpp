/*
 * Reads the text a device gives for a scan element's format and for a channel mask, lays the
 * enabled elements out in one sample, and moves single values in and out of that layout. Build
 * gives each enabled channel a format from ParseScanFormat and a byte offset; Store and Load use
 * both to place bits with the right byte order and shift.
 */
#include "tools/simboard/SampleLayout.h"

#include <charconv>

namespace simboard {

namespace {

// Consumes a decimal number at the front of text; false, with text unchanged, when no digit is
// there or the value overflows unsigned.
bool TakeNumber(std::string_view& text, unsigned* value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    if (ec != std::errc() || ptr == text.data()) {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(ptr - text.data()));
    return true;
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

}  // namespace

// Traced on "le:S12/16>>0": little-endian, signed, 12 bits stored in 16, repeat 1, shift 0.
// *format is written only when every part and check passes.
bool ParseScanFormat(std::string_view text, ScanFormat* format) {
    ScanFormat f;
    if (TakePrefix(text, "be:")) {
        f.bigEndian = true;
    } else if (!TakePrefix(text, "le:")) {
        return false;
    }
    if (text.empty()) {
        return false;
    }
    char sign = text.front();
    if (sign != 's' && sign != 'S' && sign != 'u' && sign != 'U') {
        return false;
    }
    f.isSigned = sign == 's' || sign == 'S';
    text.remove_prefix(1);
    if (!TakeNumber(text, &f.bits) || !TakePrefix(text, "/") || !TakeNumber(text, &f.length)) {
        return false;
    }
    if (TakePrefix(text, "X") && !TakeNumber(text, &f.repeat)) {
        return false;
    }
    if (!TakePrefix(text, ">>") || !TakeNumber(text, &f.shift) || !text.empty()) {
        return false;
    }
    const bool lengthOk = f.length == 8 || f.length == 16 || f.length == 32 || f.length == 64;
    // Significant bits plus shift must fit the storage: S12/16 with shift 4 passes, with shift 5
    // fails.
    if (!lengthOk || f.bits == 0 || f.bits + f.shift > f.length || f.repeat == 0 || f.repeat > 64) {
        return false;
    }
    *format = f;
    return true;
}

// Example: 40 channels need 2 words, so 16 hex digits; the first 8 become words[1], and bits 40 to
// 63 must be clear.
bool ParseChannelMask(std::string_view text, std::size_t channelCount, std::vector<uint32_t>* words) {
    const std::size_t count = (channelCount + 31) / 32;
    if (count == 0 || text.size() != count * 8) {
        return false;
    }
    std::vector<uint32_t> result(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view digits = text.substr(i * 8, 8);
        uint32_t word = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), word, 16);
        if (ec != std::errc() || ptr != digits.data() + digits.size()) {
            return false;
        }
        result[count - 1 - i] = word;
    }
    // Bits beyond the last channel name nothing.
    for (std::size_t bit = channelCount; bit < count * 32; ++bit) {
        if (MaskBit(result, bit)) {
            return false;
        }
    }
    *words = std::move(result);
    return true;
}

// Words go out last first, each as 8 lowercase hex digits, high nibble first, so the text reads
// back through ParseChannelMask.
std::string FormatChannelMask(const std::vector<uint32_t>& words) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = words.size(); i > 0; --i) {
        for (int nibble = 7; nibble >= 0; --nibble) {
            text += kHex[(words[i - 1] >> (nibble * 4)) & 0xFu];
        }
    }
    return text;
}

bool SampleLayout::Build(const DeviceInfo& device, std::vector<uint32_t>* mask) {
    m_channels.clear();
    m_sampleSize = 0;
    std::vector<uint32_t> kept(mask->size(), 0);
    int previousIndex = -1;
    std::size_t previousOffset = 0;
    for (std::size_t c = 0; c < device.channels.size(); ++c) {
        const ChannelInfo& channel = device.channels[c];
        // The first channel without a scan index ends the layout, so scan elements must lead the
        // channel list.
        if (channel.scanIndex < 0) {
            break;
        }
        if (!MaskBit(*mask, c)) {
            continue;
        }
        LaidChannel laid;
        laid.channel = static_cast<int>(c);
        if (!ParseScanFormat(channel.format, &laid.format)) {
            return false;
        }
        kept[c / 32] |= 1u << (c % 32);
        // An enabled element with the same scan index as the enabled one before it shares that
        // one's offset and adds no size.
        if (channel.scanIndex == previousIndex) {
            laid.offset = previousOffset;
        } else {
            const std::size_t size = laid.format.length / 8 * laid.format.repeat;
            // Rounds the size so far up to a multiple of this element's size: after a 2-byte
            // element, a 4-byte one gets (2 + 3) / 4 * 4 = 4 and the sample grows to 8 bytes.
            laid.offset = (m_sampleSize + size - 1) / size * size;
            m_sampleSize = laid.offset + size;
        }
        previousIndex = channel.scanIndex;
        previousOffset = laid.offset;
        m_channels.push_back(laid);
    }
    *mask = kept;
    return !m_channels.empty();
}

void SampleLayout::Store(uint8_t* sample, const LaidChannel& where, long long value) {
    const unsigned bytes = where.format.length / 8;
    uint64_t raw = static_cast<uint64_t>(value) << where.format.shift;
    for (unsigned i = 0; i < bytes; ++i) {
        const unsigned position = where.format.bigEndian ? bytes - 1 - i : i;
        sample[where.offset + position] = static_cast<uint8_t>(raw >> (8 * i));
    }
}

long long SampleLayout::Load(const uint8_t* sample, const LaidChannel& where) {
    const unsigned bytes = where.format.length / 8;
    uint64_t raw = 0;
    for (unsigned i = 0; i < bytes; ++i) {
        const unsigned position = where.format.bigEndian ? bytes - 1 - i : i;
        raw |= static_cast<uint64_t>(sample[where.offset + position]) << (8 * i);
    }
    // Sign extension traced: S12/16 holding 0x0FFF gives raw 0xFFF, bit 11 is set, so every higher
    // bit is filled and the result is -1. At 64 bits nothing is masked.
    raw >>= where.format.shift;
    const unsigned bits = where.format.bits;
    if (bits < 64) {
        raw &= (uint64_t{1} << bits) - 1;
        if (where.format.isSigned && ((raw >> (bits - 1)) & 1u) != 0) {
            raw |= ~((uint64_t{1} << bits) - 1);
        }
    }
    return static_cast<long long>(raw);
}

}  // namespace simboard
