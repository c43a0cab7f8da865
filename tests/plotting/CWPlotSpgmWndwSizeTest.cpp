// The spectrogram window at sizes that matter: an error of its computation while the window is resized
// names the spectrogram's own size handler, and in a window as small as one of nine tiled on a
// 1600 x 1000 screen its texts and its value read-out stay whole.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "core/CKComplex.h"
#include "plotting/CWPlotSpgmWndw.h"
#include "resources/ErrorDialog.h"
#include "tests/plotting/PlotTestDisplay.h"
#include "tests/plotting/TextRecorder.h"

namespace {

using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

class DrawableSpgm : public CWPlotSpgmWndw {
public:
    using CWPlotSpgmWndw::Draw;
};

// A complex tone at fs / 8 around 2.45 GHz, sampled as the demonstration's board samples.
std::unique_ptr<CKCArrayTD> Tone(int n, double fs) {
    std::vector<CKComplex> samples(static_cast<size_t>(n));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double phase = 2.0 * std::numbers::pi * std::fmod(static_cast<double>(i) / 8.0, 1.0);
        samples[i] = {static_cast<float>(0.1 * std::cos(phase)), static_cast<float>(0.1 * std::sin(phase))};
    }
    auto capture = std::make_unique<CKCArrayTD>();
    capture->Set(samples.data(), n, fs, 0.0);
    capture->SetCenterFrequency(2.45e9);
    return capture;
}

struct SmallSpgmFixture : ::testing::Test {
    // The client area of a window tiled nine to a 1600 x 1000 screen, its toolbar 30 wide.
    static constexpr int kWidth = 256, kHeight = 431, kToolbar = 30;
    void SetUp() override {
        display.HoldModals(true);
        plat::Display::Install(&display);
        ASSERT_TRUE(wnd.CreateWndw(L"Receiver Spectrogram", RECT{150, 150, 550, 550}, 0, nullptr));
        Pump();
        wnd.WindowProc(SizeMsg(wnd.GetHwnd(), kWidth, kHeight, kToolbar));
        wnd.SetInputData(Tone(8192, 30.72e6).get());
        wnd.Compute();
        wnd.engine.DrawSpgm();
        wnd.Redraw();
    }
    void TearDown() override {
        wnd.DestroyWndw();
        Pump();
        plat::Display::Install(nullptr);
    }
    PlotTestDisplay display;
    DrawableSpgm wnd;
};

TEST_F(SmallSpgmFixture, EveryTextLiesInsideTheDrawingAndClearOfTheOthers) {
    const int width = kWidth - kToolbar;
    TextRecorder page(width, kHeight);
    {
        QPainter painter(&page);
        painter.setFont(wnd.labelFont);
        wnd.Draw(&painter, kImageScreenColors);
    }
    ASSERT_FALSE(page.texts.empty());
    bool lastFrequencyShown = false;
    for (const DrawnText& t : page.texts) {
        EXPECT_GE(t.box.left(), 0.0) << t.text.toStdString();
        EXPECT_LE(t.box.right(), width) << t.text.toStdString();
        EXPECT_GE(t.box.top(), 0.0) << t.text.toStdString();
        EXPECT_LE(t.box.bottom(), kHeight) << t.text.toStdString();
        // The upper end of the frequency axis (2.46536 GHz) keeps its label.
        lastFrequencyShown = lastFrequencyShown || t.text.startsWith(QStringLiteral("2.465"));
    }
    EXPECT_TRUE(lastFrequencyShown);
    for (size_t i = 0; i < page.texts.size(); ++i)
        for (size_t j = i + 1; j < page.texts.size(); ++j)
            EXPECT_FALSE(Overlap(page.texts[i].box, page.texts[j].box))
                << page.texts[i].text.toStdString() << " / " << page.texts[j].text.toStdString();
}

