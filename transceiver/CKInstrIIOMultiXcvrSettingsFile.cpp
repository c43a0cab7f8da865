// The "Instr:MultiXcvr:" keys of the transceiver settings record.
#include <climits>
#include <new>
#include <string>

#include "core/CKAppSettings.h"
#include "core/CKError.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"
#include "transceiver/CKInstrIPAddress.h"

namespace {

// Appends name to kSettingsPrefix, so L"Model" becomes the prefix followed by "Model".
// SaveSettings and RecallSettings both build their keys here, which keeps the two in step.
std::wstring Key(const wchar_t* name) {
    return std::wstring(CKInstrIIOMultiXcvrSettings::kSettingsPrefix) + name;
}

// Puts the entry index and a colon between the prefix and the name, so entry 2's "Xmtr on" becomes
// prefix + "2:Xmtr on". Transmitter and receiver entries share the index scheme but not the names.
std::wstring EntryKey(int index, const wchar_t* name) {
    return std::wstring(CKInstrIIOMultiXcvrSettings::kSettingsPrefix) + std::to_wstring(index) + L":" + name;
}

// The largest rate configuration id that a file may set; larger ids are set by the configuration itself.
constexpr int kMaxRecalledRate = 801;
// Size in wide characters of the stack buffer that RecallSettings hands to GetValue for the
// address text.
constexpr int kIPAddressBufferSize = 512;

// The trigger code takes |advance| and advance + 1, which must not overflow.
int ClampAdvance(int advance) {
    // Values from INT_MIN + 1 to INT_MAX - 1 pass unchanged. INT_MAX becomes INT_MAX - 1, so
    // advance + 1 is at most INT_MAX, and INT_MIN becomes INT_MIN + 1.
    return advance < INT_MIN + 1 ? INT_MIN + 1 : advance > INT_MAX - 1 ? INT_MAX - 1 : advance;
}

}  // namespace

// Writes the scalar fields and then one group of keys per entry, only for the first numXmtrs
// transmitters and numRcvrs receivers.
void CKInstrIIOMultiXcvrSettings::SaveSettings(CKAppSettings* settings) const {
    const char* method = "CKInstrIIOMultiXcvrSettings::SaveSettings";
    if (!settings)
        throw new CKError(kErrorNullInput, method);
    // The lock covers every write. The normal end and both catch branches each unlock once, so a
    // failing SetValue or allocation never leaves the store locked.
    settings->Lock();
    try {
        settings->SetValue(Key(L"Model").c_str(), model);
        settings->SetValue(Key(L"Xmtr sync ncos").c_str(), syncNCOs);
        settings->SetValue(Key(L"Xmtr center freq").c_str(), xmtrCenterFreq);
        for (int i = 0; i < numXmtrs; ++i) {
            const CKInstrXmtrSettings& e = xmtr[i];
            settings->SetValue(EntryKey(i, L"Xmtr on").c_str(), e.on);
            settings->SetValue(EntryKey(i, L"Xmtr atten dB").c_str(), e.attendB);
            settings->SetValue(EntryKey(i, L"Xmtr phase deg").c_str(), e.phaseDeg);
            settings->SetValue(EntryKey(i, L"Xmtr center freq").c_str(), e.centerFreq);
        }
        settings->SetValue(Key(L"Rcvr num samples").c_str(), numSamples);
        settings->SetValue(Key(L"Rcvr cal factor dB").c_str(), calFactordB);
        settings->SetValue(Key(L"Rcvr center freq").c_str(), rcvrCenterFreq);
        for (int i = 0; i < numRcvrs; ++i) {
            const CKInstrRcvrSettings& e = rcvr[i];
            settings->SetValue(EntryKey(i, L"Rcvr on").c_str(), e.on);
            settings->SetValue(EntryKey(i, L"Rcvr gain dB").c_str(), e.gaindB);
            settings->SetValue(EntryKey(i, L"Rcvr phase deg").c_str(), e.phaseDeg);
            settings->SetValue(EntryKey(i, L"Rcvr center freq").c_str(), e.centerFreq);
            settings->SetValue(EntryKey(i, L"Rcvr gain control mode").c_str(), e.gainMode);
            settings->SetValue(EntryKey(i, L"Rcvr port").c_str(), e.port);
        }
        settings->SetValue(Key(L"Trgr xmtr advance").c_str(), trgrXmtrAdvance);
        settings->SetValue(Key(L"Trgr rcvr advance").c_str(), trgrRcvrAdvance);
        settings->SetValue(Key(L"Xcvr rate").c_str(), rateConfig);
        settings->SetValue(Key(L"Connection type").c_str(), connType);
        // With an empty address no key is written at all, so this call overwrites nothing the
        // store may already hold under "IP address".
        if (!ipAddress.empty())
            settings->SetValue(Key(L"IP address").c_str(), ipAddress.c_str());
        settings->Unlock();
    } catch (CKError* e) {
        settings->Unlock();
        e->AddToCallStack(method);
        throw;
    } catch (const std::bad_alloc&) {
        settings->Unlock();
        throw new CKError(kErrorAllocation, method);
    }
}

