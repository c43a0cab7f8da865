/*
 * Measures the power of each switched-on band in a stored copy of a spectrum. SetInputData copies
 * the spectrum through ckband::CopySpectrum. Compute places each band at the spectrum's centre
 * plus its offset and takes its power from ckband::CalcBandPower; with averaging on, it folds that
 * power into the band's running average. The bands belong to the caller, while the spectrum copy
 * is owned here.
 */
#include "dsp/CKPiBMeasurement.h"

#include "core/CKError.h"
#include "core/CKFArrayFD.h"
#include "core/CKScalar.h"
#include "dsp/CKBandPower.h"
#include "dsp/CKPiBMeasBand.h"

CKPiBMeasurement::~CKPiBMeasurement() {
    delete m_spectrum;
}

void CKPiBMeasurement::SetInputData(const CKFArrayFD* spectrum) {
    try {
        ckband::CopySpectrum(spectrum, &m_spectrum);
    } catch (CKError* e) {
        e->AddToCallStack("CKPiBMeasurement::SetInputData");
        throw;
    }
}

void CKPiBMeasurement::Compute() {
    int next = 0;  // the first band not yet measured
    try {
        // No band list, or an empty one, is not an error: nothing is computed.
        if (!m_bands || m_bands->GetSize() <= 0)
            return;
        if (!m_spectrum || !m_spectrum->GetData())
            throw new CKError("Null pointer to input data.");
        if (m_spectrum->GetNumPoints() <= 0)
            throw new CKError("Invalid number of input points.");
        // A noise bandwidth of zero shows that SetNoiseBW has not been called.
        if (m_noiseBW == 0.0)
            throw new CKError("Programming error: SetNoiseBW() must be called before Compute().");
        // Example: a spectrum from 90 MHz to 110 MHz has its centre at 100 MHz, so a band with an
        // offset of 5 MHz is measured around 105 MHz.
        const double centre = (m_spectrum->GetStartFreq() + m_spectrum->GetStopFreq()) / 2.0;
        for (; next < m_bands->GetSize(); ++next) {
            CKPiBMeasBand* band = m_bands->GetItem(next);
            // Every band, on or off, is first marked invalid and given the current centre; only a
            // band measured below becomes valid.
            band->valid = 0;
            band->spectrumCenter = centre;
            if (!band->on)
                continue;
            const float power =
                ckband::CalcBandPower(m_spectrum, centre + band->offset, band->bandwidth, m_noiseBW);
            if (band->averagingOn) {
                // NextAverageCount updates the band's count through its pointers, and its result
                // is the count that Average weights by.
                const int count = ckband::NextAverageCount(&band->numAverages, &band->averageCount);
                band->powerW = ckband::Average(band->powerW, power, count);
            } else {
                band->powerW = power;
            }
            band->powerdBm = WattsTodBm(band->powerW);
            band->valid = 1;
        }
    } catch (CKError* e) {
        // The bands measured so far keep their results; the others are not valid.
        if (m_bands)
            for (int i = next; i < m_bands->GetSize(); ++i)
                m_bands->GetItem(i)->valid = 0;
        e->AddToCallStack("CKPiBMeasurement::Compute");
        throw;
    }
}
