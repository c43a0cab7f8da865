// The demonstration's startup settings fitted to a screen: on the virtual screen the template is made for
// the fit gives the template itself, and on other screens and window frames the main window covers the
// available area and every window lies where "Arrange Windows" puts it, inside the free client area worked
// out by hand from the frame's sizes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/CKWindowTiling.h"
#include "app/CWVexoWindowTable.h"
#include "core/CKAppSettings.h"
#include "tests/tools/demoscreen/DemoScreenSupport.h"
#include "tools/demoscreen/ScreenFit.h"

namespace {

using demoscreentest::kTemplate;
using demoscreentest::ReadWhole;

struct DemoScreenFit : demoscreentest::FolderFixture {
    void SetUp() override {
        FolderFixture::SetUp();
        file = dir / "startup.config";
    }
    // The template fitted to a screen, written to the test's file.
    void FitTemplate(const RECT& available, const demoscreen::FrameMargins& margins) {
        std::filesystem::copy_file(kTemplate, file, std::filesystem::copy_options::overwrite_existing);
        demoscreen::WriteFitted(file.wstring(), demoscreen::FitToScreen(available, margins));
    }
    std::filesystem::path file;
};

bool Within(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom && inner.left < inner.right && inner.top < inner.bottom;
}

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST_F(DemoScreenFit, TheVirtualScreenWithoutFrameGivesTheTemplateAsItIs) {
    FitTemplate(RECT{0, 0, 1600, 1000}, demoscreen::FrameMargins{});
    EXPECT_EQ(ReadWhole(file), ReadWhole(kTemplate));
}

TEST_F(DemoScreenFit, EveryWindowLiesInTheFreeClientAreaOfAMainWindowOverTheAvailableArea) {
    const struct {
        const char* name;
        RECT available;
        demoscreen::FrameMargins margins;
        // The main window's client area less its toolbar (30) and status bar (22), in client coordinates:
        // the frame inside the margins, less the menu bar (22).
        RECT freeClient;
    } cases[] = {
        {"1366 x 768 without a window manager", {0, 0, 1366, 768}, {}, {0, 30, 1366, 724}},
        {"1366 x 768 with a title bar of 25 and borders of 1",
         {0, 0, 1366, 768},
         {1, 25, 1, 1},
         {0, 30, 1364, 698}},
        {"1600 x 1000 with a title bar of 25 and borders of 1",
         {0, 0, 1600, 1000},
         {1, 25, 1, 1},
         {0, 30, 1598, 930}},
        {"1920 x 1080 with a panel of 32 at the top, a title bar of 30 and borders of 2",
         {0, 32, 1920, 1080},
         {2, 30, 2, 2},
         {0, 30, 1916, 972}},
        {"a primary screen right of another, with a panel of 48 at its left",
         {1968, 0, 3840, 1200},
         {4, 28, 4, 4},
         {0, 30, 1864, 1124}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FitTemplate(c.available, c.margins);
        CKAppSettings settings;
        settings.SetFileName(file.wstring().c_str());
        RECT main{};
        ASSERT_TRUE(settings.GetValue(L"MainWindow:Rect", &main));
        EXPECT_EQ(Text(main), Text(c.available));

        CKWindowTiling::Visibility visible;
        visible.fill(true);
        const std::vector<CKWindowTiling::Placement> tiles = CKWindowTiling::Tile(visible, c.freeClient);
        ASSERT_EQ(tiles.size(), static_cast<std::size_t>(CKWindowTiling::kWindowCount));
        for (const CWVexoWindow& window : CWVexoWindowTable::Windows()) {
            const std::wstring key = std::wstring(window.prefix) + L"Window rect";
            RECT rect{};
            ASSERT_TRUE(settings.GetValue(key.c_str(), &rect));
            EXPECT_TRUE(Within(rect, c.freeClient)) << window.prefix << " at " << Text(rect);
            for (const CKWindowTiling::Placement& tile : tiles) {
                if (tile.window == window.tilingPlace) {
                    EXPECT_EQ(Text(rect), Text(tile.rect)) << window.prefix;
                }
            }
        }
    }
}

// The lines of other keys stay where they were; a rectangle whose key the file lacks goes at its end. A
// rectangle is written top, left, bottom, right.
TEST_F(DemoScreenFit, OnlyTheRectanglesLinesChange) {
    {
        std::ofstream out(file, std::ios::binary);
        out << "Settings File v1\nEngine:Repeat type = 4\nPlotXmtr:Window rect = 1 2 3 4\n"
               "DataManager:Input file = \"LFM chirp.iqbin\"\n";
    }
    demoscreen::WriteFitted(file.wstring(), {{L"MainWindow:Rect", RECT{10, 20, 30, 40}},
                                             {L"PlotXmtr:Window rect", RECT{5, 6, 7, 8}}});
    EXPECT_EQ(ReadWhole(file),
              "Settings File v1\nEngine:Repeat type = 4\nPlotXmtr:Window rect = 6 5 8 7\n"
              "DataManager:Input file = \"LFM chirp.iqbin\"\nMainWindow:Rect = 20 10 40 30\n");
}

}  // namespace
