// Configuration frame: brings a connected board in line with the current settings and records in the
// applied settings what the board now has.
//
// The per-family attribute writes (gains, attenuations, LOs, filters, DDS, calibration, triggers) are not
// here yet: until they are, the board keeps its own configuration, the driver takes its sample rates from
// the board's converter channels, and the entries of the current settings count as applied. What is here
// is what capture and transmission rely on: channel release and creation when receivers or transmitters
// are switched on or off or the waveform changes.
#include <iio.h>

#include "core/CKError.h"
#include "transceiver/CKInstrIIOMultiXcvr.h"

namespace {

bool HasConfiguration(CKInstrModel model) {
    switch (model) {
        case kInstrModelAD9371:
        case kInstrModelADRV9009:
        case kInstrModelFMCDAQ2:
        case kInstrModelAD9172:
        case kInstrModelADRV9040:
        case kInstrModelADRV9026:
        case kInstrModelADRV9002MIMO:
            return true;
        default:
            return IsAD9361Family(model) || IsAD9081Family(model);
    }
}

// The "sampling_frequency" of a channel in Hz, or 0 when it cannot be read.
double ReadRate(iio_channel* channel) {
    long long value = 0;
    if (!channel || iio_channel_attr_read_longlong(channel, "sampling_frequency", &value) < 0 || value <= 0)
        return 0.0;
    return static_cast<double>(value);
}

iio_channel* FirstChannel(const std::vector<iio_channel*>& channels, iio_device* device) {
    for (iio_channel* channel : channels)
        if (channel)
            return channel;
    return device && iio_device_get_channels_count(device) > 0 ? iio_device_get_channel(device, 0) : nullptr;
}

}  // namespace

void CKInstrIIOMultiXcvr::ReadBackRates() {
    const double rcvrRate = ReadRate(FirstChannel(m_rxChanI, m_rxDev));
    const double xmtrRate = ReadRate(FirstChannel(m_txChanI, m_txDev));
    if (rcvrRate > 0.0) {
        m_rcvrSampleRate = rcvrRate;
        m_rcvrSpan = 0.8 * rcvrRate;
    }
    if (xmtrRate > 0.0)
        m_xmtrSampleRate = xmtrRate;
    else if (rcvrRate > 0.0)
        m_xmtrSampleRate = rcvrRate;
}

void CKInstrIIOMultiXcvr::IIOSetParams() {
    try {
        const CKInstrModel model = m_applied.model;
        if (!HasConfiguration(model))
            throw new CKError("Unsupported instrument model.");
        m_applied.trgrXmtrAdvance = m_current.trgrXmtrAdvance;
        m_applied.trgrRcvrAdvance = m_current.trgrRcvrAdvance;

        bool releaseRcvr = false;
        bool createRcvr = false;
        bool releaseXmtr = m_xmtrDataChanged;
        bool createXmtr = m_xmtrDataChanged;
        for (int k = 0; k < m_usableRcvrs; ++k) {
            if (m_current.rcvr[k].on != m_applied.rcvr[k].on)
                releaseRcvr = createRcvr = true;
            m_applied.rcvr[k] = m_current.rcvr[k];
        }
        for (int i = 0; i < m_usableXmtrs; ++i) {
            if (m_current.xmtr[i].on != m_applied.xmtr[i].on)
                releaseXmtr = createXmtr = true;
            m_applied.xmtr[i] = m_current.xmtr[i];
        }
        m_applied.rcvrCenterFreq = m_current.rcvrCenterFreq;
        m_applied.xmtrCenterFreq = m_current.xmtrCenterFreq;
        m_applied.syncNCOs = m_current.syncNCOs;

        if (releaseRcvr)
            IIODestroyReceive();
        if (releaseXmtr)
            IIODestroyTransmit();
        if (createRcvr)
            IIOCreateReceive();
        if (createXmtr)
            IIOCreateTransmit();
        ReadBackRates();

        if (model != kInstrModelAD9172) {
            m_applied.numSamples = m_current.numSamples;
            m_applied.calFactordB = m_current.calFactordB;
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKInstrIIOMultiXcvr::IIOSetParams");
        throw;
    }
}
