// The whole application on the headless display with every thread real, in a user directory of its own
// under the temporary folder: each test starts it, and a test that stopped half way leaves it closed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/CWAppDirectories.h"
#include "app/CWVexoApp.h"
#include "resources/VersionInfo.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/platform/HeadlessDisplay.h"

namespace apptest {

// The thirteen threads in the order in which they are told to quit.
inline const std::vector<std::string>& QuitOrder() {
    static const std::vector<std::string> order = {"UI manager",
                                                   "data manager",
                                                   "instrument manager",
                                                   "engine",
                                                   "Transmitter Waveform",
                                                   "Receiver Waveform",
                                                   "Receiver Spectrum",
                                                   "Receiver Spectrogram",
                                                   "Transmitter Correlation",
                                                   "Receiver Correlation",
                                                   "Radar Range",
                                                   "Scrolling Radar Range",
                                                   "Results"};
    return order;
}

// The quits and ends of a sequence log, in order.
inline std::vector<std::string> QuitsAndEnds(const std::vector<std::string>& log) {
    std::vector<std::string> steps;
    for (const std::string& step : log)
        if (step.rfind("quit ", 0) == 0 || step.rfind("ended ", 0) == 0)
            steps.push_back(step);
    return steps;
}

// Each thread told to quit and ended before the next is told.
inline std::vector<std::string> QuitsEachEndedInTurn() {
    std::vector<std::string> steps;
    for (const std::string& name : QuitOrder()) {
        steps.push_back("quit " + name);
        steps.push_back("ended " + name);
    }
    return steps;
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
        test::JoinWithin(app, "the application after its main window's close", 60000);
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