// However narrow the window, down to the image's own 100 pixels, every text drawn (the time labels beside an
// image moved over the colour bar's place among them) is whole: inside the drawing and clear of the
// others. The time labels that stand are the axis' own values, with all their digits; where they do not fit
// whole they give way, as the colour bar does.
TEST_F(SmallSpgmFixture, EveryTextStaysWholeInANarrowWindow) {
    for (int drawing : {400, 229, 228, 200, 160, 130, 100}) {
        wnd.WindowProc(SizeMsg(wnd.GetHwnd(), drawing + kToolbar, kHeight, kToolbar));
        wnd.Compute();
        wnd.engine.DrawSpgm();
        TextRecorder page(drawing, kHeight);
        {
            QPainter painter(&page);
            painter.setFont(wnd.labelFont);
            wnd.Draw(&painter, kImageScreenColors);
        }
        const std::string at = std::to_string(drawing);
        for (const DrawnText& t : page.texts) {
            EXPECT_GE(t.box.left(), 0.0) << at << ": " << t.text.toStdString();
            EXPECT_LE(t.box.right(), drawing) << at << ": " << t.text.toStdString();
        }
        for (size_t i = 0; i < page.texts.size(); ++i)
            for (size_t j = i + 1; j < page.texts.size(); ++j)
                EXPECT_FALSE(Overlap(page.texts[i].box, page.texts[j].box))
                    << at << ": " << page.texts[i].text.toStdString() << " / "
                    << page.texts[j].text.toStdString();
        // Left of the image stand, where they fit whole, all the time axis' labels or none of them.
        std::vector<QString> axis;
        for (const CWImageAxisLabel& label : wnd.GetTimeLabels())
            axis.push_back(label.text);
        const auto shown = std::count_if(page.texts.begin(), page.texts.end(), [&](const DrawnText& t) {
            return t.box.right() <= wnd.imageRect.left &&
                   std::find(axis.begin(), axis.end(), t.text) != axis.end();
        });
        EXPECT_EQ(shown, drawing >= 160 ? static_cast<long>(axis.size()) : 0L) << at;
        // The axis' title stands wherever it has room left of the labels, or of the image without them.
        const auto titles = std::count_if(page.texts.begin(), page.texts.end(), [](const DrawnText& t) {
            return t.text == QStringLiteral("Time (microsec)");
        });
        EXPECT_EQ(titles, drawing >= 130 ? 1 : 0) << at;
    }
}

TEST_F(SmallSpgmFixture, TheValueReadOutLiesWhollyInsideTheWindow) {
    ASSERT_TRUE(wnd.engine.computed);
    const RECT image = wnd.imageRect;
    const int middle = (image.top + image.bottom) / 2;
    // Client coordinates: the image starts right of the toolbar.
    for (int x : {image.left + 1, (image.left + image.right) / 2, kWidth - kToolbar - 2}) {
        if (x >= image.right)
            continue;
        wnd.WindowProc(Mouse(wnd.GetHwnd(), plat::WM_LBUTTONDOWN, x + kToolbar, middle));
        ASSERT_TRUE(display.valueAt.has_value()) << x;
        EXPECT_GE(display.valueAt->x, kToolbar) << x;  // the toolbar is drawn over the client area
        EXPECT_LE(display.valueAt->x + CWPlot2DValueWndw::kWidth, kWidth) << x;
        EXPECT_GE(display.valueAt->y, 0) << x;
        EXPECT_LE(display.valueAt->y + CWPlot2DValueWndw::kHeight, kHeight) << x;
        wnd.WindowProc(Mouse(wnd.GetHwnd(), plat::WM_LBUTTONUP, x + kToolbar, middle));
    }
}

// However narrow the window, the image is drawn where it can be seen: right of the colour bar while the
// drawing has room for it there, else moved left until it ends at the drawing's edge. The tone at fs / 8
// lies 5/8 of the way across the image and is drawn in a colour of its own.
TEST_F(SmallSpgmFixture, TheImageStaysInViewInANarrowWindow) {
    for (int drawing : {400, 226, 160, 130, 100}) {
        wnd.WindowProc(SizeMsg(wnd.GetHwnd(), drawing + kToolbar, kHeight, kToolbar));
        wnd.Compute();
        wnd.engine.DrawSpgm();
        const RECT image = wnd.imageRect;
        EXPECT_EQ(image.right - image.left, std::max(100, drawing - 129 - 30)) << drawing;
        EXPECT_EQ(image.left, drawing >= 229 ? 129 : drawing - 100) << drawing;
        QImage page(drawing, kHeight, QImage::Format_RGB32);
        page.fill(Qt::black);
        {
            QPainter painter(&page);
            painter.setFont(wnd.labelFont);
            wnd.Draw(&painter, kImageScreenColors);
        }
        const int toneX = image.left + 5 * (image.right - image.left) / 8;
        const int middle = (image.top + image.bottom) / 2;
        ASSERT_LT(toneX, drawing) << drawing;
        EXPECT_NE(page.pixel(toneX, middle), page.pixel(image.left + 2, middle)) << drawing;
        EXPECT_NE(page.pixel(toneX, middle), QColor(Qt::black).rgb()) << drawing;
    }
}

