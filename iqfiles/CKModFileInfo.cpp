/*
 * Maps the 96-byte modulation record to fields and back. Decode and Encode place the common fields
 * at fixed little-endian offsets 0 to 40 and move record bytes 48 to 95 whole into kindFields. The
 * kind accessors reach into kindFields by whole-record offset. Set copies the common fields, but
 * of kindFields only the byte ranges that CopyKindFields lists for the source's modKind, so the
 * target's other bytes keep what Reset or an earlier value left there.
 */
#include "iqfiles/CKModFileInfo.h"

#include <cstring>

#include "iqfiles/CKLittleEndian.h"

namespace {

// The byte ranges of the kind-specific part that a kind uses, as offsets within that part.
struct ByteRange {
    size_t begin;
    size_t end;
};

template <size_t N>
void CopyRanges(uint8_t* destination, const uint8_t* source, const ByteRange (&ranges)[N]) {
    for (const ByteRange& r : ranges)
        std::memcpy(destination + r.begin, source + r.begin, r.end - r.begin);
}

// Ranges are offsets within kindFields, so LTE's {28, 48} covers record bytes 76 to 95, the
// reference sequence at 92 included. LTE skips kind bytes 26 and 27. A kind with no table here,
// such as 0 or 1, copies nothing.
void CopyKindFields(int32_t kind, uint8_t* destination, const uint8_t* source) {
    static const ByteRange k80211a[] = {{0, 1}, {4, 8}};
    static const ByteRange kLte[] = {{0, 24}, {24, 26}, {28, 48}};
    static const ByteRange kLfm[] = {{0, 36}};
    static const ByteRange kKind8[] = {{0, 24}, {24, 25}, {28, 40}};
    static const ByteRange kKind9[] = {{0, 8}};
    static const ByteRange kKind10[] = {{0, 40}};
    static const ByteRange kKind12[] = {{0, 28}};
    switch (kind) {
        case kModKind80211a:
            CopyRanges(destination, source, k80211a);
            break;
        case kModKindLte:
            CopyRanges(destination, source, kLte);
            break;
        case kModKindLfm:
            CopyRanges(destination, source, kLfm);
            break;
        case 8:
            CopyRanges(destination, source, kKind8);
            break;
        case 9:
            CopyRanges(destination, source, kKind9);
            break;
        case 10:
            CopyRanges(destination, source, kKind10);
            break;
        case 12:
            CopyRanges(destination, source, kKind12);
            break;
        default:
            break;
    }
}

}  // namespace

void CKModFileInfo::Reset() {
    tag = 1;
    modKind = kModKindNone;
    modulation = 0;
    symbolRate = 0.0;
    filter = 0;
    filterParameter = 0.0f;
    bitRate = 0.0;
    commonOpaque = 0;
    std::memset(kindFields, 0, sizeof kindFields);
}

void CKModFileInfo::Set(const CKModFileInfo* source) {
    if (!source || source == this)
        return;
    tag = source->tag;
    modKind = source->modKind;
    modulation = source->modulation;
    symbolRate = source->symbolRate;
    filter = source->filter;
    filterParameter = source->filterParameter;
    bitRate = source->bitRate;
    commonOpaque = source->commonOpaque;
    // The source's kind picks the ranges; with an unlisted kind every kind byte keeps its previous
    // value.
    CopyKindFields(source->modKind, kindFields, source->kindFields);
}

// Needs at least 96 readable bytes; record bytes 12 to 15 and 44 to 47 go into no field.
void CKModFileInfo::Decode(const uint8_t* bytes) {
    tag = lei::GetI32(bytes + 0);
    modKind = lei::GetI32(bytes + 4);
    modulation = lei::GetI32(bytes + 8);
    symbolRate = lei::GetF64(bytes + 16);
    filter = lei::GetI32(bytes + 24);
    filterParameter = lei::GetF32(bytes + 28);
    bitRate = lei::GetF64(bytes + 32);
    commonOpaque = lei::GetI32(bytes + 40);
    std::memcpy(kindFields, bytes + kKindFieldsOffset, kKindFieldsSize);
}

void CKModFileInfo::Encode(uint8_t* bytes) const {
    // Zeroing first makes the unwritten bytes 12 to 15 and 44 to 47 come out as 0.
    std::memset(bytes, 0, kRecordSize);
    lei::PutI32(bytes + 0, tag);
    lei::PutI32(bytes + 4, modKind);
    lei::PutI32(bytes + 8, modulation);
    lei::PutF64(bytes + 16, symbolRate);
    lei::PutI32(bytes + 24, filter);
    lei::PutF32(bytes + 28, filterParameter);
    lei::PutF64(bytes + 32, bitRate);
    lei::PutI32(bytes + 40, commonOpaque);
    std::memcpy(bytes + kKindFieldsOffset, kindFields, kKindFieldsSize);
}

int32_t CKModFileInfo::GetKindInt32(size_t recordOffset) const {
    // The field must lie wholly inside bytes 48 to 95. Offset 92 reads kindFields[44..47], while
    // 94 fails because 94 + 4 > 96, and 40 is below the part; both of those read 0.
    if (recordOffset < kKindFieldsOffset || recordOffset + 4 > kRecordSize)
        return 0;
    return lei::GetI32(kindFields + (recordOffset - kKindFieldsOffset));
}

double CKModFileInfo::GetKindDouble(size_t recordOffset) const {
    // Example: 72 passes (72 + 8 = 80) and reads kindFields[24..31]; 90 fails because 98 exceeds
    // 96.
    if (recordOffset < kKindFieldsOffset || recordOffset + 8 > kRecordSize)
        return 0.0;
    return lei::GetF64(kindFields + (recordOffset - kKindFieldsOffset));
}

void CKModFileInfo::SetKindInt32(size_t recordOffset, int32_t value) {
    if (recordOffset < kKindFieldsOffset || recordOffset + 4 > kRecordSize)
        return;
    lei::PutI32(kindFields + (recordOffset - kKindFieldsOffset), value);
}

void CKModFileInfo::SetKindDouble(size_t recordOffset, double value) {
    if (recordOffset < kKindFieldsOffset || recordOffset + 8 > kRecordSize)
        return;
    lei::PutF64(kindFields + (recordOffset - kKindFieldsOffset), value);
}
