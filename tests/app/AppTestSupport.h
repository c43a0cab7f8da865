// The whole application on the headless display with every thread real, in a user directory of its own
// under the temporary folder: each test starts it, and a test that stopped half way leaves it closed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/CWAppDirectories.h"
#include "app/CWVexoApp.h"
#include "platform/HeadlessDisplay.h"
#include "resources/VersionInfo.h"

namespace apptest {

inline bool WaitUntil(const std::function<bool()>& done, int milliseconds = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct AppFixture : ::testing::Test {
    using Record = plat::HeadlessDisplay::WindowRecord;
    void SetUp() override {
        plat::Display::Install(&display);
        root = std::filesystem::temp_directory_path() / ("vexo_app_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        CWAppDirectories::SetRoamingRootForTesting(root);
        // Long pauses after the quits: each is only the bound of the wait for that thread's end.
        app.SetPauses({1, 1, 10000, 10000, 10000});
    }
    void TearDown() override {
        // A test that stopped half way leaves the application running: close it as a user would.
        if (plat::HWND frame = MainFrame().hwnd; frame && !app.HasEnded())
            display.PostToOwner(frame, plat::WM_CLOSE);
        app.Join();
        CWAppDirectories::SetRoamingRootForTesting({});
        res::ResetVersionInfo();
        plat::Display::Install(nullptr);
        std::filesystem::remove_all(root);
    }
    Record MainFrame() {
        for (const Record& w : display.Windows())
            if (w.title == L"Ambrel Vexo")
                return w;
        return Record{};
    }
    std::filesystem::path UserDir() const { return root / "Ambrel Systems" / "Ambrel Vexo"; }

    plat::HeadlessDisplay display;
    std::filesystem::path root;
    CWVexoApp app;
};

}  // namespace apptest
