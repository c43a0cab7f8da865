/*
 * Runs one transceiver control dialog for whichever family description it is given. Each showing
 * reloads the fields from the instrument manager's and the engine's settings. Apply reads and
 * checks every field before it sends anything, then gives the engine its channel indices and the
 * instrument manager a transceiver record. The acquisition time travels as a whole number of
 * samples, so the dialog keeps the exact time it last showed and last sent. This lets an untouched
 * time field survive refreshes and rate changes without drifting.
 */
#include "app/CWVexoInstrRadarDlg.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>

#include "app/CWUIInstrMultiConnDlg.h"
#include "app/CWVexoEngineSettings.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKError.h"
#include "core/CKUnits.h"
#include "platform/Display.h"
#include "platform/Window.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"
#include "transceiver/CWInstrMessageIds.h"
#include "ui/CKUnitsDlgItems.h"
#include "ui/CWUIThread.h"

namespace {

// DoApply allows 1 Hz above this, so a rate that comes out as 30.72 Msps still passes.
constexpr double kPlutoMaxRate = 30.72e6;
constexpr size_t kMaxNumberChars = 128;

// Any index outside 0..count-1 falls back to the first entry; e.g. (2,4) gives 2, while (4,4) and
// (-1,4) give 0.
int IndexOrFirst(int index, int count) {
    return index >= 0 && index < count ? index : 0;
}

}  // namespace

// The unit buttons start at GHz and ms until a refresh chooses units from the stored values.
CWVexoInstrRadarDlg::CWVexoInstrRadarDlg(const CWVexoXcvrFamily& family, int numXmtrs, int numRcvrs)
    : CWVexoModelessDlg(family.dialogTemplate(), family.ids->close),
      m_family(family),
      m_numXmtrs(numXmtrs),
      m_numRcvrs(numRcvrs),
      m_freqButton(kUnitGHz),
      m_timeButton(kUnitMsec) {}

std::string CWVexoInstrRadarDlg::Name(const char* operation) const {
    return std::string(m_family.className) + "::" + operation;
}

// Gain and attenuation fields are filled only for families that have them; each channel box starts
// at its first entry.
void CWVexoInstrRadarDlg::OnInitDialog() {
    const res::XcvrDialogIds& ids = *m_family.ids;
    SetItemText(ids.centerFreq, L"1.0");
    SetItemText(ids.acqTime, L"10");
    if (m_family.gains) {
        SetItemText(ids.monitorGain, L"10");
        SetItemText(ids.returnGain, L"30");
    }
    SetListItems(ids.xmtrChannel, m_family.xmtrChannels);
    SetListItems(ids.monitorChannel, m_family.rcvrChannels);
    SetListItems(ids.returnChannel, m_family.rcvrChannels);
    for (int id : {ids.xmtrChannel, ids.monitorChannel, ids.returnChannel})
        SetCurSel(id, 0);
    if (!m_family.configurations.empty()) {
        std::vector<std::wstring> texts;
        for (const auto& entry : m_family.configurations)
            texts.push_back(entry.first);
        SetListItems(ids.configuration, texts);
        SetCurSel(ids.configuration, 0);
    }
    if (m_family.gains)
        SetItemText(ids.attenuation, L"0");
    m_freqButton.Attach(this, ids.centerFreqUnits);
    m_timeButton.Attach(this, ids.acqTimeUnits);
    // The rate and bandwidth of the entry shown, so the fields are never blank.
    if (!m_family.configurations.empty())
        OnFilterConfigChange();
}

// Returns the first entry whose configuration matches; with no match, or no entries, the result is
// 0.
int CWVexoInstrRadarDlg::ConfigIndex(CKInstrRateConfig stored) const {
    for (size_t i = 0; i < m_family.configurations.size(); ++i)
        if (m_family.configurations[i].second == stored)
            return static_cast<int>(i);
    return 0;
}

// Without a configuration box the family's fixed configuration is used; otherwise an out-of-range
// selection falls back to the first entry.
CKInstrRateConfig CWVexoInstrRadarDlg::SelectedConfig() const {
    if (m_family.configurations.empty())
        return m_family.fixedConfig;
    const int index = GetCurSel(m_family.ids->configuration);
    return m_family.configurations[IndexOrFirst(index, static_cast<int>(m_family.configurations.size()))]
        .second;
}

