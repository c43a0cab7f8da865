// The main window's save against recording stand-ins: the file a save names is replaced only when the
// whole chain has written, so that a save that never ends leaves the file as the user last saved it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/CWAppSettings.h"
#include "app/CWVexoMessageIds.h"
#include "tests/app/MainWndwTestSupport.h"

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
    ASSERT_TRUE(host.Join(10000));
    StandIn(g_pDataMgrThread)->HoldSettings(false);
    EXPECT_EQ(ReadAll(file), std::string("Settings File v1\n") + kEarlier);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}
