/*
 * Writing a complex array to a text file should give a tab-separated table: a header row, then one
 * line per sample with time, real part, imaginary part, magnitude and phase in degrees. Times
 * start at the given start value and step by one over the rate. Numbers keep a decimal point even
 * under a decimal-comma locale. Each failure raises its own message along with the stack of
 * methods it passed through. Each test gets a fresh folder under the system temp directory, which
 * is removed with all its contents when the test ends.
 */
#include "core/CKOutputToFile.h"

#include <gtest/gtest.h>

#include "tests/support/LocaleSupport.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/CKCArrayTD.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

class TempDir {
public:
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable string. On failure
    // the path stays empty, and callers check for that before using it.
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ckexport-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        // The error_code overload keeps the destructor from throwing. An empty path means no
        // folder was made, so nothing is removed.
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    std::filesystem::path Path() const { return m_path; }

private:
    std::string m_path;
};

std::string ReadAll(const std::filesystem::path& path) {
    // Binary mode hands back the bytes exactly as written, so the whole-text comparisons also
    // check the line ends.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(CKOutputToFile, WritesTimeRealImagMagnitudeAndPhase) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const CKComplex v[5] = {CKComplex(0.0f, -2.0f), CKComplex(1.0f, 1.0f), CKComplex(-1.0f, 0.0f),
                            CKComplex(0.0f, 0.0f), CKComplex(0.0f, 0.5f)};
    CKCArrayTD a;
    // From the expected times, 1000.0 acts as the rate and 0.5 as the start: sample k is written
    // at 0.5 + k / 1000, so 0.5, 0.501, 0.502 and so on.
    a.Set(v, 5, 1000.0, 0.5);
    const std::filesystem::path file = dir.Path() / "RIMP data.txt";
    // The file already holds text. The exact match below only passes if the writer replaces the
    // old contents instead of appending.
    std::ofstream(file) << "old contents that must go\n";
    a.WriteToFile(file.wstring().c_str());
    // The time column is scientific with nine decimals, and the other columns are fixed with six.
    // In the phase column, (-1, 0) gives 180 and (0, 0) gives 0. The magnitude of (1, 1) is
    // sqrt(2) = 1.414214.
    EXPECT_EQ(ReadAll(file),
              "Time\tReal\tImag\tMagnitude\tPhase (Deg)\n"
              "5.000000000E-01\t0.000000\t-2.000000\t2.000000\t-90.000000\n"
              "5.010000000E-01\t1.000000\t1.000000\t1.414214\t45.000000\n"
              "5.020000000E-01\t-1.000000\t0.000000\t1.000000\t180.000000\n"
              "5.030000000E-01\t0.000000\t0.000000\t0.000000\t0.000000\n"
              "5.040000000E-01\t0.000000\t0.500000\t0.500000\t90.000000\n");
}

TEST(CKOutputToFile, NumbersKeepThePointInAnyLocale) {
    TempDir dir;
    const CKComplex v[1] = {CKComplex(0.5f, 0.0f)};
    const std::filesystem::path file = dir.Path() / "x.txt";
    {
        test::DecimalCommaLocale comma;
        if (!comma.IsActive())
            GTEST_SKIP() << "No decimal-comma locale: de_DE.UTF-8 is neither installed nor buildable";
        // The locale is restored when this block closes, before the file is read. The start time
        // 0.25 must come out as 2.500000000E-01, with a point.
        CKOutputToFile::WithHeader(v, 1, 0.25, 1.0, file.wstring().c_str());
    }
    EXPECT_NE(ReadAll(file).find("2.500000000E-01\t0.500000"), std::string::npos);
}

TEST(CKOutputToFile, Failures) {
    TempDir dir;
    const CKComplex v[1];
    const std::wstring missing = (dir.Path() / "no such folder" / "x.txt").wstring();
    CaughtError e = CatchError([&] { CKOutputToFile::WithHeader(v, 1, 0.0, 1.0, nullptr); });
    EXPECT_EQ(e.message, L"Invalid file name.");
    EXPECT_EQ(e.stack, "CKOutputToFile::WithHeader\n");
    // The data is null and the name points into a folder that does not exist, yet the message is
    // about the data. So the data is checked before the file is opened.
    e = CatchError([&] { CKOutputToFile::WithHeader(nullptr, 1, 0.0, 1.0, missing.c_str()); });
    EXPECT_EQ(e.message, L"Invalid input data.");
    e = CatchError([&] { CKOutputToFile::WithHeader(v, 1, 0.0, 1.0, missing.c_str()); });
    EXPECT_EQ(e.message, L"Error creating output file.");
    // An array with no samples is rejected as invalid data. The stack lists the inner WithHeader
    // first and the calling WriteToFile after it.
    CKCArrayTD empty;
    e = CatchError([&] { empty.WriteToFile(missing.c_str()); });
    EXPECT_EQ(e.message, L"Invalid input data.");
    EXPECT_EQ(e.stack, "CKOutputToFile::WithHeader\nCKCArrayTD::WriteToFile\n");
    // A device that takes no data: the failure shows when the text is flushed.
    e = CatchError([&] { CKOutputToFile::WithHeader(v, 1, 0.0, 1.0, L"/dev/full"); });
    // This failure gets its own message, distinct from a failure to create the file.
    EXPECT_EQ(e.message, L"Error while writing to a file.");
}
