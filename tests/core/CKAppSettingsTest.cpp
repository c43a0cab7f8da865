#include "core/CKAppSettings.h"

#include <gtest/gtest.h>

#include "tests/support/LocaleSupport.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "core/CKError.h"
#include "platform/Text.h"
#include "tests/core/ChildProcessSupport.h"
#include "tests/core/FileGrowerSupport.h"
#include "tests/core/ReadFailureSupport.h"

namespace fs = std::filesystem;

namespace {

// The text that WriteEveryType produces, whatever the process locale.
const char kEveryTypeText[] =
    "Settings File v1\n"
    "T:Bool on: = 1\n"
    "T:Bool off: = 0\n"
    "T:Int: = -12\n"
    "T:Float: = 2.500000e+00\n"
    "T:Double: = 1.000000e+09\n"
    "T:String: = \"a b\"\n"
    "T:Rect: = 20 10 40 30\n"
    "T:Gr\xC3\xB6\xC3\x9F"
    "e: = \"\xCE\xA9 \xC2\xB5s\"\n";

void WriteEveryType(CKAppSettings& s) {
    s.ResetContents();
    s.SetValue(L"T:Bool on:", true);
    s.SetValue(L"T:Bool off:", false);
    s.SetValue(L"T:Int:", -12);
    s.SetValue(L"T:Float:", 2.5f);
    s.SetValue(L"T:Double:", 1.0e9);
    s.SetValue(L"T:String:", L"a b");
    s.SetValue(L"T:Nothing:", static_cast<const wchar_t*>(nullptr));
    s.SetValue(L"T:Rect:", RECT{10, 20, 30, 40});
    s.SetValue(L"T:Gr\u00f6\u00dfe:", L"\u03a9 \u00b5s");
}

// %e keeps seven significant digits, so each value is compared with its seven-digit decimal form.
struct DoubleCase {
    double written;
    double read;
};
const DoubleCase kDoubles[] = {{1.0e9, 1.0e9},
                               {-2.5e-300, -2.5e-300},
                               {0.1, 0.1},
                               {DBL_MAX, 1.797693e308},
                               {-DBL_MAX, -1.797693e308},
                               {DBL_MIN, 2.225074e-308},
                               {DBL_TRUE_MIN, 4.940656e-324},
                               {-123456.7, -123456.7},
                               {0.0, 0.0}};
struct FloatCase {
    float written;
    float read;
};
const FloatCase kFloats[] = {{2.5f, 2.5f},
                             {-1.0e-3f, -1.0e-3f},
                             {FLT_MAX, 3.402823e38f},
                             {FLT_MIN, 1.175494e-38f},
                             {FLT_TRUE_MIN, 1.401298e-45f}};
const int kInts[] = {INT_MIN, INT_MAX, -3, 0, 7};

// A read of a settings file, and the call stack of the opening error it raises.
struct OpeningRead {
    const char* name;
    std::function<void(CKAppSettings&)> call;
    const char* callStack;
};

// Each read of each file raises the error of a file that cannot be opened. Each runs in a child process, so
// that one that waits or never ends fails at the deadline instead of hanging the test.
template <typename Files, typename Reads>
void ExpectTheOpeningErrorOfEach(CKAppSettings& settings, const Files& files, const Reads& reads) {
    for (const std::string& file : files) {
        for (const OpeningRead& read : reads) {
            SCOPED_TRACE(file + ", " + read.name);
            settings.SetFileName(fs::path(file).wstring().c_str());
            const std::string raised = test::RunInChild([&]() -> std::string {
                try {
                    read.call(settings);
                    return "no error raised";
                } catch (CKError* e) {
                    return plat::ToUtf8(e->GetMessage()) + " | " + e->GetCallStack();
                }
            });
            EXPECT_EQ(raised, std::string("Error opening settings file. | ") + read.callStack);
        }
    }
}

void WriteAllValues(CKAppSettings& s) {
    s.ResetContents();
    for (size_t i = 0; i < std::size(kDoubles); ++i)
        s.SetValue((L"V:Double " + std::to_wstring(i) + L":").c_str(), kDoubles[i].written);
    for (size_t i = 0; i < std::size(kFloats); ++i)
        s.SetValue((L"V:Float " + std::to_wstring(i) + L":").c_str(), kFloats[i].written);
    for (size_t i = 0; i < std::size(kInts); ++i)
        s.SetValue((L"V:Int " + std::to_wstring(i) + L":").c_str(), kInts[i]);
    s.SetValue(L"V:Rect:", RECT{-10, 20, 30, -40});
}

void CheckAllValues(CKAppSettings& s) {
    for (size_t i = 0; i < std::size(kDoubles); ++i) {
        double d = -1;
        EXPECT_TRUE(s.GetValue((L"V:Double " + std::to_wstring(i) + L":").c_str(), &d));
        EXPECT_EQ(d, kDoubles[i].read) << i;
    }
    for (size_t i = 0; i < std::size(kFloats); ++i) {
        float f = -1;
        EXPECT_TRUE(s.GetValue((L"V:Float " + std::to_wstring(i) + L":").c_str(), &f));
        EXPECT_EQ(f, kFloats[i].read) << i;
    }
    for (size_t i = 0; i < std::size(kInts); ++i) {
        int n = -1;
        EXPECT_TRUE(s.GetValue((L"V:Int " + std::to_wstring(i) + L":").c_str(), &n));
        EXPECT_EQ(n, kInts[i]) << i;
    }
    RECT r{};
    EXPECT_TRUE(s.GetValue(L"V:Rect:", &r));
    EXPECT_EQ(r, (RECT{-10, 20, 30, -40}));
}

void CheckEveryType(CKAppSettings& s) {
    bool on = false, off = true;
    int n = 0;
    float f = 0;
    double d = 0;
    wchar_t text[32];
    std::wstring wide;
    RECT r{};
    EXPECT_TRUE(s.GetValue(L"T:Bool on:", &on));
    EXPECT_TRUE(s.GetValue(L"T:Bool off:", &off));
    EXPECT_TRUE(on);
    EXPECT_FALSE(off);
    EXPECT_TRUE(s.GetValue(L"T:Int:", &n));
    EXPECT_EQ(n, -12);
    EXPECT_TRUE(s.GetValue(L"T:Float:", &f));
    EXPECT_EQ(f, 2.5f);
    EXPECT_TRUE(s.GetValue(L"T:Double:", &d));
    EXPECT_EQ(d, 1.0e9);
    EXPECT_TRUE(s.GetValue(L"T:String:", text, 32));
    EXPECT_STREQ(text, L"a b");
    EXPECT_TRUE(s.GetValue(L"T:Gr\u00f6\u00dfe:", &wide));
    EXPECT_EQ(wide, L"\u03a9 \u00b5s");
    EXPECT_FALSE(s.GetValue(L"T:Nothing:", text, 32));
    EXPECT_TRUE(s.GetValue(L"T:Rect:", &r));
    EXPECT_EQ(r, (RECT{10, 20, 30, 40}));
}

// Runs call and checks that it raises exactly this error.
void ExpectError(const std::function<void()>& call, const wchar_t* message, const char* callStack) {
    try {
        call();
        ADD_FAILURE() << "no error raised";
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), message);
        EXPECT_STREQ(e->GetCallStack(), callStack);
        delete e;
    }
}

class CKAppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ckappsettings_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_file = m_dir / "Vexo Settings.config";
        m_settings.SetFileName(m_file.wstring().c_str());
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    void WriteFile(const std::string& text) { std::ofstream(m_file, std::ios::binary) << text; }
    std::string ReadFile() const {
        std::ifstream in(m_file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path m_dir;
    fs::path m_file;
    CKAppSettings m_settings;
};

TEST_F(CKAppSettingsTest, WritesEveryTypeInTheFileFormatAndReadsItBack) {
    WriteEveryType(m_settings);
    EXPECT_EQ(ReadFile(), kEveryTypeText);
    CheckEveryType(m_settings);
    // The same through the extracted section, which no longer needs the file.
    m_settings.ExtractSection(L"T:");
    fs::remove(m_file);
    m_settings.SetUseSection(true);
    CheckEveryType(m_settings);
}

TEST_F(CKAppSettingsTest, RoundTripsExtremeValues) {
    WriteAllValues(m_settings);
    CheckAllValues(m_settings);
}

TEST_F(CKAppSettingsTest, NumbersIgnoreADecimalCommaLocale) {
    test::DecimalCommaLocale comma;
    if (!comma.IsActive())
        GTEST_SKIP() << "No decimal-comma locale: de_DE.UTF-8 is neither installed nor buildable";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    ASSERT_STREQ(probe, "2,5") << "the locale does not use a decimal comma";

    WriteEveryType(m_settings);
    EXPECT_EQ(ReadFile(), kEveryTypeText);
    CheckEveryType(m_settings);
    WriteAllValues(m_settings);
    CheckAllValues(m_settings);
}

TEST_F(CKAppSettingsTest, NumberLookUps) {
    struct Case {
        const char* file;
        const wchar_t* key;
        bool found;
        int value;
    } cases[] = {
        {"A:Gain = 1\nA:Gain = 2\n", L"A:Gain", true, 1},                 // the first line wins
        {"A:Auto RBW on = 5\nA:Auto RBW = 7\n", L"A:Auto RBW", true, 5},  // a key matches inside a longer one
        {"Aa = 1\nAA = 2\n", L"AA", true, 2},                             // matching is case-sensitive
        {"K = -3\n", L"K", true, -3},
        {"K = +7\n", L"K", true, 7},
        {"K = 1.9\n", L"K", true, 1},
        {"K = .5\n", L"K", false, 0},
        {"K = abc\n", L"K", false, 0},
        {"K = -x\n", L"K", false, 0},
        {"K = 99999999999\n", L"K", false, 0},  // beyond int
        {"K = 1\n", L"k", false, 0},
        {"K = 1\n", L"", false, 0},
        {"Settings File v1\n", L"K", false, 0},
    };
    for (const Case& c : cases) {
        WriteFile(c.file);
        int value = 1234;
        EXPECT_EQ(m_settings.GetValue(c.key, &value), c.found) << c.file;
        EXPECT_EQ(value, c.found ? c.value : 1234) << c.file;
    }
    WriteFile("K = .5\nB = -1\nR = 1 2 3\n");
    double d = 0;
    EXPECT_TRUE(m_settings.GetValue(L"K", &d));
    EXPECT_EQ(d, 0.5);
    bool b = false;
    EXPECT_TRUE(m_settings.GetValue(L"B", &b));
    EXPECT_TRUE(b);
    RECT r{1, 1, 1, 1};
    EXPECT_FALSE(m_settings.GetValue(L"R", &r));  // all four numbers are required
    EXPECT_EQ(r, (RECT{1, 1, 1, 1}));
}

TEST_F(CKAppSettingsTest, StringLookUps) {
    struct Case {
        const char* file;
        int size;
        bool found;
        const wchar_t* value;
    } cases[] = {
        {"S = \"\"\n", 8, false, L""},  // an empty string counts as missing
        {"S = \"a b c\"\n", 8, true, L"a b c"}, {"S = \"abc\"\n", 4, true, L"abc"},
        {"S = \"abcdef\"\n", 4, true, L"abc"},  // cut to the buffer, still found
        {"S = \"a\"b\"\n", 8, true, L"a"},      {"S = \"abc\n", 8, false, L""},
        {"S = abc\n", 8, false, L""},           {"S = \"abc\"\n", 1, true, L""},
    };
    for (const Case& c : cases) {
        WriteFile(c.file);
        wchar_t buffer[12];
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        EXPECT_EQ(m_settings.GetValue(L"S", buffer, c.size), c.found) << c.file;
        EXPECT_STREQ(buffer, c.value) << c.file;
        EXPECT_TRUE(std::all_of(buffer + c.size, std::end(buffer), [](wchar_t ch) { return ch == L'#'; }))
            << "written beyond the buffer: " << c.file;
    }
    std::wstring wide = L"kept";
    WriteFile("S = \"abcdef\"\nE = \"\"\n");
    EXPECT_FALSE(m_settings.GetValue(L"E", &wide));
    EXPECT_EQ(wide, L"kept");
    EXPECT_TRUE(m_settings.GetValue(L"S", &wide));
    EXPECT_EQ(wide, L"abcdef");
}

TEST_F(CKAppSettingsTest, LongLinesAreReadIn1023CharacterChunks) {
    struct Case {
        size_t keyOffset;
        bool found;
    } cases[] = {{1023, true}, {1020, false}, {1000, true}};
    for (const Case& c : cases) {
        std::string padding = "Pad = " + std::string(c.keyOffset - 6, 'x');
        WriteFile(padding + "Far:Key = 7\nNext = 1\n");
        int value = 0;
        EXPECT_EQ(m_settings.GetValue(L"Far:Key", &value), c.found) << c.keyOffset;
        EXPECT_EQ(value, c.found ? 7 : 0);
        EXPECT_TRUE(m_settings.GetValue(L"Next", &value));
        EXPECT_EQ(value, 1);
    }
    WriteFile(std::string(1023, 'y') + "\nK = 2\n");  // the line feed becomes a chunk of its own
    wchar_t valueString[CKAppSettings::kValueStringSize];
    EXPECT_TRUE(m_settings.FindValueString(L"K", valueString));
    EXPECT_STREQ(valueString, L" = 2\n");
}

// A line is cut into the chunks that widening it whole and cutting every 1023 characters would give,
// however long it is and whatever its bytes: characters of one to four bytes, malformed sequences (each
// byte carried as a name's byte, plat::NameToWide), runs of continuation bytes and zero bytes (dropped)
// wherever a block of the file ends. Each chunk, taken whole as a key, is found with nothing after it.
TEST_F(CKAppSettingsTest, ALongLineIsCutAsItsWholeWideTextWouldBe) {
    const std::string pieces[] = {"a",
                                  "Z",
                                  " ",
                                  "\xC3\xA9",
                                  "\xE2\x82\xAC",
                                  "\xF0\x9F\x98\x80",
                                  "\x80",
                                  "\xBF\xBF\xBF\xBF\xBF\xBF\xBF",
                                  "\xE2\x82",
                                  "\xF0\x9F",
                                  "\xFF",
                                  "\xF8",
                                  "\xC0\xAF",
                                  std::string(1, '\0'),
                                  "\xF0\x80\x80\x80\x80\x80\x80"};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
        std::string line;
        while (line.size() < 9000 + 97 * seed)
            line += pieces[pick(random)];
        WriteFile("Before = 1\n" + line + "\nAfter = 2\n");
        std::string withoutZeros = line + "\n";
        withoutZeros.erase(std::remove(withoutZeros.begin(), withoutZeros.end(), '\0'), withoutZeros.end());
        const std::wstring wide = plat::NameToWide(withoutZeros);
        for (size_t at = 0; at < wide.size(); at += 1023) {
            const std::wstring chunk = wide.substr(at, 1023);
            std::wstring after = L"?";
            EXPECT_TRUE(m_settings.FindValueString(chunk.c_str(), &after)) << "chunk at " << at;
            EXPECT_EQ(after, L"") << "chunk at " << at;
        }
        int value = 0;
        EXPECT_TRUE(m_settings.GetValue(L"After", &value));
        EXPECT_EQ(value, 2);
    }
}

