// How a transceiver board is to be set up: model, transmitters, receivers, trigger advances, rate
// configuration and connection, in six groups that each carry a changed flag. The driver keeps a current
// record (what is asked for) and an applied one (what the board has been given); dialogs flag the groups
// they change and the instrument manager merges those into the current record. Every field is public data.
#pragma once

#include <string>
#include <vector>

#include "transceiver/CKInstrADI.h"
#include "transceiver/CKInstrModelList.h"

class CKAppSettings;

enum CKInstrConnType {
    kConnTypeLAN = 1,      // "IIO over LAN"
    kConnTypeURI = 2,      // refused at connect
    kConnTypeUSBAuto = 4,  // "IIO over USB (Auto)": the first board that a USB scan finds
};

enum CKInstrGainMode {
    kGainModeManual = 1,
    kGainModeAutomatic = 2,
};

// AD9361 family receive ports; any other value is taken as port A.
enum CKInstrRcvrPort {
    kRcvrPortA = 1,
    kRcvrPortB = 2,
    kRcvrPortC = 3,
    kRcvrPortTxMonitor = 4,
};

struct CKInstrXmtrSettings {
    bool on = false;
    float attendB = 0.0f;     // 0 or more; written as a negative hardware gain
    float phaseDeg = 0.0f;    // kept and compared, never sent to a board
    double centerFreq = 0.0;  // Hz: the per-channel NCO or DDS frequency
};

struct CKInstrRcvrSettings {
    bool on = false;
    int gaindB = 0;           // the manual hardware gain
    float phaseDeg = 0.0f;    // kept and compared, never sent to a board
    double centerFreq = 0.0;  // Hz: the per-channel NCO frequency
    int gainMode = kGainModeManual;
    int port = kRcvrPortA;
};

class CKInstrIIOMultiXcvrSettings {
public:
    // Negative counts are taken as 0.
    CKInstrIIOMultiXcvrSettings(int numXmtrs, int numRcvrs);

    // Back to the constructor's values, except that each receiver's port and the rate configuration stay:
    // after a disconnect a filter is loaded again only when the rate changes.
    void Reset();

    bool IsAnyXmtrOn() const;
    // The connection type the driver uses: LAN for a model whose boards are reached over the network only,
    // whatever type is held (the connection dialog shows such a model with LAN), else the type held.
    int ConnTypeInUse() const;
    // Compares the connection types in use, and for LAN the addresses.
    bool IsSameConnection(const CKInstrIIOMultiXcvrSettings* other) const;
    // count 0 compares all of this record's entries.
    bool IsSameXmtr(const CKInstrIIOMultiXcvrSettings* other, int count) const;
    bool IsSameRcvr(const CKInstrIIOMultiXcvrSettings* other, int count) const;
    bool IsSameTrigger(const CKInstrIIOMultiXcvrSettings* other) const;

    // Merges the groups flagged in the incoming record; this record's flags stay as they are. Nothing
    // changes when a flagged group's entry count differs from this record's, or when the incoming
    // connection holds an address that is not valid ("Invalid IP address.").
    void SetChanged(const CKInstrIIOMultiXcvrSettings* incoming);
    void SetAllChanged(bool changed);

    // Null or empty clears the text. An address must be a valid dotted IPv4 address with an optional
    // port, else "Invalid IP address." and the old address stays.
    void SetIPAddress(const wchar_t* address);
    void SetUSBURI(const wchar_t* uri);
    // Null when no address or URI is held.
    const wchar_t* GetIPAddress() const { return ipAddress.empty() ? nullptr : ipAddress.c_str(); }
    const wchar_t* GetUSBURI() const { return usbURI.empty() ? nullptr : usbURI.c_str(); }

    // The "Instr:MultiXcvr:" keys, under the settings object's mutex.
    static constexpr const wchar_t* kSettingsPrefix = L"Instr:MultiXcvr:";
    void SaveSettings(CKAppSettings* settings) const;
    void RecallSettings(CKAppSettings* settings);

    // The entry vectors always hold exactly numXmtrs and numRcvrs entries.
    int numXmtrs = 0;
    int numRcvrs = 0;

    bool modelChanged = false;
    CKInstrModel model = kInstrModelNone;

    bool xmtrChanged = false;
    bool syncNCOs = true;
    double xmtrCenterFreq = 0.0;  // transmit LO, Hz
    std::vector<CKInstrXmtrSettings> xmtr;

    bool rcvrChanged = false;
    int numSamples = 0;
    float calFactordB = 0.0f;
    double rcvrCenterFreq = 0.0;  // receive LO, Hz
    std::vector<CKInstrRcvrSettings> rcvr;

    bool trgrChanged = false;
    int trgrXmtrAdvance = 0;
    int trgrRcvrAdvance = 0;

    bool rateChanged = false;
    bool reloadProfile = false;
    CKInstrRateConfig rateConfig = kXcvrRateNone;

    bool connChanged = false;
    int connType = kConnTypeLAN;
    std::wstring ipAddress;  // empty: none
    std::wstring usbURI;     // empty: none; found by the USB scan, never saved

private:
    int EntriesToCompare(int available, int count) const;
};
