// The text of the results table: seven lines, each a label, a tab and the value with a unit chosen by its
// size; a delay or range that the record holds no measurement of reads "not measured". Drawing, "Copy Text"
// and the tests take every line from here, so the screen and the clipboard can never disagree.
#pragma once

#include <string>

#include "dsp/CWVexoResultsData.h"

class CWVexoResultsTable {
public:
    // The lines in drawing order; line i stands in table row GetRow(i) (row 5 stays empty).
    static constexpr int kNumLines = 7;
    // A line holds at most this many characters.
    static constexpr int kMaxLineLength = 127;
    // The buffer of "Copy Text", terminator included.
    static constexpr int kTextBufferLength = 2048;

    static int GetRow(int line);
    // Line i (0 to kNumLines - 1) of the record; empty for another i.
    static std::wstring FormatLine(const CWVexoResultsData& data, int line);
    // Appends every line with its "\n" to text, which then holds at most capacity - 1 characters (a buffer
    // of capacity characters and its terminator); nothing for a capacity below 2.
    static void AppendText(const CWVexoResultsData& data, std::wstring* text, int capacity);

    // The value texts, each starting with its tab; the unit changes only strictly above (or below) its
    // threshold, so exactly 1e9 Hz is "1000.000 MHz" and exactly 1000 m "1000.0 m".
    static std::wstring FormatFrequency(double hertz, bool withHertz);
    static std::wstring FormatTime(double seconds);
    static std::wstring FormatRange(double metres);
};
