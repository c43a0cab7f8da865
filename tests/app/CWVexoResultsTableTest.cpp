// The results table's text: labels, unit choices at and beyond their thresholds, formats, the order of
// the lines and the bounded "Copy Text" buffer.
#include "app/CWVexoResultsTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/LocaleSupport.h"

namespace {

// One formatting case: a name for the failure trace, a setter that changes a single field of a
// default record, the line index handed to FormatLine and the exact text expected back.
struct LineCase {
    const char* name;
    std::function<void(CWVexoResultsData&)> set;
    int line;
    std::wstring text;
};

// Cuts the text at each line feed and drops the feeds, so "a\nb\n" gives {"a", "b"}; an empty text
// gives no lines and passes the check.
std::vector<std::wstring> SplitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // A last line without its line feed would be left out of the result, so this check fails the
    // test instead of hiding that line.
    EXPECT_EQ(start, text.size()) << "the text ends with a line feed";
    return lines;
}

}  // namespace

TEST(CWVexoResultsTable, EachRowChoosesItsUnitStrictlyAboveOrBelowTheThreshold) {
    // Each unit stays in use up to and including its threshold and changes only above it: 1e9 Hz
    // is still "1000.000 MHz" while 1.5e9 Hz is GHz, and 1000 Hz of bandwidth stays in Hz. kHz is
    // the smallest carrier unit and psec the smallest duration unit, so 500 Hz reads "0.500 kHz".
    // Values in Hz or m get one decimal and the larger units three. The tie 999.25 prints as
    // "999.2", and 150 m over 149896229 m/s is about 1.0007e-6 s, printed "1.001 usec".
    const LineCase cases[] = {
        {"carrier 1e9", [](auto& d) { d.carrierFrequency = 1e9; }, 0, L"Carrier freq\t1000.000 MHz"},
        {"carrier 1.5e9", [](auto& d) { d.carrierFrequency = 1.5e9; }, 0, L"Carrier freq\t1.500 GHz"},
        {"carrier 1e6", [](auto& d) { d.carrierFrequency = 1e6; }, 0, L"Carrier freq\t1000.000 kHz"},
        {"carrier 2.4e6", [](auto& d) { d.carrierFrequency = 2.4e6; }, 0, L"Carrier freq\t2.400 MHz"},
        {"carrier 500 Hz", [](auto& d) { d.carrierFrequency = 500.0; }, 0, L"Carrier freq\t0.500 kHz"},
        {"bandwidth 999.25", [](auto& d) { d.chirpBandwidth = 999.25; }, 1, L"Chirp Bandwidth\t999.2 Hz"},
        {"bandwidth 1000", [](auto& d) { d.chirpBandwidth = 1000.0; }, 1, L"Chirp Bandwidth\t1000.0 Hz"},
        {"bandwidth 1500", [](auto& d) { d.chirpBandwidth = 1500.0; }, 1, L"Chirp Bandwidth\t1.500 kHz"},
        {"bandwidth 20e6", [](auto& d) { d.chirpBandwidth = 20e6; }, 1, L"Chirp Bandwidth\t20.000 MHz"},
        {"bandwidth 2e9", [](auto& d) { d.chirpBandwidth = 2e9; }, 1, L"Chirp Bandwidth\t2.000 GHz"},
        {"duration 0.0005", [](auto& d) { d.chirpDuration = 0.0005; }, 2, L"Chirp Duration\t500.000 usec"},
        {"duration 2", [](auto& d) { d.chirpDuration = 2.0; }, 2, L"Chirp Duration\t2.000 sec"},
        {"duration 1", [](auto& d) { d.chirpDuration = 1.0; }, 2, L"Chirp Duration\t1.000 sec"},
        {"duration 0.25", [](auto& d) { d.chirpDuration = 0.25; }, 2, L"Chirp Duration\t250.000 msec"},
        {"duration 0.001", [](auto& d) { d.chirpDuration = 0.001; }, 2, L"Chirp Duration\t1.000 msec"},
        {"duration 1e-6", [](auto& d) { d.chirpDuration = 1e-6; }, 2, L"Chirp Duration\t1.000 usec"},
        {"duration 1e-9", [](auto& d) { d.chirpDuration = 1e-9; }, 2, L"Chirp Duration\t1.000 nsec"},
        {"duration 5e-10", [](auto& d) { d.chirpDuration = 5e-10; }, 2, L"Chirp Duration\t500.000 psec"},
        {"resolution 7.5", [](auto& d) { d.rangeResolution = 7.4948f; }, 3, L"Range Resolution\t7.5 m"},
        {"resolution 2 km", [](auto& d) { d.rangeResolution = 2000.0f; }, 3, L"Range Resolution\t2.000 km"},
        {"max range 200", [](auto& d) { d.maximumRange = 200.0f; }, 4, L"Max Range\t200.0 m"},
        {"max range 1000", [](auto& d) { d.maximumRange = 1000.0f; }, 4, L"Max Range\t1000.0 m"},
        {"max range 10 km", [](auto& d) { d.maximumRange = 9993.08f; }, 4, L"Max Range\t9.993 km"},
        {"delay 150 m", [](auto& d) { d.timeDelay = 150.0 / 149896229.0; }, 5, L"Time delay\t1.001 usec"},
        {"delay 40 ns", [](auto& d) { d.timeDelay = 40e-9; }, 5, L"Time delay\t40.000 nsec"},
        {"peak 1000", [](auto& d) { d.rangeAtPeak = 1000.0; }, 6, L"Range at Peak\t1000.0 m"},
        {"peak 1500", [](auto& d) { d.rangeAtPeak = 1500.0; }, 6, L"Range at Peak\t1.500 km"},
        {"peak 150.04", [](auto& d) { d.rangeAtPeak = 150.04; }, 6, L"Range at Peak\t150.0 m"},
        {"peak below 0", [](auto& d) { d.rangeAtPeak = -2.5; }, 6, L"Range at Peak\t-2.5 m"},
        {"delay 0", [](auto& d) { d.timeDelay = 0.0; }, 5, L"Time delay\t0.000 psec"},
        {"peak 0", [](auto& d) { d.rangeAtPeak = 0.0; }, 6, L"Range at Peak\t0.0 m"},
        {"delay not measured", [](auto& d) { d.timeDelay = CWVexoResultsData::kNotMeasured; }, 5,
         L"Time delay\tnot measured"},
        {"peak not measured", [](auto& d) { d.rangeAtPeak = CWVexoResultsData::kNotMeasured; }, 6,
         L"Range at Peak\tnot measured"},
    };
    // Every case starts from a fresh default record, so only the field its setter touches differs
    // from the defaults. SCOPED_TRACE attaches the case name to any failure.
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        CWVexoResultsData data;
        c.set(data);
        EXPECT_EQ(CWVexoResultsTable::FormatLine(data, c.line), c.text);
    }
}