void CKInstrIIOMultiXcvrSettings::RecallSettings(CKAppSettings* settings) {
    const char* method = "CKInstrIIOMultiXcvrSettings::RecallSettings";
    if (!settings)
        throw new CKError(kErrorNullInput, method);
    settings->Lock();
    try {
        // The section mode set here is cleared again on every exit path before Unlock, so later
        // users of the shared settings object do not inherit it.
        settings->ExtractSection(CKInstrIIOMultiXcvrSettings::kSettingsPrefix);
        settings->SetUseSection(true);
        settings->GetValue(Key(L"Model").c_str(), &model);
        settings->GetValue(Key(L"Xmtr sync ncos").c_str(), &syncNCOs);
        settings->GetValue(Key(L"Xmtr center freq").c_str(), &xmtrCenterFreq);
        for (int i = 0; i < numXmtrs; ++i) {
            CKInstrXmtrSettings& e = xmtr[i];
            settings->GetValue(EntryKey(i, L"Xmtr on").c_str(), &e.on);
            settings->GetValue(EntryKey(i, L"Xmtr atten dB").c_str(), &e.attendB);
            settings->GetValue(EntryKey(i, L"Xmtr phase deg").c_str(), &e.phaseDeg);
            settings->GetValue(EntryKey(i, L"Xmtr center freq").c_str(), &e.centerFreq);
        }
        settings->GetValue(Key(L"Rcvr num samples").c_str(), &numSamples);
        settings->GetValue(Key(L"Rcvr cal factor dB").c_str(), &calFactordB);
        settings->GetValue(Key(L"Rcvr center freq").c_str(), &rcvrCenterFreq);
        for (int i = 0; i < numRcvrs; ++i) {
            CKInstrRcvrSettings& e = rcvr[i];
            settings->GetValue(EntryKey(i, L"Rcvr on").c_str(), &e.on);
            settings->GetValue(EntryKey(i, L"Rcvr gain dB").c_str(), &e.gaindB);
            settings->GetValue(EntryKey(i, L"Rcvr phase deg").c_str(), &e.phaseDeg);
            settings->GetValue(EntryKey(i, L"Rcvr center freq").c_str(), &e.centerFreq);
            settings->GetValue(EntryKey(i, L"Rcvr gain control mode").c_str(), &e.gainMode);
            settings->GetValue(EntryKey(i, L"Rcvr port").c_str(), &e.port);
        }
        // Clamping runs only when GetValue reports that it read the key, so a stored INT_MAX is
        // recalled as INT_MAX - 1.
        if (settings->GetValue(Key(L"Trgr xmtr advance").c_str(), &trgrXmtrAdvance))
            trgrXmtrAdvance = ClampAdvance(trgrXmtrAdvance);
        if (settings->GetValue(Key(L"Trgr rcvr advance").c_str(), &trgrRcvrAdvance))
            trgrRcvrAdvance = ClampAdvance(trgrRcvrAdvance);
        // The rate is read into a local and checked before it reaches rateConfig. A stored 802 or
        // -1 becomes kXcvrRateNone, 0 to 801 is taken as is, and a key that is not read leaves
        // rateConfig as it was.
        int rate = rateConfig;
        if (settings->GetValue(Key(L"Xcvr rate").c_str(), &rate))
            rateConfig = rate >= 0 && rate <= kMaxRecalledRate ? rate : kXcvrRateNone;
        settings->GetValue(Key(L"Connection type").c_str(), &connType);
        wchar_t address[kIPAddressBufferSize];
        if (settings->GetValue(Key(L"IP address").c_str(), address, kIPAddressBufferSize)) {
            // An address that is not a valid one counts as none, so that it can never reach the IIO library.
            ipAddress.clear();
            if (IsValidInstrIPAddress(address))
                ipAddress = address;
        }
        settings->SetUseSection(false);
        settings->Unlock();
    } catch (CKError* e) {
        settings->SetUseSection(false);
        settings->Unlock();
        e->AddToCallStack(method);
        throw;
    } catch (const std::bad_alloc&) {
        settings->SetUseSection(false);
        settings->Unlock();
        throw new CKError(kErrorAllocation, method);
    }
    // Reached only when the recall completed without throwing, so a failed recall never marks the
    // settings as changed.
    SetAllChanged(true);
}
