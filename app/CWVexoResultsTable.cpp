/*
 * Turns a results record into the text lines of the results table. Each line is a label followed
 * by a tab and a value scaled to a unit. GetRow maps the seven lines to display rows, skipping row
 * 5. FormatLine builds one line, cut to kMaxLineLength, and AppendText joins the lines with
 * newlines within a caller's capacity.
 */
#include "app/CWVexoResultsTable.h"

#include <cstdio>

#include "core/CKCNumericLocale.h"

namespace {

constexpr int kRows[CWVexoResultsTable::kNumLines] = {0, 1, 2, 3, 4, 6, 7};
constexpr const wchar_t* kLabels[CWVexoResultsTable::kNumLines] = {
    L"Carrier freq", L"Chirp Bandwidth", L"Chirp Duration", L"Range Resolution",
    L"Max Range",    L"Time delay",      L"Range at Peak"};
// The value of a delay or range that the record holds no measurement of: a zero would read as one.
constexpr const wchar_t* kNotMeasured = L"\tnot measured";

// The value in the format, bounded; the decimal point is "." whatever the locale.
std::wstring Format(const char* format, double value) {
    CKCNumericLocale numeric;
    // snprintf cuts the text at kMaxLineLength characters and always ends it with a terminator.
    char text[CWVexoResultsTable::kMaxLineLength + 1];
    std::snprintf(text, sizeof(text), format, value);
    // Each byte becomes one wide character as it is, which holds for the ASCII text that these
    // formats produce.
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

}  // namespace

int CWVexoResultsTable::GetRow(int line) {
    return line >= 0 && line < kNumLines ? kRows[line] : -1;
}

std::wstring CWVexoResultsTable::FormatFrequency(double v, bool withHertz) {
    // The bounds are strict: exactly 1e9 Hz shows as 1000.000 MHz.
    if (v > 1e9)
        return Format("\t%.3lf GHz", v / 1e9);
    if (v > 1e6)
        return Format("\t%.3lf MHz", v / 1e6);
    // The carrier line passes withHertz false, so a 500 Hz carrier shows as 0.500 kHz, while the
    // bandwidth line shows the same value as 500.0 Hz.
    if (!withHertz || v > 1000.0)
        return Format("\t%.3lf kHz", v / 1000.0);
    return Format("\t%.1lf Hz", v);
}

std::wstring CWVexoResultsTable::FormatTime(double v) {
    // Each branch takes values below its bound: 0.5e-6 s shows as 500.000 nsec, and a zero or
    // negative time falls to psec.
    if (v < 1e-9)
        return Format("\t%.3lf psec", v / 1e-12);
    if (v < 1e-6)
        return Format("\t%.3lf nsec", v / 1e-9);
    if (v < 0.001)
        return Format("\t%.3lf usec", v / 1e-6);
    if (v < 1.0)
        return Format("\t%.3lf msec", v / 0.001);
    return Format("\t%.3lf sec", v);
}

std::wstring CWVexoResultsTable::FormatRange(double v) {
    // 1500 m shows as 1.500 km, while exactly 1000 m stays 1000.0 m.
    if (v > 1000.0)
        return Format("\t%.3lf km", v / 1000.0);
    return Format("\t%.1lf m", v);
}

std::wstring CWVexoResultsTable::FormatLine(const CWVexoResultsData& data, int line) {
    if (line < 0 || line >= kNumLines)
        return {};
    std::wstring text = kLabels[line];
    switch (line) {
        case 0:
            text += FormatFrequency(data.carrierFrequency, false);
            break;
        case 1:
            text += FormatFrequency(data.chirpBandwidth, true);
            break;
        case 2:
            text += FormatTime(data.chirpDuration);
            break;
        case 3:
            text += FormatRange(data.rangeResolution);
            break;
        case 4:
            text += FormatRange(data.maximumRange);
            break;
        case 5:
            text += CWVexoResultsData::IsMeasured(data.timeDelay) ? FormatTime(data.timeDelay) : kNotMeasured;
            break;
        default:
            text += CWVexoResultsData::IsMeasured(data.rangeAtPeak) ? FormatRange(data.rangeAtPeak)
                                                                    : kNotMeasured;
            break;
    }
    // The label counts toward the limit, so a long line loses the end of its value.
    if (text.size() > static_cast<size_t>(kMaxLineLength))
        text.resize(kMaxLineLength);
    return text;
}

void CWVexoResultsTable::AppendText(const CWVexoResultsData& data, std::wstring* text, int capacity) {
    if (!text || capacity < 2)
        return;
    // One place of the capacity is held back: text ends with at most capacity minus 1 characters,
    // counting what it held on entry.
    const size_t limit = static_cast<size_t>(capacity) - 1;
    for (int line = 0; line < kNumLines && text->size() < limit; ++line) {
        std::wstring add = FormatLine(data, line) + L"\n";
        // The last line that fits may be cut part way, its newline included; the loop stops once
        // the limit is reached.
        text->append(add, 0, limit - text->size());
    }
}
