// The user's settings of the LFM range processing, as the LFM Control dialog, the engine's parameters and
// the settings file carry them ("LFMRcvr:" keys). Plain data with the defaults of a fresh record.
#pragma once

class CKAppSettings;

// How the transmitter reaches the return receiver; any other value is taken as antennas.
enum CKLFMEquipmentType {
    kLFMEquipmentAntennas = 1,  // "Antennas": two-way path
    kLFMEquipmentSplitter = 2,  // "Splitter and cables": one-way path
};

struct CKLFMRcvrMgrSettings {
    static constexpr double kSpeedOfLight = 299792458.0;  // m/s
    // Range values closer than this (m) count as unchanged.
    static constexpr float kRangeTolerance = 0.1f;

    // 2 for antennas (the signal travels there and back), 1 for splitter and cables.
    static float GetPathFactor(int equipmentType);
    // The speed at which range grows with delay: 149896229 m/s for antennas, 299792458 m/s for splitter
    // and cables. Range resolution = speed / bandwidth, maximum range = speed x pulse interval.
    static double GetPathSpeed(int equipmentType);

    // Exact comparison of every field.
    bool operator==(const CKLFMRcvrMgrSettings& other) const = default;
    // As the range processor takes a record: the ranges and the calibration within kRangeTolerance,
    // the other fields exactly.
    bool IsApproxEqual(const CKLFMRcvrMgrSettings& other) const;

    // The "LFMRcvr:" keys. A missing key leaves the field as it is; the section restriction is lifted also
    // when the recall fails.
    static constexpr const wchar_t* kSettingsPrefix = L"LFMRcvr:";
    void SaveSettings(CKAppSettings* settings) const;
    void RecallSettings(CKAppSettings* settings);

    int oversampleRate = 4;
    float rangeMin = 0.0f;    // m
    float rangeMax = 200.0f;  // m
    bool useRangeCal = false;
    float rangeCal = 0.0f;  // m, subtracted from every range shown when in use
    int equipmentType = kLFMEquipmentAntennas;
};
