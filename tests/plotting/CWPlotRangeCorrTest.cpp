// The radar range and correlation windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "iqfiles/CKCaptureRecord.h"
#include "iqfiles/CKDataMgr.h"
#include "iqfiles/CKFileInfo.h"
#include "plotting/CWPlotCommandIds.h"
#include "plotting/CWPlotCorrWndw.h"
#include "plotting/CWPlotRadarRangeWndw.h"
#include "tests/plotting/PlotTestDisplay.h"

namespace {

using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Each test gets its own window of type W in a 400 x 400 frame, drawn through the test display
// that SetUp installs and TearDown removes, and a scratch folder for the files it writes.
template <typename W>
struct WindowFixture : ::testing::Test {
    void SetUp() override {
        display.HoldModals(true);
        plat::Display::Install(&display);
        ASSERT_TRUE(wnd.CreateWndw(L"Plot", RECT{150, 150, 550, 550}, 0, nullptr));
        Pump();  // the display server's own notifications of the new frame come first
        // The client area is then set to 430 x 300 under a 30-pixel toolbar, so every test starts
        // from the same layout.
        wnd.WindowProc(SizeMsg(wnd.GetHwnd(), 430, 300, 30));
        // The folder is named by process id, so test processes running at once write to different
        // folders; TearDown removes it with everything in it.
        dir = std::filesystem::temp_directory_path() / ("rangecorr_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    // The window is destroyed and its last notifications pumped while the test display is still
    // installed, and only then is the display removed.
    void TearDown() override {
        wnd.DestroyWndw();
        Pump();
        plat::Display::Install(nullptr);
        std::filesystem::remove_all(dir);
    }
    PlotTestDisplay display;
    W wnd;
    std::filesystem::path dir;
};

// Levels climb by 5 dB per bin from -60, with bins placed from start at step apart: Profile(3,
// 1.5f, 2.0f) gives -60, -55 and -50 at 2, 3.5 and 5.
std::unique_ptr<CKFArrayLD> Profile(int n, float step, float start = 0.0f) {
    std::vector<float> levels(n);
    for (int i = 0; i < n; ++i)
        levels[i] = -60.0f + 5.0f * i;
    auto profile = std::make_unique<CKFArrayLD>();
    profile->Set(levels.data(), n, step, start);
    return profile;
}

using RangeFixture = WindowFixture<CWPlotRadarRangeWndw>;

// Sixteen bins of 100 reach past a kilometre and get a kilometre title; a thousand bins of 1 stay
// in meters.
TEST_F(RangeFixture, TheRangeTitleFollowsTheSpan) {
    struct Case {
        int n;
        float step;
        const wchar_t* title;
    } cases[] = {{16, 100.0f, L"Range (kilometers)"}, {1000, 1.0f, L"Range (meters)"}};
    for (const Case& c : cases) {
        auto profile = Profile(c.n, c.step);
        wnd.SetData(profile.get());
        wnd.DrawPlot();
        EXPECT_EQ(wnd.xAxisLabel, c.title);
        EXPECT_EQ(wnd.xAxisType, 5);
        EXPECT_EQ(wnd.yAxisType, 13);
        EXPECT_EQ(wnd.dataset[0].numPoints, c.n);
    }
}

// Bins lie at 100, 115, 130 and so on, so 131 snaps to 130, bin 2, at -60 + 2 * 5 = -50 dB; two
// left arrows step back through 115 to 100.
TEST_F(RangeFixture, MarkerSnapsToBinsAndSwitchesOffPastTheLast) {
    auto profile = Profile(10, 15.0f, 100.0f);
    wnd.SetData(profile.get());
    wnd.DrawPlot();
    wnd.markerOn = true;
    wnd.markerX = 131.0;
    wnd.SnapMarkerToData();
    EXPECT_DOUBLE_EQ(wnd.markerX, 130.0);
    EXPECT_FLOAT_EQ(wnd.markerY, -50.0f);  // bin 2
    wnd.WindowProc(plat::Msg{wnd.GetHwnd(), plat::WM_KEYDOWN, plat::VK_LEFT});
    wnd.WindowProc(plat::Msg{wnd.GetHwnd(), plat::WM_KEYDOWN, plat::VK_LEFT});
    EXPECT_DOUBLE_EQ(wnd.markerX, 100.0);  // clamped to the first bin
    // 100 + 15 * 10 = 250 lies past the last bin at 235, and the marker switches off instead of
    // snapping.
    wnd.markerX = 100.0 + 15.0 * 10;
    wnd.SnapMarkerToData();
    EXPECT_FALSE(wnd.markerOn);
}

TEST_F(RangeFixture, OnePointIsDrawnAndBadInputIsRefused) {
    auto one = Profile(1, 10.0f);
    wnd.SetData(one.get());
    size_t before = display.ImageCount();
    wnd.DrawPlot();
    EXPECT_EQ(display.ImageCount(), before + 1);
    // Even a single point gets an axis of some width.
    EXPECT_LT(wnd.xMin, wnd.xMax);
    // SetData reports bad input by throwing a CKError pointer that the catcher must delete: a null
    // array and an empty one give different messages.
    for (const CKFArrayLD* bad :
         {static_cast<const CKFArrayLD*>(nullptr), static_cast<const CKFArrayLD*>(new CKFArrayLD())}) {
        try {
            wnd.SetData(bad);
            ADD_FAILURE();
        } catch (CKError* e) {
            EXPECT_EQ(std::wstring(e->GetMessage()),
                      bad ? L"Invalid number of input points." : L"Null pointer to input data.");
            delete e;
        }
        delete bad;
    }
}

// The file is read in binary so that its CRLF line ends are compared as written: a header line,
// then range and level per row, six decimals, tab-separated.
TEST_F(RangeFixture, FormattedDataHasTheRangeAndLevelColumns) {
    auto profile = Profile(3, 1.5f, 2.0f);
    wnd.SetData(profile.get());
    wnd.DrawPlot();
    std::filesystem::path path = dir / "data.txt";
    wnd.SaveDataToFile(path.wstring().c_str());
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(),
              "Range \tMagnitude \r\n"
              "2.000000\t-60.000000\r\n"
              "3.500000\t-55.000000\r\n"
              "5.000000\t-50.000000\r\n");
}

using CorrFixture = WindowFixture<CWPlotCorrWndw>;

// The peak reads magnitude to two decimals and phase to one, joined by "|": 0.5 + 0.5i has
// magnitude 0.707, shown 0.71, at 45.0°; with the delta on, its angle follows with a Δ sign.
TEST(CWPlotCorrWndw, Notations) {
    struct Case {
        CKComplex peak;
        bool delta;
        float deltaDeg;
        const wchar_t* expected;
    } cases[] = {{{0.5f, 0.5f}, false, 0, L"Max|0.71|45.0\u00B0"},
                 {{0.0f, -0.3f}, false, 0, L"Max|0.30|-90.0\u00B0"},
                 {{0.0f, 0.3f}, false, 0, L"Max|0.30|90.0\u00B0"},
                 {{0.0f, 0.0f}, false, 0, L"Max|0.00|0.0\u00B0"},
                 {{-1.0f, 0.0f}, true, -12.25f, L"Max|1.00|180.0\u00B0|-12.2\u00B0\u0394"}};
    for (const Case& c : cases)
        EXPECT_EQ(CWPlotCorrWndw::PeakNotation(c.peak, c.delta, c.deltaDeg), c.expected);
    EXPECT_EQ(CWPlotCorrWndw::CenterFreqNotation(2.4e9), L"2.400000000 GHz");
}

// One peak of 0.5 + 0.5i at the middle sample, every other sample zero, at 1 MHz from -10 µs, so
// the drawing's peak notation reads 0.71 at 45.0°.
std::unique_ptr<CKCArrayTD> Correlation(int n) {
    std::vector<float> re(n, 0.0f), im(n, 0.0f);
    re[n / 2] = 0.5f;
    im[n / 2] = 0.5f;
    auto corr = std::make_unique<CKCArrayTD>();
    corr->Set(re.data(), im.data(), n, 1e6, -1e-5);
    corr->SetCenterFrequency(2.4e9);
    return corr;
}

// The window starts on type kCmdCorrLogMag + 1, which draws with y-axis type 12; log magnitude
// gives 13 and phase 15.
TEST_F(CorrFixture, PopupTypesAndNotationsOfADrawing) {
    EXPECT_TRUE(wnd.IsPopupItemChecked(kCmdCorrLogMag + 1));
    ASSERT_NE(wnd.FindPopupItem(kCmdSaveCorrCoeff), nullptr);
    auto corr = Correlation(21);
    wnd.showCenterFreq = true;
    wnd.SetData(corr.get());
    wnd.DrawPlot();
    EXPECT_TRUE(wnd.topLeftNotationOn);
    EXPECT_EQ(wnd.topLeftNotation, L"Max|0.71|45.0\u00B0");
    EXPECT_TRUE(wnd.bottomLeftNotationOn);
    EXPECT_EQ(wnd.bottomLeftNotation, L"2.400000000 GHz");
    EXPECT_EQ(wnd.yAxisType, 12);
    // A type change leaves the fixed scale; back to linear it stays automatic.
    wnd.yAutoScale = false;
    wnd.WindowProc(Command(wnd.GetHwnd(), kCmdCorrLogMag));
    EXPECT_TRUE(wnd.yAutoScale);
    EXPECT_EQ(wnd.yAxisType, 13);
    EXPECT_TRUE(wnd.IsPopupItemChecked(kCmdCorrLogMag));
    EXPECT_FALSE(wnd.IsPopupItemChecked(kCmdCorrLogMag + 1));
    wnd.WindowProc(Command(wnd.GetHwnd(), kCmdCorrLogMag + 1));
    EXPECT_TRUE(wnd.yAutoScale);
    wnd.WindowProc(Command(wnd.GetHwnd(), kCmdCorrPhase));
    EXPECT_EQ(wnd.yAxisType, 15);
}

TEST_F(CorrFixture, OneSampleDrawsAndTheCoefficientsRoundTrip) {
    auto one = Correlation(1);
    wnd.SetData(one.get());
    size_t before = display.ImageCount();
    wnd.DrawPlot();
    EXPECT_EQ(display.ImageCount(), before + 1);
    auto corr = Correlation(33);
    wnd.SetData(corr.get());
    std::filesystem::path path = dir / "Corr coeff.iqbin";
    // The queued answer accepts the save dialog with this path and the first of its types.
    display.fileAnswers.push_back({true, path.wstring(), 1});
    wnd.WindowProc(Command(wnd.GetHwnd(), kCmdSaveCorrCoeff));
    ASSERT_EQ(display.fileRequests.size(), 1u);
    EXPECT_EQ(display.fileRequests[0].fileName, L"Corr coeff.iqbin");
    EXPECT_EQ(display.fileRequests[0].filters.size(), 3u);
    CKDataMgr mgr;
    mgr.SetFileName(path.wstring().c_str());
    // The file's info is read before its data, and the info object returned is deleted here by the
    // caller.
    delete mgr.GetFileInfo();
    CKCaptureRecord record;
    record.windowed = false;
    mgr.ReadFileData(&record);
    ASSERT_EQ(record.data->GetNumPoints(), 33);
    // The .iqbin round trip keeps every sample exactly, so the floats are compared for equality.
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(record.data->GetData()[i].re, corr->GetData()[i].re);
        EXPECT_EQ(record.data->GetData()[i].im, corr->GetData()[i].im);
    }
    EXPECT_EQ(record.sampleRate, 1e6);
    // ".txt" is written; another name is refused.
    wnd.SaveCorrCoeffToFile((dir / "c.txt").wstring().c_str());
    EXPECT_TRUE(std::filesystem::exists(dir / "c.txt"));
    try {
        wnd.SaveCorrCoeffToFile((dir / "c.dat").wstring().c_str());
        ADD_FAILURE();
    } catch (CKError* e) {
        EXPECT_EQ(std::wstring(e->GetMessage()), L"Unsupported file type.");
        delete e;
    }
}

}  // namespace
