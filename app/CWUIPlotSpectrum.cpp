/*
 * Serves the spectrum face. It handles input, span, visibility and toolbar sets and reads, and
 * settings that cover the averaged spectrum's frequency, RBW and averaging setup, the y scale, and
 * the ACPR and PiB bands. ApplyInput only stores the data. The spectrum is computed and drawn in
 * DrawAfterSignal. Recall reads inside the prefix section through RecallSection, and each band
 * recall runs only after its measurement has been switched on.
 */
#include "app/CWUIPlotSpectrum.h"

#include <memory>

#include "app/CWVexoMessageIds.h"
#include "core/CKAppSettings.h"
#include "core/CKError.h"
#include "dsp/CKACPRMeasBands.h"
#include "dsp/CKAvgSpectrum.h"
#include "dsp/CKPiBMeasBand.h"
#include "ui/CWGetSetData.h"
#include "ui/CWThreadMessages.h"

void CWUIPlotSpectrum::OnPlotClear() {
    // Measurement averaging is reset with the spectrum, so the measurements start afresh with the
    // next data.
    ClearSpectrum();
    OnPopupMenuResetMeasAveraging();
}

bool CWUIPlotSpectrum::ApplyInput(CWGetSetData* request) {
    if (!IsVisible())
        return false;
    SetData(static_cast<const CKCArrayTD*>(request->pointerValue));
    return true;
}

void CWUIPlotSpectrum::DrawAfterSignal() {
    // The spectrum is computed once per signal, from the data ApplyInput last stored.
    ComputeSpectrum();
    DrawPlot();
}

bool CWUIPlotSpectrum::ApplySet(CWGetSetData* request) {
    switch (request->paramId) {
        case kSpectrumParamInputData:
            return ApplyInput(request);
        case kSpectrumParamFullSpan:
            spectrum->SetFullSpan(request->boolValue);
            return false;
        case kSpectrumParamSpan:
            // The span is centered on zero: 20e6 gives limits of -10e6 and 10e6.
            spectrum->SetFreqLimits(-request->doubleValue / 2.0, request->doubleValue / 2.0);
            return false;
        case kSpectrumParamVisible:
            // A window kept visible is shown whatever the value and never hidden.
            return ApplyVisible(request->boolValue);
        case kSpectrumParamKeepVisible:
            keepVisible = request->boolValue;
            return false;
        case kSpectrumParamSettingsPrefix:
            SetSettingsPrefix(request->stringValue);
            return false;
        case kSpectrumParamToolbar:
            ShowToolbar(request->boolValue);
            return false;
        default:
            break;
    }
    // Reached only by ids that no case serves.
    throw new CKError("Unknown parameter type.");
}

int CWUIPlotSpectrum::MoveWindowParam() const {
    return kSpectrumParamMoveWindow;
}

int CWUIPlotSpectrum::LimitRectParam() const {
    return kSpectrumParamLimitRect;
}

void CWUIPlotSpectrum::ReadParam(CWGetSetData* request) {
    switch (request->paramId) {
        case kSpectrumParamVisible:
            request->boolValue = IsVisible();
            break;
        case kSpectrumParamKeepVisible:
            request->boolValue = keepVisible;
            break;
        case kSpectrumParamToolbar:
            request->boolValue = toolbarShown;
            break;
        default:
            throw new CKError("Unknown parameter type.");
    }
    request->dataType = kDataTypeBool;
}

std::wstring CWUIPlotSpectrum::BandKey(int band, const wchar_t* name) const {
    // Band 2's "on" key is the prefix followed by "PiB band2 on". Bands are numbered from 0.
    return *GetSettingsPrefix() + L"PiB band" + std::to_wstring(band) + L" " + name;
}

void CWUIPlotSpectrum::SaveSettings(CKAppSettings* settings) {
    WithSettings("SaveSettings", settings, true, [&] { SaveKeys(settings); });
}

