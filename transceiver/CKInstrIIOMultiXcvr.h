// The driver of one multi-channel transceiver board reached through the IIO library. It owns the current
// and applied settings records, one transmit waveform per transmitter (float and 16-bit forms), one capture
// per receiver and every IIO handle. One thread uses it (the instrument manager's), and at exit the thread
// that deletes it; it takes no locks.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "transceiver/CKInstrIIOMultiXcvrSettings.h"

class CKCArrayTD;
class CKCIArrayTD;
struct iio_buffer;
struct iio_channel;
struct iio_context;
struct iio_device;

class CKInstrIIOMultiXcvr {
public:
    // Negative counts are taken as 0.
    CKInstrIIOMultiXcvr(int numXmtrs, int numRcvrs);
    // Not virtual: the one derived class adds no fields. Disconnects before anything is freed.
    ~CKInstrIIOMultiXcvr();
    CKInstrIIOMultiXcvr(const CKInstrIIOMultiXcvr&) = delete;
    CKInstrIIOMultiXcvr& operator=(const CKInstrIIOMultiXcvr&) = delete;

    // Nothing when a context is open for the same connection as asked for.
    void Connect();
    void Disconnect();
    // Connects and configures as needed, then captures every enabled receiver. True; failures throw and
    // leave every capture empty.
    bool Receive();
    // Starts the cyclic transmission of every enabled transmitter's waveform, or stops transmitting when no
    // transmitter is on. True; failures throw.
    bool Transmit();
    bool GetAcquireNow();
    bool GetTransmitNow();

    // Copies the waveform into the transmitter's float form and leaves 16-bit mode.
    void SetXmtrData(const CKCArrayTD* data, int xmtrIndex);
    // Copies the waveform into the transmitter's 16-bit form, which is then sent unscaled.
    void SetXmtrData(const CKCIArrayTD* data, int xmtrIndex);
    // The driver's own capture, valid until the next receive.
    CKCArrayTD* GetRcvrData(int rcvrIndex);
    bool GetRcvrChannelOn(int rcvrIndex) const;
    CKInstrModel GetInstrModel() const { return m_current.model; }
    // "LAN:<address>" or the USB URI, at most 127 characters; valid until the next call.
    const wchar_t* GetConnectionDescription();
    // The current settings with all six groups flagged.
    CKInstrIIOMultiXcvrSettings* GetSettings();
    // Merges the groups flagged in the record into the current settings.
    void SetSettings(const CKInstrIIOMultiXcvrSettings* settings);
    void SetBasebandDir(const wchar_t* directory);
    // Null when none is set.
    const wchar_t* GetBasebandDir() const { return m_basebandDir ? m_basebandDir->c_str() : nullptr; }
    void SetXmtrAutoBackoff(bool automatic);
    bool GetXmtrAutoBackoff() const { return m_xmtrAutoBackoff; }
    // True, and nothing stored, when the value lies within 0.01 dB of the stored one.
    bool SetXmtrBackoff(float backoffdB);
    float GetXmtrBackoff() const { return m_xmtrBackoff; }

    // What the connection found and the configuration set.
    bool IsConnected() const { return m_context != nullptr; }
    int GetNumUsableXmtrs() const { return m_usableXmtrs; }
    int GetNumUsableRcvrs() const { return m_usableRcvrs; }
    double GetRcvrSampleRate() const { return m_rcvrSampleRate; }
    double GetRcvrSpan() const { return m_rcvrSpan; }
    double GetXmtrSampleRate() const { return m_xmtrSampleRate; }
    const CKInstrIIOMultiXcvrSettings& GetAppliedSettings() const { return m_applied; }

    // Shows a status text ("Connecting", " " to clear); the base shows nothing.
    virtual void ShowStatusText(const wchar_t* text);