// With a box, the rate is the receive sample rate of the configuration; without one it is the
// family's fixed rate.
double CWVexoInstrRadarDlg::RateOf(CKInstrRateConfig config) const {
    return m_family.configurations.empty() ? m_family.fixedRate : CKInstrADI::GetRcvrSampleRate(config);
}

void CWVexoInstrRadarDlg::OnShowWindow(bool show) {
    if (show)
        RefreshSettings();
}

void CWVexoInstrRadarDlg::RefreshSettings() {
    const res::XcvrDialogIds& ids = *m_family.ids;
    try {
        // Centering happens only on the first showing, so later refreshes keep where the user
        // moved the dialog.
        if (m_firstShow) {
            m_firstShow = false;
            if (plat::Display* display = plat::Display::Get())
                display->CenterWindow(GetHwnd(), plat::GetMainWindow());
        }
        if (!g_pInstrMgrThread)
            return;
        std::unique_ptr<CKInstrIIOMultiXcvrSettings> instr =
            CWUIInstrMultiConnDlg::RequestSettings(g_pInstrMgrThread);
        // Without instrument settings, or later without a valid engine record, the refresh stops
        // and leaves the fields as they were.
        if (!instr)
            return;
        m_model = instr->model;
        if (!g_pEngineThread)
            return;
        void* pointer = nullptr;
        g_pEngineThread->GetParam(&pointer, kEngineParamSettings);
        // The unique_ptr takes over the record the engine thread returned and deletes it when the
        // refresh ends.
        std::unique_ptr<CWVexoEngineSettings> engine(static_cast<CWVexoEngineSettings*>(pointer));
        if (!engine || !engine->indicesValid)
            return;
        // Each index is limited by the smaller of the dialog's and the instrument's channel
        // counts; e.g. a stored index 3 with two receivers shows entry 0.
        const int xmtr = IndexOrFirst(engine->xmtrIndex, std::min(m_numXmtrs, instr->numXmtrs));
        const int monitor = IndexOrFirst(engine->rcvr1Index, std::min(m_numRcvrs, instr->numRcvrs));
        const int ret = IndexOrFirst(engine->rcvr2Index, std::min(m_numRcvrs, instr->numRcvrs));

        // A stored configuration outside the family's range (0 at first start) shows as the first entry,
        // and the time is computed at that entry's rate.
        if (!m_family.configurations.empty())
            SetCurSel(ids.configuration, ConfigIndex(instr->rateConfig));
        const CKInstrRateConfig shown = SelectedConfig();

        const double frequency = instr->rcvrCenterFreq;
        m_freqButton.SetAutoUnits(frequency);
        // GHz shows six decimals so that kHz steps stay visible; other units show three.
        SetItemText(ids.centerFreq, Format(m_freqButton.unitCode == kUnitGHz ? "%.6lf" : "%.3lf",
                                           frequency / m_freqButton.GetUnitsMultiplier()));
        // Cleared while the time fields are rewritten, so if a step throws, ReadAcqTime reads the
        // typed text rather than an old exact time.
        m_timeShown = false;
        const double rate = RateOf(shown);
        const double time = instr->numSamples / rate;
        m_timeButton.SetAutoUnits(time);
        m_shownTimeText = Format("%.3lf", time / m_timeButton.GetUnitsMultiplier());
        SetItemText(ids.acqTime, m_shownTimeText);
        m_shownTimeMultiplier = m_timeButton.GetUnitsMultiplier();
        // The last sent time is kept while it still gives the stored count at this rate; e.g.
        // 0.0105 s sent at 100 Hz is 1 sample, shown as 0.010 s, and stays 0.0105 s so a later
        // Apply at 1000 Hz sends 11 samples, not 10.
        m_shownTime = m_timeSent && SamplesOf(rate, m_sentTime) == instr->numSamples ? m_sentTime : time;
        m_timeShown = true;

        SetCurSel(ids.monitorChannel, monitor);
        SetCurSel(ids.returnChannel, ret);
        SetCurSel(ids.xmtrChannel, xmtr);
        if (m_family.gains) {
            // A gain is shown only when the instrument record has that channel.
            if (monitor < static_cast<int>(instr->rcvr.size()))
                SetItemText(ids.monitorGain, Format("%d", instr->rcvr[monitor].gaindB));
            if (ret < static_cast<int>(instr->rcvr.size()))
                SetItemText(ids.returnGain, Format("%d", instr->rcvr[ret].gaindB));
            if (xmtr < static_cast<int>(instr->xmtr.size()))
                SetItemText(ids.attenuation, Format(m_family.attenuationFormat, instr->xmtr[xmtr].attendB));
        }
        if (!m_family.configurations.empty())
            DisplayFilterConfig(shown);
    } catch (CKError* e) {
        Report(e, Name("RefreshSettings").c_str());
    }
}

