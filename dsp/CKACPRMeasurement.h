// The adjacent-channel power of an averaged power spectrum (watts per point): the centre channel, its
// adjacent channels (optionally a second pair) and an optional extra band, with their ratios to the
// centre channel, all kept with running averages in the caller's band record. Calling order: SetNoiseBW,
// SetInputData, SetBands, Compute; then read the results from the record.
#pragma once

class CKFArrayFD;
class CKACPRMeasBands;

class CKACPRMeasurement {
public:
    CKACPRMeasurement() = default;
    ~CKACPRMeasurement();
    CKACPRMeasurement(const CKACPRMeasurement&) = delete;
    CKACPRMeasurement& operator=(const CKACPRMeasurement&) = delete;

    // Copies the spectrum; a null pointer keeps the previous copy.
    void SetInputData(const CKFArrayFD* spectrum);
    void SetNoiseBW(double hz) { m_noiseBW = hz; }
    // The caller's record; not owned.
    void SetBands(CKACPRMeasBands* bands) { m_bands = bands; }
    void Compute();

private:
    double m_noiseBW = 0.0;
    CKACPRMeasBands* m_bands = nullptr;
    CKFArrayFD* m_spectrum = nullptr;
};