    // Baseband files of the rate configuration, read whole into the zeroed buffer, which they must not fill.
    static void ReadRateFile(CKInstrRateConfig id, const wchar_t* directory, char* buffer, int size);
    static void ReadStreamFile(CKInstrRateConfig id, CKInstrModel model, const wchar_t* directory,
                               char* buffer, int size);
    static void ReadJsonFile(CKInstrRateConfig id, CKInstrModel model, const wchar_t* directory, char* buffer,
                             int size);

protected:
    // Connection and discovery.
    void IIOConnect();
    void IIOFindUSBDescriptor();
    void IIODisconnect();
    void FindDevices(CKInstrModel model);

    // Configuration: brings the board in line with the current settings.
    void IIOSetParams();

    // Channels, buffers, capture and cyclic transmission.
    void IIOCreateReceive();
    void IIOCreateTransmit();
    void IIODestroyReceive();
    void IIODestroyTransmit();
    void IIOReceive();
    void IIOTransmit();
    void IIOTransmitInt16();
    // What both forms of transmission share: the waveforms' common length checked and the old buffer
    // released; then prepare(transmitters) gives the conversion of an I or Q value into its 16-bit code,
    // with which a new cyclic buffer is filled and pushed once.
    template <typename Array, typename Prepare>
    void SendWaveforms(const std::vector<std::unique_ptr<Array>>& data, Prepare prepare);
    void CreateZeroedTransmitBuffer(int length);
    void PushTransmitBuffer(int length, ptrdiff_t sampleBytes);

    // Transmitters that are usable and on in the current settings.
    std::vector<int> XmtrsToSend() const;
    bool HasDataToTransmit() const;
    void TransmitActiveForm();
    void FreeCaptures();
    // The I channel of a transmitter, null when it has none enabled.
    iio_channel* TransmitChannel(int xmtrIndex) const;

    bool m_xmtrDataChanged = false;
    bool m_ddsSilenced = false;
    bool m_trgrWritten = false;
    bool m_profilePending = true;
    bool m_int16Mode = false;
    int m_numXmtrs = 0;
    int m_numRcvrs = 0;
    int m_usableXmtrs = 0;
    int m_usableRcvrs = 0;
    double m_rcvrSampleRate = 0.0;
    double m_rcvrSpan = 0.0;
    bool m_xmtrAutoBackoff = true;
    float m_xmtrBackoff = 0.0f;
    double m_xmtrSampleRate = 0.0;
    CKInstrIIOMultiXcvrSettings m_current;
    CKInstrIIOMultiXcvrSettings m_applied;
    std::vector<std::unique_ptr<CKCArrayTD>> m_rcvrData;
    std::vector<std::unique_ptr<CKCArrayTD>> m_xmtrData;
    std::vector<std::unique_ptr<CKCIArrayTD>> m_xmtrDataInt16;
    std::vector<float> m_rcvrScale;
    std::optional<std::wstring> m_basebandDir;
    std::wstring m_description;

    iio_context* m_context = nullptr;
    iio_device* m_phyDev = nullptr;
    iio_device* m_rxDev = nullptr;
    iio_device* m_txDev = nullptr;
    iio_device* m_trgrDev = nullptr;
    // Empty while not made; otherwise one entry per receiver (transmitter), null where none is enabled.
    std::vector<iio_channel*> m_rxChanI;
    std::vector<iio_channel*> m_rxChanQ;
    iio_buffer* m_rxBuffer = nullptr;
    int m_rxBufferSize = 0;
    // The receivers whose channels were enabled when the receive buffer was made: a buffer made for another
    // set would deliver another receiver's samples.
    std::vector<char> m_rxBufferRcvrs;
    std::vector<iio_channel*> m_txChanI;
    std::vector<iio_channel*> m_txChanQ;
    iio_buffer* m_txBuffer = nullptr;
    int m_txBufferSize = 0;
    // A transmission has been started and not stopped on purpose: a configuration that releases the
    // transmit buffer must send the waveform again.
    bool m_xmtrHeld = false;
};