// A line of 64 MB between two keys is read while the process's resident memory grows by far less than the
// line (in a child process, whose peak is its own). Its chunks count as lines: a key that starts one of
// them is found, in the file and in a section.
TEST_F(CKAppSettingsTest, ALineOfAnyLengthIsReadInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed blocks in its quarantine, which the peak would count";
#endif
    constexpr size_t kLineBytes = size_t{64} << 20;
    constexpr size_t kInside = 1023 * 40000;  // where a chunk of the long line starts
    constexpr long kMaxGrowthKb = 16 * 1024;
    {
        std::ofstream out(m_file, std::ios::binary);
        out << "Settings File v1\nA:Before = 1\n";
        std::string block(size_t{1} << 20, 'x');
        for (size_t at = 0; at < kLineBytes; at += block.size()) {
            std::string part = block;
            if (kInside >= at && kInside < at + part.size())
                part.replace(kInside - at, 13, "A:Inside = 3 ");
            out << part;
        }
        out << "\nA:After = 2\n";
        ASSERT_TRUE(out.good());
    }
    const std::string wrong = test::RunInChild([&]() -> std::string {
        const long before = test::StatusKb("VmRSS");
        std::string found;
        for (bool section : {false, true}) {
            if (section) {
                m_settings.ExtractSection(L"A:");
                m_settings.SetUseSection(true);
            }
            const std::pair<const wchar_t*, int> keys[] = {
                {L"A:After", 2}, {L"A:Before", 1}, {L"A:Inside", 3}};
            for (const auto& [key, expected] : keys) {
                int value = 0;
                if (!m_settings.GetValue(key, &value) || value != expected)
                    found += plat::ToUtf8(key) + (section ? " not in the section; " : " not in the file; ");
            }
        }
        const long growth = test::StatusKb("VmHWM") - before;
        if (before <= 0 || growth > kMaxGrowthKb)
            found += "resident memory grew by " + std::to_string(growth) + " kB";
        return found;
    });
    EXPECT_EQ(wrong, "");
}

