// What the power-in-a-band and adjacent-channel measurements share: the power of a band of an averaged
// power spectrum, and the running average of a result.
#pragma once

class CKFArrayFD;

namespace ckband {

// The power in watts of the band fc +/- bw/2 (Hz) of a spectrum of watts per point: the sum of the points
// the band covers (at least one) times the point spacing, divided by the noise bandwidth of the window
// that made the spectrum. The spectrum must hold points.
float CalcBandPower(const CKFArrayFD* spectrum, double fc, double bw, double noiseBW);

// Raises numAverages to 1 if below, counts one more result (at most numAverages) and returns the new
// running average (count - 1)/count * previous + current/count; the first result is taken as it is.
int NextAverageCount(int* numAverages, int* count);
float Average(float previous, float current, int count);

// A power ratio to the centre channel; 0 when the centre has no power, so an empty capture gives no
// NaN to the running averages.
float PowerRatio(float power, float centrePower);

// Keeps a measurement's own copy of its input spectrum (made on first use); an empty spectrum empties the
// copy, leaving nothing to measure. A null spectrum changes nothing.
void CopySpectrum(const CKFArrayFD* spectrum, CKFArrayFD** copy);

}  // namespace ckband
