/*
 * Tests CKError: code-to-text lookup, the rules for replacing the message, call stack growth and
 * Clone, the text WriteToFile produces, the allocation handler, splitting into message and detail
 * lines, and ShowError sending output to a handler or to stderr. Errors travel as heap CKError
 * pointers, and every test that catches one deletes it.
 */
#include "core/CKError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

// Each known code selects its table text and any other nonzero code gives "Unknown error.", while
// code 0 gives no message at all.
TEST(CKError, CodeSelectsTableText) {
    struct Case {
        int code;
        const wchar_t* message;
    } cases[] = {{1, L"Error allocating memory."},
                 {2, L"Error in Intel math library routine."},
                 {3, L"Null pointer to input data."},
                 {4, L"Error while writing to a file."},
                 {5, L"Error while appending to a file."},
                 {6, L"The number of points in the pulse exceeds the maximum allowed."},
                 {99, L"Unknown error."},
                 {-1, L"Unknown error."}};
    for (const Case& c : cases) {
        CKError e(c.code);
        EXPECT_EQ(e.GetCode(), c.code);
        ASSERT_NE(e.GetMessage(), nullptr);
        EXPECT_STREQ(e.GetMessage(), c.message);
    }
    CKError none(0);
    EXPECT_EQ(none.GetMessage(), nullptr);
}

// SetError(0) keeps the current text, a nonzero code replaces it with the table text, and a null
// SetMessage changes nothing.
TEST(CKError, SetErrorReplacesMessageExceptForCodeZero) {
    CKError e("Own text.");
    e.SetError(0);
    EXPECT_STREQ(e.GetMessage(), L"Own text.");
    e.SetError(1);
    EXPECT_STREQ(e.GetMessage(), L"Error allocating memory.");
    e.SetMessage(static_cast<const char*>(nullptr));
    EXPECT_STREQ(e.GetMessage(), L"Error allocating memory.");
}

// Each name is appended with a trailing newline, innermost first, and a null name is skipped. The
// message is UTF-8 converted to wide text. Clone copies both strings, and null ones stay null.
TEST(CKError, CallStackGrowsInnermostFirstAndCloneCopiesAll) {
    CKError e("Failure \xC3\xA9.", "First::f");  // UTF-8 e-acute
    e.AddToCallStack("Second::g");
    e.AddToCallStack(nullptr);
    e.AddToCallStack("Third::h");
    EXPECT_STREQ(e.GetCallStack(), "First::f\nSecond::g\nThird::h\n");
    EXPECT_STREQ(e.GetMessage(), L"Failure \u00e9.");
    CKError* copy = e.Clone();
    EXPECT_STREQ(copy->GetCallStack(), e.GetCallStack());
    EXPECT_STREQ(copy->GetMessage(), e.GetMessage());
    delete copy;
    CKError empty;
    CKError* emptyCopy = empty.Clone();
    EXPECT_EQ(emptyCopy->GetMessage(), nullptr);
    EXPECT_EQ(emptyCopy->GetCallStack(), nullptr);
    delete emptyCopy;
}

// The FileWrite form takes its code from the tag but keeps the caller's text instead of the table
// text.
TEST(CKError, FileWriteConstructorKeepsOwnText) {
    CKError e(CKError::FileWrite, "Error writing waveform header.");
    EXPECT_EQ(e.GetCode(), kErrorFileWrite);
    EXPECT_STREQ(e.GetMessage(), L"Error writing waveform header.");
}

// The handler turns a failed operator new into a thrown CKError with the allocation code. 2^62
// bytes cannot be allocated.
TEST(CKError, AllocationFailureRaisesCodeOne) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the process on a failed operator new instead of returning";
#endif
    InstallAllocationErrorHandler();
    try {
        // Kept in a volatile so that the optimiser cannot drop the allocation.
        char* volatile p = new char[static_cast<size_t>(1) << 62];
        delete[] p;
        FAIL() << "allocation succeeded";
    } catch (CKError* e) {
        EXPECT_EQ(e->GetCode(), kErrorAllocation);
        delete e;
    }
    // Removes the handler so that later tests get the default new behaviour.
    std::set_new_handler(nullptr);
}