void CWVexoInstrRadarDlg::OnButton(int id, int notifyCode) {
    const res::XcvrDialogIds& ids = *m_family.ids;
    if (id == ids.configuration && notifyCode == plat::CBN_SELCHANGE) {
        // A new configuration entry updates the rate and bandwidth fields at once; Apply and Close
        // closes only when DoApply succeeded.
        OnFilterConfigChange();
    } else if (notifyCode == plat::BN_CLICKED) {
        if (id == ids.apply)
            DoApply();
        else if (id == ids.applyAndClose && DoApply())
            CloseDialog();
    }
}

void CWVexoInstrRadarDlg::OnFilterConfigChange() {
    try {
        DisplayFilterConfig(SelectedConfig());
    } catch (CKError* e) {
        Report(e, Name("OnFilterConfigChange").c_str());
    }
}

// Adds this name to the error's call stack and rethrows the same pointer, so the caller reports
// it.
void CWVexoInstrRadarDlg::DisplayFilterConfig(CKInstrRateConfig config) {
    const res::XcvrDialogIds& ids = *m_family.ids;
    try {
        FormatSampleRateToDlgItem(CKInstrADI::GetSampleRate(config), this, ids.sampleRate,
                                  ids.sampleRateUnit);
        FormatFrequencyToDlgItem(CKInstrADI::GetSpan(config), this, ids.bandwidth, ids.bandwidthUnit);
    } catch (CKError* e) {
        e->AddToCallStack(Name("DisplayFilterConfig").c_str());
        throw;
    }
}

// The field's unit is its units button (or the label's dB): a unit typed after the number would be read
// in the button's unit, so text after the number is refused.
double CWVexoInstrRadarDlg::ReadNumber(int id, const char* what) const {
    double value = 0.0;
    // Text the reader refuses, and infinite or NaN values, give an error naming the field.
    if (!ReadDouble(id, &value, kMaxNumberChars) || !std::isfinite(value))
        throw new CKError(("Invalid " + std::string(what) + " value.").c_str());
    return value;
}

// A gain beyond the int's range saturates, so the driver's clamp gives the family's limit.
int CWVexoInstrRadarDlg::ReadGain(int id) const {
    int value = 0;
    if (!ReadInt(id, &value, kMaxNumberChars))
        throw new CKError("Invalid gain value.");
    return value;
}

// The exact shown time is used only when both the text and the unit are still as the refresh left
// them; e.g. changing ms to s reads the typed number in seconds.
double CWVexoInstrRadarDlg::ReadAcqTime() const {
    const double multiplier = m_timeButton.GetUnitsMultiplier();
    if (m_timeShown && multiplier == m_shownTimeMultiplier &&
        GetItemText(m_family.ids->acqTime) == m_shownTimeText)
        return m_shownTime;
    return ReadNumber(m_family.ids->acqTime, "acquisition time") * multiplier;
}

// Rounds to the nearest sample and clamps to 0..INT_MAX; e.g. 10 ms at 1e6 gives 10000, a negative
// time gives 0, and 100 s at 30.72e6 gives INT_MAX.
int CWVexoInstrRadarDlg::SamplesOf(double rate, double time) {
    // In double first: a large time must not overflow the count before the driver's own limit.
    return static_cast<int>(std::clamp(std::round(rate * time), 0.0, static_cast<double>(INT_MAX)));
}