TEST(CWVexoResultsTable, AClearedRecordShowsZerosOnEveryRowButNoDelayOrRangeWhateverTheValidFlag) {
    // A delay or range of zero would read as a measurement; a cleared record holds none.
    const std::vector<std::wstring> expected = {L"Carrier freq\t0.000 kHz",    L"Chirp Bandwidth\t0.0 Hz",
                                                L"Chirp Duration\t0.000 psec", L"Range Resolution\t0.0 m",
                                                L"Max Range\t0.0 m",           L"Time delay\tnot measured",
                                                L"Range at Peak\tnot measured"};
    // The valid flag is set to both values and the text must not change, so the flag plays no part
    // in formatting.
    for (int valid : {0, 1}) {
        CWVexoResultsData data;
        data.valid = valid;
        std::wstring text;
        CWVexoResultsTable::AppendText(data, &text, CWVexoResultsTable::kTextBufferLength);
        EXPECT_EQ(SplitLines(text), expected);
    }
}

// Line indices 0 to 6 map to table rows 0 to 4, 6 and 7, leaving row 5 empty. GetRow gives -1 for
// any line past the last, and FormatLine gives an empty string for that line.
TEST(CWVexoResultsTable, TheTextHasSevenLinesInRowOrderAndNoneForRowFive) {
    EXPECT_EQ(CWVexoResultsTable::kNumLines, 7);
    const int rows[] = {0, 1, 2, 3, 4, 6, 7};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(CWVexoResultsTable::GetRow(i), rows[i]);
    EXPECT_EQ(CWVexoResultsTable::GetRow(7), -1);
    EXPECT_EQ(CWVexoResultsTable::FormatLine(CWVexoResultsData(), 7), L"");

    CWVexoResultsData data;
    data.carrierFrequency = 2.4e9;
    data.chirpBandwidth = 20e6;
    data.chirpDuration = 1e-5;
    data.rangeResolution = 7.4948f;
    data.maximumRange = 200.0f;
    data.timeDelay = 1.0007e-6;
    data.rangeAtPeak = 150.0;
    std::wstring text;
    CWVexoResultsTable::AppendText(data, &text, CWVexoResultsTable::kTextBufferLength);
    const std::vector<std::wstring> lines = SplitLines(text);
    ASSERT_EQ(lines.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        // AppendText is built line by line from FormatLine by line index (not by row), each line
        // followed by a line feed.
        EXPECT_EQ(lines[i], CWVexoResultsTable::FormatLine(data, i));
        EXPECT_FALSE(lines[i].empty());
    }
    // The line feeds on both sides prove Max Range is a whole line in the middle of the text and
    // not part of a longer one.
    EXPECT_NE(text.find(L"\nMax Range\t200.0 m\n"), std::wstring::npos);
    // No empty line appears, so the empty row 5 adds nothing to the text.
    EXPECT_EQ(text.find(L"\n\n"), std::wstring::npos);
    EXPECT_EQ(lines[5], L"Time delay\t1.001 usec");
}

