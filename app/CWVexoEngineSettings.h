// The repeat settings and receiver indices of the measurement engine, as they travel between threads and
// to and from the settings file ("Engine:" keys). A receiver applies only the groups whose valid flag is
// set; a record filled by the engine has both flags set.
#pragma once

#include "app/CWVexoMessageIds.h"

class CKAppSettings;

class CWVexoEngineSettings {
public:
    static constexpr const wchar_t* kSettingsPrefix = L"Engine:";

    // Writes the six "Engine:" keys in their fixed order.
    void SaveSettings(CKAppSettings* settings) const;
    // Starts the repeat group from repeat number 1000 and "Single", reads the six keys (a missing key
    // leaves the field as it is) and sets both valid flags. The section restriction is lifted also when
    // the recall fails.
    void RecallSettings(CKAppSettings* settings);

    bool repeatValid = false;
    int repeatNumber = 1000;
    int repeatType = kRepeatTypeSingle;
    float repeatPace = 1.0f;  // s
    bool indicesValid = false;
    int xmtrIndex = 0;
    int rcvr1Index = 0;
    int rcvr2Index = 1;
};
