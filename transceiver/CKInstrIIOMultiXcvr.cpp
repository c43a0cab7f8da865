/*
 * Keeps a current and an applied settings set, a float and an int16 waveform per transmitter, and
 * a capture per receiver. Receive and Transmit connect on demand, apply parameters only where the
 * current settings differ from the applied ones, then move data. m_xmtrHeld records that the board
 * should keep transmitting, so Receive can restart a transmission that was stopped by
 * reconfiguration. The data and backoff setters mark the transmit data as changed. Failures are
 * thrown as heap-allocated CKError pointers; each public method adds its name to the error's call
 * stack, and allocation failures are turned into CKError.
 */
#include "transceiver/CKInstrIIOMultiXcvr.h"

#include <csignal>
#include <mutex>
#include <new>

#include "core/CKCArrayTD.h"
#include "core/CKCIArrayTD.h"
#include "core/CKError.h"
#include "core/CKScalar.h"

namespace {

// The descriptions fill a 128-character field of the status bar and the dialogs.
constexpr size_t kMaxDescriptionLength = 127;

// The IIO network client writes to sockets that a board may close at any time; a write to a closed socket
// must fail with an error instead of ending the process.
void IgnoreBrokenPipes() {
    static std::once_flag once;
    // call_once sets the signal handling only once, across all instances and threads.
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

}  // namespace

// Negative counts become 0.
CKInstrIIOMultiXcvr::CKInstrIIOMultiXcvr(int numXmtrs, int numRcvrs)
    : m_numXmtrs(numXmtrs < 0 ? 0 : numXmtrs),
      m_numRcvrs(numRcvrs < 0 ? 0 : numRcvrs),
      m_current(m_numXmtrs, m_numRcvrs),
      m_applied(m_numXmtrs, m_numRcvrs) {
    try {
        IgnoreBrokenPipes();
        m_basebandDir = L" ";
        for (int i = 0; i < m_numXmtrs; ++i) {
            m_xmtrData.push_back(std::make_unique<CKCArrayTD>());
            m_xmtrDataInt16.push_back(std::make_unique<CKCIArrayTD>());
        }
        for (int i = 0; i < m_numRcvrs; ++i)
            m_rcvrData.push_back(std::make_unique<CKCArrayTD>());
        // Each receiver's scale starts at 1.0.
        m_rcvrScale.assign(m_numRcvrs, 1.0f);
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrIIOMultiXcvr::CKInstrIIOMultiXcvr");
    }
}

// Disconnecting first: the disconnect resets the applied settings, which must still exist then.
CKInstrIIOMultiXcvr::~CKInstrIIOMultiXcvr() {
    IIODisconnect();
}

void CKInstrIIOMultiXcvr::ShowStatusText(const wchar_t*) {}

void CKInstrIIOMultiXcvr::Connect() {
    try {
        // Connecting is skipped while a context exists and the connection settings are unchanged.
        if (m_context && m_current.IsSameConnection(&m_applied))
            return;
        ShowStatusText(L"Connecting");
        IIOConnect();
        ShowStatusText(L" ");
    } catch (CKError* e) {
        // The status is cleared on failure too, before the error goes on.
        ShowStatusText(L" ");
        e->AddToCallStack("CKInstrIIOMultiXcvr::Connect");
        throw;
    }
}

void CKInstrIIOMultiXcvr::Disconnect() {
    ShowStatusText(L"Disconnecting");
    IIODisconnect();
    // Clearing the flag keeps the next Receive from restarting a transmission.
    m_xmtrHeld = false;
    ShowStatusText(L" ");
}

void CKInstrIIOMultiXcvr::FreeCaptures() {
    for (auto& capture : m_rcvrData) {
        // Replaces any null capture, so every receiver slot holds an object after this.
        if (!capture)
            capture = std::make_unique<CKCArrayTD>();
        capture->FreeData();
    }
}

bool CKInstrIIOMultiXcvr::Receive() {
    try {
        // Freeing first means a failed receive leaves empty captures rather than those of an
        // earlier call.
        FreeCaptures();
        Connect();
        // Parameters are applied only when receiver, transmitter or trigger settings differ from
        // the applied ones.
        if (!m_current.IsSameRcvr(&m_applied, m_usableRcvrs) ||
            !m_current.IsSameXmtr(&m_applied, m_usableXmtrs) || !m_current.IsSameTrigger(&m_applied))
            IIOSetParams();
        // A configuration that had to release the transmit buffer (a new rate, a transmitter switched on or
        // off) has stopped the board's transmission: start it again before capturing what it sends.
        if (m_xmtrHeld && !m_txBuffer) {
            // With no transmitter on, there is nothing to restart, so the held state is dropped.
            if (XmtrsToSend().empty())
                m_xmtrHeld = false;
            else
                TransmitActiveForm();
        }
        IIOReceive();
        return true;
    } catch (CKError* e) {
        FreeCaptures();
        e->AddToCallStack("CKInstrIIOMultiXcvr::Receive");
        throw;
    } catch (const std::bad_alloc&) {
        FreeCaptures();
        throw new CKError(kErrorAllocation, "CKInstrIIOMultiXcvr::Receive");
    }
}

std::vector<int> CKInstrIIOMultiXcvr::XmtrsToSend() const {
    std::vector<int> xmtrs;
    // Bounded by both the usable count, known after connecting, and the allocated count.
    for (int i = 0; i < m_usableXmtrs && i < m_numXmtrs; ++i)
        if (m_current.xmtr[i].on)
            xmtrs.push_back(i);
    return xmtrs;
}

// Every usable transmitter that is on holds a waveform of the active form, and there is at least one.
bool CKInstrIIOMultiXcvr::HasDataToTransmit() const {
    const std::vector<int> xmtrs = XmtrsToSend();
    if (xmtrs.empty())
        return false;
    for (int i : xmtrs) {
        // The form checked is whichever SetXmtrData overload ran last.
        const bool hasData = m_int16Mode
                                 ? m_xmtrDataInt16[i]->GetData() && m_xmtrDataInt16[i]->GetNumPoints() > 0
                                 : m_xmtrData[i]->GetData() && m_xmtrData[i]->GetNumPoints() > 0;
        if (!hasData)
            return false;
    }
    return true;
}

void CKInstrIIOMultiXcvr::TransmitActiveForm() {
    if (m_int16Mode)
        IIOTransmitInt16();
    else
        IIOTransmit();
    // Set only after the transmit call returns, so a throw leaves the held state unchanged.
    m_xmtrHeld = true;
}

bool CKInstrIIOMultiXcvr::Transmit() {
    try {
        // With every transmitter off, the transmission is torn down without connecting, and the
        // call still returns true.
        if (!m_current.IsAnyXmtrOn()) {
            IIODestroyTransmit();
            m_xmtrHeld = false;
            return true;
        }
        // The usable transmitters are known only once connected.
        Connect();
        if (!HasDataToTransmit())
            throw new CKError("No data to transmit.");
        // Only transmitter settings are compared here; receiver changes wait for the next Receive.
        if (!m_current.IsSameXmtr(&m_applied, m_usableXmtrs))
            IIOSetParams();
        TransmitActiveForm();
        return true;
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvr::Transmit");
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrIIOMultiXcvr::Transmit");
    }
}

bool CKInstrIIOMultiXcvr::GetAcquireNow() {
    try {
        return Receive();
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvr::GetAcquireNow");
        throw;
    }
}

bool CKInstrIIOMultiXcvr::GetTransmitNow() {
    try {
        return Transmit();
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvr::GetTransmitNow");
        throw;
    }
}

void CKInstrIIOMultiXcvr::SetXmtrData(const CKCArrayTD* data, int xmtrIndex) {
    try {
        if (!data)
            throw new CKError("Null pointer to pointer to transmitter data.");
        if (xmtrIndex < 0 || xmtrIndex >= m_numXmtrs)
            throw new CKError("Invalid transmitter number.");
        m_xmtrData[xmtrIndex]->Set(data);
        m_xmtrDataChanged = true;
        // The float overload always copies, even an empty waveform, and switches to float mode.
        m_int16Mode = false;
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvr::SetXmtrData");
        throw;
    }
}

void CKInstrIIOMultiXcvr::SetXmtrData(const CKCIArrayTD* data, int xmtrIndex) {
    try {
        if (!data)
            throw new CKError("Null pointer to pointer to transmitter data.");
        if (xmtrIndex < 0 || xmtrIndex >= m_numXmtrs)
            throw new CKError("Invalid transmitter number.");
        // An empty waveform empties the transmitter's, as the float form does; a transmission then reports
        // it.
        if (data->GetNumPoints() > 0 && data->GetData())
            m_xmtrDataInt16[xmtrIndex]->Set(data);
        else
            m_xmtrDataInt16[xmtrIndex]->FreeData();
        m_xmtrDataChanged = true;
        m_int16Mode = true;
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvr::SetXmtrData");
        throw;
    }
}

CKCArrayTD* CKInstrIIOMultiXcvr::GetRcvrData(int rcvrIndex) {
    if (rcvrIndex < 0 || rcvrIndex >= m_numRcvrs)
        throw new CKError("Invalid receiver number.", "CKInstrIIOMultiXcvr::GetRcvrData");
    return m_rcvrData[rcvrIndex].get();
}

bool CKInstrIIOMultiXcvr::GetRcvrChannelOn(int rcvrIndex) const {
    if (rcvrIndex < 0 || rcvrIndex >= m_numRcvrs)
        throw new CKError("Invalid receiver number.", "CKInstrIIOMultiXcvr::GetRcvrChannelOn");
    return m_current.rcvr[rcvrIndex].on;
}

const wchar_t* CKInstrIIOMultiXcvr::GetConnectionDescription() {
    try {
        m_description.clear();
        const int connType = m_current.ConnTypeInUse();
        // LAN shows "LAN:" followed by the address; URI and automatic USB show the URI; other
        // types give an empty text. The result is cut to 127 characters, so a 200-character URI
        // shows 127. The pointer stays valid until the next call.
        if (connType == kConnTypeLAN)
            m_description = L"LAN:" + m_current.ipAddress;
        else if (connType == kConnTypeURI || connType == kConnTypeUSBAuto)
            m_description = m_current.usbURI;
        if (m_description.size() > kMaxDescriptionLength)
            m_description.resize(kMaxDescriptionLength);
        return m_description.c_str();
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrIIOMultiXcvr::GetConnectionDescription");
    }
}

CKInstrIIOMultiXcvrSettings* CKInstrIIOMultiXcvr::GetSettings() {
    // Every setting is marked changed, and the live current settings are returned for the caller
    // to edit.
    m_current.SetAllChanged(true);
    return &m_current;
}

void CKInstrIIOMultiXcvr::SetSettings(const CKInstrIIOMultiXcvrSettings* settings) {
    try {
        m_current.SetChanged(settings);
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvr::SetSettings");
        throw;
    }
}

void CKInstrIIOMultiXcvr::SetBasebandDir(const wchar_t* directory) {
    try {
        // A null or empty directory clears the stored directory.
        if (!directory || !*directory)
            m_basebandDir.reset();
        else
            m_basebandDir = directory;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrIIOMultiXcvr::SetBasebandDir");
    }
}

void CKInstrIIOMultiXcvr::SetXmtrAutoBackoff(bool automatic) {
    // Only a real change marks the transmit data as changed.
    if (automatic == m_xmtrAutoBackoff)
        return;
    m_xmtrAutoBackoff = automatic;
    m_xmtrDataChanged = true;
}

bool CKInstrIIOMultiXcvr::SetXmtrBackoff(float backoffdB) {
    // A difference within 0.01 dB counts as no change and returns true; for example, 3.0 then
    // 3.005 leaves everything as it was. A new value is stored, marks the data changed, and
    // returns false.
    if (IsApproxEqual(backoffdB, m_xmtrBackoff, 0.01f))
        return true;
    m_xmtrBackoff = backoffdB;
    m_xmtrDataChanged = true;
    return false;
}