TEST(CWVexoResultsTable, TheTextIsBoundedByItsBufferAndEachLineByItsLength) {
    CWVexoResultsData data;
    std::wstring whole;
    CWVexoResultsTable::AppendText(data, &whole, CWVexoResultsTable::kTextBufferLength);
    // The capacity counts a terminator, so at most capacity - 1 characters are written: 0 and 1
    // write nothing, 24 writes the first 23, and whole.size() + 1 or 4096 writes the whole text.
    for (int capacity : {0, 1, 2, 10, 23, 24, 25, static_cast<int>(whole.size()) + 1, 4096}) {
        SCOPED_TRACE(capacity);
        std::wstring text;
        CWVexoResultsTable::AppendText(data, &text, capacity);
        const size_t room = capacity > 1 ? static_cast<size_t>(capacity) - 1 : 0;
        EXPECT_EQ(text, whole.substr(0, room));
    }
    // The text is appended to what the buffer holds already, within the same bound.
    std::wstring text = L"0123456789";
    // Ten characters are already there and a capacity of 16 leaves room for 15 in all, so only the
    // 5 characters "Carri" are added.
    CWVexoResultsTable::AppendText(data, &text, 16);
    EXPECT_EQ(text, L"0123456789Carri");

    // A value of absurd size still gives a line of at most 127 characters.
    data.rangeAtPeak = 1e300;
    // A negative carrier of huge size would print hundreds of digits without a bound on the line.
    data.carrierFrequency = -1e300;
    for (int i = 0; i < CWVexoResultsTable::kNumLines; ++i)
        EXPECT_LE(CWVexoResultsTable::FormatLine(data, i).size(), 127u);
    // The huge range is still printed as a number in km, not replaced by "not measured", and only
    // its leading digits are checked.
    EXPECT_EQ(CWVexoResultsTable::FormatLine(data, 6).substr(0, 16), L"Range at Peak\t10");
}

TEST(CWVexoResultsTable, TheDecimalPointStaysAPointUnderACommaLocale) {
    // The helper is expected to switch the process to a locale whose decimal mark is a comma while
    // it lives. The test is skipped where the system offers no such locale.
    test::DecimalCommaLocale comma;
    if (!comma.IsActive())
        GTEST_SKIP() << "no decimal-comma locale";
    CWVexoResultsData data;
    data.maximumRange = 200.0f;
    EXPECT_EQ(CWVexoResultsTable::FormatLine(data, 4), L"Max Range\t200.0 m");
}