// Files that are not regular files give the error of a file that cannot be opened, at once: a FIFO without
// a writer (an open would wait for one), endless and empty devices, a directory. Each read runs in a child
// process, so that one that waits or never ends fails at the deadline.
TEST_F(CKAppSettingsTest, FilesThatAreNotRegularGiveTheOpeningErrorAtOnce) {
    const fs::path fifo = m_dir / "fifo.config";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = m_dir / "folder.config";
    fs::create_directory(folder);
    const std::string kinds[] = {fifo.string(), folder.string(), "/dev/zero", "/dev/null"};
    const OpeningRead reads[] = {
        {"section", [](CKAppSettings& s) { s.ExtractSection(L"A:"); },
         "CKAppSettings::OpenFileForReading\nCKAppSettings::ExtractSection\n"},
        {"number",
         [](CKAppSettings& s) {
             int n = 0;
             s.GetValue(L"A:N", &n);
         },
         "CKAppSettings::OpenFileForReading\nCKAppSettings::FindValueString\nCKAppSettings::GetValue\n"},
        {"string",
         [](CKAppSettings& s) {
             std::wstring text;
             s.GetValue(L"A:S", &text);
         },
         "CKAppSettings::OpenFileForReading\nCKAppSettings::FindValueString\nCKAppSettings::GetValue\n"},
    };
    ExpectTheOpeningErrorOfEach(m_settings, kinds, reads);
}

// A settings file begins with the header line, or holds a key of one of the sections; anything else does not
// count as one, whatever it holds.
TEST_F(CKAppSettingsTest, TellsASettingsFileFromAnyOtherFile) {
    std::string binary;
    for (int i = 0; i < 5000; ++i)
        binary += static_cast<char>((i * 131 + 7) & 0xFF);
    const std::string longLine(3000, 'x');
    struct Case {
        const char* name;
        std::string text;
        bool isSettingsFile;
    } cases[] = {
        {"empty", "", false},
        {"text", "hello world\n", false},
        {"binary", binary, false},
        {"the header", "Settings File v1\n", true},
        {"the header without line end", "Settings File v1", true},
        {"the header in a CRLF line", "Settings File v1\r\nEngine:Repeat type = 2\r\n", true},
        {"the header after a byte order mark", "\xEF\xBB\xBFSettings File v1\n", true},
        {"the header on the second line only", "\nSettings File v1\n", false},
        {"a key without header", "Engine:Repeat type = 2\n", true},
        {"a key inside a line", "x Engine:Repeat type=2", true},
        {"a key after binary data", binary + "\nInstr:MultiXcvr:Model = 12\n", true},
        {"a key after a line longer than a chunk", longLine + "\nEngine:Repeat type = 2\n", true},
        {"a prefix followed by a blank", "Engine: warm\nEngine:\tcold\n", false},
        {"a prefix at the end of a line", "the Engine:\nInstr:MultiXcvr:", false},
        {"the start of a prefix only", "Instr:Model = 12\n", false},
        {"a key of a section not asked for", "PlotXmtr:Visible = 1\n", false},
    };
    const std::vector<std::wstring> prefixes{L"Engine:", L"Instr:MultiXcvr:", L""};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.text);
        bool isSettingsFile = !c.isSettingsFile;
        EXPECT_NO_THROW(isSettingsFile = m_settings.IsSettingsFile(prefixes));
        EXPECT_EQ(isSettingsFile, c.isSettingsFile);
    }
}

// A file that is not a regular file gives the error of a file that cannot be opened, at once; a missing
// file too. The FIFO's reading runs in a child process, so that one that waits fails at the deadline.
TEST_F(CKAppSettingsTest, TellingAFileThatCannotBeReadGivesTheOpeningError) {
    const fs::path fifo = m_dir / "fifo.config";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& path : {fifo, m_dir / "missing.config", fs::path("/dev/zero")}) {
        SCOPED_TRACE(path.string());
        m_settings.SetFileName(path.wstring().c_str());
        const std::string raised = test::RunInChild([&]() -> std::string {
            try {
                return m_settings.IsSettingsFile({L"Engine:"}) ? "a settings file" : "no settings file";
            } catch (CKError* e) {
                return plat::ToUtf8(e->GetMessage()) + " | " + e->GetCallStack();
            }
        });
        EXPECT_EQ(raised,
                  "Error opening settings file. | "
                  "CKAppSettings::OpenFileForReading\nCKAppSettings::IsSettingsFile\n");
    }
}

// A large file without line ends, a recording chosen by mistake, is read through in bounded memory.
TEST_F(CKAppSettingsTest, TellingALargeFileTakesBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed blocks in its quarantine, which the peak would count";
#endif
    constexpr size_t kBytes = size_t{64} << 20;
    constexpr long kMaxGrowthKb = 16 * 1024;
    {
        std::ofstream out(m_file, std::ios::binary);
        std::string block(size_t{1} << 20, '\0');
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((i * 2654435761u >> 13) & 0xFF);
        std::replace(block.begin(), block.end(), '\n', '\r');
        for (size_t at = 0; at < kBytes; at += block.size())
            out << block;
        ASSERT_TRUE(out.good());
    }
    const std::string wrong = test::RunInChild([&]() -> std::string {
        const long before = test::StatusKb("VmRSS");
        std::string found;
        if (m_settings.IsSettingsFile({L"Engine:", L"Instr:MultiXcvr:"}))
            found += "taken for a settings file; ";
        const long growth = test::StatusKb("VmHWM") - before;
        if (before <= 0 || growth > kMaxGrowthKb)
            found += "resident memory grew by " + std::to_string(growth) + " kB";
        return found;
    });
    EXPECT_EQ(wrong, "");
}

