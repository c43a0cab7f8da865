// An error of the spectrogram's computation while the window is resized names the spectrogram's own
// size handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/CKComplex.h"
#include "plotting/CWPlotSpgmWndw.h"
#include "resources/ErrorDialog.h"
#include "tests/plotting/PlotTestDisplay.h"

namespace {

using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

TEST(CWPlotSpgmWndwSize, AComputeErrorDuringAResizeIsLabelledWithTheSpectrogramsHandler) {
    PlotTestDisplay display;
    display.HoldModals(true);
    plat::Display::Install(&display);
    {
        CWPlotSpgmWndw wnd;
        ASSERT_TRUE(wnd.CreateWndw(L"Receiver Spectrogram", RECT{150, 150, 550, 550}, 0, nullptr));
        const plat::HWND hwnd = wnd.GetHwnd();
        Pump();
        wnd.WindowProc(SizeMsg(hwnd, 430, 300, 30));
        std::vector<CKComplex> samples(20000);
        for (size_t i = 0; i < samples.size(); ++i) {
            const double phase = 2.0 * std::numbers::pi * std::fmod(1e5 * static_cast<double>(i) / 1e6, 1.0);
            samples[i] = {static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase))};
        }
        CKCArrayTD capture;
        capture.Set(samples.data(), static_cast<int>(samples.size()), 1e6, 0.0);
        wnd.SetInputData(&capture);
        // A resolution no window of this capture can give.
        wnd.autoRBW = false;
        wnd.rbw = 1e9;
        // The user asks for the error's details, then closes it.
        display.dialogScripts["ErrorDialog"] = {Command(0, res::kErrorDlgDetails),
                                                Command(0, res::kErrorDlgOK)};
        wnd.WindowProc(SizeMsg(hwnd, 500, 320, 30));
        const std::vector<std::wstring> lines = ErrorTexts(display);
        auto has = [&](const wchar_t* text) {
            return std::any_of(lines.begin(), lines.end(), [&](const std::wstring& line) {
                return line.find(text) != std::wstring::npos;
            });
        };
        EXPECT_TRUE(has(L"RBW too large. Please select a smaller value."));
        EXPECT_TRUE(has(L"CWPlotSpgmWndw::OnSize"));
        EXPECT_FALSE(has(L"CWImageFrameWndw::OnSize"));
        wnd.DestroyWndw();
        Pump();
    }
    plat::Display::Install(nullptr);
}

}  // namespace
