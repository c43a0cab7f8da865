#include "plotting/CWPlotCTDWndw.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "iqfiles/CKCaptureRecord.h"
#include "iqfiles/CKDataMgr.h"
#include "iqfiles/CKFileInfo.h"
#include "plotting/CWPlotCTDSaveFileDlg.h"
#include "plotting/CWPlotCommandIds.h"
#include "tests/plotting/PlotTestDisplay.h"
#include "tests/plotting/TextRecorder.h"

namespace {

using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// A complex tone at fs / 4 (fs 1 MHz) of the given amplitude at each sample.
std::unique_ptr<CKCArrayTD> Signal(int n, const std::function<float(int)>& amplitude) {
    std::vector<float> re(n), im(n);
    for (int i = 0; i < n; ++i) {
        const float a = amplitude(i);
        re[i] = a * std::cos(M_PI / 2 * i);
        im[i] = a * std::sin(M_PI / 2 * i);
    }
    auto data = std::make_unique<CKCArrayTD>();
    data->Set(re.data(), im.data(), n, 1e6, 0.0);
    data->SetCenterFrequency(2.4e9);
    return data;
}

// A tone of 1 V, with a slow amplitude ramp when asked.
std::unique_ptr<CKCArrayTD> Tone(int n, bool ramp = false) {
    return Signal(n, [&](int i) { return ramp ? 0.5f + 0.5f * i / n : 1.0f; });
}

// Pulses of 0.7943 V (8.0 dBm) on 15 of every 100 samples and nothing between (fs 1 MHz): -0.2 dBm on
// average over the whole capture.
std::unique_ptr<CKCArrayTD> Pulses(int n) {
    return Signal(n, [](int i) { return i % 100 < 15 ? 0.7943f : 0.0f; });
}

// The least room between texts of one line: two space widths of the larger type, and at least 4 pixels.
double LineGap(const DrawnText& a, const DrawnText& b, QPaintDevice* device) {
    auto gap = [&](const QFont& font) {
        return std::max(4.0, 2.0 * QFontMetricsF(font, device).horizontalAdvance(QLatin1Char(' ')));
    };
    return std::max(gap(a.font), gap(b.font));
}

double RoomBeside(const QRectF& a, const QRectF& b) {
    return std::max(b.left() - a.right(), a.left() - b.right());
}

double RoomAbove(const QRectF& a, const QRectF& b) {
    return std::max(b.top() - a.bottom(), a.top() - b.bottom());
}

struct CTDFixture : ::testing::Test {
    void SetUp() override {
        display.HoldModals(true);
        plat::Display::Install(&display);
        ASSERT_TRUE(wnd.CreateWndw(L"Receiver Waveform", RECT{150, 150, 550, 550}, 0, nullptr));
        hwnd = wnd.GetHwnd();
        Pump();  // the display server's own notifications of the new frame come first
        wnd.WindowProc(SizeMsg(hwnd, 430, 300, 30));
        dir = std::filesystem::temp_directory_path() / ("ctd_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        wnd.DestroyWndw();
        Pump();
        plat::Display::Install(nullptr);
        std::filesystem::remove_all(dir);
    }
    void Show(const CKCArrayTD& data) {
        wnd.SetData(&data);
        wnd.DrawPlot();
    }
    std::wstring Path(const char* name) const { return (dir / name).wstring(); }

    PlotTestDisplay display;
    CWPlotCTDWndw wnd;
    plat::HWND hwnd = 0;
    std::filesystem::path dir;
};

TEST_F(CTDFixture, PopupAddsTheExportsTheTypesAndPower) {
    std::vector<int> ids;
    for (const auto& item : wnd.popup)
        ids.push_back(item.id);
    const std::vector<int> expected = {36100, 36101, 36102, 0,     0,     36122, 36123, 36103, 0,     36104,
                                       36105, 36106, 0,     36107, 36108, 0,     36109, 36110, 36111, 36112,
                                       0,     36116, 36117, 36118, 36119, 36120, 36121, 0,     36124};
    // The separator before "Save Formatted Data..." stays in front of the inserted entries.
    std::vector<int> expectedIds = expected;
    expectedIds.erase(expectedIds.begin() + 4);
    EXPECT_EQ(ids, expectedIds);
    EXPECT_TRUE(wnd.IsPopupItemChecked(36116));
    EXPECT_EQ(wnd.FindPopupItem(36120)->text, L"Imaginary vs Real");
    EXPECT_EQ(wnd.FindPopupItem(36121)->text, L"Real && Imaginary vs Time");
    EXPECT_EQ(wnd.FindPopupItem(36122)->text, L"Save IQ Data...");
    EXPECT_EQ(wnd.FindPopupItem(36123)->text, L"Save Real Imag Mag Phase Data...");
    EXPECT_EQ(CWPlotCTDWndw::PlotTypeText(4, true), L"Q vs I");
    EXPECT_EQ(CWPlotCTDWndw::PlotTypeText(5, true), L"I && Q vs Time");
}

TEST_F(CTDFixture, PlotTypesBuildTheirDataSets) {
    struct Case {
        int type;
        bool iq;
        int sets, xAxis, yAxis;
        bool legend;
        const wchar_t* label1;
        const wchar_t* label2;
    } cases[] = {{0, false, 1, 0, 14, false, L"", L""},
                 {1, false, 1, 0, 15, false, L"", L""},
                 {2, false, 1, 0, 15, false, L"", L""},
                 {3, false, 1, 0, 2, false, L"", L""},
                 {4, false, 1, 9, 10, false, L"", L""},
                 {4, true, 1, 7, 8, false, L"", L""},
                 {5, false, 2, 0, 11, true, L"Real", L"Imaginary"},
                 {5, true, 2, 0, 11, true, L"I", L"Q"}};
    auto data = Tone(100);
    for (const Case& c : cases) {
        wnd.iqNaming = c.iq;
        wnd.WindowProc(Command(hwnd, kCmdCTDLogMag + c.type));
        wnd.SetPlotType(c.type);
        Show(*data);
        EXPECT_EQ(wnd.numDatasets, c.sets) << c.type;
        EXPECT_EQ(wnd.xAxisType, c.xAxis) << c.type;
        EXPECT_EQ(wnd.yAxisType, c.yAxis) << c.type;
        EXPECT_EQ(wnd.legendOn, c.legend) << c.type;
        EXPECT_EQ(wnd.dataset[0].label, c.label1) << c.type;
        if (c.sets == 2) {
            EXPECT_EQ(wnd.dataset[1].label, c.label2);
        }
        EXPECT_EQ(wnd.dataset[0].numPoints, 100);
        EXPECT_DOUBLE_EQ(wnd.timeStep, 1e-6);
    }
    // Type 0 is the magnitude in dBm of 1 V: 10 dBm.
    wnd.WindowProc(Command(hwnd, kCmdCTDLogMag));
    EXPECT_NEAR(wnd.dataset[0].yFloat[7], 10.0f, 1e-4);
    EXPECT_DOUBLE_EQ(wnd.dataset[0].xDouble[7], 7e-6);
}

TEST_F(CTDFixture, ATypeChangeSwitchesPowerOffAndClearsTheMemories) {
    auto data = Tone(100);
    Show(*data);
    wnd.WindowProc(Command(hwnd, kCmdPowerMeasurements));
    EXPECT_EQ(wnd.bottomMargin, wnd.defaultBottomMargin + 18);
    wnd.WindowProc(Command(hwnd, kCmdSaveToMemory1));
    wnd.WindowProc(Command(hwnd, kCmdSaveToMemory2));
    ASSERT_TRUE(wnd.memory[0].on && wnd.memory[1].on);
    size_t before = display.images.size();
    wnd.WindowProc(Command(hwnd, kCmdCTDLogMag));  // the same type again
    EXPECT_EQ(display.images.size(), before);
    EXPECT_TRUE(wnd.memory[0].on);
    wnd.WindowProc(Command(hwnd, kCmdCTDLogMag + 1));
    EXPECT_FALSE(wnd.powerMeasOn);
    EXPECT_EQ(wnd.bottomMargin, wnd.defaultBottomMargin);  // the 40 pixels, after the layout
    EXPECT_FALSE(wnd.IsPopupItemChecked(kCmdPowerMeasurements));
    EXPECT_FALSE(wnd.memory[0].on);
    EXPECT_FALSE(wnd.memory[1].on);
    EXPECT_TRUE(wnd.IsPopupItemChecked(36117));
    EXPECT_FALSE(wnd.IsPopupItemChecked(36116));
    EXPECT_TRUE(wnd.yAutoScale);
    EXPECT_EQ(display.images.size(), before + 1);
}

TEST_F(CTDFixture, PowerOfAOneVoltToneIsTenDbm) {
    auto data = Tone(1000);
    wnd.WindowProc(Command(hwnd, kCmdPowerMeasurements));
    Show(*data);
    ASSERT_TRUE(wnd.powerMeasured);
    EXPECT_NEAR(wnd.avgPowerdBm, 10.0f, 1e-3);
    EXPECT_NEAR(wnd.peakPowerdBm, 10.0f, 1e-3);
    // A span shorter than two samples measures nothing, shown as no value.
    wnd.ZoomHorizontal(100e-6, 100.2e-6);
    wnd.Redraw();
    EXPECT_FALSE(wnd.powerMeasured);
    EXPECT_EQ(CWPlotCTDWndw::PowerText(wnd.powerMeasured, wnd.avgPowerdBm), L"---");
    EXPECT_EQ(CWPlotCTDWndw::PowerText(true, 10.0f), L"10.0 dBm");
    EXPECT_EQ(CWPlotCTDWndw::PowerdBm(0.0f), -140.0f);
    EXPECT_NEAR(CWPlotCTDWndw::PowerdBm(0.1f), -10.0f, 1e-4);
}

// The power read-out of a waveform window made narrower one pixel at a time, from a wide one down to the
// narrowest frame a user can drag (110 pixels wide with its borders) and on to the narrower one a recalled
// placement can give it, at the height of a window that "Arrange Windows" tiles on a 1366 x 768 screen and
// at a low one. Read from the texts drawn: the read-out's lie inside the drawing; texts of one line keep a
// gap of two space widths of the larger type (at least 4 pixels); none touches a text of the axis above it
// (a pixel of room above or below, or that gap beside). Each value stands with its name; the peak is read
// down to the narrowest dragged frame, the average too from the width the arrangement gives (226 pixels
// with the borders) up.
TEST_F(CTDFixture, PowerReadoutKeepsItsGapsAtEveryWidth) {
    constexpr int kNarrowestRecalledClientWidth = 40, kNarrowestClientWidth = 110 - 2 * 4,
                  kArrangedClientWidth = 226 - 2 * 4, kToolbar = 30;
    auto data = Pulses(1000);
    wnd.WindowProc(Command(hwnd, kCmdPowerMeasurements));
    Show(*data);
    ASSERT_EQ(CWPlotCTDWndw::PowerText(wnd.powerMeasured, wnd.avgPowerdBm), L"-0.2 dBm");
    ASSERT_EQ(CWPlotCTDWndw::PowerText(wnd.powerMeasured, wnd.peakPowerdBm), L"8.0 dBm");
    for (int height : {300, 130}) {
        for (int width = kNarrowestRecalledClientWidth; width <= 420; ++width) {
            wnd.WindowProc(SizeMsg(hwnd, width, height, kToolbar));
            const std::string at = "client " + std::to_string(width) + " x " + std::to_string(height);
            TextRecorder page(wnd.drawRect.right, wnd.drawRect.bottom);
            {
                QPainter painter(&page);
                wnd.DrawAll(&painter, false);
            }
            std::vector<DrawnText> readout, axis;
            for (const DrawnText& t : page.TextsBetween(wnd.plotBottom + 1, wnd.drawRect.bottom)) {
                const bool ours =
                    t.text.startsWith("Avg") || t.text.startsWith("Peak") || t.text.endsWith("dBm");
                (ours ? readout : axis).push_back(t);
            }
            std::vector<QString> strings;
            for (size_t i = 0; i < readout.size(); ++i) {
                const DrawnText& r = readout[i];
                strings.push_back(r.text);
                EXPECT_GE(r.box.left(), 0.0) << at << ": " << r.text.toStdString();
                EXPECT_LE(r.box.right(), wnd.drawRect.right) << at << ": " << r.text.toStdString();
                EXPECT_LE(r.box.bottom(), wnd.drawRect.bottom) << at << ": " << r.text.toStdString();
                // The lines lie 12 pixels apart (a name's descender may reach the line below it): texts
                // whose ink is centred within a third of that share a line.
                for (size_t j = i + 1; j < readout.size(); ++j)
                    if (std::fabs(r.box.center().y() - readout[j].box.center().y()) <= 4.0) {
                        EXPECT_GE(RoomBeside(r.box, readout[j].box), LineGap(r, readout[j], &page))
                            << at << ": " << r.text.toStdString() << " / " << readout[j].text.toStdString();
                    }
                for (const DrawnText& a : axis)
                    if (RoomAbove(r.box, a.box) < 1.0) {
                        EXPECT_GE(RoomBeside(r.box, a.box), LineGap(r, a, &page))
                            << at << ": " << r.text.toStdString() << " / " << a.text.toStdString();
                    }
            }
            const auto has = [&](const char* text) {
                return std::find(strings.begin(), strings.end(), QString(text)) != strings.end();
            };
            EXPECT_EQ(has("Avg"), has("-0.2 dBm")) << at;
            EXPECT_EQ(has("Peak"), has("8.0 dBm")) << at;
            if (width >= kNarrowestClientWidth) {
                EXPECT_TRUE(has("Peak 8.0 dBm") || has("Peak")) << at;
            }
            if (width >= kArrangedClientWidth) {
                EXPECT_TRUE(has("Avg -0.2 dBm") || has("Avg")) << at;
            }
        }
    }
}

// Under a wide plot the read-out stands where it always has, in the labels' type: "Avg" over the average
// from the plot's left edge, "Peak" over the peak up to its right edge.
TEST_F(CTDFixture, PowerReadoutKeepsItsPlacesUnderAWidePlot) {
    auto data = Pulses(1000);
    wnd.WindowProc(Command(hwnd, kCmdPowerMeasurements));
    Show(*data);
    const CWPlotTextLayout layout = CWPlotCTDWndw::FitPowerTexts(
        L"-0.2 dBm", L"8.0 dBm", wnd.plotLeft, wnd.plotRight, wnd.drawRect.bottom, wnd.drawRect.left + 2,
        wnd.drawRect.right - 2, wnd.axisTextBoxes, wnd.labelFont, nullptr);
    EXPECT_FALSE(layout.spread);
    EXPECT_EQ(layout.font.pixelSize(), wnd.labelFont.pixelSize());
    const int bottom = wnd.drawRect.bottom;
    const struct {
        const wchar_t* text;
        int x, baseline;
        CWPlotText::Align align;
    } expected[] = {{L"Avg", wnd.plotLeft, bottom - 16, CWPlotText::Left},
                    {L"-0.2 dBm", wnd.plotLeft, bottom - 4, CWPlotText::Left},
                    {L"Peak", wnd.plotRight, bottom - 16, CWPlotText::Right},
                    {L"8.0 dBm", wnd.plotRight, bottom - 4, CWPlotText::Right}};
    ASSERT_EQ(layout.texts.size(), std::size(expected));
    for (size_t i = 0; i < layout.texts.size(); ++i) {
        EXPECT_EQ(layout.texts[i].text, expected[i].text) << i;
        EXPECT_EQ(layout.texts[i].x, expected[i].x) << i;
        EXPECT_EQ(layout.texts[i].baseline, expected[i].baseline) << i;
        EXPECT_EQ(layout.texts[i].align, expected[i].align) << i;
    }
}

TEST_F(CTDFixture, MarkerSnapsMovesWithTheArrowsAndGoesOffForQvsI) {
    auto data = Tone(10);
    Show(*data);
    wnd.WindowProc(Command(hwnd, kCmdMarkerOnOff));
    wnd.markerX = 9.2e-6;
    wnd.SnapMarkerToData();
    EXPECT_DOUBLE_EQ(wnd.markerX, 9e-6);
    wnd.WindowProc(plat::Msg{hwnd, plat::WM_KEYDOWN, plat::VK_RIGHT});
    EXPECT_DOUBLE_EQ(wnd.markerX, 9e-6);  // the last sample stays
    wnd.WindowProc(plat::Msg{hwnd, plat::WM_KEYDOWN, plat::VK_LEFT});
    EXPECT_DOUBLE_EQ(wnd.markerX, 8e-6);
    // Type 5: the marker is complex.
    wnd.WindowProc(Command(hwnd, kCmdCTDIQvsTime));
    EXPECT_TRUE(wnd.markerComplex);
    EXPECT_FLOAT_EQ(wnd.markerRe, data->GetData()[8].re);
    EXPECT_FLOAT_EQ(wnd.markerIm, data->GetData()[8].im);
    wnd.WindowProc(Command(hwnd, kCmdCTDLogMag + 4));
    EXPECT_FALSE(wnd.markerOn);
}

TEST_F(CTDFixture, ASingleSampleDraws) {
    auto data = Tone(1);
    size_t before = display.images.size();
    Show(*data);
    EXPECT_EQ(display.images.size(), before + 1);
    EXPECT_LT(wnd.xMin, wnd.xMax);
    EXPECT_TRUE(ErrorTexts(display).empty());
}

TEST_F(CTDFixture, ClearPlotFreesTheCopy) {
    auto data = Tone(10);
    Show(*data);
    wnd.ClearPlot();
    EXPECT_FALSE(wnd.input);
    EXPECT_EQ(wnd.hasInput, 0);
    EXPECT_FALSE(wnd.hasData);
    size_t before = display.images.size();
    wnd.DrawPlot();
    EXPECT_EQ(display.images.size(), before);
}

// Reads a file back through the data manager, as the application does.
std::unique_ptr<CKCArrayTD> ReadBack(const std::wstring& path, int txtType = 0) {
    CKDataMgr mgr;
    if (txtType)
        mgr.SetTxtFileType(txtType);
    mgr.SetFileName(path.c_str());
    delete mgr.GetFileInfo();
    CKCaptureRecord record;
    record.windowed = false;
    mgr.ReadFileData(&record);
    auto copy = std::make_unique<CKCArrayTD>();
    copy->Set(record.data);
    return copy;
}

TEST_F(CTDFixture, EveryIQExportReadsBackAsTheShownWaveform) {
    auto data = Tone(64, true);
    Show(*data);
    struct Case {
        const char* written;
        const char* read;
        int txtType;
        float tolerance;
        bool peakNormalised;  // a .wv file keeps no absolute level: its peak reads back as 1 V
    } cases[] = {{"w.iqbin", "w.iqbin", 0, 0.0f, false},
                 {"w.iqtxt", "w.iqtxt", 0, 1e-5f, false},
                 {"w.wv", "w.wv", 0, 1e-4f, true},
                 {"w.wvd", "w.wvh", 0, 1e-3f, false},  // the reference level is written rounded
                 {"w.txt", "w.txt", 11, 1e-5f, false}};
    const float peak = 0.5f + 0.5f * 63 / 64;
    for (const Case& c : cases) {
        wnd.SaveIQDataToFile(Path(c.written).c_str());
        auto back = ReadBack(Path(c.read), c.txtType);
        ASSERT_EQ(back->GetNumPoints(), 64) << c.written;
        const float scale = c.peakNormalised ? 1.0f / peak : 1.0f;
        for (int i = 0; i < 64; ++i) {
            EXPECT_NEAR(back->GetData()[i].re, data->GetData()[i].re * scale, c.tolerance)
                << c.written << " " << i;
            EXPECT_NEAR(back->GetData()[i].im, data->GetData()[i].im * scale, c.tolerance)
                << c.written << " " << i;
        }
        EXPECT_NEAR(back->GetSampleRate(), 1e6, 1e-3) << c.written;
    }
}

TEST_F(CTDFixture, AnUnknownNameIsReported) {
    auto data = Tone(8);
    Show(*data);
    display.fileAnswers.push_back({true, Path("w.dat"), 1});
    wnd.WindowProc(Command(hwnd, kCmdSaveIQData));
    std::vector<std::wstring> errors = ErrorTexts(display);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(L"Unsupported file type."), std::wstring::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "w.dat"));
}

