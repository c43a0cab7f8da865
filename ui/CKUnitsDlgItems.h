// A value with its unit into a dialog: the number in the unit that suits its magnitude into one control
// and the unit's text into another, through the dialog's mirror. A value that is not finite puts "0"
// into the number's control and leaves the unit's alone; a null dialog does nothing.
#pragma once

namespace plat {
class Dialog;
}

// Time: the number into control 1003, "psec" to "sec" (micro sign for micro-seconds) into 1006.
constexpr int kTimeValueItem = 1003;
constexpr int kTimeUnitItem = 1006;
void FormatTimeToDlgItem(double seconds, plat::Dialog* dialog);
// "Hz", "kHz", "MHz" or "GHz".
void FormatFrequencyToDlgItem(double hz, plat::Dialog* dialog, int valueItem, int unitItem);
// "sps", "ksps", "Msps" or "Gsps".
void FormatSampleRateToDlgItem(double samplesPerSecond, plat::Dialog* dialog, int valueItem, int unitItem);