// Files that the kernel makes up as they are read give the error of a file that cannot be opened, at once:
// one that reads as text though its size says 0, one that would read on for hours, and /proc/kmsg, whose
// read waits for the kernel's next message. Each runs in a child process, with a deadline.
TEST_F(CKAppSettingsTest, FilesMadeUpByTheKernelGiveTheOpeningErrorAtOnce) {
    std::vector<std::string> kinds = {"/proc/self/status", "/proc/self/pagemap"};
    if (fs::exists("/proc/kmsg"))
        kinds.push_back("/proc/kmsg");
    const OpeningRead reads[] = {
        {"section", [](CKAppSettings& s) { s.ExtractSection(L"A:"); },
         "CKAppSettings::OpenFileForReading\nCKAppSettings::ExtractSection\n"},
        {"number",
         [](CKAppSettings& s) {
             int n = 0;
             s.GetValue(L"A:N", &n);
         },
         "CKAppSettings::OpenFileForReading\nCKAppSettings::FindValueString\nCKAppSettings::GetValue\n"},
    };
    ExpectTheOpeningErrorOfEach(m_settings, kinds, reads);
}

// A settings file that grows while it is read is read up to where it was opened: a look-up of a key the
// file lacks reads to that end and ends, and the section holds the values the file held. Every read of the
// file first adds that missing key to its end, so a reading that followed the growth would find it. (What
// the look-up's reads added is cut off again before the extraction opens the file.)
TEST_F(CKAppSettingsTest, AGrowingFileIsReadUpToWhereItWasOpened) {
    const std::string text = "Settings File v1\nA:X = 1\nA:S = \"text\"\n";
    WriteFile(text);
    const std::string wrong = test::RunInChild([&]() -> std::string {
        test::FileGrower grower(m_file.string(), "A:Missing = 1\n");
        if (!grower.IsGrowing())
            return "cannot make the file grow";
        std::string found;
        int n = 0;
        if (m_settings.GetValue(L"A:Missing", &n))
            found += "a missing key found; ";
        fs::resize_file(m_file, text.size());
        m_settings.ExtractSection(L"A:");
        m_settings.SetUseSection(true);
        std::wstring value;
        if (!m_settings.GetValue(L"A:X", &n) || n != 1 || !m_settings.GetValue(L"A:S", &value) ||
            value != L"text")
            found += "the values differ; ";
        if (m_settings.GetValue(L"A:Missing", &n))
            found += "a missing key in the section; ";
        if (grower.Growths() < 2)
            found += "the file grew " + std::to_string(grower.Growths()) + " times";
        return found;
    });
    EXPECT_EQ(wrong, "");
}

// A read that fails part way through the file (EIO from a bad sector, a network file system that drops)
// is an error of the look-up or the extraction, never the end of the file: the keys after the failure
// would read as missing and a recall would take their defaults without a word.
TEST_F(CKAppSettingsTest, AReadThatFailsPartWayIsAnErrorNotTheEndOfTheFile) {
    constexpr uint32_t kFailAt = 65536;
    std::string text = "Settings File v1\nA:Early = 1\n";
    for (int i = 0; text.size() < 2 * kFailAt; ++i)
        text += "B:Padding" + std::to_string(i) + " = 0\n";
    text += "A:Late = 2\n";
    WriteFile(text);
    // Unbroken, both keys read.
    int value = 0;
    ASSERT_TRUE(m_settings.GetValue(L"A:Late", &value));
    ASSERT_EQ(value, 2);
    const std::string found = test::RunInChild([&]() -> std::string {
        if (!test::FailReadsFrom(kFailAt))
            return "cannot make reads fail";
        std::string outcome;
        auto attempt = [&](const char* what, auto&& call) {
            try {
                call();
                outcome += std::string(what) + ": no error; ";
            } catch (CKError* e) {
                outcome += std::string(what) + ": " + plat::ToUtf8(e->GetMessage()) + " (" +
                           e->GetCallStack() + "); ";
                delete e;
            }
        };
        int n = 0;
        attempt("look-up", [&] { m_settings.GetValue(L"A:Late", &n); });
        attempt("section", [&] { m_settings.ExtractSection(L"A:"); });
        // Nothing of the failed extraction stands for the section.
        m_settings.SetUseSection(true);
        if (m_settings.GetValue(L"A:Early", &n))
            outcome += "the section kept A:Early";
        m_settings.SetUseSection(false);
        // A key before the failure is found before the reading gets there.
        if (!m_settings.GetValue(L"A:Early", &n) || n != 1)
            outcome += "A:Early not found";
        return outcome;
    });
    EXPECT_EQ(
        found,
        "look-up: Error reading settings file. (CKAppSettings::FindValueString\nCKAppSettings::GetValue\n); "
        "section: Error reading settings file. (CKAppSettings::ExtractSection\n); ");
}

TEST_F(CKAppSettingsTest, SectionHoldsOnlyItsOwnersLines) {
    WriteFile("Settings File v1\nA:X = 1\nB:X = 2\nA:Y = 3\n");
    m_settings.ExtractSection(L"A:");
    int value = 0;
    EXPECT_TRUE(m_settings.GetValue(L"B:X", &value));  // the flag is still clear
    EXPECT_EQ(value, 2);
    m_settings.SetUseSection(true);
    value = 0;
    EXPECT_FALSE(m_settings.GetValue(L"B:X", &value));
    EXPECT_TRUE(m_settings.GetValue(L"A:Y", &value));
    EXPECT_EQ(value, 3);

    // An empty prefix empties the section without touching the file, which need not exist.
    m_settings.SetFileName((m_dir / "missing.config").wstring().c_str());
    m_settings.ExtractSection(L"");
    EXPECT_FALSE(m_settings.GetValue(L"A:Y", &value));
    m_settings.ExtractSection(nullptr);
    EXPECT_FALSE(fs::exists(m_dir / "missing.config"));
}

