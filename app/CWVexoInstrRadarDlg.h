// The transceiver control dialogs: one centre frequency, the acquisition time, the transmitter and the two
// receivers used (monitor and return) with their gains, and the family's sample-rate configuration.
// "Apply" sends the engine's transmitter and receiver indices and a transceiver record with the transmit,
// receive and rate groups flagged, and stays open; "Apply and Close" also hides the dialog. The four
// families differ only by the description each gives to this base.
#pragma once

#include <string>
#include <vector>

#include "app/CWVexoModelessDlg.h"
#include "resources/InstrDialogs.h"
#include "transceiver/CKInstrADI.h"
#include "ui/CWUnitsButton.h"

struct CWVexoXcvrFamily {
    enum LOs {
        kBothLOs,        // transmit and receive LO
        kRcvrLOOnly,     // the board has one LO
        kRcvrLOAndNCOs,  // the receive LO; the channels' NCOs carry the centre frequency
    };
    const char* className;  // in call stacks: "<className>::DoApply"
    const plat::DialogTemplate& (*dialogTemplate)();
    const res::XcvrDialogIds* ids;
    std::vector<std::wstring> xmtrChannels;
    std::vector<std::wstring> rcvrChannels;
    // The configuration box's entries with their rate configurations; empty: no box, fixedConfig is sent
    // and fixedRate is the rate.
    std::vector<std::pair<std::wstring, CKInstrRateConfig>> configurations;
    CKInstrRateConfig fixedConfig;
    double fixedRate;
    LOs los;
    bool gains;                     // gains and attenuation shown and sent
    const char* attenuationFormat;  // "%.2f" or "%.1f"
    bool plutoRateCheck;            // a PLUTO 2Rx 2Tx takes at most 30.72 Msps
};

class CWVexoInstrRadarDlg : public CWVexoModelessDlg {
public:
    CWVexoInstrRadarDlg(const CWVexoXcvrFamily& family, int numXmtrs, int numRcvrs);

    void RefreshSettings() override;
    // Sends both records; false (with the error shown) when nothing or not everything could be sent.
    bool DoApply();

    // The configuration box's entry for a stored rate configuration: the matching entry, else the first.
    int ConfigIndex(CKInstrRateConfig stored) const;

protected:
    void OnInitDialog() override;
    void OnShowWindow(bool show) override;
    void OnButton(int id, int notifyCode) override;
    void OnFilterConfigChange();
    void DisplayFilterConfig(CKInstrRateConfig config);

private:
    CKInstrRateConfig SelectedConfig() const;
    double RateOf(CKInstrRateConfig config) const;
    std::string Name(const char* operation) const;
    double ReadNumber(int id, const char* what) const;
    int ReadGain(int id) const;
    double ReadAcqTime() const;
    // The number of samples of a time at a rate, as "Apply" sends it.
    static int SamplesOf(double rate, double time);

    const CWVexoXcvrFamily& m_family;
    bool m_firstShow = true;
    int m_model = 0;  // as last read from the instrument manager
    int m_numXmtrs;
    int m_numRcvrs;
    CWUnitsButton m_freqButton;
    CWUnitsButton m_timeButton;
    // The acquisition time as the last refresh showed it: its text and unit, and the exact time that the
    // stored number of samples stands for. The text carries three decimals only, so while the user leaves
    // it as shown, "Apply" takes the exact time and the number of samples does not drift.
    bool m_timeShown = false;
    std::wstring m_shownTimeText;
    double m_shownTimeMultiplier = 0.0;
    double m_shownTime = 0.0;
    // The time the last successful "Apply" sent. A count is whole samples, so at a low rate it stands for
    // this time only to within a sample: while the stored count is still the one sent for it, this time,
    // not the count's, is the one carried to another rate.
    bool m_timeSent = false;
    double m_sentTime = 0.0;
};