bool CWVexoInstrRadarDlg::DoApply() {
    const res::XcvrDialogIds& ids = *m_family.ids;
    try {
        // Every field is read and checked before anything is sent, so a bad field sends neither
        // record.
        const CKInstrRateConfig config = SelectedConfig();
        const double rate = RateOf(config);
        const double frequency =
            ReadNumber(ids.centerFreq, "center frequency") * m_freqButton.GetUnitsMultiplier();
        const double time = ReadAcqTime();
        const int xmtr = IndexOrFirst(GetCurSel(ids.xmtrChannel), m_numXmtrs);
        const int monitor = IndexOrFirst(GetCurSel(ids.monitorChannel), m_numRcvrs);
        const int ret = IndexOrFirst(GetCurSel(ids.returnChannel), m_numRcvrs);
        int monitorGain = 0, returnGain = 0;
        double attenuation = 0.0;
        if (m_family.gains) {
            monitorGain = ReadGain(ids.monitorGain);
            returnGain = ReadGain(ids.returnGain);
            // Within the float's range, where the driver's clamp takes over.
            attenuation = std::clamp(ReadNumber(ids.attenuation, "attenuation"),
                                     -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
        }
        const int samples = SamplesOf(rate, time);
        // The model is the one read at the last refresh; other models and families skip this
        // limit.
        if (m_family.plutoRateCheck && m_model == kInstrModelPluto2Rx2Tx && rate > kPlutoMaxRate + 1.0)
            throw new CKError(
                "The maximum sample rate for Pluto 2Rx 2Tx, is 30.72 Msps.\n"
                "Please choose a lower sample rate configuration.");

        // Only the indices are marked valid, and RefreshSettings checks the same flag before using
        // them.
        CWVexoEngineSettings engine;
        engine.repeatValid = false;
        engine.repeatNumber = 1;
        engine.repeatType = 0;
        engine.repeatPace = 1.0f;
        engine.indicesValid = true;
        engine.xmtrIndex = xmtr;
        engine.rcvr1Index = monitor;
        engine.rcvr2Index = ret;
        // The engine record is sent before the instrument thread pointer is checked, so that error
        // leaves the indices already sent.
        if (g_pEngineThread)
            g_pEngineThread->SetParam(static_cast<void*>(&engine), kEngineParamSettings);

        CKInstrIIOMultiXcvrSettings instr(m_numXmtrs, m_numRcvrs);
        instr.rcvrCenterFreq = frequency;
        // Only families with both LOs set the transmit LO; every family still gives the chosen
        // transmitter the frequency.
        if (m_family.los == CWVexoXcvrFamily::kBothLOs)
            instr.xmtrCenterFreq = frequency;
        instr.numSamples = samples;
        instr.rateConfig = config;
        // A channel missing from the record is skipped, not turned on.
        if (xmtr < static_cast<int>(instr.xmtr.size())) {
            instr.xmtr[xmtr].on = true;
            instr.xmtr[xmtr].centerFreq = frequency;
            instr.xmtr[xmtr].attendB = static_cast<float>(attenuation);
        }
        // The return first: when both name one receiver, the monitor's gain is the one kept.
        for (auto [index, gain] : {std::pair{ret, returnGain}, std::pair{monitor, monitorGain}})
            if (index < static_cast<int>(instr.rcvr.size())) {
                instr.rcvr[index].on = true;
                instr.rcvr[index].gaindB = gain;
                instr.rcvr[index].centerFreq = frequency;
            }
        // Only the transmit, receive and rate groups are flagged as changed in the record.
        instr.SetAllChanged(false);
        instr.xmtrChanged = true;
        instr.rcvrChanged = true;
        instr.rateChanged = true;
        if (!g_pInstrMgrThread)
            throw new CKError("Programming error: instrument thread pointer is Null.");
        g_pInstrMgrThread->SetParam(static_cast<void*>(&instr), kInstrParamSettings);
        // Stored only after both records were sent, so a failed Apply leaves the earlier sent time
        // in force.
        m_sentTime = time;
        m_timeSent = true;
        return true;
    } catch (CKError* e) {
        Report(e, Name("DoApply").c_str());
        return false;
    }
}
