// The shared resources: every toolbar's buttons with their tool tips and pictures, the popup menus,
// the command texts and the application icon.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/Icons.h"
#include "resources/MainMenu.h"
#include "resources/PlotCommands.h"
#include "resources/SpgmCommands.h"

namespace {

// One expected slot: a button id with its tool tip, or id 0 for a separator, whose tip is not
// checked.
struct Expected {
    int id;  // 0: a separator
    const wchar_t* tip;
};

// The size is asserted first, so the loop never indexes past the toolbar. A separator must have no
// picture, and a button must match its tip and have one. Each failure names the toolbar and the
// slot.
void ExpectToolbar(const std::vector<plat::ToolbarButton>& toolbar, const std::vector<Expected>& expected,
                   const char* name) {
    ASSERT_EQ(toolbar.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); i++) {
        const plat::ToolbarButton& button = toolbar[i];
        EXPECT_EQ(button.id, expected[i].id) << name << " " << i;
        if (expected[i].id == 0) {
            EXPECT_EQ(button.icon, nullptr) << name << " " << i;
            continue;
        }
        EXPECT_EQ(button.tip, expected[i].tip) << name << " " << i;
        EXPECT_NE(button.icon, nullptr) << name << " " << i;
    }
}

// The picture as Qt reads it: null when the data does not parse.
QImage Render(plat::Xpm xpm) {
    // The cast gives the pointer the exact type of QImage's XPM constructor.
    return QImage(const_cast<const char* const*>(xpm));
}