void CWUIPlotSpectrum::SaveKeys(CKAppSettings* s) {
    // A generic lambda, so one helper writes bool, int and double values under the prefixed key.
    auto put = [&](const wchar_t* name, auto value) { s->SetValue(Key(name).c_str(), value); };
    SavePlacement(s, Key(L"Visible"), Key(L"Window rect"));
    put(L"Auto num freqs on", spectrum->GetAutoNumFreqs());
    put(L"Num freqs", spectrum->GetNumFreqs());
    put(L"Auto freq limits on", spectrum->GetFullSpan());
    put(L"Start freq", spectrum->GetStartFreq());
    put(L"Stop freq", spectrum->GetStopFreq());
    put(L"Auto RBW on", spectrum->GetAutoRBW());
    put(L"RBW", spectrum->GetRBW());
    put(L"Auto num avgs on", spectrum->GetAutoNumAverages());
    put(L"Num avgs", spectrum->GetNumAverages());
    put(L"Yscale min value", yMin);
    put(L"Yscale max value", yMax);
    put(L"Yscale auto", yAutoScale);

    // ACPR is saved as on only when its bands exist, so the file never claims ACPR without its
    // band keys.
    const bool acpr = acprOn && acprBands;
    put(L"ACPR on", acpr);
    if (acpr) {
        const CKACPRMeasBands& b = *acprBands;
        put(L"ACPR center offset", b.centerOffset);
        put(L"ACPR center BW", b.centerBandwidth);
        put(L"ACPR adjacent offset", b.adjacentOffset);
        put(L"ACPR adjacent BW", b.adjacentBandwidth);
        put(L"ACPR adjacent2 on", b.adjacent2On);
        // The optional bands' offsets and widths are written only when they are on.
        // RecallACPRBands reads them only in that case too.
        if (b.adjacent2On) {
            put(L"ACPR adjacent2 offset", b.adjacent2Offset);
            put(L"ACPR adjacent2 BW", b.adjacent2Bandwidth);
        }
        put(L"ACPR extra on", b.extraOn);
        if (b.extraOn) {
            put(L"ACPR extra offset", b.extraOffset);
            put(L"ACPR extra BW", b.extraBandwidth);
        }
        put(L"ACPR adj rel to center on", b.relative);
        put(L"ACPR avg on", b.averagingOn);
        if (b.averagingOn)
            put(L"ACPR avg factor", b.numAverages);
    }

    // The same rule holds for PiB. An off or band-less PiB ends the save after the flag.
    const bool pib = pibOn && pibBands;
    put(L"PiB on", pib);
    if (!pib)
        return;
    put(L"PiB num bands", pibBands->GetSize());
    for (int i = 0; i < pibBands->GetSize(); ++i) {
        const CKPiBMeasBand* band = pibBands->GetItem(i);
        s->SetValue(BandKey(i, L"on").c_str(), band->on);
        // An off band writes only its "on" key.
        if (!band->on)
            continue;
        s->SetValue(BandKey(i, L"freq").c_str(), band->offset);
        s->SetValue(BandKey(i, L"BW").c_str(), band->bandwidth);
        // averagingOn is stored as a bool key, and recall turns it back into 1 or 0.
        s->SetValue(BandKey(i, L"avg on").c_str(), band->averagingOn != 0);
        if (band->averagingOn)
            s->SetValue(BandKey(i, L"avg factor").c_str(), band->numAverages);
    }
}

void CWUIPlotSpectrum::RecallSettings(CKAppSettings* settings) {
    RecallSection(settings, [&] { RecallKeys(settings); });
}

