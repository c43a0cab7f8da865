// Configuration frame: brings a connected board in line with the current settings and records in the
// applied settings what the board now has. The family blocks are in the CKInstrIIOConfig sources; here the
// driver lends them its records and handles, then releases and creates the channels they ask for.
#include <iio.h>

#include <cwchar>
#include <new>

#include "core/CKError.h"
#include "transceiver/CKInstrIIOConfig.h"
#include "transceiver/CKInstrIIOMultiXcvr.h"

void CKInstrIIOMultiXcvr::IIOSetParams() {
    try {
        CKInstrIIOConfigTarget target;
        target.current = &m_current;
        target.applied = &m_applied;
        target.context = m_context;
        target.phy = m_phyDev;
        target.rx = m_rxDev;
        target.tx = m_txDev;
        target.trgr = m_trgrDev;
        target.usableXmtrs = m_usableXmtrs;
        target.usableRcvrs = m_usableRcvrs;
        target.xmtrDataChanged = &m_xmtrDataChanged;
        target.ddsSilenced = &m_ddsSilenced;
        target.trgrWritten = &m_trgrWritten;
        target.profilePending = &m_profilePending;
        target.rcvrSampleRate = &m_rcvrSampleRate;
        target.rcvrSpan = &m_rcvrSpan;
        target.xmtrSampleRate = &m_xmtrSampleRate;
        // The start-up placeholder of one blank names no folder: the file readers report it as missing
        // instead of looking for the files relative to the working directory.
        const wchar_t* basebandDir = GetBasebandDir();
        target.basebandDir = basebandDir && std::wcscmp(basebandDir, L" ") != 0 ? basebandDir : nullptr;
        target.showStatus = [this](const wchar_t* text) { ShowStatusText(text); };

        CKInstrIIOConfig config(target);
        config.Run();
        const CKInstrIIOConfigFlags& flags = config.Flags();
        if (flags.releaseRcvr)
            IIODestroyReceive();
        if (flags.releaseXmtr)
            IIODestroyTransmit();
        if (flags.createRcvr)
            IIOCreateReceive();
        if (flags.createXmtr)
            IIOCreateTransmit();

        if (m_applied.model != kInstrModelAD9172) {
            m_applied.numSamples = m_current.numSamples;
            m_applied.calFactordB = m_current.calFactordB;
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvr::IIOSetParams");
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrIIOMultiXcvr::IIOSetParams");
    }
}
