// Opening and closing the IIO context, and finding the devices of the connected model.
#include <iio.h>

#include <algorithm>
#include <string>

#include "core/CKError.h"
#include "core/CKScalar.h"
#include "transceiver/CKInstrIIOMultiXcvr.h"
#include "transceiver/CKInstrIPAddress.h"

namespace {

// Texts handed to the IIO library are converted into buffers of this size.
constexpr int kUTF8BufferSize = 512;
// The URI that a USB scan returns is kept in this many wide characters.
constexpr int kURIBufferSize = 128;
// The value goes to iio_context_set_timeout after device lookup succeeds, and its result is
// ignored.
constexpr unsigned int kContextTimeoutMs = 1000;

// Shown when the library returns no context for an address or URI that passed the checks.
const char* const kNoContextText =
    "Error creating IIO context.\nThis means that the IIO device couldn't be found.\nMake sure the "
    "instrument "
    "connection parameters are correct.\nIf no device is desired, make sure the buttons on the main tool bar "
    "are "
    "correct.";
const char* const kNoUSBDeviceText = "No IIO devices found on USB.\nIs your device connected?";

// The results of a few IIO calls are not examined: the configuration only records what it asked for.
template <typename T>
void Discard(T) {}

// A null name means the model has no such device and the lookup is skipped. The usable counts are
// the board's and are later clipped to the driver's counts.
struct ModelDevices {
    const char* phy;
    const char* rx;
    const char* tx;
    int usableXmtrs;
    int usableRcvrs;
};

// The AD9361 family is tested before the switch, so its members need no case. Any model without a
// case, including kInstrModelNone, gives false. Example: the AD9172 only transmits, so it has no
// receive device and 0 usable receivers.
bool FindModelDevices(CKInstrModel model, ModelDevices* devices) {
    if (IsAD9361Family(model)) {
        *devices = {"ad9361-phy", "cf-ad9361-lpc", "cf-ad9361-dds-core-lpc", 2, 2};
        return true;
    }
    switch (model) {
        case kInstrModelAD9371:
            *devices = {"ad9371-phy", "axi-ad9371-rx-hpc", "axi-ad9371-tx-hpc", 2, 2};
            return true;
        case kInstrModelADRV9009:
            *devices = {"adrv9009-phy", "axi-adrv9009-rx-hpc", "axi-adrv9009-tx-hpc", 2, 2};
            return true;
        // Both AD9081 forms share device names and counts. The AD9082 uses the same names with 2
        // channels each.
        case kInstrModelAD9081:
        case kInstrModelAD9081Trigger:
            *devices = {nullptr, "axi-ad9081-rx-hpc", "axi-ad9081-tx-hpc", 4, 4};
            return true;
        case kInstrModelAD9082:
            *devices = {nullptr, "axi-ad9081-rx-hpc", "axi-ad9081-tx-hpc", 2, 2};
            return true;
        case kInstrModelFMCDAQ2:
            *devices = {nullptr, "axi-ad9680-hpc", "axi-ad9144-hpc", 2, 2};
            return true;
        case kInstrModelAD9172:
            *devices = {nullptr, nullptr, "axi-ad9172-hpc", 1, 0};
            return true;
        case kInstrModelADRV9040:
            *devices = {"adrv904x-phy", "axi-adrv904x-rx-hpc", "axi-adrv904x-tx-hpc", 8, 8};
            return true;
        case kInstrModelADRV9026:
            *devices = {"adrv9025-phy", "axi-adrv9025-rx-hpc", "axi-adrv9025-tx-hpc", 4, 4};
            return true;
        case kInstrModelADRV9002MIMO:
            *devices = {"adrv9002-phy", "axi-adrv9002-rx-lpc", "axi-adrv9002-tx-lpc", 2, 2};
            return true;
        default:
            return false;
    }
}

// The AD9361 family's texts leave out the "cf-" of its device names.
std::string MissingDeviceText(const char* name) {
    // Example: "cf-ad9361-lpc" becomes "Error finding IIO device ad9361-lpc.", while names without
    // the prefix are shown unchanged.
    std::string shown = name;
    if (shown.rfind("cf-", 0) == 0)
        shown.erase(0, 3);
    return "Error finding IIO device " + shown + ".";
}

iio_device* FindDevice(iio_context* context, const char* name) {
    iio_device* device = iio_context_find_device(context, name);
    if (!device)
        throw new CKError(MissingDeviceText(name).c_str());
    return device;
}

}  // namespace