namespace {
// Reads in binary mode so that the "\r\n" sequences WriteToFile produces arrive unchanged.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

// WriteToFile replaces any existing file. It writes a "Time:" line, turns each newline in the
// message and call stack into "\r\n", and ends with three blank lines. An empty error writes "None
// specified", and a missing folder makes it return false.
TEST(CKError, WriteToFileFormat) {
    auto dir = std::filesystem::temp_directory_path() / "ckerror_write";
    std::filesystem::create_directories(dir);
    auto file = dir / "Error Details 1.txt";
    {
        std::ofstream old(file);
        old << "old contents that must go away, and a long line too\n";
    }
    CKError e("Line one.\nLine two.", "Inner::f");
    e.AddToCallStack("Outer::g");
    ASSERT_TRUE(e.WriteToFile(file.wstring().c_str()));
    std::string text = ReadAll(file);
    std::istringstream lines(text);
    std::string first;
    std::getline(lines, first);
    int d, mo, y, h, mi;
    double s;
    ASSERT_EQ(std::sscanf(first.c_str(), "Time: %d-%d-%d %d:%d:%lf", &d, &mo, &y, &h, &mi, &s), 6);
    EXPECT_GE(y, 2024);
    // Skips the time line and its '\n'. Any '\r' before it stayed in first.
    std::string rest = text.substr(first.size() + 1);
    EXPECT_EQ(rest, "Error: Line one.\r\nLine two.\r\nCall Stack: Inner::f\r\nOuter::g\r\n\r\n\r\n\r\n");

    CKError empty;
    ASSERT_TRUE(empty.WriteToFile(file.wstring().c_str()));
    text = ReadAll(file);
    EXPECT_NE(text.find("\r\nError: None specified\r\nCall Stack: None specified\r\n\r\n\r\n"),
              std::string::npos);

    EXPECT_FALSE(e.WriteToFile((dir / "no such folder" / "x.txt").wstring().c_str()));
    std::filesystem::remove_all(dir);
}

// MessageLines splits at '\n', so a trailing newline yields an empty last line. When there is a
// call stack, DetailLines adds " ", "Call stack:" and the stack lines. An empty error yields the
// single line "No error information".
TEST(CKErrorLines, MessageAndDetails) {
    CKError twoLines("First line.\nSecond line.");
    EXPECT_EQ(CKError::MessageLines(twoLines), (std::vector<std::wstring>{L"First line.", L"Second line."}));
    EXPECT_EQ(CKError::DetailLines(twoLines), CKError::MessageLines(twoLines));  // no call stack
    CKError trailing("Only line.\n", "A::f");
    trailing.AddToCallStack("B::g");
    EXPECT_EQ(CKError::MessageLines(trailing), (std::vector<std::wstring>{L"Only line.", L""}));
    EXPECT_EQ(CKError::DetailLines(trailing),
              (std::vector<std::wstring>{L"Only line.", L"", L" ", L"Call stack:", L"A::f", L"B::g", L""}));
    CKError empty;
    EXPECT_EQ(CKError::MessageLines(empty), (std::vector<std::wstring>{L"No error information"}));
}

namespace {

std::wstring g_shownMessage;
bool g_handlerShows = true;

// Returning false reports that the handler had nothing to show the error on.
bool RecordShown(CKError* copy) {
    if (!g_handlerShows)
        return false;
    g_shownMessage = copy->GetMessage();
    // The handler owns the copy it receives and deletes it.
    delete copy;
    return true;
}

}  // namespace

// Core shows an error through the handler the dialog layer installs, and on stderr where there is none or
// the handler has nothing to show it on.
TEST(CKErrorShow, GoesToTheHandlerOrElseToStderr) {
    // Installs the handler or none, then captures what ShowError writes to stderr for a fresh
    // error.
    auto show = [](bool withHandler, bool handlerShows) {
        CKError::SetShowHandler(withHandler ? &RecordShown : nullptr);
        g_handlerShows = handlerShows;
        g_shownMessage.clear();
        auto* e = new CKError("Disk full.", "CKWriter::Write");
        ::testing::internal::CaptureStderr();
        CKError::ShowError(e);
        return ::testing::internal::GetCapturedStderr();
    };
    // Without a handler, or with one that returns false, stderr gets "An Error Occurred" followed
    // by the detail lines, each ending in a newline.
    EXPECT_EQ(show(false, false), "An Error Occurred\nDisk full.\n \nCall stack:\nCKWriter::Write\n\n");
    EXPECT_EQ(show(true, false), "An Error Occurred\nDisk full.\n \nCall stack:\nCKWriter::Write\n\n");
    // The handler showed the error, so stderr stays empty.
    EXPECT_EQ(show(true, true), "");
    EXPECT_EQ(g_shownMessage, L"Disk full.");
    CKError::SetShowHandler(nullptr);
}
