// The bands of the power-in-a-band measurement: each band is placed by its offset from the spectrum's
// centre and keeps its result and its optional running average.
#pragma once

class CKPiBMeasBand {
public:
    CKPiBMeasBand() = default;

    // Average count, valid and power set to 0.
    void ClearResults();
    // Copies every field; a null source copies nothing.
    void Set(const CKPiBMeasBand* source);
    // Every field 0 (as the bands of a new list start).
    void SetToZero();

    bool on = false;
    double offset = 0.0;     // Hz, of the band's centre from the spectrum's centre
    double bandwidth = 1e6;  // Hz
    int averagingOn = 0;     // 0 or 1
    int numAverages = 1;
    int averageCount = 0;         // results averaged so far, at most numAverages
    int valid = 0;                // 1 after a computation that measured this band
    double spectrumCenter = 0.0;  // Hz, absolute, of the last computation
    float powerW = 0.0f;          // the averaged result
    float powerdBm = 0.0f;
};

class CKPiBMeasBandList {
public:
    explicit CKPiBMeasBandList(int count);  // count bands, every field 0
    ~CKPiBMeasBandList();
    CKPiBMeasBandList(const CKPiBMeasBandList&) = delete;
    CKPiBMeasBandList& operator=(const CKPiBMeasBandList&) = delete;

    int GetSize() const { return m_count; }
    CKPiBMeasBand* GetItem(int index);
    const CKPiBMeasBand* GetItem(int index) const;
    void SetItem(int index, const CKPiBMeasBand* band);
    // Replaces the bands with count zeroed bands.
    void SetSize(int count);
    // Copies the other list's bands; a null source copies nothing.
    void Set(const CKPiBMeasBandList* source);
    void ClearResults();

private:
    void CheckIndex(int index) const;
    static CKPiBMeasBand* NewBands(int count);

    int m_count = 0;
    int m_capacity = 0;
    CKPiBMeasBand* m_bands = nullptr;
};
