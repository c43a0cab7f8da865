// The modulation record that an .iqbin file of version 2 carries in the first 96 bytes of its header
// extra. The in-memory fields are decoded from and encoded to those bytes explicitly (little-endian);
// the kind-specific part is kept as its raw 48 bytes, read and written through the accessors below.
#pragma once

#include <cstddef>
#include <cstdint>

enum CKModKind {
    kModKindNone = 0,
    kModKindPskQam = 1,
    kModKind80211a = 4,
    kModKindLte = 5,
    kModKindLfm = 7,
};

class CKModFileInfo {
public:
    static constexpr size_t kRecordSize = 96;
    static constexpr size_t kKindFieldsOffset = 48;
    static constexpr size_t kKindFieldsSize = 48;

    CKModFileInfo() { Reset(); }

    // tag 1, every other field and byte 0.
    void Reset();

    // Copies the common fields and those bytes of the kind-specific part that the source's kind uses;
    // every other byte keeps its value, so callers reset this record first. A null source does nothing.
    void Set(const CKModFileInfo* source);

    // The 96 bytes of the file form. Decode takes every byte as stored (padding is dropped); Encode writes
    // zeros into the padding.
    void Decode(const uint8_t* bytes);
    void Encode(uint8_t* bytes) const;

    int32_t tag = 1;
    int32_t modKind = kModKindNone;
    int32_t modulation = 0;                    // kind 1: 1 BPSK, 2 QPSK, 3 8-PSK, 6 16-QAM, 7 64-QAM
    double symbolRate = 0.0;                   // kind 1: symbols per second
    int32_t filter = 0;                        // kind 1: 1 raised cosine, 2 root raised cosine, else none
    float filterParameter = 0.0f;              // kind 1
    double bitRate = 0.0;                      // kind 4: bits per second
    int32_t commonOpaque = 0;                  // carried, never interpreted
    uint8_t kindFields[kKindFieldsSize] = {};  // record bytes 48 to 95, laid out by modKind

    // Kind 7 (LFM pulse): record bytes 48, 56, 64 and 72.
    double GetStartFrequency() const { return GetKindDouble(48); }
    double GetStopFrequency() const { return GetKindDouble(56); }
    double GetPulseDuration() const { return GetKindDouble(64); }
    double GetPulseInterval() const { return GetKindDouble(72); }
    void SetStartFrequency(double hz) { SetKindDouble(48, hz); }
    void SetStopFrequency(double hz) { SetKindDouble(56, hz); }
    void SetPulseDuration(double seconds) { SetKindDouble(64, seconds); }
    void SetPulseInterval(double seconds) { SetKindDouble(72, seconds); }

    // Kind 4 (802.11a): record byte 52.
    int32_t GetSymbolsPerFrame() const { return GetKindInt32(52); }

    // Kind 5 (LTE): record bytes 48, 52, 56, 60 and 92.
    int32_t GetLteSignal() const { return GetKindInt32(48); }
    int32_t GetLteBandwidth() const { return GetKindInt32(52); }
    int32_t GetLteSymbolType() const { return GetKindInt32(56); }
    int32_t GetLtePrefix() const { return GetKindInt32(60); }
    int32_t GetLteRefSequence() const { return GetKindInt32(92); }

    // Any kind-specific field by its offset in the whole record (48 to 92 for int32, 48 to 88 for double);
    // an offset outside the part reads 0 and writes nothing.
    int32_t GetKindInt32(size_t recordOffset) const;
    double GetKindDouble(size_t recordOffset) const;
    void SetKindInt32(size_t recordOffset, int32_t value);
    void SetKindDouble(size_t recordOffset, double value);
};