// Devices are looked up in the order phy, receive, transmit, trigger, and the first missing one
// throws. Handles found before a failure stay set until the caller's IIODisconnect clears them.
// The usable counts are written only at the end, so a failure leaves them at the zeros IIOConnect
// stored.
void CKInstrIIOMultiXcvr::FindDevices(CKInstrModel model) {
    if (model == kInstrModelADRV9002Indep)
        throw new CKError("The ADRV9002 Independent mode is not compatible.");
    ModelDevices devices{};
    if (!FindModelDevices(model, &devices))
        throw new CKError("Unsupported instrument model.");
    if (devices.phy)
        m_phyDev = FindDevice(m_context, devices.phy);
    if (devices.rx)
        m_rxDev = FindDevice(m_context, devices.rx);
    if (devices.tx)
        m_txDev = FindDevice(m_context, devices.tx);
    if (model == kInstrModelAD9081Trigger) {
        // The trigger device is not in the model table and gets its own message, so it is searched
        // directly.
        m_trgrDev = iio_context_find_device(m_context, "adi-iio-fakedev");
        if (!m_trgrDev)
            throw new CKError("Error finding IIO device for the trigger (TDD) firmware.");
    }
    Discard(iio_context_set_timeout(m_context, kContextTimeoutMs));
    switch (model) {
        case kInstrModelAD9081:
        case kInstrModelAD9082:
            Discard(iio_device_debug_attr_write_bool(m_txDev, "pl_ddr_fifo_enable", true));
            // Reset keeps the applied rate configuration across a disconnect, so for these models
            // it is cleared here on every connect.
            m_applied.rateConfig = kXcvrRateNone;
            break;
        case kInstrModelAD9081Trigger:
            Discard(iio_device_debug_attr_write_bool(m_txDev, "pl_ddr_fifo_enable", false));
            // Trigger mode uses one kernel buffer on each side.
            Discard(iio_device_set_kernel_buffers_count(m_txDev, 1));
            Discard(iio_device_set_kernel_buffers_count(m_rxDev, 1));
            m_applied.rateConfig = kXcvrRateNone;
            break;
        case kInstrModelADRV9026:
            Discard(iio_device_debug_attr_write_bool(m_txDev, "pl_ddr_fifo_enable", true));
            break;
        default:
            break;
    }
    m_usableXmtrs = devices.usableXmtrs;
    m_usableRcvrs = devices.usableRcvrs;
}

