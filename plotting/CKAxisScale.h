// Axis titles with a unit chosen for the data range ("Time (microsec)", "Frequency (MHz)") and the divisor
// that turns values into that unit; unit stripping; the number of decimals that tick values need.
#pragma once

#include <string>
#include <vector>

enum CKAxisType {
    kAxisTime = 0,
    kAxisGroupDelay = 1,
    kAxisFrequency = 2,
    kAxisRelativeFreq = 3,
    kAxisLength = 4,
    kAxisRange = 5,
    kAxisAngle = 6,
    kAxisI = 7,
    kAxisQ = 8,
    kAxisReal = 9,
    kAxisImaginary = 10,
    kAxisAmplitude = 11,
    kAxisMagnitude = 12,
    kAxisMagnitudedB = 13,
    kAxisMagnitudedBm = 14,
    kAxisPhaseDeg = 15,
    kAxisPhaseDeg2 = 16,
    kAxisSubcarrier = 17,
    kAxisEVMPercent = 18,
    kAxisPercentTime = 19,
    kAxisPowerAboveAvgdB = 20,
    kAxisIndex = 21,
};

constexpr int kNumAxisTypes = 22;
// Titles are at most this many wide characters with the terminator.
constexpr int kAxisTitleLength = 32;
// StripUnitsFromText works on texts of at most this many wide characters with the terminator.
constexpr int kStripUnitsLength = 64;
// The most decimals a tick text is given to tell its value from its neighbours'.
constexpr int kMaxTickDecimals = 12;

class CKAxisScale {
public:
    // The title for an axis of the type spanning a..b (unit from |a| and |b|) and the divisor that turns
    // values into the title's unit. "Invalid axis type." for a type outside 0 to 21; title and divisor are
    // unchanged then.
    static void MakeAxisLabel(int type, double a, double b, std::wstring& title, double& divisor);
    // The same for one value, with the short length and range titles ("Length (mm)", "Range (km)").
    // Type 3 is not served ("Invalid axis type.").
    static void MakeLabel(int type, double x, std::wstring& title, double& divisor);
    // The text up to its first "(" (a space before the bracket stays). "Error copying string." for a null
    // text or one of kStripUnitsLength characters or more.
    static std::wstring StripUnitsFromText(const wchar_t* text);
    // Decimals (0 to 6) needed to print count equally spaced values from a to b; 1 for count <= 0.
    static int GetNumDecimals(double a, double b, int count);
    // The texts of an axis's tick values in order, "%.*f" with the decimals or, where two neighbours would
    // read alike, with as many more as it takes (at most kMaxTickDecimals). A value that prints as zero
    // reads without a sign.
    static std::vector<std::wstring> MakeTickTexts(const std::vector<double>& values, int decimals);
};
