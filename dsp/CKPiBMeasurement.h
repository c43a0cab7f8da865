// The power in one or more bands of an averaged power spectrum (watts per point). The bands are placed
// relative to the spectrum's centre; each keeps its result and optional running average. Calling order:
// SetNoiseBW, SetInputData, SetBands, Compute; then read the results from the bands.
#pragma once

class CKFArrayFD;
class CKPiBMeasBandList;

class CKPiBMeasurement {
public:
    CKPiBMeasurement() = default;
    ~CKPiBMeasurement();
    CKPiBMeasurement(const CKPiBMeasurement&) = delete;
    CKPiBMeasurement& operator=(const CKPiBMeasurement&) = delete;

    // Copies the spectrum; a null pointer keeps the previous copy.
    void SetInputData(const CKFArrayFD* spectrum);
    // The noise bandwidth (Hz) of the window the spectrum was made with.
    void SetNoiseBW(double hz) { m_noiseBW = hz; }
    // The caller's list; not owned.
    void SetBands(CKPiBMeasBandList* bands) { m_bands = bands; }
    void Compute();

private:
    double m_noiseBW = 0.0;
    CKPiBMeasBandList* m_bands = nullptr;
    CKFArrayFD* m_spectrum = nullptr;
};
