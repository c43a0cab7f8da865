// The main window's save against recording stand-ins: the file a save names is replaced only by a whole
// new save, so that a save that never ends, or one whose file could not be written, leaves the file as the
// user last saved it, and two instances saving at once leave one of their saves whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/CWAppSettings.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKError.h"
#include "platform/Text.h"
#include "resources/ErrorDialog.h"
#include "resources/MainMenu.h"
#include "tests/app/MainWndwTestSupport.h"
#include "tests/support/NameSupport.h"
#include "tests/support/WaitSupport.h"

extern char** environ;

using namespace mainwndwtest;

namespace {

constexpr const char* kEarlier = "MainWindow:Rcvr type = 1\n";

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct MainWndwSave : MainWndwFixture {
    // Begins a save to `file` and returns once the chain is held at the data manager, late in the chain.
    void BeginHeldSave() {
        MakeReady();
        WriteFile(file, kEarlier);
        ClearRecords();
        StandIn(g_pDataMgrThread)->HoldSettings(true);
        plat::PostMessage(hwnd, kWmBeginSaveSettings, 0, 0, file.wstring());
        ASSERT_TRUE(WaitUntil([&] { return !StandIn(g_pDataMgrThread)->GetRecord().empty(); }));
    }
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("vexo_mainwndw_save_" + std::to_string(::getpid())) / "saved.config";
    void TearDown() override {
        MainWndwFixture::TearDown();
        std::filesystem::remove_all(file.parent_path());
    }
};

}  // namespace

