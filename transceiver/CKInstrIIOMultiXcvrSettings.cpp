/*
 * Holds and compares settings records for a transceiver board. The constructor sizes the entry
 * vectors, and Reset returns a record to its defaults while keeping each receiver's port and the
 * rate configuration. The IsSame methods compare one group at a time within small tolerances, so
 * tiny float differences do not count as changes. SetChanged merges the flagged groups of another
 * record, checking sizes and the address before it copies any field. Allocation failures surface
 * as CKError pointers.
 */
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"

#include <algorithm>
#include <new>

#include "core/CKError.h"
#include "core/CKScalar.h"
#include "transceiver/CKInstrIPAddress.h"

CKInstrIIOMultiXcvrSettings::CKInstrIIOMultiXcvrSettings(int numXmtrs, int numRcvrs) {
    try {
        // Counts are clamped before the resizes, so a negative argument gives empty vectors
        // instead of a length error.
        this->numXmtrs = std::max(numXmtrs, 0);
        this->numRcvrs = std::max(numRcvrs, 0);
        xmtr.resize(this->numXmtrs);
        rcvr.resize(this->numRcvrs);
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrIIOMultiXcvrSettings::CKInstrIIOMultiXcvrSettings");
    }
}

void CKInstrIIOMultiXcvrSettings::Reset() {
    // The rate configuration is saved here and put back at the end, because SetAllChanged and the
    // field resets run in between.
    const CKInstrRateConfig keptRate = rateConfig;
    SetAllChanged(false);
    model = kInstrModelNone;
    syncNCOs = true;
    xmtrCenterFreq = 0.0;
    std::fill(xmtr.begin(), xmtr.end(), CKInstrXmtrSettings());
    numSamples = 0;
    calFactordB = 0.0f;
    rcvrCenterFreq = 0.0;
    // Only the port survives. A receiver set to port B stays on port B, with gain, phase,
    // frequency and on reset.
    for (CKInstrRcvrSettings& entry : rcvr) {
        const int keptPort = entry.port;
        entry = CKInstrRcvrSettings();
        entry.port = keptPort;
    }
    trgrXmtrAdvance = 0;
    trgrRcvrAdvance = 0;
    reloadProfile = false;
    rateConfig = keptRate;
    connType = kConnTypeLAN;
    // Swapping with a temporary releases the string storage as well as emptying it, which a clear
    // would not do.
    std::wstring().swap(ipAddress);
    std::wstring().swap(usbURI);
}

void CKInstrIIOMultiXcvrSettings::SetAllChanged(bool changed) {
    modelChanged = xmtrChanged = rcvrChanged = trgrChanged = rateChanged = connChanged = changed;
}

bool CKInstrIIOMultiXcvrSettings::IsAnyXmtrOn() const {
    return std::any_of(xmtr.begin(), xmtr.end(), [](const CKInstrXmtrSettings& e) { return e.on; });
}

int CKInstrIIOMultiXcvrSettings::ConnTypeInUse() const {
    return CKInstrModelList::IsNetworkOnly(model) ? kConnTypeLAN : connType;
}

bool CKInstrIIOMultiXcvrSettings::IsSameConnection(const CKInstrIIOMultiXcvrSettings* other) const {
    if (!other || other->ConnTypeInUse() != ConnTypeInUse())
        return false;
    // For USB, a matching type is enough and the URIs are not compared, so any open USB context
    // counts as the same connection.
    if (ConnTypeInUse() != kConnTypeLAN)
        return true;
    return ipAddress == other->ipAddress;
}

// n: this record's count, or the caller's count when it is not 0; -1 when the caller's count is out of range.
int CKInstrIIOMultiXcvrSettings::EntriesToCompare(int available, int count) const {
    // Example: with 4 entries, count 0 gives 4, count 2 gives 2, and count 5 or -1 gives -1, which
    // makes the callers return false.
    if (count == 0)
        return available;
    return count < 0 || count > available ? -1 : count;
}

bool CKInstrIIOMultiXcvrSettings::IsSameXmtr(const CKInstrIIOMultiXcvrSettings* other, int count) const {
    const int n = EntriesToCompare(numXmtrs, count);
    // The other record must hold at least n entries, so indexing other->xmtr[i] below stays in
    // range.
    if (!other || n < 0 || other->numXmtrs < n)
        return false;
    // Frequencies must match within 1 Hz. The transmit-wide fields are compared even when every
    // transmitter is off.
    if (syncNCOs != other->syncNCOs || !IsApproxEqual(xmtrCenterFreq, other->xmtrCenterFreq, 1.0))
        return false;
    for (int i = 0; i < n; ++i) {
        const CKInstrXmtrSettings& a = xmtr[i];
        const CKInstrXmtrSettings& b = other->xmtr[i];
        if (a.on != b.on)
            return false;
        // An off transmitter's values are ignored. For one that is on, attenuations of 3.00 and
        // 3.05 dB count as equal, while 3.0 and 3.2 do not.
        if (a.on &&
            (!IsApproxEqual(a.attendB, b.attendB, 0.1f) || !IsApproxEqual(a.phaseDeg, b.phaseDeg, 0.01f) ||
             !IsApproxEqual(a.centerFreq, b.centerFreq, 1.0)))
            return false;
    }
    return true;
}

