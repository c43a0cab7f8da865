// The bands and results of the adjacent-channel power measurement: a centre channel, its lower and
// upper adjacent channels, an optional second adjacent pair and an optional extra band, with the
// running averages of their powers and of their power ratios to the centre channel (linear, W/W).
#pragma once

constexpr int kACPRNameLength = 64;  // characters, the terminator included

class CKACPRMeasBands {
public:
    CKACPRMeasBands();

    // Valid false, every result 0, average count 0.
    void ClearResults();
    // Copies every field, the results and the name included; a null source copies nothing.
    void Set(const CKACPRMeasBands* source);
    // Clears the name and copies a non-empty text into it; a longer text is cut to 63 characters.
    void SetName(const wchar_t* text);
    const wchar_t* GetName() const { return name; }

    double centerOffset = 0.0;  // Hz, from the spectrum's centre
    double centerBandwidth = 1e6;
    bool relative = true;  // the other offsets count from the centre channel, else from the spectrum's centre
    double adjacentOffset = 1.2e6;
    double adjacentBandwidth = 1e6;
    bool adjacent2On = false;
    double adjacent2Offset = 2.4e6;
    double adjacent2Bandwidth = 1e6;
    bool extraOn = false;
    double extraOffset = 2e6;
    double extraBandwidth = 1e5;
    bool averagingOn = false;
    int numAverages = 1;
    int averageCount = 0;
    bool valid = false;

    // Results in W: this computation's, then the running averages, then the averaged ratios.
    float centerPower = 0.0f;
    float centerPowerAvg = 0.0f;
    float lowerAdjPower = 0.0f;
    float upperAdjPower = 0.0f;
    float lowerAdj2Power = 0.0f;
    float upperAdj2Power = 0.0f;
    float extraPower = 0.0f;
    float lowerAdjPowerAvg = 0.0f;
    float upperAdjPowerAvg = 0.0f;
    float lowerAdj2PowerAvg = 0.0f;
    float upperAdj2PowerAvg = 0.0f;
    float extraPowerAvg = 0.0f;
    float lowerAdjRatioAvg = 0.0f;
    float upperAdjRatioAvg = 0.0f;
    float lowerAdj2RatioAvg = 0.0f;
    float upperAdj2RatioAvg = 0.0f;
    float extraRatioAvg = 0.0f;

    wchar_t name[kACPRNameLength];
};