TEST_F(MainWndwSave, TheFileIsReplacedWhenTheChainEnds) {
    BeginHeldSave();
    EXPECT_EQ(ReadAll(file), std::string("Settings File v1\n") + kEarlier);

    StandIn(g_pDataMgrThread)->HoldSettings(false);
    ASSERT_TRUE(WaitUntil([&] { return HasEvent("save end"); }));
    EXPECT_EQ(ReadAll(file), "Settings File v1\nMainWindow:Rect = 50 10 850 810\nMainWindow:Rcvr type = 2\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(CWAppSettings::Get().GetFileName(), file.wstring());
    EXPECT_EQ(ErrorDialogs(), 0u);
}

TEST_F(MainWndwSave, AWindowThatGoesDuringASaveLeavesTheFileAsItWas) {
    BeginHeldSave();
    host.PostQuitMessage();
    test::JoinWithin(host, "the main window's thread after its quit, a save held");
    StandIn(g_pDataMgrThread)->HoldSettings(false);
    EXPECT_EQ(ReadAll(file), std::string("Settings File v1\n") + kEarlier);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

namespace {

constexpr int kWriterKeys = 30;

// A chain thread that writes keys of its own, as the data manager and the instrument manager do: each
// value is the writing process's id, so that the saves of two processes differ. A held writer waits
// before it writes. A failed write goes to the thread's error dialog; the chain moves on all the same.
class WriterThread : public CWStandInThread {
public:
    WriterThread(const char* className, std::wstring prefix)
        : CWStandInThread(className), m_prefix(std::move(prefix)) {}
    void Hold(bool hold) {
        if (hold)
            m_released.Reset();
        else
            m_released.Set();
    }
    bool IsWaiting() const { return m_waiting; }
    // The errors that its writes have raised so far.
    int GetRaised() const { return m_raised; }

protected:
    void OnMsgSaveSettings(CKAppSettings* settings) override {
        m_waiting = true;
        test::WaitForEvent(m_released, "the test's release of the held save");
        m_waiting = false;
        CKError* error = nullptr;
        try {
            for (int i = 0; i < kWriterKeys; ++i)
                settings->SetValue((m_prefix + L"Key " + std::to_wstring(i)).c_str(),
                                   static_cast<int>(::getpid()));
        } catch (CKError* e) {
            ++m_raised;
            error = e;
        }
        CWStandInThread::OnMsgSaveSettings(settings);  // records the save and posts its done message
        if (error)
            throw error;
    }

private:
    std::wstring m_prefix;
    plat::Event m_released{true};
    std::atomic<bool> m_waiting{false};
    std::atomic<int> m_raised{0};
};

// The whole save of the process `pid` with the two writers of MainWndwWriters.
std::string WholeSave(pid_t pid) {
    std::string text = "Settings File v1\nMainWindow:Rect = 50 10 850 810\nMainWindow:Rcvr type = 2\n";
    for (const char* prefix : {"DataManager:", "Instr:MultiXcvr:"})
        for (int i = 0; i < kWriterKeys; ++i)
            text += prefix + std::string("Key ") + std::to_string(i) + " = " + std::to_string(pid) + "\n";
    return text;
}

std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

// The data manager and the instrument manager, the last two of the chain, write their keys.
struct MainWndwWriters : MainWndwSave {
    void SetUp() override {
        MainWndwSave::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories(file.parent_path());
        Replace(&g_pDataMgrThread, new WriterThread("CWDataMgrThread", L"DataManager:"));
        Replace(&g_pInstrMgrThread, new WriterThread("CWInstrIIOMultiXcvrMgrThread", L"Instr:MultiXcvr:"));
    }
    void Replace(CWUIThread** slot, WriterThread* writer) {
        (*slot)->PostQuitMessage();
        test::JoinWithin(**slot, "a stand-in thread after its quit");
        delete *slot;
        *slot = writer;
        ASSERT_TRUE(writer->Start());
        int value = 0;
        try {
            writer->GetParam(&value, kSyncParam);  // served after the thread's first idle pass
        } catch (CKError* e) {
            delete e;
        }
        writer->ClearRecord();
    }
    WriterThread* Writer(CWUIThread* thread) { return static_cast<WriterThread*>(thread); }

    // Runs one of the disabled tests below in a process of its own, with `setting` added to its
    // environment; its exit status, or -1 when it has not ended within two minutes (it is then killed).
    int RunChild(const std::string& test, const std::string& setting) {
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::string filter = "--gtest_filter=MainWndwWriters." + test;
        const std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()),
                        const_cast<char*>(disabled.c_str()), nullptr};
        std::vector<char*> envp;
        for (char** e = environ; *e; ++e)
            envp.push_back(*e);
        envp.push_back(const_cast<char*>(setting.c_str()));
        envp.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            return -1;
        int status = 0;
        if (!WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 120000)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

constexpr const char* kChildFile = "VEXO_SAVE_TEST_FILE";

}  // namespace

TEST_F(MainWndwWriters, AWholeSaveHoldsEveryThreadsKeys) {
    MakeReady();
    plat::PostMessage(hwnd, kWmBeginSaveSettings, 0, 0, file.wstring());
    ASSERT_TRUE(WaitUntil([&] { return HasEvent("save end"); }));
    EXPECT_EQ(ReadAll(file), WholeSave(::getpid()));
    EXPECT_EQ(FilesIn(file.parent_path()), std::vector<std::string>{"saved.config"});
}

// Under a file-size limit the data manager's writes stop part way through a line (with SIGXFSZ ignored,
// a write beyond the limit fails with EFBIG, as on a full disk). The startup file keeps the previous save
// byte for byte, no part file is left, and the failure is raised once: the instrument manager, which
// writes after it, raises nothing more. The limit is the whole process's, so the save runs in a child.
TEST_F(MainWndwWriters, AFailedWriteLeavesThePreviousFileWhole) {
    EXPECT_EQ(RunChild("DISABLED_SaveUnderAFileSizeLimit", std::string(kChildFile) + "=limit"), 0);
}

TEST_F(MainWndwWriters, DISABLED_SaveUnderAFileSizeLimit) {
    if (!std::getenv(kChildFile))
        GTEST_SKIP() << "run by AFailedWriteLeavesThePreviousFileWhole";
    MakeReady();
    Command(res::kCmdSaveStartupSettings);
    ASSERT_TRUE(WaitUntil([&] { return CountEvents("save end") == 1; }));
    const std::string previous = ReadAll(StartupFile());
    ASSERT_EQ(previous, WholeSave(::getpid()));

    ASSERT_NE(::signal(SIGXFSZ, SIG_IGN), SIG_ERR);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    limit.rlim_cur = previous.find("DataManager:Key 10") + 5;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    Command(res::kCmdSaveStartupSettings);
    ASSERT_TRUE(WaitUntil([&] { return CountEvents("save end") == 2; }));
    limit.rlim_cur = limit.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);

    EXPECT_EQ(ReadAll(StartupFile()), previous);
    EXPECT_EQ(FilesIn(UserDir()), std::vector<std::string>{StartupFile().filename().string()});
    EXPECT_EQ(Writer(g_pDataMgrThread)->GetRaised(), 1);
    EXPECT_EQ(Writer(g_pInstrMgrThread)->GetRaised(), 0);
    ASSERT_TRUE(WaitUntil([&] { return ErrorDialogs() == 1u; }));
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog")[0].listItems[res::kErrorDlgList],
              (std::vector<std::wstring>{L"Error writing to settings file."}));
}

