// Values with physical units as text: an engineering unit chosen from the magnitude and just as many
// decimals as the value needs, written into a string. Also
// the unit table behind the units button of the dialogs (captions, multipliers, popup commands and
// families).
#pragma once

// Unit codes, in families: time 1-5, frequency 6-9, two sample-rate families 10-13 and 14-17 with the same
// captions, points 18-21.
enum CKUnitCode {
    kUnitSec = 1,
    kUnitMsec = 2,
    kUnitUsec = 3,
    kUnitNsec = 4,
    kUnitPsec = 5,
    kUnitHz = 6,
    kUnitKHz = 7,
    kUnitMHz = 8,
    kUnitGHz = 9,
    kUnitSps = 10,
    kUnitKsps = 11,
    kUnitMsps = 12,
    kUnitGsps = 13,
    kUnitSps2 = 14,
    kUnitKsps2 = 15,
    kUnitMsps2 = 16,
    kUnitGsps2 = 17,
    kUnitPoints = 18,
    kUnitKPoints = 19,
    kUnitMPoints = 20,
    kUnitGPoints = 21,
};

// Popup-menu commands of the units: one per code, each family's commands run from its largest unit down.
constexpr int kUnitCommandFirst = 36200;
constexpr int kUnitCommandLast = 36220;
// The largest family (time) has five units.
constexpr int kMaxUnitsInFamily = 5;
// The texts below hold at most 15 characters.
constexpr int kMaxUnitTextLength = 15;

// The button caption of a unit ("usec" in plain letters); null for a code outside the table.
const wchar_t* GetUnitCaption(int unitCode);
// The unit as the text functions write it: the caption, with the micro sign for micro-seconds; null for a
// code outside the table.
const wchar_t* GetUnitText(int unitCode);
// The factor that turns a value in the unit into the base unit; 1 for a code outside the table.
double GetUnitMultiplier(int unitCode);
// The popup command of a unit, and back; 0 for a code or command outside the table.
int GetUnitCommand(int unitCode);
int GetUnitFromCommand(int command);
// The codes of the unit's family in popup order (largest unit first) into codes[kMaxUnitsInFamily]; returns
// their number, 0 for a code outside the table.
int GetUnitFamilyMenu(int unitCode, int* codes);
// The unit of the same family that suits the magnitude of value (thresholds 1e-9, 1e-6, 1e-3 and 1 for
// time, 1e3, 1e6 and 1e9 for the others); a value that is not a number gives the family's largest unit,
// a code outside the table is returned unchanged.
int GetAutoUnits(int unitCode, double value);

// The fewest decimals, 0 to 4, that show |x|; 0 for a value that is not finite.
int GetNumSignificantDecimals(double x);

// All texts below are truncated to the buffer; a null buffer or a size below 1 does nothing. The functions
// without a size take a buffer of kUnitTextBufferSize characters.
constexpr int kUnitTextBufferSize = 64;
// "%.*lf" of value / the unit's multiplier with the significant decimals of that number.
void FormatValueInUnits(double value, int unitCode, wchar_t* buffer, int bufferSize);
// "%.*lf %s" with "psec" to "sec" (micro sign for micro-seconds); exactly 0 gives "0.0 sec".
void FormatTimeWithUnits(double seconds, wchar_t* buffer);
// "%.*lf %s" with "Hz", "kHz", "MHz" or "GHz".
void FormatFrequencyWithUnits(double hz, wchar_t* buffer, int bufferSize);
// As FormatFrequencyWithUnits, with the decimals that show steps of the resolution in the chosen unit
// (0 to 15; 0 when the resolution gives no finite count).
void FormatFrequencyWithResolution(double hz, wchar_t* buffer, int bufferSize, double resolution);
// "%.*lf %s" with the prefix "p", "n", the micro sign, "m", none (the text then ends with the blank), "k",
// "M" or "G".
void FormatWithEngPrefix(double x, wchar_t* buffer);
