#include "plotting/CWScrlRadarRangeWndw.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CKError.h"
#include "core/CKFArrayLD.h"
#include "plotting/CWColors.h"
#include "plotting/CWScrlRadarRangeDlg.h"
#include "resources/SpgmCommands.h"
#include "tests/plotting/PlotTestDisplay.h"
#include "tests/plotting/TextRecorder.h"

namespace {

using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

constexpr int kImageLeft = 129;

// Client sizes that give an image of w x h (the image sits 129 from the left with 30 to spare at the
// right, 10 from the top with 40 below).
int ClientWidth(int w) {
    return w + kImageLeft + 30;
}
int ClientHeight(int h) {
    return h + 50;
}

struct ScrlFixture : ::testing::Test {
    void SetUp() override {
        plat::Display::Install(&display);
        ASSERT_TRUE(wnd.CreateWndw(L"Scrolling Radar Range", RECT{150, 150, 550, 550}, 0, nullptr));
        hwnd = wnd.GetHwnd();
        createdWidth = wnd.clientWidth;
        createdHeight = wnd.clientHeight;
        Pump();  // the display server's first size report
        dir = std::filesystem::temp_directory_path() / ("scrlrange_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        wnd.DestroyWndw();
        Pump();
        plat::Display::Install(nullptr);
        std::filesystem::remove_all(dir);
    }
    void Resize(int w, int h) { wnd.WindowProc(SizeMsg(hwnd, ClientWidth(w), ClientHeight(h), 0)); }
    // Profile k: -50 dB everywhere but 0 dB (the top colour) at point k % 50; its time is 1 + k.
    void AddProfile(int k, int points, float start = 10.0f, float step = 0.5f) {
        std::vector<float> values(static_cast<size_t>(points), -50.0f);
        values[static_cast<size_t>(k % 50)] = 0.0f;
        CKFArrayLD profile;
        profile.Set(values.data(), points, step, start);
        profile.SetTimeValue(1.0 + k);
        wnd.SetInputData(&profile);
    }
    // The row lit in a column (-1 when none is).
    int LitRow(int column) const {
        const uint32_t top = wnd.plot.colorMap.GetColors()[255];
        for (int row = 0; row < wnd.plot.height; ++row)
            if (wnd.plot.bitmap.GetPixel(column, row) == top)
                return row;
        return -1;
    }

    PlotTestDisplay display;
    CWScrlRadarRangeWndw wnd;
    plat::HWND hwnd = 0;
    int createdWidth = 0, createdHeight = 0;
    std::filesystem::path dir;
};

TEST_F(ScrlFixture, CreationSizesTheImageFromTheClientAreaAndAnswersItsHeight) {
    // A 400 x 400 child frame: client 392 x 370, image (392 - 159) x (370 - 50).
    EXPECT_EQ(createdWidth, 392);
    EXPECT_EQ(createdHeight, 370);
    // The display server's report then sizes the image (at least 100 x 100).
    EXPECT_EQ(wnd.GetNumRangePoints(), std::max(100, wnd.clientHeight - 50));
    EXPECT_EQ(RectWidth(wnd.imageRect), std::max(100, wnd.clientWidth - 159));
    Resize(10, 10);  // at least 100 x 100
    EXPECT_EQ(wnd.GetNumRangePoints(), 100);
    EXPECT_EQ(RectWidth(wnd.imageRect), 100);
    EXPECT_EQ(wnd.timeAxisRect, (RECT{79, 110, 279, 150}));
    EXPECT_EQ(wnd.rangeAxisRect, (RECT{68, 0, 128, 120}));
}

TEST_F(ScrlFixture, AMovedWindowAnswersTheNewHeightBeforeTheServerReportsIt) {
    // A recall's placement (top 31, left 1065, bottom 955, right 1595): a 924-pixel frame, a client
    // 924 - 30 high, an image 50 less. A range computation that asks between the move and the
    // server's report must get that height, not the one the window is leaving (320). The fixture's
    // window stands in for the main window: the server lays a frame out as a child only inside one.
    CWScrlRadarRangeWndw child;
    ASSERT_TRUE(child.CreateWndw(L"Scrolling Radar Range", RECT{150, 150, 550, 550}, hwnd, nullptr));
    Pump();
    EXPECT_EQ(child.GetNumRangePoints(), 320);
    child.MoveWndw(RECT{1065, 31, 1595, 955});
    EXPECT_EQ(child.GetNumRangePoints(), 844);
    EXPECT_EQ(RectWidth(child.imageRect), 530 - 8 - 159);
    Pump();
    EXPECT_EQ(child.GetNumRangePoints(), 844);
    child.DestroyWndw();
}

TEST_F(ScrlFixture, ProfileSequencesFillFromTheLeftThenScroll) {
    struct Case {
        const char* name;
        int profiles;
        int nextColumn;
        bool scrolling;
        // (column, profile index expected in it); -1: black
        std::vector<std::pair<int, int>> columns;
    };
    const Case cases[] = {
        {"three fill the first columns", 3, 3, false, {{0, 0}, {1, 1}, {2, 2}, {3, -1}}},
        {"a full image", 100, 100, false, {{0, 0}, {99, 99}}},
        {"one more scrolls into the last column", 101, 100, true, {{0, 1}, {98, 99}, {99, 100}}},
        {"many more keep the newest at the right", 175, 100, true, {{0, 75}, {99, 174}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Resize(100, 100);
        wnd.ResetScrolling();
        for (int k = 0; k < c.profiles; ++k)
            AddProfile(k, 100);
        EXPECT_EQ(wnd.plot.nextColumn, c.nextColumn);
        EXPECT_EQ(wnd.plot.scrolling, c.scrolling);
        for (auto [column, index] : c.columns) {
            EXPECT_EQ(LitRow(column), index < 0 ? -1 : index % 50) << "column " << column;
            // The time under a column is that column's.
            EXPECT_DOUBLE_EQ(wnd.columnTimes.GetValue(column), index < 0 ? 0.0 : 1.0 + index) << column;
        }
        // The range axis spans the rows written: 10 to 10 + 99 x 0.5.
        EXPECT_FLOAT_EQ(wnd.plot.rangeStart, 10.0f);
        EXPECT_FLOAT_EQ(wnd.plot.rangeEnd, 59.5f);
    }
}

// The image's frame lies beside it on every side: the first column (the only one after a single profile),
// its top row included, shows on the screen as the image holds it, with the grid off, and with it on but
// where the range grid's lines cross the image.
TEST_F(ScrlFixture, TheFirstColumnShowsWholeBesideTheFrame) {
    const uint32_t grey = 0x808080u;
    for (bool grid : {true, false}) {
        SCOPED_TRACE(grid ? "grid on" : "grid off");
        Resize(100, 100);
        wnd.ResetScrolling();
        wnd.gridOn = grid;
        // A ramp from -50 dB at the nearest point to 0 dB at the farthest: a colour of its own in every row.
        std::vector<float> ramp(100);
        for (int i = 0; i < 100; ++i)
            ramp[static_cast<size_t>(i)] = -50.0f + 50.0f * static_cast<float>(i) / 99.0f;
        CKFArrayLD profile;
        profile.Set(ramp.data(), 100, 0.5f, 10.0f);
        wnd.SetInputData(&profile);
        wnd.Redraw();
        plat::SharedImage screen = display.LastImage();
        ASSERT_TRUE(screen);
        const int left = wnd.imageRect.left, bottom = wnd.imageRect.bottom;
        // Point 0 in the bottom row, the farthest point (the top colour) in the top row.
        ASSERT_EQ(wnd.plot.bitmap.GetPixel(0, 99) & 0xFFFFFFu,
                  wnd.plot.colorMap.GetColors()[255] & 0xFFFFFFu);
        // Only the range grid's lines inside the image cross it, as they cross every column.
        std::vector<int> gridRows;
        for (const CWImageAxisLabel& label : wnd.GetRangeLabels())
            if (grid && label.position > wnd.imageRect.top && label.position < bottom)
                gridRows.push_back(label.position);
        ASSERT_EQ(gridRows.size(), grid ? 1u : 0u);  // 100 rows: a label at every fifth tenth
        for (int row = 0; row < wnd.plot.height; ++row) {
            const int y = bottom - 1 - row;
            const bool onGrid = std::find(gridRows.begin(), gridRows.end(), y) != gridRows.end();
            EXPECT_EQ(screen->Pixel(left, y) & 0xFFFFFFu,
                      onGrid ? grey : wnd.plot.bitmap.GetPixel(0, row) & 0xFFFFFFu)
                << "point " << row;
        }
        // The frame: the lines beside the left and top edges.
        EXPECT_EQ(screen->Pixel(left - 1, bottom - 50) & 0xFFFFFFu, grey);
        EXPECT_EQ(screen->Pixel(left + 50, wnd.imageRect.top - 1) & 0xFFFFFFu, grey);
    }
}

TEST_F(ScrlFixture, AShortOrInvalidProfileChangesNothing) {
    Resize(100, 100);
    AddProfile(0, 100);
    AddProfile(1, 100);
    const uint32_t before = wnd.plot.bitmap.GetPixel(2, 3);
    AddProfile(3, 99, 500.0f, 3.0f);  // shorter than the image
    EXPECT_EQ(wnd.plot.nextColumn, 2);
    EXPECT_EQ(wnd.plot.bitmap.GetPixel(2, 3), before);
    EXPECT_EQ(wnd.columnTimes.GetWriteIndex(), 2);
    EXPECT_FLOAT_EQ(wnd.plot.rangeStart, 10.0f);
    EXPECT_FLOAT_EQ(wnd.plot.rangeEnd, 59.5f);

    CKFArrayLD empty;
    empty.SetStart(700.0f);
    try {
        wnd.SetInputData(&empty);
        FAIL() << "no error";
    } catch (CKError* e) {
        delete e;
    }
    try {
        wnd.SetInputData(nullptr);
        FAIL() << "no error";
    } catch (CKError* e) {
        delete e;
    }
    EXPECT_EQ(wnd.plot.nextColumn, 2);
    EXPECT_FLOAT_EQ(wnd.plot.rangeStart, 10.0f);
    EXPECT_FLOAT_EQ(wnd.plot.rangeEnd, 59.5f);
}

TEST_F(ScrlFixture, AfterTheWindowNarrowsTheNextProfileLandsAtTheNewRightEdge) {
    Resize(200, 100);
    for (int k = 0; k < 150; ++k)
        AddProfile(k, 100);
    Resize(100, 100);
    // A new size clears the image and its times but keeps the column position.
    EXPECT_EQ(LitRow(0), -1);
    EXPECT_EQ(wnd.plot.nextColumn, 150);
    AddProfile(150, 100);
    EXPECT_TRUE(wnd.plot.scrolling);
    EXPECT_EQ(wnd.plot.nextColumn, 100);
    EXPECT_EQ(LitRow(99), 150 % 50);
    EXPECT_DOUBLE_EQ(wnd.columnTimes.GetValue(99), 151.0);
}

TEST_F(ScrlFixture, ResetScrollingAndItsCommandStartOver) {
    Resize(100, 100);
    for (int k = 0; k < 5; ++k)
        AddProfile(k, 100);
    wnd.WindowProc(Command(hwnd, res::kCmdScrlRangeResetScrolling));
    EXPECT_EQ(wnd.plot.nextColumn, 0);
    EXPECT_FALSE(wnd.plot.scrolling);
    EXPECT_FLOAT_EQ(wnd.plot.rangeStart, 0.0f);
    EXPECT_FLOAT_EQ(wnd.plot.rangeEnd, 100.0f);
    EXPECT_EQ(wnd.columnTimes.GetWriteIndex(), 0);
    EXPECT_TRUE(wnd.GetTimeLabels().empty());
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(wnd.plot.bitmap.GetPixel(column, column), 0u);
    AddProfile(7, 100);
    EXPECT_EQ(LitRow(0), 7);
    EXPECT_DOUBLE_EQ(wnd.columnTimes.GetValue(0), 8.0);
}

TEST_F(ScrlFixture, TimeLabelsTakeTheColumnsWrittenAtTheirSteps) {
    struct Case {
        int width;
        int profiles;
        std::vector<std::pair<int, std::string>> labels;  // x, text
    };
    const Case cases[] = {
        {100, 3, {{129, "1.00"}}},
        {100, 100, {{129, "1.00"}, {229, "100.00"}}},  // k = 10 takes the last column
        {100, 130, {{129, "31.00"}, {229, "130.00"}}},
        {250, 250, {{129, "1.00"}, {254, "126.00"}, {379, "250.00"}}},  // step 5: columns 0, 125, 249
        {400, 81, {{129, "1.00"}, {209, "81.00"}}},  // step 2: column 80 is the last written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width * 1000 + c.profiles);
        Resize(c.width, 100);
        wnd.ResetScrolling();
        for (int k = 0; k < c.profiles; ++k)
            AddProfile(k, 100);
        std::vector<std::pair<int, std::string>> got;
        for (const CWImageAxisLabel& label : wnd.GetTimeLabels())
            got.emplace_back(label.position, label.text.toStdString());
        EXPECT_EQ(got, c.labels);
    }
}

TEST_F(ScrlFixture, RangeLabelsSpanTheRangeFromTheBottom) {
    Resize(100, 100);  // step 5: k = 0, 5, 10
    AddProfile(0, 100);
    std::vector<std::pair<int, std::string>> got;
    for (const CWImageAxisLabel& label : wnd.GetRangeLabels())
        got.emplace_back(label.position, label.text.toStdString());
    const std::vector<std::pair<int, std::string>> expected = {{110, "10.00"}, {60, "34.75"}, {10, "59.50"}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(wnd.GetRangeAxisTitle().toStdString(), "Range (meters)");
}

TEST_F(ScrlFixture, SettingsDialogRefusesAnEmptyScaleAndTheNewScaleShowsAtOnce) {
    std::vector<std::string> before;
    for (const CWImageAxisLabel& label : wnd.GetColorBarLabels())
        before.push_back(label.text.toStdString());
    EXPECT_EQ(before, (std::vector<std::string>{"-50", "-40", "-30", "-20", "-10", "0"}));

    using Step = plat::HeadlessDisplay::DialogStep;
    auto script = [this](std::vector<Step> steps) {
        display.dialogScripts["RadarRangeDialog"] = {};  // the user's steps alone
        display.ScriptDialog("RadarRangeDialog", std::move(steps));
    };
    script({Step(Step::Text, kScrlRangeDlgMin, L"-20"), Step(Step::Text, kScrlRangeDlgMax, L"-20"),
            Step(Step::Click, kScrlRangeDlgAccept), Step(Step::Click, kScrlRangeDlgCancel)});
    wnd.WindowProc(Command(hwnd, res::kCmdSpgmSettings));
    EXPECT_FLOAT_EQ(wnd.plot.colorScaleMin, -50.0f);
    auto boxes = display.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Information");

    script({Step(Step::Text, kScrlRangeDlgMin, L"-30"), Step(Step::Text, kScrlRangeDlgMax, L"-20"),
            Step(Step::Click, kScrlRangeDlgAccept)});
    wnd.WindowProc(Command(hwnd, res::kCmdSpgmSettings));
    EXPECT_FLOAT_EQ(wnd.plot.colorScaleMin, -30.0f);
    EXPECT_FLOAT_EQ(wnd.plot.colorScaleMax, -20.0f);
    std::vector<std::string> after;
    for (const CWImageAxisLabel& label : wnd.GetColorBarLabels())
        after.push_back(label.text.toStdString());
    EXPECT_EQ(after, (std::vector<std::string>{"-30", "-28", "-26", "-24", "-22", "-20"}));
    EXPECT_EQ(display.MessageBoxes().size(), 1u);
}

TEST(ScrlRadarRangeDlg, AcceptChecksInOrder) {
    struct Case {
        const wchar_t* min;
        const wchar_t* max;
        const char* refusal;  // prefix; empty: accepted
    };
    const Case cases[] = {
        {L"abc", L"0", "Invalid minimum colorscale value.\nPlease enter a valid value, or press Cancel."},
        {L"-10", L"x", "Invalid maximum"},
        {L"-20", L"-20", "The minimum colorscale value must be below the maximum."},
        {L"-10", L"-20", "The minimum colorscale value must be below the maximum."},
        {L"-30", L"-20", ""},
        {L"-30.5 ", L"1e1", ""},
        {L"-30.5dB", L"1e1", "Invalid minimum colorscale value."},
        {L"-30 dB", L"0", "Invalid minimum colorscale value."},
        {L"-30", L"0 dB", "Invalid maximum"},
        {L" -30 ", L"\t0 ", ""},
        {L"-30", L"1e39", "Invalid maximum"},  // beyond a float
    };
    for (const Case& c : cases) {
        float min = 0, max = 0;
        std::string refusal = CWScrlRadarRangeDlg::CheckValues(c.min, c.max, &min, &max);
        EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
        EXPECT_EQ(refusal.empty(), std::string(c.refusal).empty());
    }
    float value = 0;
    EXPECT_FALSE(CWScrlRadarRangeDlg::ReadValue(std::wstring(33, L'1'), &value));
}

TEST_F(ScrlFixture, SaveWritesTheDrawingAreaAndPrintUsesPaperColoursOnlyOnThePage) {
    Resize(100, 100);
    AddProfile(0, 100);
    wnd.Redraw();
    display.fileAnswers.push_back({true, (dir / "range").wstring(), 4});
    wnd.WindowProc(Command(hwnd, res::kCmdSpgmSaveImage));
    ASSERT_EQ(display.fileRequests.size(), 1u);
    EXPECT_EQ(display.fileRequests[0].fileName, L"Spectrogram.jpg");
    EXPECT_EQ(display.fileRequests[0].filterIndex, 2);
    QImage saved(QString::fromStdWString((dir / "range.png").wstring()));
    ASSERT_FALSE(saved.isNull());
    // Width timeAxisRect right (279), height max(timeAxisRect bottom 150, infoRect bottom 260) + 1.
    EXPECT_EQ(saved.width(), 279);
    EXPECT_EQ(saved.height(), 261);

    const size_t imagesBefore = display.ImageCount();
    plat::PrintInfo info;
    info.dpiX = info.dpiY = 600;
    info.printable = {0, 0, 2790, 2610};
    info.physicalOffset = {1, 1};
    display.printAnswer = info;
    wnd.WindowProc(Command(hwnd, res::kCmdSpgmPrintImage));
    ASSERT_EQ(display.pages.size(), 1u);
    EXPECT_EQ(display.pages[0].document, L"Spectrogram");
    auto picture = std::any_cast<std::shared_ptr<QPicture>>(display.pages[0].picture);
    QImage page(279, 261, QImage::Format_RGB32);
    page.fill(Qt::black);
    {
        QPainter painter(&page);
        painter.scale(0.1, 0.1);
        picture->play(&painter);
    }
    EXPECT_EQ(page.pixelColor(5, 250), CWColors::GetQColor(1));  // the paper background
    // The screen kept its scheme and was not repainted for the print.
    EXPECT_TRUE(wnd.screenScheme);
    EXPECT_EQ(display.ImageCount(), imagesBefore);
    plat::SharedImage screen = display.LastImage();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->Pixel(5, screen->Height() - 2) & 0xFFFFFFu, 0u);  // bottom left: the screen's black
}

// "Grid On" unchecked draws no grid line over the image; checked, it draws them where the axes' steps
// place them: with a 400 x 200 image, a vertical line every 2 tenths of the width (x = 129 + 40 k) and a
// horizontal one every 2 tenths of the height up from the bottom (y = 210 - 20 k), in grey.
TEST_F(ScrlFixture, GridOnDrawsTheGridLinesAtTheAxisStepsAndOffDrawsNone) {
    constexpr int kW = 400, kH = 200, kTop = 10;
    constexpr uint32_t kGrey = 0x808080u;
    Resize(kW, kH);
    for (int k = 0; k < kW + 3; ++k)
        AddProfile(k, kH);
    const std::vector<int> columns = {209, 289, 369, 449};  // the inner lines; the edges are axis lines
    const std::vector<int> rows = {170, 130, 90, 50};
    for (bool on : {true, false}) {
        ASSERT_EQ(wnd.gridOn, on);
        wnd.Redraw();
        const plat::SharedImage image = display.LastImage();
        ASSERT_TRUE(image);
        int greyOff = 0;  // grey pixels inside the image but off the expected lines
        for (int y = kTop + 1; y < kTop + kH; ++y)
            for (int x = kImageLeft + 1; x < kImageLeft + kW; ++x) {
                const bool grey = (image->Pixel(x, y) & 0xFFFFFFu) == kGrey;
                const bool onLine = std::find(columns.begin(), columns.end(), x) != columns.end() ||
                                    std::find(rows.begin(), rows.end(), y) != rows.end();
                if (on && onLine) {
                    EXPECT_TRUE(grey) << x << ", " << y;
                }
                greyOff += grey && (!on || !onLine);
            }
        EXPECT_EQ(greyOff, 0) << (on ? "grid on" : "grid off");
        wnd.WindowProc(Command(hwnd, res::kCmdSpgmGridOn));
        if (::testing::Test::HasFailure())
            return;
    }
}

class DrawableScrl : public CWScrlRadarRangeWndw {
public:
    using CWScrlRadarRangeWndw::Draw;
};

// Made as low as its frame allows, the window keeps its image at 100 pixels high, reaching past the
// drawing: the texts under and beside it that would be cut at the drawing's edge give way, and every text
// drawn lies whole in the drawing and clear of the others.
TEST(ScrlRadarRangeWndwSize, EveryTextStaysWholeInALowWindow) {
    PlotTestDisplay display;
    plat::Display::Install(&display);
    {
        DrawableScrl wnd;
        ASSERT_TRUE(wnd.CreateWndw(L"Scrolling Radar Range", RECT{150, 150, 550, 550}, 0, nullptr));
        Pump();
        for (int height : {260, 150, 100, 60}) {
            const int width = ClientWidth(300);
            wnd.WindowProc(SizeMsg(wnd.GetHwnd(), width, height, 0));
            std::vector<float> values(300, -50.0f);
            for (int k = 0; k < 5; ++k) {
                CKFArrayLD profile;
                profile.Set(values.data(), 300, 0.5f, 10.0f);
                profile.SetTimeValue(1.0 + k);
                wnd.SetInputData(&profile);
            }
            TextRecorder page(width, height);
            {
                QPainter painter(&page);
                painter.setFont(wnd.labelFont);
                wnd.Draw(&painter, kImageScreenColors);
            }
            const std::string at = std::to_string(height);
            EXPECT_FALSE(page.texts.empty()) << at;
            for (const DrawnText& t : page.texts) {
                EXPECT_GE(t.box.top(), 0.0) << at << ": " << t.text.toStdString();
                EXPECT_LE(t.box.bottom(), height) << at << ": " << t.text.toStdString();
                EXPECT_LE(t.box.right(), width) << at << ": " << t.text.toStdString();
            }
            for (size_t i = 0; i < page.texts.size(); ++i)
                for (size_t j = i + 1; j < page.texts.size(); ++j)
                    EXPECT_FALSE(Overlap(page.texts[i].box, page.texts[j].box))
                        << at << ": " << page.texts[i].text.toStdString() << " / "
                        << page.texts[j].text.toStdString();
        }
        wnd.DestroyWndw();
        Pump();
    }
    plat::Display::Install(nullptr);
}

// Each range label reads as the range its line marks: the decimals its step needs (at least one, no
// more than three), whatever noise the single-precision range axis carries, and no sign on a zero. Drawn,
// the widest of them stay clear of each other and of the turned axis title.
TEST(ScrlRadarRangeWndwLabels, RangeLabelsReadAsTheRangesTheirLinesMark) {
    struct Case {
        const char* name;
        int points;  // the image height, so that every profile fills a column
        float start;
        float step;
        std::vector<std::string> labels;  // bottom to top
    };
    const std::vector<std::string> to1500 = {"0.00", "0.15", "0.30", "0.45", "0.60", "0.75",
                                             "0.90", "1.05", "1.20", "1.35", "1.50"};
    const Case cases[] = {
        {"1500 m", 301, 0.0f, 5.0f, to1500},
        // 299 steps of 1500/299 m end at 1499.99988 m.
        {"1500 m in single precision", 300, 0.0f, 1500.0f / 299.0f, to1500},
        {"9900 m",
         301,
         0.0f,
         33.0f,
         {"0.00", "0.99", "1.98", "2.97", "3.96", "4.95", "5.94", "6.93", "7.92", "8.91", "9.90"}},
        // A calibration of 3 cm: the bottom line lies 0.00003 km below zero.
        {"calibrated near zero",
         301,
         -0.03f,
         5.0f,
         {"0.000", "0.150", "0.300", "0.450", "0.600", "0.750", "0.900", "1.050", "1.200", "1.350", "1.500"}},
        {"calibrated in metres", 201, -2.5f, 0.5f, {"-2.5", "17.5", "37.5", "57.5", "77.5", "97.5"}},
        {"whole metres keep a decimal", 201, 0.0f, 0.5f, {"0.0", "20.0", "40.0", "60.0", "80.0", "100.0"}},
    };
    PlotTestDisplay display;
    plat::Display::Install(&display);
    {
        DrawableScrl wnd;
        ASSERT_TRUE(wnd.CreateWndw(L"Scrolling Radar Range", RECT{150, 150, 550, 550}, 0, nullptr));
        Pump();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const int width = ClientWidth(100), height = ClientHeight(c.points);
            wnd.WindowProc(SizeMsg(wnd.GetHwnd(), width, height, 0));
            wnd.ResetScrolling();
            ASSERT_EQ(wnd.GetNumRangePoints(), c.points);
            std::vector<float> values(static_cast<size_t>(c.points), -50.0f);
            CKFArrayLD profile;
            profile.Set(values.data(), c.points, c.step, c.start);
            wnd.SetInputData(&profile);
            std::vector<std::string> got;
            for (const CWImageAxisLabel& label : wnd.GetRangeLabels())
                got.push_back(label.text.toStdString());
            EXPECT_EQ(got, c.labels);

            TextRecorder page(width, height);
            {
                QPainter painter(&page);
                painter.setFont(wnd.labelFont);
                wnd.Draw(&painter, kImageScreenColors);
            }
            for (size_t i = 0; i < page.texts.size(); ++i) {
                EXPECT_GE(page.texts[i].box.left(), 0.0) << page.texts[i].text.toStdString();
                for (size_t j = i + 1; j < page.texts.size(); ++j)
                    EXPECT_FALSE(Overlap(page.texts[i].box, page.texts[j].box))
                        << page.texts[i].text.toStdString() << " / " << page.texts[j].text.toStdString();
            }
        }
        wnd.DestroyWndw();
        Pump();
    }
    plat::Display::Install(nullptr);
}

TEST_F(ScrlFixture, PopupHasItsEntriesAndChecks) {
    display.popupAnswers.push_back(res::kCmdSpgmPaperColorScheme);
    wnd.WindowProc(Mouse(hwnd, plat::WM_RBUTTONDOWN, 100, 80));
    ASSERT_EQ(display.popups.size(), 1u);
    const auto& items = display.popups[0].items;
    ASSERT_EQ(items.size(), 11u);
    EXPECT_EQ(items[10].text, L"Reset Scrolling");
    EXPECT_TRUE(items[5].checked);  // Grid On
    EXPECT_TRUE(items[7].checked);  // Screen Color Scheme
    EXPECT_FALSE(wnd.screenScheme);
    EXPECT_EQ(wnd.colors.background, 1);
    EXPECT_TRUE(wnd.IsPopupItemChecked(res::kCmdSpgmPaperColorScheme));
}

}  // namespace
