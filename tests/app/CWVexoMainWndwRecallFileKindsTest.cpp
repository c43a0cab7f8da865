// A settings file that is not a regular file, given to "Recall Settings..." or found as the startup file:
// the recall shows "Error opening settings file." once and begins no chain, and the main window never waits
// on the file (a FIFO without a writer) or reads it without end (an endless device).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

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

}  // namespace