// An open context for the same connection is kept. Otherwise it is closed before a new one is
// made. Once a context exists, any failure disconnects it, so an applied connection is left
// recorded only after a full success.
void CKInstrIIOMultiXcvr::IIOConnect() {
    try {
        if (m_context) {
            // For USB this is true whenever the type matches, so a changed URI alone does not
            // reconnect.
            if (m_current.IsSameConnection(&m_applied))
                return;
            IIODisconnect();
        }
        char text[kUTF8BufferSize];
        // A network-only model connects over LAN whatever type is held.
        const int connType = m_current.ConnTypeInUse();
        if (connType == kConnTypeLAN) {
            // An empty or malformed address would make the library resolve names or search the local
            // network for any server that answers.
            const wchar_t* address = m_current.GetIPAddress();
            if (!address || !IsValidInstrIPAddress(address) ||
                WideToUTF8(address, text, kUTF8BufferSize) == 0)
                throw new CKError("Invalid IP address.");
            m_context = iio_create_network_context(text);
        } else if (connType == kConnTypeUSBAuto) {
            // The scan overwrites the current URI with the first board found, and the URI is then
            // read back from the record.
            IIOFindUSBDescriptor();
            const wchar_t* uri = m_current.GetUSBURI();
            if (!uri || WideToUTF8(uri, text, kUTF8BufferSize) == 0)
                throw new CKError("The IIO library returned an invalid USB descriptor.");
            m_context = iio_create_context_from_uri(text);
        } else {
            throw new CKError(
                "Invalid connection type; only IIO over LAN, and IIO over USB (Auto), are currently "
                "supported.");
        }
        if (!m_context)
            throw new CKError(kNoContextText);
        try {
            // A context with no devices is closed by the inner catch below.
            if (iio_context_get_devices_count(m_context) == 0)
                throw new CKError(
                    "No IIO devices found.\nMake sure that the instrument connection parameters are "
                    "correct.");
            // The connection is recorded before the device lookup. If the lookup fails,
            // IIODisconnect's Reset clears it again.
            m_applied.connType = connType;
            if (connType == kConnTypeLAN)
                m_applied.ipAddress = m_current.ipAddress;
            else
                m_applied.usbURI = m_current.usbURI;
            m_usableXmtrs = 0;
            m_usableRcvrs = 0;
            FindDevices(m_current.model);
            // Example: an ADRV9040 offers 8 transmitters, but a driver built for 4 uses only 4.
            m_usableXmtrs = std::min(m_usableXmtrs, m_numXmtrs);
            m_usableRcvrs = std::min(m_usableRcvrs, m_numRcvrs);
            // The flags describe the board of the old context, so they start false for the new
            // one.
            m_ddsSilenced = false;
            m_trgrWritten = false;
            m_applied.model = m_current.model;
        } catch (CKError*) {
            IIODisconnect();
            // The same CKError pointer is rethrown after the context is closed. A bad_alloc
            // becomes a new allocation error instead.
            throw;
        } catch (const std::bad_alloc&) {
            IIODisconnect();
            throw new CKError(kErrorAllocation);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvr::IIOConnect");
        throw;
    }
}

// On success and on every error path, the list is freed before the scan context, and each is freed
// only if it was made.
void CKInstrIIOMultiXcvr::IIOFindUSBDescriptor() {
    iio_scan_context* scan = nullptr;
    iio_context_info** list = nullptr;
    try {
        // A null scan context (no memory, no USB support) finds nothing, as an empty scan does.
        scan = iio_create_scan_context("usb", 0);
        if (!scan)
            throw new CKError(kNoUSBDeviceText);
        const ssize_t count = iio_scan_context_get_info_list(scan, &list);
        if (count <= 0)
            throw new CKError(kNoUSBDeviceText);
        // Only the first board found is used; any others are ignored.
        const char* uri = iio_context_info_get_uri(list[0]);
        if (!uri)
            throw new CKError("The IIO library returned an invalid USB descriptor.");
        wchar_t wide[kURIBufferSize];
        if (AnsiToWide(uri, wide, kURIBufferSize) == 0)
            throw new CKError("The IIO library returned an invalid USB descriptor.");
        m_current.SetUSBURI(wide);
        iio_context_info_list_free(list);
        iio_scan_context_destroy(scan);
    } catch (CKError* e) {
        if (list)
            iio_context_info_list_free(list);
        if (scan)
            iio_scan_context_destroy(scan);
        e->AddToCallStack("CKInstrIIOMultiXcvr::IIOFindUSBDescriptor");
        throw;
    }
}

// Never fails; every handle may be null (never connected, no buffer yet).
void CKInstrIIOMultiXcvr::IIODisconnect() {
    // Buffers and channels are released before the context they belong to is destroyed.
    IIODestroyReceive();
    IIODestroyTransmit();
    if (m_context)
        iio_context_destroy(m_context);
    m_context = nullptr;
    m_phyDev = nullptr;
    m_rxDev = nullptr;
    m_txDev = nullptr;
    m_trgrDev = nullptr;
    // Reset clears the applied model and connection, so the next IIOConnect cannot match the old
    // connection.
    m_applied.Reset();
}