void CWUIPlotSpectrum::RecallKeys(CKAppSettings* s) {
    auto get = [&](const wchar_t* name, auto* value) { return s->GetValue(Key(name).c_str(), value); };
    RecallPlacement(s, Key(L"Visible"), Key(L"Window rect"));

    bool flag = false;
    int count = 0;
    double value = 0.0, other = 0.0;
    if (get(L"Auto num freqs on", &flag))
        spectrum->SetAutoNumFreqs(flag);
    if (get(L"Num freqs", &count))
        spectrum->SetNumFreqs(count);
    if (get(L"Auto freq limits on", &flag))
        spectrum->SetFullSpan(flag);
    const bool hasStart = get(L"Start freq", &value);
    // Both keys are read, but the limits change only when both are present, as with the scale
    // pairs.
    if (get(L"Stop freq", &other) && hasStart)
        spectrum->SetFreqLimits(value, other);
    if (get(L"Auto RBW on", &flag))
        spectrum->SetAutoRBW(flag);
    if (get(L"RBW", &value))
        spectrum->SetRBW(value);
    if (get(L"Auto num avgs on", &flag))
        spectrum->SetAutoNumAverages(flag);
    if (get(L"Num avgs", &count))
        spectrum->SetNumAverages(count);

    const bool hasMin = get(L"Yscale min value", &value);
    // The y limits follow the same pair rule.
    if (get(L"Yscale max value", &other) && hasMin) {
        yMin = value;
        yMax = other;
    }
    if (get(L"Yscale auto", &flag))
        yAutoScale = flag;

    // Both flags first, and the measurement going off before the one going on, so that one recall
    // reproduces the file whichever measurement was on before.
    bool acpr = false, pib = false;
    const bool hasACPR = get(L"ACPR on", &acpr);
    const bool hasPiB = get(L"PiB on", &pib);
    // ACPR is switched on before RecallACPRBands, which dereferences acprBands.
    if (hasACPR && !acpr)
        SetACPROn(false);
    if (hasPiB && !pib)
        SetPiBOn(false);
    if (hasACPR && acpr) {
        SetACPROn(true);
        RecallACPRBands(s);
    }
    if (hasPiB && pib) {
        SetPiBOn(true);
        RecallPiBBands(s);
    }
}

void CWUIPlotSpectrum::RecallACPRBands(CKAppSettings* s) {
    auto get = [&](const wchar_t* name, auto* value) { return s->GetValue(Key(name).c_str(), value); };
    // Each get writes straight into a band field only when its key exists. A missing key keeps the
    // current value.
    CKACPRMeasBands& b = *acprBands;
    get(L"ACPR center offset", &b.centerOffset);
    get(L"ACPR center BW", &b.centerBandwidth);
    get(L"ACPR adjacent offset", &b.adjacentOffset);
    get(L"ACPR adjacent BW", &b.adjacentBandwidth);
    bool on = false;
    // A missing flag key leaves both the flag and the band's values unchanged.
    if (get(L"ACPR adjacent2 on", &on)) {
        b.adjacent2On = on;
        if (on) {
            get(L"ACPR adjacent2 offset", &b.adjacent2Offset);
            get(L"ACPR adjacent2 BW", &b.adjacent2Bandwidth);
        }
    }
    if (get(L"ACPR extra on", &on)) {
        b.extraOn = on;
        if (on) {
            get(L"ACPR extra offset", &b.extraOffset);
            get(L"ACPR extra BW", &b.extraBandwidth);
        }
    }
    get(L"ACPR adj rel to center on", &b.relative);
    if (get(L"ACPR avg on", &on)) {
        b.averagingOn = on;
        if (on)
            get(L"ACPR avg factor", &b.numAverages);
    }
}

void CWUIPlotSpectrum::RecallPiBBands(CKAppSettings* s) {
    // A save names every band within one section of the file: a larger count comes from no save, and
    // taking it would allocate that many bands and write as many lines at the next save.
    const int mostBands = CKAppSettings::kSectionCapacity / static_cast<int>(BandKey(0, L"on = 0").size());
    int count = 0;
    // A missing, zero, negative or oversized count keeps the current bands unchanged.
    if (!s->GetValue(Key(L"PiB num bands").c_str(), &count) || count <= 0 || count > mostBands)
        return;
    // The list is created with count bands when none exists, and resized otherwise.
    if (!pibBands)
        pibBands = std::make_unique<CKPiBMeasBandList>(count);
    else
        pibBands->SetSize(count);
    // One record carries over from band to band: a key missing for a band keeps the band before's value.
    CKPiBMeasBand record;
    for (int i = 0; i < count; ++i) {
        s->GetValue(BandKey(i, L"on").c_str(), &record.on);
        if (record.on) {
            s->GetValue(BandKey(i, L"freq").c_str(), &record.offset);
            s->GetValue(BandKey(i, L"BW").c_str(), &record.bandwidth);
            bool avg = false;
            if (s->GetValue(BandKey(i, L"avg on").c_str(), &avg))
                record.averagingOn = avg ? 1 : 0;
            if (record.averagingOn)
                s->GetValue(BandKey(i, L"avg factor").c_str(), &record.numAverages);
        }
        // Each band receives the record as it stands after its own keys are read.
        pibBands->SetItem(i, &record);
    }
}