TEST_F(CTDFixture, SaveIQDialogRenamesOnAFilterChange) {
    auto data = Tone(8);
    Show(*data);
    display.fileAnswers.push_back({true, Path("IQ data.wv"), 5, {5}});
    wnd.WindowProc(Command(hwnd, kCmdSaveIQData));
    ASSERT_EQ(display.fileRequests.size(), 1u);
    EXPECT_EQ(display.fileRequests[0].fileName, L"IQ data.iqbin");
    EXPECT_EQ(display.fileRequests[0].filterIndex, 1);
    ASSERT_EQ(display.fileRequests[0].filters.size(), 6u);
    EXPECT_EQ(display.fileRequests[0].filters[4].first, L"R&S wv File");
    EXPECT_EQ(display.fileDialogNames, (std::vector<std::wstring>{L"IQ data.wv"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "IQ data.wv"));
    CWPlotCTDSaveFileDlg dlg(L"", CWPlotCTDSaveFileDlg::IQFilters());
    EXPECT_EQ(dlg.OnTypeChange(L"IQ data.iqbin", 1), L"IQ data.iqbin");
    EXPECT_EQ(dlg.OnTypeChange(L"IQ data.iqbin", 4), L"IQ data.wvd");
    EXPECT_EQ(dlg.OnTypeChange(L"dir.v2/scan", 3), L"dir.v2/scan.iqtxt");
    EXPECT_EQ(dlg.OnTypeChange(L"", 3), L"");
}

TEST_F(CTDFixture, SaveIQDialogRenamesTheNameTheUserTyped) {
    auto data = Tone(8);
    Show(*data);
    struct Case {
        std::wstring typed;
        std::vector<int> changes;
        std::vector<std::wstring> answers;  // the owner's name after each change
    };
    const Case cases[] = {
        {L"scan.iqbin", {5}, {L"scan.wv"}},
        {L"scan.iqbin", {5, 1, 3}, {L"scan.wv", L"scan.wv", L"scan.iqtxt"}},
        {L"plain", {4}, {L"plain.wvd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        display.fileDialogNames.clear();
        const std::wstring written = (dir / c.answers.back()).wstring();
        display.fileAnswers.push_back({true, written, c.changes.back(), c.changes, c.typed});
        wnd.WindowProc(Command(hwnd, kCmdSaveIQData));
        EXPECT_EQ(display.fileDialogNames, c.answers);
        EXPECT_TRUE(std::filesystem::exists(written));
    }
}

TEST_F(CTDFixture, SaveRIMPWritesTheText) {
    auto data = Tone(8);
    Show(*data);
    display.fileAnswers.push_back({true, Path("RIMP data.txt"), 1});
    wnd.WindowProc(Command(hwnd, kCmdSaveRIMPData));
    ASSERT_EQ(display.fileRequests.size(), 1u);
    EXPECT_EQ(display.fileRequests[0].fileName, L"RIMP data.txt");
    EXPECT_TRUE(std::filesystem::exists(dir / "RIMP data.txt"));
}

}  // namespace
