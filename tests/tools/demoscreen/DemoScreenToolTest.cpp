// The tool as the demonstration runs it on a user's display: on an Xvfb screen of its own (no window
// manager, so no frame), it waits for its window to be shown, measures the screen and rewrites the startup
// settings as the fit for that screen gives them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/tools/demoscreen/DemoScreenSupport.h"
#include "tools/demoscreen/ScreenFit.h"

namespace {

using demoscreentest::kTemplate;
using demoscreentest::ReadWhole;

using DemoScreenTool = demoscreentest::FolderFixture;

TEST_F(DemoScreenTool, FitsTheStartupSettingsToTheScreenItRunsOn) {
    ASSERT_TRUE(std::filesystem::exists(VEXO_XVFB_RUN)) << "xvfb-run is needed: " << VEXO_XVFB_RUN;
    const std::filesystem::path file = dir / "Ambrel Vexo Startup Settings.config";
    const std::filesystem::path expected = dir / "expected.config";
    const std::filesystem::path output = dir / "tool.out";
    std::filesystem::copy_file(kTemplate, file);
    std::filesystem::copy_file(kTemplate, expected);
    demoscreen::WriteFitted(expected.wstring(), demoscreen::FitToScreen(RECT{0, 0, 1366, 768}, {}));

    // Qt on the X server, whatever platform the tests' environment chooses. Appended piece by piece: GCC 12
    // at -O1 mistakes the inlined copies of a chain of + for overflows.
    std::string command = "'";
    command += VEXO_XVFB_RUN;
    command += "' -a -s '-screen 0 1366x768x24' env QT_QPA_PLATFORM=xcb '";
    command += VEXO_DEMO_SCREEN_BINARY;
    command += "' '";
    command += file.string();
    command += "' >'";
    command += output.string();
    command += "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string said = ReadWhole(output);
    ASSERT_EQ(status, 0) << said;
    EXPECT_NE(said.find("1366 x 768 at 0,0"), std::string::npos) << said;
    EXPECT_EQ(ReadWhole(file), ReadWhole(expected)) << said;
    EXPECT_NE(ReadWhole(file), ReadWhole(kTemplate));
}

}  // namespace