// Whether the XPM's header and rows agree: width, height, colours, one character per pixel, and every
// pixel's character among the colours.
bool WellFormed(plat::Xpm xpm, int size) {
    // The header is width, height, colours and characters per pixel. A missing field, a size other
    // than the one asked for, or more than one character per pixel fails.
    int width = 0;
    int height = 0;
    int colours = 0;
    int chars = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &chars) != 4 || width != size ||
        height != size || chars != 1) {
        return false;
    }
    std::set<char> defined;
    // Colour lines follow the header, and each line's first character is its key.
    for (int i = 1; i <= colours; i++) {
        defined.insert(xpm[i][0]);
    }
    for (int y = 0; y < height; y++) {
        // Rows start after the header and the colour lines. With 3 colours, row 0 is xpm[4].
        const std::string row = xpm[1 + colours + y];
        if (static_cast<int>(row.size()) != width) {
            return false;
        }
        for (char c : row) {
            if (defined.count(c) == 0) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

TEST(Resources, PlotToolbarsHaveTheirButtonsTipsAndPictures) {
    ExpectToolbar(res::PlotToolbar208(),
                  {{40034, L"Location Tool"},
                   {0, nullptr},
                   {40035, L"Vertical Axis Zoom Tool"},
                   {40036, L"Horizontal Axis Zoom Tool"},
                   {40037, L"Both Axes Zoom Tool"},
                   {40041, L"Axes Limits..."},
                   {40038, L"Lock Vertical Axis Scale"},
                   {40039, L"Lock Horizontal Axis Scale"},
                   {0, nullptr},
                   {40047, L"Marker On/Off"},
                   {40048, L"Place Marker"}},
                  "208");
    // The 211 bar is the 208 bar without the horizontal and both-axes zoom tools and the
    // horizontal lock.
    ExpectToolbar(res::PlotToolbar211(),
                  {{40034, L"Location Tool"},
                   {0, nullptr},
                   {40035, L"Vertical Axis Zoom Tool"},
                   {40041, L"Axes Limits..."},
                   {40038, L"Lock Vertical Axis Scale"},
                   {0, nullptr},
                   {40047, L"Marker On/Off"},
                   {40048, L"Place Marker"}},
                  "211");
    ExpectToolbar(res::SpgmToolbar209(),
                  {{40052, L"Value Tool"},
                   {0, nullptr},
                   {40043, L"Time Axis Zoom Tool"},
                   {40044, L"Frequency Axis Zoom Tool"},
                   {40045, L"Both Axes Zoom Tool"},
                   {40046, L"Auto Limits"}},
                  "209");
    // Start, Pause and Stop keep this order on the bar even though Stop's id is lower than
    // Pause's.
    ExpectToolbar(res::MainToolbar(),
                  {{32700, L"Start"},
                   {32702, L"Pause"},
                   {32701, L"Stop"},
                   {0, nullptr},
                   {32741, L"Arrange Windows"},
                   {0, nullptr},
                   {32756, L"Spectrum Analyzer Mode"},
                   {32779, L"LFM Mode"}},
                  "103");
    // The tool buttons show whether their tool is current; "Axes Limits..." and "Auto Limits" only act.
    for (const auto* toolbar : {&res::PlotToolbar208(), &res::SpgmToolbar209()}) {
        for (const plat::ToolbarButton& button : *toolbar) {
            // Separators fall under acts too, so they must not be checkable.
            const bool acts =
                button.id == 0 || button.id == res::kCmdAxesLimits || button.id == res::kCmdAutoLimits;
            EXPECT_EQ(button.checkable, !acts) << button.id;
        }
    }
}

TEST(Resources, EveryPictureParsesAtItsSize) {
    // The application icon is 32 x 32 and every toolbar picture is 16 x 16. Separators have no
    // picture and are left out.
    std::vector<std::pair<plat::Xpm, int>> pictures{{res::kIconApplication, 32}};
    for (const auto* toolbar :
         {&res::PlotToolbar208(), &res::PlotToolbar211(), &res::SpgmToolbar209(), &res::MainToolbar()}) {
        for (const plat::ToolbarButton& button : *toolbar) {
            if (button.icon != nullptr) {
                pictures.emplace_back(button.icon, 16);
            }
        }
    }
    for (const auto& [xpm, size] : pictures) {
        // The XPM header line is streamed to name the failing picture.
        EXPECT_TRUE(WellFormed(xpm, size)) << xpm[0];
        const QImage image = Render(xpm);
        // ASSERT ends the test at the first picture Qt cannot parse, since the pixel loop would
        // have nothing to read.
        ASSERT_FALSE(image.isNull()) << xpm[0];
        EXPECT_EQ(image.size(), QSize(size, size));
        // Something is drawn: at least a tenth of the pixels are opaque.
        int opaque = 0;
        for (int y = 0; y < image.height(); y++) {
            for (int x = 0; x < image.width(); x++) {
                opaque += qAlpha(image.pixel(x, y)) == 255;
            }
        }
        // Only fully opaque pixels count. For 16 x 16 that is 256 pixels, so 26 are needed, since
        // 25 * 10 = 250 < 256.
        EXPECT_GE(opaque * 10, size * size) << xpm[0];
    }
}

TEST(Resources, DistinctCommandsHaveDistinctPictures) {
    // A tool that two toolbars share keeps its picture; different commands never look alike.
    std::map<plat::Xpm, std::set<std::wstring>> tipsByPicture;
    for (const auto* toolbar :
         {&res::PlotToolbar208(), &res::PlotToolbar211(), &res::SpgmToolbar209(), &res::MainToolbar()}) {
        for (const plat::ToolbarButton& button : *toolbar) {
            if (button.icon != nullptr) {
                tipsByPicture[button.icon].insert(button.tip);
            }
        }
    }
    // The only allowed sharings are a plot tool and its spectrogram counterpart. A picture used
    // for one tip on two toolbars, such as Location Tool on 208 and 211, gives a one-tip set and
    // is not checked.
    const std::set<std::set<std::wstring>> shared{
        {L"Location Tool", L"Value Tool"},
        {L"Vertical Axis Zoom Tool", L"Time Axis Zoom Tool"},
        {L"Horizontal Axis Zoom Tool", L"Frequency Axis Zoom Tool"}};
    for (const auto& [picture, tips] : tipsByPicture) {
        if (tips.size() > 1) {
            // The tip set must equal an allowed set exactly, so a third tip joining a pair fails
            // too.
            EXPECT_EQ(shared.count(tips), 1u) << picture[0];
        }
    }
}

TEST(Resources, PopupMenusAndCommandTexts) {
    const std::vector<plat::MenuItem>& plot = res::PlotPopupMenu();
    // 17 slots, with 0 for each separator.
    const std::vector<int> ids{36100, 36101, 36102, 0, 36103, 0,     36104, 36105, 36106,
                               0,     36107, 36108, 0, 36109, 36110, 36111, 36112};
    ASSERT_EQ(plot.size(), ids.size());
    for (size_t i = 0; i < ids.size(); i++) {
        EXPECT_EQ(plot[i].id, ids[i]) << i;
        // Comparing the two bools checks both ways: separators have empty text and every command
        // has some.
        EXPECT_EQ(plot[i].text.empty(), ids[i] == 0) << i;
        EXPECT_FALSE(plot[i].checked) << i;
    }
    // Index 1 holds 36101 and index 16 holds 36112.
    EXPECT_EQ(plot[1].text, L"Save Image...");
    EXPECT_EQ(plot[16].text, L"Memory 2 On");

    // With iqNaming, the real/imaginary wording becomes I/Q, while 36116 keeps its text. Ids with
    // no text, such as 36113 and 0, give an empty string.
    const struct {
        int id;
        bool iqNaming;
        const wchar_t* text;
    } texts[] = {{36120, false, L"Imaginary vs Real"},
                 {36120, true, L"Q vs I"},
                 {36121, false, L"Real && Imaginary vs Time"},
                 {36121, true, L"I && Q vs Time"},
                 {36116, true, L"Log Mag vs Time"},
                 {36124, false, L"Power Measurements"},
                 {36136, false, L"Spectrum Settings..."},
                 {36141, false, L"Reset Trace Averaging"},
                 {36146, false, L"Save Correlation Coefficient..."},
                 {36148, false, L"Linear Mag vs Time"},
                 {40041, false, L"Axes Limits..."},
                 {36113, false, L""},
                 {0, false, L""}};
    for (const auto& t : texts) {
        EXPECT_EQ(res::PlotCommandText(t.id, t.iqNaming), t.text) << t.id;
    }

    const std::vector<plat::MenuItem>& spgm = res::SpgmPopupMenu();
    const std::vector<plat::MenuItem>& scrolling = res::ScrlRangePopupMenu();
    // The two menus share their first nine items. The spectrogram menu then ends with 36108 as
    // Show/Hide Toolbar at 9. The scrolling menu has a separator at 9 and the same id 36108 with
    // the text Reset Scrolling at 10.
    ASSERT_EQ(spgm.size(), 10u);
    ASSERT_EQ(scrolling.size(), 11u);
    for (size_t i = 0; i < 9; i++) {
        EXPECT_EQ(spgm[i].id, scrolling[i].id) << i;
        EXPECT_EQ(spgm[i].text, scrolling[i].text) << i;
    }
    EXPECT_EQ(spgm[0].text, L"Copy Image");
    EXPECT_EQ(spgm[5].text, L"Grid On");
    EXPECT_EQ(spgm[9].id, 36108);
    EXPECT_EQ(spgm[9].text, L"Show/Hide Toolbar");
    EXPECT_EQ(scrolling[9].id, 0);
    EXPECT_EQ(scrolling[10].id, 36108);
    EXPECT_EQ(scrolling[10].text, L"Reset Scrolling");
}