// Two instances save to one file at once: this one is held at its data manager, after its own keys,
// while another process saves the same file from start to end. Each writes a part file of its own, so
// the file ends as this save, whole, and neither shows an error.
TEST_F(MainWndwWriters, TwoProcessesSavingOneFileLeaveOneWholeSave) {
    MakeReady();
    Writer(g_pDataMgrThread)->Hold(true);
    plat::PostMessage(hwnd, kWmBeginSaveSettings, 0, 0, file.wstring());
    ASSERT_TRUE(WaitUntil([&] { return Writer(g_pDataMgrThread)->IsWaiting(); }));

    EXPECT_EQ(RunChild("DISABLED_SaveToTheNamedFile", std::string(kChildFile) + "=" + file.string()), 0);
    Writer(g_pDataMgrThread)->Hold(false);
    ASSERT_TRUE(WaitUntil([&] { return HasEvent("save end"); }));
    EXPECT_EQ(ReadAll(file), WholeSave(::getpid()));
    EXPECT_EQ(FilesIn(file.parent_path()), std::vector<std::string>{"saved.config"});
    EXPECT_EQ(ErrorDialogs(), 0u);
}

// A settings file is saved and recalled by its wide name in a folder of each kind of name the file system
// holds, under the process's own locale: the file is listed by the name's bytes (narrow paths), holds the
// whole save and leaves no part file. A name that has no bytes is the error dialog, and nothing is written.
TEST_F(MainWndwWriters, SettingsAreSavedAndRecalledInAFolderOfEachName) {
    MakeReady();
    const std::string root = file.parent_path().native();  // ASCII
    size_t rounds = 0;
    for (const test::NameCase& name : test::NameCases()) {
        SCOPED_TRACE(name.label);
        const std::string folder = root + "/" + name.bytes;
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        const std::wstring path =
            plat::ToWide(root + "/") + name.wide + L"/" + name.wide + L" settings.config";
        ++rounds;
        plat::PostMessage(hwnd, kWmBeginSaveSettings, 0, 0, path);
        ASSERT_TRUE(WaitUntil([&] { return CountEvents("save end") == rounds; }));
        EXPECT_EQ(test::NamesIn(folder), std::set<std::string>{name.bytes + " settings.config"});
        EXPECT_EQ(ReadAll(folder + "/" + name.bytes + " settings.config"), WholeSave(::getpid()));

        plat::PostMessage(hwnd, kWmBeginRecallSettings, 0, 0, path);
        ASSERT_TRUE(WaitUntil([&] { return CountEvents("recall end") == rounds; }));
        EXPECT_EQ(CWAppSettings::Get().GetFileName(), path);
    }
    EXPECT_EQ(ErrorDialogs(), 0u);

    const std::wstring bad = plat::ToWide(root + "/bad") + static_cast<wchar_t>(0xD800) + L".config";
    plat::PostMessage(hwnd, kWmBeginSaveSettings, 0, 0, bad);
    ASSERT_TRUE(WaitUntil([&] { return ErrorDialogs() == 1u; }));
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog")[0].listItems[res::kErrorDlgList],
              (std::vector<std::wstring>{L"The name cannot be a file name: " + bad}));
    std::set<std::string> expected;
    for (const test::NameCase& name : test::NameCases())
        expected.insert(name.bytes);
    EXPECT_EQ(test::NamesIn(root), expected);
}

TEST_F(MainWndwWriters, DISABLED_SaveToTheNamedFile) {
    const char* named = std::getenv(kChildFile);
    if (!named)
        GTEST_SKIP() << "run by TwoProcessesSavingOneFileLeaveOneWholeSave";
    MakeReady();
    plat::PostMessage(hwnd, kWmBeginSaveSettings, 0, 0, std::filesystem::path(named).wstring());
    ASSERT_TRUE(WaitUntil([&] { return HasEvent("save end"); }));
    EXPECT_EQ(ReadAll(named), WholeSave(::getpid()));
    EXPECT_EQ(ErrorDialogs(), 0u);
}