TEST_F(CKAppSettingsTest, SectionOverflow) {
    // 65 lines of 1000 characters take 65 * 1001 characters with their terminators; a last line of
    // length n fits when 65065 + n + 1 stays below 65536.
    struct Case {
        size_t lastLength;
        bool fits;
    } cases[] = {{469, true}, {470, false}};
    std::string lines;
    for (int i = 0; i < 65; ++i)
        lines += "S:" + std::string(997, 'p') + "\n";
    for (const Case& c : cases) {
        WriteFile(lines + "S:Last = 5" + std::string(c.lastLength - 11, ' ') + "\n");
        if (c.fits) {
            m_settings.ExtractSection(L"S:");
            m_settings.SetUseSection(true);
            int value = 0;
            EXPECT_TRUE(m_settings.GetValue(L"S:Last", &value));
            EXPECT_EQ(value, 5);
            m_settings.SetUseSection(false);
        } else {
            ExpectError([&] { m_settings.ExtractSection(L"S:"); }, L"Error creating section string.",
                        "CKAppSettings::ExtractSection\n");
        }
    }
}

TEST_F(CKAppSettingsTest, Errors) {
    CKAppSettings unnamed;
    CKAppSettings unwritable;
    unwritable.SetFileName((m_dir / "no such folder" / "x.config").wstring().c_str());
    CKAppSettings full;
    full.SetFileName(L"/dev/full");
    int n = 0;
    wchar_t text[8];
    const wchar_t* kString = L"Null pointer to input string.";
    const wchar_t* kFileName = L"Null pointer to input file name.";
    const wchar_t* kOpen = L"Error opening settings file.";
    const wchar_t* kWrite = L"Error writing to settings file.";
    struct Case {
        const char* name;
        std::function<void()> call;
        const wchar_t* message;
        const char* callStack;
    } cases[] = {
        {"null key", [&] { m_settings.SetValue(nullptr, 1); }, kString, "CKAppSettings::SetValue\n"},
        {"null key", [&] { m_settings.GetValue(nullptr, &n); }, kString, "CKAppSettings::GetValue\n"},
        {"null buffer", [&] { m_settings.GetValue(L"K", static_cast<wchar_t*>(nullptr), 8); }, kString,
         "CKAppSettings::GetValue\n"},
        {"null value", [&] { m_settings.GetValue(L"K", static_cast<int*>(nullptr)); },
         L"Null pointer to input data.", "CKAppSettings::GetValue\n"},
        {"no name", [&] { unnamed.SetValue(L"K", 1.0); }, kFileName, "CKAppSettings::SetValue\n"},
        {"no name", [&] { unnamed.ResetContents(); }, kFileName, "CKAppSettings::ResetContents\n"},
        {"no name", [&] { unnamed.GetValue(L"K", text, 8); }, kFileName, "CKAppSettings::GetValue\n"},
        {"no name", [&] { unnamed.ExtractSection(L"K:"); }, kFileName, "CKAppSettings::ExtractSection\n"},
        {"no name", [&] { unnamed.FindValueString(L"K", text); }, kFileName,
         "CKAppSettings::FindValueString\n"},
        {"unwritable", [&] { unwritable.SetValue(L"K", true); }, kOpen,
         "CKAppSettings::OpenFileForAppending\nCKAppSettings::SetValue\n"},
        {"unwritable", [&] { unwritable.ResetContents(); }, kOpen, "CKAppSettings::ResetContents\n"},
        {"missing", [&] { unwritable.GetValue(L"K", &n); }, kOpen,
         "CKAppSettings::OpenFileForReading\nCKAppSettings::FindValueString\nCKAppSettings::GetValue\n"},
        {"missing", [&] { unwritable.ExtractSection(L"K:"); }, kOpen,
         "CKAppSettings::OpenFileForReading\nCKAppSettings::ExtractSection\n"},
        {"disk full", [&] { full.SetValue(L"K", L"text"); }, kWrite, "CKAppSettings::SetValue\n"},
        {"disk full", [&] { full.ResetContents(); }, kWrite, "CKAppSettings::ResetContents\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectError(c.call, c.message, c.callStack);
    }
    EXPECT_FALSE(unnamed.FindValueString(nullptr, text));  // a null or empty key is no error
    EXPECT_FALSE(unnamed.FindValueString(L"", text));
}

// A value that its own look-up would refuse is never written: an infinity or a NaN would stand as "inf"
// or "nan", which reads as no number at all; the key is left out, which a look-up treats the same way.
TEST_F(CKAppSettingsTest, NonFiniteNumbersAreNotWritten) {
    m_settings.ResetContents();
    m_settings.SetValue(L"A", 1.0);
    m_settings.SetValue(L"Inf", HUGE_VAL);
    m_settings.SetValue(L"Minus inf", -HUGE_VALF);
    m_settings.SetValue(L"NaN", std::nan(""));
    m_settings.SetValue(L"Float NaN", -std::nanf(""));
    m_settings.SetValue(L"B", 2.0f);
    EXPECT_EQ(ReadFile(), "Settings File v1\nA = 1.000000e+00\nB = 2.000000e+00\n");
}

// A number beyond the range of its type, or written as an infinity or a NaN, counts as no number: the
// look-up gives false and leaves the value as it was.
TEST_F(CKAppSettingsTest, NonFiniteNumbersReadAsNoNumber) {
    struct Case {
        const char* value;
        bool asDouble;
        bool asFloat;
    } cases[] = {
        {"1e400", false, false}, {"-1e400", false, false}, {"1e39", true, false},
        {"-nan", false, false},  {"+inf", false, false},   {"-infinity", false, false},
        {"3.4e38", true, true},  {"1e-400", true, true},  // an underflow is a small finite number
    };
    for (const Case& c : cases) {
        WriteFile(std::string("K = ") + c.value + "\n");
        double d = 7.0;
        float f = 7.0f;
        EXPECT_EQ(m_settings.GetValue(L"K", &d), c.asDouble) << c.value;
        EXPECT_EQ(m_settings.GetValue(L"K", &f), c.asFloat) << c.value;
        EXPECT_TRUE(std::isfinite(d) && std::isfinite(f)) << c.value;
        if (!c.asDouble) {
            EXPECT_EQ(d, 7.0) << c.value;
        }
        if (!c.asFloat) {
            EXPECT_EQ(f, 7.0f) << c.value;
        }
    }
}

// A string is written only when its look-up gives it back as it was: no quote or line end inside, nothing
// that a name's bytes cannot hold (a lone surrogate would become U+FFFD; a byte of a Latin-1 name, carried
// as U+DC80 + byte - 0x80, goes as that byte, but not where carried bytes would read as UTF-8), and a line
// short enough to be read as one. A refused value raises an error and leaves the file and the later values
// alone.
TEST_F(CKAppSettingsTest, StringsTheirLookUpCannotGiveBackAreRefused) {
    const std::wstring longest(1023 - 6 - 1, L'x');  // with key "K", " = ", the quotes and the line feed
    struct Case {
        const char* name;
        std::wstring value;
        bool stored;
    } cases[] = {
        {"quote", L"a\"b", false},
        {"line feed", L"a\nb", false},
        {"carriage return", L"a\rb", false},
        {"lone surrogate", std::wstring(L"a") + static_cast<wchar_t>(0xD800) + L"b", false},
        {"beyond Unicode", std::wstring(1, static_cast<wchar_t>(0x110000)), false},
        {"longest line", longest, true},
        {"one too long", longest + L"x", false},
        {"non-ASCII", L"/data/r\u00e9c \U0001F4E1.iqbin", true},
        {"Latin-1 byte", std::wstring(L"/data/caf") + static_cast<wchar_t>(0xDCE9) + L".iqbin", true},
        {"bytes that read as UTF-8",
         std::wstring(L"a") + static_cast<wchar_t>(0xDCC3) + static_cast<wchar_t>(0xDCA9), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_settings.ResetContents();
        if (c.stored) {
            m_settings.SetValue(L"K", c.value.c_str());
        } else {
            ExpectError([&] { m_settings.SetValue(L"K", c.value.c_str()); },
                        L"The value cannot be stored in a settings file.", "CKAppSettings::SetValue\n");
            EXPECT_EQ(ReadFile(), "Settings File v1\n");
        }
        m_settings.SetValue(L"After", 1);
        std::wstring read;
        EXPECT_EQ(m_settings.GetValue(L"K", &read), c.stored);
        EXPECT_EQ(read, c.stored ? c.value : L"");
        int after = 0;
        EXPECT_TRUE(m_settings.GetValue(L"After", &after));
    }
}

// Once a value could not be written the file is incomplete and its error has been raised: later values
// for that file are dropped without a further error, so that a save along many threads reports one
// failure. Starting the file afresh tries again.
TEST_F(CKAppSettingsTest, AfterAFailedWriteLaterValuesAreDroppedQuietly) {
    CKAppSettings full;
    full.SetFileName(L"/dev/full");
    ExpectError([&] { full.SetValue(L"K", 1); }, L"Error writing to settings file.",
                "CKAppSettings::SetValue\n");
    full.SetValue(L"K", 2.0);
    full.SetValue(L"K", L"text");
    full.SetValue(L"K", RECT{1, 2, 3, 4});
    ExpectError([&] { full.ResetContents(); }, L"Error writing to settings file.",
                "CKAppSettings::ResetContents\n");

    // Another file starts clean; argument errors are still raised.
    full.SetFileName(m_file.wstring().c_str());
    full.ResetContents();
    full.SetValue(L"K", 3);
    EXPECT_EQ(ReadFile(), "Settings File v1\nK = 3\n");
    ExpectError([&] { full.SetValue(nullptr, 1); }, L"Null pointer to input string.",
                "CKAppSettings::SetValue\n");
}

std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A replacement writes a part file of its own beside the file and puts it in place whole, keeping the
// file's permissions; a dropped one leaves the file as it was. Either way the file's name is current
// again afterwards.
TEST_F(CKAppSettingsTest, AReplacementPutsAWholeFileInPlace) {
    WriteFile("Settings File v1\nOld = 1\n");
    fs::permissions(m_file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    m_settings.StartReplacement(m_file.wstring().c_str());
    const std::wstring part = m_settings.GetFileName();
    EXPECT_EQ(fs::path(part).parent_path(), m_dir);
    EXPECT_NE(part, m_file.wstring());
    m_settings.SetValue(L"New", 2);
    EXPECT_EQ(ReadFile(), "Settings File v1\nOld = 1\n");
    EXPECT_TRUE(m_settings.FinishReplacement());
    EXPECT_EQ(m_settings.GetFileName(), m_file.wstring());
    EXPECT_EQ(ReadFile(), "Settings File v1\nNew = 2\n");
    EXPECT_EQ(FilesIn(m_dir), std::vector<std::string>{m_file.filename().string()});
    EXPECT_EQ(fs::status(m_file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    m_settings.StartReplacement(m_file.wstring().c_str());
    m_settings.SetValue(L"Dropped", 3);
    m_settings.DropReplacement();
    EXPECT_EQ(m_settings.GetFileName(), m_file.wstring());
    EXPECT_EQ(ReadFile(), "Settings File v1\nNew = 2\n");
    EXPECT_EQ(FilesIn(m_dir), std::vector<std::string>{m_file.filename().string()});
    EXPECT_FALSE(m_settings.FinishReplacement());  // none runs

    // A new file; a folder that does not exist cannot take a part file.
    const fs::path fresh = m_dir / "fresh.config";
    m_settings.StartReplacement(fresh.wstring().c_str());
    EXPECT_TRUE(m_settings.FinishReplacement());
    EXPECT_EQ(FilesIn(m_dir), (std::vector<std::string>{m_file.filename().string(), "fresh.config"}));
    const fs::path nowhere = m_dir / "no such folder" / "x.config";
    ExpectError([&] { m_settings.StartReplacement(nowhere.wstring().c_str()); },
                L"Error opening settings file.", "CKAppSettings::StartReplacement\n");
    EXPECT_EQ(m_settings.GetFileName(), fresh.wstring());
}

// Any name the file system takes is saved as a whole new file and read back, also one whose part file
// would pass the longest name that the file system takes; a longer name is refused before anything is
// written. Each saved file replaces one of its name once more.
TEST_F(CKAppSettingsTest, ANameOfAnyLengthTheFileSystemTakesIsSavedWhole) {
    for (size_t bytes : {200u, 244u, 250u, 255u}) {
        SCOPED_TRACE(bytes);
        const fs::path file = m_dir / (std::string(bytes - 7, 'a') + ".config");
        for (int value : {1, 2}) {
            m_settings.StartReplacement(file.wstring().c_str());
            m_settings.SetValue(L"Pace", value);
            ASSERT_TRUE(m_settings.FinishReplacement());
            CKAppSettings back;
            back.SetFileName(file.wstring().c_str());
            int read = 0;
            EXPECT_TRUE(back.GetValue(L"Pace", &read));
            EXPECT_EQ(read, value);
            EXPECT_EQ(FilesIn(m_dir), std::vector<std::string>{file.filename().string()});
        }
        fs::remove(file);
    }
    const fs::path tooLong = m_dir / (std::string(256 - 7, 'a') + ".config");
    ExpectError([&] { m_settings.StartReplacement(tooLong.wstring().c_str()); }, L"File name is too long.",
                "CKAppSettings::StartReplacement\n");
    EXPECT_TRUE(FilesIn(m_dir).empty());
}

// Two saves of one file at once, value by value: each writes its own part file, and the file is the whole
// save that finished last.
TEST_F(CKAppSettingsTest, TwoReplacementsOfOneFileDoNotMix) {
    CKAppSettings other;
    m_settings.StartReplacement(m_file.wstring().c_str());
    other.StartReplacement(m_file.wstring().c_str());
    EXPECT_NE(std::wstring(m_settings.GetFileName()), std::wstring(other.GetFileName()));
    for (int i = 0; i < 3; ++i) {
        m_settings.SetValue(L"A", i);
        other.SetValue(L"B", i);
    }
    EXPECT_TRUE(other.FinishReplacement());
    EXPECT_EQ(ReadFile(), "Settings File v1\nB = 0\nB = 1\nB = 2\n");
    m_settings.SetValue(L"A", 3);
    EXPECT_TRUE(m_settings.FinishReplacement());
    EXPECT_EQ(ReadFile(), "Settings File v1\nA = 0\nA = 1\nA = 2\nA = 3\n");
    EXPECT_EQ(FilesIn(m_dir), std::vector<std::string>{m_file.filename().string()});
}

// Writes that stop part way through a line (a file-size limit, with SIGXFSZ ignored, fails them as a full
// disk does) raise one error; the replacement then leaves the file as it was and removes its part file.
// The limit holds for the whole process, so the save runs in a child process.
TEST_F(CKAppSettingsTest, AReplacementWithAFailedWriteLeavesTheFileAsItWas) {
    WriteFile("Settings File v1\nOld = 1\n");
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 100;
            setrlimit(RLIMIT_FSIZE, &limit);
            m_settings.StartReplacement(m_file.wstring().c_str());
            int raised = 0;
            for (int i = 0; i < 20; ++i) {
                try {
                    m_settings.SetValue(L"A long enough key to pass the limit soon", i);
                } catch (CKError* e) {
                    raised += std::wstring(e->GetMessage()) == L"Error writing to settings file." ? 1 : 100;
                    delete e;
                }
            }
            const bool failed = m_settings.HasWriteFailed();
            const bool replaced = m_settings.FinishReplacement();
            std::_Exit(raised * 10 + (failed ? 2 : 0) + (replaced ? 1 : 0));
        },
        ::testing::ExitedWithCode(12), "");
    EXPECT_EQ(ReadFile(), "Settings File v1\nOld = 1\n");
    EXPECT_EQ(FilesIn(m_dir), std::vector<std::string>{m_file.filename().string()});
}

TEST_F(CKAppSettingsTest, FileNameIsACopyAndNullIsIgnored) {
    CKAppSettings s;
    EXPECT_EQ(s.GetFileName(), nullptr);
    std::wstring name = m_file.wstring();
    s.SetFileName(name.c_str());
    name[0] = L'?';
    s.SetFileName(nullptr);
    EXPECT_EQ(std::wstring(s.GetFileName()), m_file.wstring());
    s.ResetContents();
    EXPECT_EQ(ReadFile(), "Settings File v1\n");
}

TEST_F(CKAppSettingsTest, LockIsReentrantAndReleased) {
    m_settings.Lock();
    m_settings.Lock();
    m_settings.Unlock();
    m_settings.Unlock();
    bool locked = false;
    std::thread other([&] {
        m_settings.Lock();
        locked = true;
        m_settings.Unlock();
    });
    other.join();
    EXPECT_TRUE(locked);
}

}  // namespace