// The colour bar stands while the image is in its place; once the image and its time labels move over its
// column, it gives way (with the RBW and span notes) rather than lie under the labels. Its colours are
// the only ones of the drawing left of the image that are not grey.
TEST_F(SmallSpgmFixture, TheColourBarGivesWayToAnImageMovedOverIt) {
    for (int drawing : {400, 229, 228, 160}) {
        wnd.WindowProc(SizeMsg(wnd.GetHwnd(), drawing + kToolbar, kHeight, kToolbar));
        wnd.Compute();
        wnd.engine.DrawSpgm();
        QImage page(drawing, kHeight, QImage::Format_RGB32);
        page.fill(Qt::black);
        {
            QPainter painter(&page);
            painter.setFont(wnd.labelFont);
            wnd.Draw(&painter, kImageScreenColors);
        }
        const RECT bar = wnd.colorBarRect;
        int coloured = 0;
        for (int y = bar.top; y < bar.bottom; ++y)
            for (int x = bar.left; x < std::min<int>(bar.right, wnd.imageRect.left); ++x) {
                const QColor c = page.pixelColor(x, y);
                coloured += c.red() != c.green() || c.green() != c.blue();
            }
        EXPECT_EQ(coloured > 0, drawing >= 229) << drawing << ": " << coloured << " coloured pixels";
    }
}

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

namespace {

// The texts the spectrogram writes at one client size.
std::vector<DrawnText> DrawnAt(DrawableSpgm& wnd, int width, int height, int toolbar) {
    wnd.WindowProc(SizeMsg(wnd.GetHwnd(), width, height, toolbar));
    wnd.Compute();
    wnd.engine.DrawSpgm();
    TextRecorder page(width - toolbar, height);
    {
        QPainter painter(&page);
        painter.setFont(wnd.labelFont);
        wnd.Draw(&painter, kImageScreenColors);
    }
    return page.texts;
}

}  // namespace

// A spectrogram dragged down to the narrowest and the lowest frame a user can drag (110 pixels wide, and
// as low as its caption allows, with a 30-pixel toolbar): every text it writes lies whole in the drawing
// and clear of the others.
TEST_F(SmallSpgmFixture, EveryTextStaysWholeAtTheNarrowestAndLowestFrames) {
    constexpr int kNarrowestClientWidth = 110 - 2 * 4;
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{kNarrowestClientWidth, kHeight},
                                                                        {130, kHeight},
                                                                        {kWidth, 150},
                                                                        {kWidth, 100},
                                                                        {kWidth, 60},
                                                                        {kWidth, 30},
                                                                        {kNarrowestClientWidth, 60}}) {
        const std::vector<DrawnText> texts = DrawnAt(wnd, width, height, kToolbar);
        const std::string at = std::to_string(width) + " x " + std::to_string(height);
        for (const DrawnText& t : texts) {
            EXPECT_GE(t.box.left(), 0.0) << at << ": " << t.text.toStdString();
            EXPECT_LE(t.box.right(), width - kToolbar) << at << ": " << t.text.toStdString();
            EXPECT_GE(t.box.top(), 0.0) << at << ": " << t.text.toStdString();
            EXPECT_LE(t.box.bottom(), height) << at << ": " << t.text.toStdString();
        }
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(Overlap(texts[i].box, texts[j].box))
                    << at << ": " << texts[i].text.toStdString() << " / " << texts[j].text.toStdString();
    }
}

// In a narrow window the turned time title stands left of the time labels with at least a space between
// it and the widest of them, as between any two texts of a row.
TEST_F(SmallSpgmFixture, TheTurnedTimeTitleKeepsASpaceFromItsWidestLabel) {
    // Type a little larger than the window's own, as another desktop may give it, makes the labels wide
    // enough that the title must move left of its place to keep clear of them.
    wnd.labelFont.setPixelSize(std::max(wnd.labelFont.pixelSize(), 12) + 2);
    int measured = 0;
    for (int drawing : {240, 229, 228, 200, 160, 130}) {
        const std::vector<DrawnText> texts = DrawnAt(wnd, drawing + kToolbar, kHeight, kToolbar);
        std::vector<QString> axis;
        for (const CWImageAxisLabel& label : wnd.GetTimeLabels())
            axis.push_back(label.text);
        const DrawnText* title = nullptr;
        double labelsLeft = drawing;
        for (const DrawnText& t : texts) {
            if (t.text.startsWith(QStringLiteral("Time (")))
                title = &t;
            else if (t.box.right() <= wnd.imageRect.left &&
                     std::find(axis.begin(), axis.end(), t.text) != axis.end())
                labelsLeft = std::min(labelsLeft, t.box.left());
        }
        if (!title || labelsLeft >= drawing)
            continue;  // one of them gave way: nothing to keep apart
        const double space = std::max(2.0, QFontMetricsF(wnd.labelFont).horizontalAdvance(QLatin1Char(' ')));
        EXPECT_GE(labelsLeft - title->box.right(), space) << drawing;
        ++measured;
    }
    EXPECT_GT(measured, 0);
}
