// The application with the engine: closing the main window while a run goes ends the run first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/AppRunTestSupport.h"
#include "tests/plotting/PlotTestDisplay.h"
#include "tests/support/WaitSupport.h"

namespace {

using CWVexoEngineShutdown = apprun::AppRunFixture;

// The scrolling range window draws its columns, which needs the GUI application object.
::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new plottest::GuiEnvironment);

}  // namespace

// The whole application: closing the main window while a "Continuous" run goes ends the run before any
// thread is told to quit, and every thread ends.
TEST_F(CWVexoEngineShutdown, ClosingTheApplicationWithARunGoingEndsTheRunFirst) {
    StartRun();
    display.PostToOwner(Frame(L"Ambrel Vexo").hwnd, plat::WM_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return app.HasEnded(); }, 2 * apprun::kWait));
    test::JoinWithin(appThread, "the application thread, its loop ended");
    const std::vector<std::string> log = app.GetSequenceLog();
    auto ended = std::find(log.begin(), log.end(), "run ended");
    auto firstQuit = std::find(log.begin(), log.end(), "quit UI manager");
    ASSERT_NE(ended, log.end());
    ASSERT_NE(firstQuit, log.end()) << "the UI manager was never told to quit";
    EXPECT_LT(ended - log.begin(), firstQuit - log.begin());
    for (const std::string& step : log)
        EXPECT_EQ(step.rfind("not ended", 0), std::string::npos) << step;
    EXPECT_EQ(g_pEngineThread, nullptr);
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
    EXPECT_TRUE(WaitFor([&] { return !board->IsTransmitting() && board->ConnectionCount() == 0; }));
}
