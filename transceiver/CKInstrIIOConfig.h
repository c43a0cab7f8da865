// One configuration pass of a connected board: what a model family writes to bring the board in line with
// the driver's current settings, and what it records in the applied settings. The driver builds one for each
// configuration with references to its own records, handles and flags; the family's method runs, then the
// driver releases and creates the channels that the collected flags ask for.
#pragma once

#include <functional>
#include <string>

#include "transceiver/CKInstrIIOMultiXcvrSettings.h"

struct iio_channel;
struct iio_context;
struct iio_device;

// What the configuration does with the channels and buffers afterwards, in this order.
struct CKInstrIIOConfigFlags {
    bool releaseRcvr = false;
    bool releaseXmtr = false;
    bool createRcvr = false;
    bool createXmtr = false;
};

// The parts of the driver that a configuration reads and changes.
struct CKInstrIIOConfigTarget {
    CKInstrIIOMultiXcvrSettings* current = nullptr;
    CKInstrIIOMultiXcvrSettings* applied = nullptr;
    iio_context* context = nullptr;
    iio_device* phy = nullptr;
    iio_device* rx = nullptr;
    iio_device* tx = nullptr;
    iio_device* trgr = nullptr;
    int usableXmtrs = 0;
    int usableRcvrs = 0;
    bool* xmtrDataChanged = nullptr;
    bool* ddsSilenced = nullptr;
    bool* trgrWritten = nullptr;
    bool* profilePending = nullptr;
    double* rcvrSampleRate = nullptr;
    double* rcvrSpan = nullptr;
    double* xmtrSampleRate = nullptr;
    const wchar_t* basebandDir = nullptr;  // null when none is set
    std::function<void(const wchar_t*)> showStatus;
};

class CKInstrIIOConfig {
public:
    explicit CKInstrIIOConfig(const CKInstrIIOConfigTarget& target) : t(target) {}

    // Runs the block of the applied model's family; "Unsupported instrument model." for any other.
    void Run();
    const CKInstrIIOConfigFlags& Flags() const { return m_flags; }

    // Whether the family has a configuration here.
    static bool IsSupported(CKInstrModel model);

private:
    // The family block that configures a model; null for a model without one.
    using Block = void (CKInstrIIOConfig::*)();
    static Block BlockOf(CKInstrModel model);

    // Families.
    void AD9361();
    void ADIPhy();  // AD9371, ADRV9009, ADRV9040, ADRV9026
    void AD9081();
    void AD9081Trigger();
    void FMCDAQ2();
    void AD9172();
    void ADRV9002();
    void ADRV9002Profile();

    // Shared steps of the families with a physical device.
    bool CompareRcvrs(bool withPorts, bool withLO);
    bool CompareXmtrs(bool withLO);
    void SilenceDDS(int count, bool withFrequency);
    void WriteRcvrs(int maxGain, bool withPorts, bool required);
    void WriteXmtrs(double step, double maxAtten, bool required);
    void Calibrate();
    void WriteRcvrLO();
    void WriteXmtrLO();
    void SetTableRates(CKInstrRateConfig id);

    // A phy channel "voltage%d", "altvoltage%d" or the like; with required, a missing one fails.
    iio_channel* PhyChannel(const char* format, int number, bool output, bool required) const;
    iio_channel* NamedPhyChannel(const char* name, bool output, bool required) const;
    void Status(const wchar_t* text) const;

    CKInstrIIOConfigTarget t;
    CKInstrIIOConfigFlags m_flags;
};

// Checked attribute writes: a refused write (or an attribute the context does not have) fails with
// "Error writing the IIO attribute \"<name>\".", so that it is never recorded as applied.
void CKInstrIIOWriteLongLong(iio_channel* channel, const char* attr, long long value);
void CKInstrIIOWriteDouble(iio_channel* channel, const char* attr, double value);
void CKInstrIIOWriteText(iio_channel* channel, const char* attr, const char* value);
// Unchecked writes, for the attributes whose results the configuration leaves alone.
void CKInstrIIOTryLongLong(iio_channel* channel, const char* attr, long long value);
void CKInstrIIOTryBool(iio_channel* channel, const char* attr, bool value);
void CKInstrIIOTryText(iio_channel* channel, const char* attr, const char* value);
// "sampling_frequency" of a channel in Hz, 0 when it cannot be read.
double CKInstrIIOReadRate(iio_channel* channel);
