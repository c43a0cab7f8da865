/*
 * Measures band powers in a copied spectrum and folds them into the running averages of the
 * caller's band record. Compute places the centre channel at the spectrum's midpoint plus its
 * offset, takes the other bands from a reference point, and averages both the powers and each
 * computation's ratios to the centre. The record is marked valid only after every enabled band is
 * done, and invalid on any error.
 */
#include "dsp/CKACPRMeasurement.h"

#include "core/CKError.h"
#include "core/CKFArrayFD.h"
#include "dsp/CKACPRMeasBands.h"
#include "dsp/CKBandPower.h"

CKACPRMeasurement::~CKACPRMeasurement() {
    delete m_spectrum;
}

void CKACPRMeasurement::SetInputData(const CKFArrayFD* spectrum) {
    try {
        ckband::CopySpectrum(spectrum, &m_spectrum);
    } catch (CKError* e) {
        e->AddToCallStack("CKACPRMeasurement::SetInputData");
        throw;
    }
}

void CKACPRMeasurement::Compute() {
    try {
        // Without a record there is nothing to fill, so Compute returns quietly.
        if (!m_bands)
            return;
        if (!m_spectrum || !m_spectrum->GetData())
            throw new CKError("Null pointer to input data.");
        const int n = m_spectrum->GetNumPoints();
        if (n <= 0)
            throw new CKError("Invalid number of input points.");
        // 0 is the unset value of the noise bandwidth, which every band power needs.
        if (m_noiseBW == 0.0)
            throw new CKError("Programming error: SetNoiseBW() must be called before Compute().");
        CKACPRMeasBands& b = *m_bands;
        b.valid = false;
        const auto power = [&](double fc, double bw) {
            return ckband::CalcBandPower(m_spectrum, fc, bw, m_noiseBW);
        };
        // The spectrum's midpoint: 1001 points from 0 Hz in steps of 1 kHz give 500 kHz.
        double ref = m_spectrum->GetStartFreq() + (n - 1) * m_spectrum->GetFreqStep() / 2.0;
        b.centerPower = power(ref + b.centerOffset, b.centerBandwidth);
        // With relative on, a centre offset of 0.5 MHz and an adjacent offset of 1.2 MHz put the
        // adjacent bands at the midpoint plus 1.7 MHz and minus 0.7 MHz.
        if (b.relative)
            ref += b.centerOffset;
        b.lowerAdjPower = power(ref - b.adjacentOffset, b.adjacentBandwidth);
        b.upperAdjPower = power(ref + b.adjacentOffset, b.adjacentBandwidth);

        // Without averaging every computation stands alone.
        if (!b.averagingOn) {
            b.numAverages = 1;
            b.averageCount = 0;
        }
        const int count = ckband::NextAverageCount(&b.numAverages, &b.averageCount);
        const float centre = b.centerPower;
        const auto average = [count](float* avg, float current) {
            *avg = ckband::Average(*avg, current, count);
        };
        average(&b.centerPowerAvg, centre);
        average(&b.lowerAdjPowerAvg, b.lowerAdjPower);
        average(&b.upperAdjPowerAvg, b.upperAdjPower);
        // The ratios of each computation are averaged, not formed from the averaged powers.
        average(&b.lowerAdjRatioAvg, ckband::PowerRatio(b.lowerAdjPower, centre));
        average(&b.upperAdjRatioAvg, ckband::PowerRatio(b.upperAdjPower, centre));

        // When off, the second pair's powers and averages keep what an earlier computation left.
        if (b.adjacent2On) {
            b.lowerAdj2Power = power(ref - b.adjacent2Offset, b.adjacent2Bandwidth);
            b.upperAdj2Power = power(ref + b.adjacent2Offset, b.adjacent2Bandwidth);
            average(&b.lowerAdj2PowerAvg, b.lowerAdj2Power);
            average(&b.upperAdj2PowerAvg, b.upperAdj2Power);
            average(&b.lowerAdj2RatioAvg, ckband::PowerRatio(b.lowerAdj2Power, centre));
            average(&b.upperAdj2RatioAvg, ckband::PowerRatio(b.upperAdj2Power, centre));
        }
        if (b.extraOn) {
            ref += b.extraOffset;
            b.extraPower = power(ref, b.extraBandwidth);
            average(&b.extraPowerAvg, b.extraPower);
            average(&b.extraRatioAvg, ckband::PowerRatio(b.extraPower, centre));
        }
        b.valid = true;
    } catch (CKError* e) {
        if (m_bands)
            m_bands->valid = false;
        e->AddToCallStack("CKACPRMeasurement::Compute");
        throw;
    }
}
