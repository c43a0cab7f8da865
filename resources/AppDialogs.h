// The templates of the application's own dialogs: Active Windows, Input File, Repeat, LFM Control and
// About. Each template is named by its number.
#pragma once

#include "platform/DialogTemplate.h"

namespace res {

enum ActiveWindowsItem {
    kActiveXmtrWaveform = 1106,
    kActiveXmtrCorr = 1108,
    kActiveRcvrCorr = 1109,
    kActiveResults = 1110,
    kActiveRcvrWaveform = 1111,
    kActiveRadarRange = 1112,
    kActiveRcvrSpectrum = 1107,
    kActiveRcvrSpgm = 1113,
    kActiveScrlRadarRange = 1114,
    kActiveApply = 1103,
    kActiveClose = 1104,
};

// The check boxes of "Active Windows", top to bottom: each window's in the group "Plots" but the results
// window's, which has the group "Results" below to itself. The template places them from this list, and
// the window table, whose rows each name one of them, refuses to compile unless every box has its row.
struct ActiveWindowsBox {
    int id;
    const wchar_t* caption;
};
inline constexpr ActiveWindowsBox kActiveWindowsBoxes[] = {
    {kActiveXmtrWaveform, L"Transmitter Waveform"},
    {kActiveRcvrWaveform, L"Receiver Waveform"},
    {kActiveRcvrSpectrum, L"Receiver Spectrum"},
    {kActiveRcvrSpgm, L"Receiver Spectrogram"},
    {kActiveXmtrCorr, L"Transmitter Correlation"},
    {kActiveRcvrCorr, L"Receiver Correlation"},
    {kActiveRadarRange, L"Radar Range"},
    {kActiveScrlRadarRange, L"Scrolling Radar Range"},
    {kActiveResults, L"Measured Results"},
};

enum InputFileItem {
    kInputTotalTime = 1003,
    kInputNumPoints = 1004,
    kInputSampleRate = 1005,
    kInputTotalTimeUnit = 1006,
    kInputTimeOrigin = 1007,
    kInputApply = 1008,
    kInputCancel = 1009,
    kInputFileName = 1010,
    kInputBrowse = 1011,
    kInputSampleRateUnit = 1012,
    kInputCenterFreq = 1013,
    kInputCenterFreqUnit = 1014,
    kInputModulation = 1284,
};

enum RepeatItem {
    kRepeatType = 1104,
    kRepeatNumber = 1105,
    kRepeatPace = 1106,
    kRepeatApply = 1242,
    kRepeatClose = 1243,
};

enum LFMControlItem {
    kLFMRangeCal = 1289,
    kLFMMaxRange = 1291,
    kLFMUseRangeCal = 1358,
    kLFMOversample = 1359,
    kLFMEquipment = 1360,
    kLFMApply = 1251,
    kLFMClose = 1252,
};

enum AboutItem { kAboutText = 1100 };

const plat::DialogTemplate& ActiveWindowsTemplate();  // 105
const plat::DialogTemplate& InputFileTemplate();      // 104
const plat::DialogTemplate& RepeatTemplate();         // 116
const plat::DialogTemplate& LFMControlTemplate();     // 130
const plat::DialogTemplate& AboutTemplate();          // 100

}  // namespace res
