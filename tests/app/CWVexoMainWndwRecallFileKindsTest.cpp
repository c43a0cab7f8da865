// A settings file that is not a regular file, given to "Recall Settings..." or found as the startup file:
// the recall shows "Error opening settings file." once and begins no chain, and the main window never waits
// on the file (a FIFO without a writer) or reads it without end (an endless device). A regular file that is
// not a settings file (empty, text, binary) is refused the same way with an error of its own, while a
// settings file with only a few keys, or only the header line, is recalled as ever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/CWVexoMessageIds.h"
#include "resources/ErrorDialog.h"
#include "resources/MainMenu.h"
#include "tests/app/MainWndwTestSupport.h"

using namespace mainwndwtest;

namespace {

struct FileKind {
    const char* name;
    std::function<bool(const std::filesystem::path&)> make;
};

const FileKind kKinds[] = {
    {"FIFO", [](const std::filesystem::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
    {"directory", [](const std::filesystem::path& p) { return std::filesystem::create_directory(p); }},
    {"endless device", [](const std::filesystem::path& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
};

void PrintTo(const FileKind& kind, std::ostream* out) {
    *out << kind.name;
}

struct RecallFileKinds : MainWndwFixture, ::testing::WithParamInterface<FileKind> {
    void TearDown() override {
        // Should the window wait on a FIFO after all, a writer that comes and goes lets it go on, and the
        // FIFO is gone before it could wait again: the test fails instead of hanging.
        for (const std::filesystem::path& p : {root / "recalled.config", StartupFile()}) {
            const int fd = ::open(p.c_str(), O_WRONLY | O_NONBLOCK);
            std::error_code ignored;
            std::filesystem::remove(p, ignored);
            if (fd >= 0)
                ::close(fd);
        }
        MainWndwFixture::TearDown();
    }
    void ExpectOneOpeningErrorAndNoChain() {
        ASSERT_TRUE(WaitUntil("the error dialog of the file that opens for no reading",
                              [&] { return ErrorDialogs() == 1u; }));
        EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog")[0].listItems[res::kErrorDlgList],
                  (std::vector<std::wstring>{L"Error opening settings file."}));
        Fence();
        EXPECT_EQ(ErrorDialogs(), 1u);
        for (const std::string& event : Events())
            EXPECT_EQ(event.rfind("recall begin", 0), std::string::npos) << event;
        for (const Slot& slot : Slots())
            for (const std::string& entry : Settled(*slot.pointer))
                EXPECT_EQ(entry.rfind("msg ", 0), std::string::npos) << slot.name << ": " << entry;
    }
};

TEST_P(RecallFileKinds, RecallSettingsShowsTheOpeningError) {
    MakeReady();
    ClearRecords();
    const std::filesystem::path path = root / "recalled.config";
    ASSERT_TRUE(GetParam().make(path));
    plat::PostMessage(hwnd, kWmBeginRecallSettings, 0, 0, path.wstring());
    ExpectOneOpeningErrorAndNoChain();
}

TEST_P(RecallFileKinds, TheStartupFileShowsTheOpeningError) {
    std::filesystem::create_directories(StartupFile().parent_path());
    ASSERT_TRUE(GetParam().make(StartupFile()));
    // The recall of the startup file begins when the last thread reports ready.
    for (const Slot& slot : Slots())
        ReportReady(*slot.pointer);
    ExpectOneOpeningErrorAndNoChain();
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecallFileKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<FileKind>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

struct FileContents {
    const char* name;
    std::string bytes;
    bool isSettingsFile;
};

std::string BinaryBytes() {
    std::string bytes;
    for (int i = 0; i < 70000; ++i)
        bytes += static_cast<char>((i * 7919 + i / 256) & 0xFF);
    return bytes;
}

const FileContents kContents[] = {
    {"empty", "", false},
    {"text", "hello world\n", false},
    {"binary", BinaryBytes(), false},
    {"prose that names sections", "Results: good\nEngine: warm\nthe DataManager:\n", false},
    {"the header alone", "Settings File v1\n", true},
    {"an older file in CRLF lines", "Settings File v1\r\nMainWindow:Rcvr type = 1\r\n", true},
    {"a byte order mark before the header", "\xEF\xBB\xBFSettings File v1\n", true},
    {"one key of the window without header", "MainWindow:Rcvr type = 1\n", true},
    {"one key of a thread without header", "Instr:MultiXcvr:IP address = \"10.0.0.2\"\n", true},
    {"one key after a longer text", "written by hand\n\nPlotSpgm:Visible = 1\n", true},
};

void PrintTo(const FileContents& contents, std::ostream* out) {
    *out << contents.name;
}

struct RecallFileContents : MainWndwFixture, ::testing::WithParamInterface<FileContents> {
    void Write(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << GetParam().bytes;
    }
    // A settings file begins its chain and shows nothing; any other file shows why it is refused, with
    // the function that refused it, and nothing is recalled: no thread is asked to recall, and the
    // settings object keeps its file.
    void ExpectRecalledOrRefused(const std::filesystem::path& path) {
        const std::string begin = "recall begin " + path.string();
        if (GetParam().isSettingsFile) {
            ASSERT_TRUE(
                WaitUntil("the recall's chain", [&] { return HasEvent(begin) && HasEvent("recall end"); }));
            EXPECT_EQ(Settled(g_pInstrMgrThread), (std::vector<std::string>{"recall"}));
            Fence();
            EXPECT_EQ(ErrorDialogs(), 0u);
            return;
        }
        // The dialog shows its message first and the call stack once its details are opened.
        const auto shownLines = [&] {
            const auto dialogs = display.WindowsWithTemplate("ErrorDialog");
            if (dialogs.empty())
                return std::vector<std::wstring>{};
            const auto list = dialogs[0].listItems.find(res::kErrorDlgList);
            return list == dialogs[0].listItems.end() ? std::vector<std::wstring>{} : list->second;
        };
        ASSERT_TRUE(
            WaitUntil("the error dialog of the file that is not a settings file, with its details", [&] {
                const auto shown = shownLines();
                return ErrorDialogs() == 1u &&
                       std::any_of(shown.begin(), shown.end(), [](const std::wstring& line) {
                           return line.find(L"::") != std::wstring::npos;
                       });
            }));
        const auto lines = shownLines();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], L"The file is not a settings file:");
        EXPECT_EQ(lines[1], path.wstring());
        EXPECT_EQ(lines[2], L"It holds neither the line \"Settings File v1\" nor any setting.");
        EXPECT_EQ(std::count(lines.begin(), lines.end(), L"CWVexoMainWndw::BeginRecall"), 1);
        Fence();
        EXPECT_EQ(ErrorDialogs(), 1u);
        EXPECT_FALSE(HasEvent(begin));
        for (const Slot& slot : Slots())
            for (const std::string& entry : Settled(*slot.pointer))
                EXPECT_TRUE(entry != "recall" && entry.rfind("msg ", 0) != 0) << slot.name << ": " << entry;
        EXPECT_NE(CWAppSettings::Get().GetFileName(), path.wstring());
    }
    void ShowDetailsOfErrors() {
        using Step = plat::HeadlessDisplay::DialogStep;
        display.ScriptDialog("ErrorDialog", {Step(Step::Click, res::kErrorDlgDetails), Step(Step::Accept)});
    }
};

TEST_P(RecallFileContents, RecallSettings) {
    MakeReady();
    ClearRecords();
    const std::filesystem::path path = root / "chosen.config";
    Write(path);
    ShowDetailsOfErrors();
    plat::PostMessage(hwnd, kWmBeginRecallSettings, 0, 0, path.wstring());
    ExpectRecalledOrRefused(path);
}

TEST_P(RecallFileContents, TheStartupFile) {
    Write(StartupFile());
    ShowDetailsOfErrors();
    for (const Slot& slot : Slots())
        ReportReady(*slot.pointer);
    ExpectRecalledOrRefused(StartupFile());
}

INSTANTIATE_TEST_SUITE_P(Contents, RecallFileContents, ::testing::ValuesIn(kContents),
                         [](const ::testing::TestParamInfo<FileContents>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