bool CKInstrIIOMultiXcvrSettings::IsSameRcvr(const CKInstrIIOMultiXcvrSettings* other, int count) const {
    const int n = EntriesToCompare(numRcvrs, count);
    if (!other || n < 0 || other->numRcvrs < n)
        return false;
    if (!IsApproxEqual(rcvrCenterFreq, other->rcvrCenterFreq, 1.0))
        return false;
    if (numSamples != other->numSamples || !IsApproxEqual(calFactordB, other->calFactordB, 0.01f))
        return false;
    for (int i = 0; i < n; ++i) {
        const CKInstrRcvrSettings& a = rcvr[i];
        const CKInstrRcvrSettings& b = other->rcvr[i];
        if (a.on != b.on)
            return false;
        if (!a.on)
            continue;
        // The gain is compared only in manual mode, so two automatic receivers with different
        // stored gains still match.
        if (a.gainMode != b.gainMode)
            return false;
        if (a.gainMode == kGainModeManual && a.gaindB != b.gaindB)
            return false;
        if (!IsApproxEqual(a.phaseDeg, b.phaseDeg, 0.01f) ||
            !IsApproxEqual(a.centerFreq, b.centerFreq, 1.0) || a.port != b.port)
            return false;
    }
    return true;
}

bool CKInstrIIOMultiXcvrSettings::IsSameTrigger(const CKInstrIIOMultiXcvrSettings* other) const {
    return other && trgrXmtrAdvance == other->trgrXmtrAdvance && trgrRcvrAdvance == other->trgrRcvrAdvance;
}

void CKInstrIIOMultiXcvrSettings::SetChanged(const CKInstrIIOMultiXcvrSettings* incoming) {
    // A null or self merge does nothing and leaves the vectors untouched.
    if (!incoming || incoming == this)
        return;
    // A size mismatch drops the whole merge silently, not only that group, and throws nothing.
    if (incoming->xmtrChanged && incoming->numXmtrs != numXmtrs)
        return;
    if (incoming->rcvrChanged && incoming->numRcvrs != numRcvrs)
        return;
    // An empty incoming address passes this check. A non-empty invalid one throws before any field
    // is copied, so nothing is merged.
    if (incoming->connChanged && !incoming->ipAddress.empty() &&
        !IsValidInstrIPAddress(incoming->ipAddress.c_str()))
        throw new CKError("Invalid IP address.", "CKInstrIIOMultiXcvrSettings::SetChanged");
    try {
        if (incoming->modelChanged)
            model = incoming->model;
        if (incoming->xmtrChanged) {
            xmtrCenterFreq = incoming->xmtrCenterFreq;
            syncNCOs = incoming->syncNCOs;
            // The counts were checked equal above, so this copy keeps the vectors at numXmtrs
            // entries.
            xmtr = incoming->xmtr;
        }
        if (incoming->rcvrChanged) {
            numSamples = incoming->numSamples;
            calFactordB = incoming->calFactordB;
            rcvrCenterFreq = incoming->rcvrCenterFreq;
            rcvr = incoming->rcvr;
        }
        if (incoming->trgrChanged) {
            trgrXmtrAdvance = incoming->trgrXmtrAdvance;
            trgrRcvrAdvance = incoming->trgrRcvrAdvance;
        }
        if (incoming->rateChanged) {
            reloadProfile = incoming->reloadProfile;
            rateConfig = incoming->rateConfig;
        }
        if (incoming->connChanged) {
            connType = incoming->connType;
            ipAddress = incoming->ipAddress;
            usbURI = incoming->usbURI;
        }
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrIIOMultiXcvrSettings::SetChanged");
    }
}

void CKInstrIIOMultiXcvrSettings::SetIPAddress(const wchar_t* address) {
    try {
        // A clear here is not an error: GetIPAddress then returns null, which IIOConnect reports
        // as an invalid address.
        if (!address || !*address) {
            ipAddress.clear();
            return;
        }
        if (!IsValidInstrIPAddress(address))
            throw new CKError("Invalid IP address.");
        ipAddress = address;
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvrSettings::SetIPAddress");
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrIIOMultiXcvrSettings::SetIPAddress");
    }
}

void CKInstrIIOMultiXcvrSettings::SetUSBURI(const wchar_t* uri) {
    try {
        if (!uri)
            usbURI.clear();
        else
            usbURI = uri;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrIIOMultiXcvrSettings::SetUSBURI");
    }
}
