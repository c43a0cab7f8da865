// The x/y plot frame window on the Qt display server (offscreen), driven as a user drives it: a 1 V tone
// lands on the pixels its limits and plot rectangle give, the popup on the real widgets, "Save Image..."
// through Qt's file dialog, "Print Image..." into a PDF file read back by poppler, and the axes limits
// dialog typed into. Pictures are written into the build folder to look at.
#include <QAbstractButton>
#include <QTest>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "platform/qt/QtDialog.h"
#include "plotting/CWColors.h"
#include "plotting/CWPlotCTDWndw.h"
#include "plotting/CWPlotCommandIds.h"
#include "tests/plotting/PlotQtTestSupport.h"

namespace {

using namespace plotqt;

constexpr double kRate = 1e6;
constexpr int kSamples = 200;
constexpr int kCycles = 5;  // over the capture

// A complex tone of 1 V amplitude: I = cos, Q = sin.
std::unique_ptr<CKCArrayTD> OneVoltTone() {
    std::vector<float> re(kSamples), im(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const double p = 2.0 * std::numbers::pi * kCycles * i / kSamples;
        re[i] = static_cast<float>(std::cos(p));
        im[i] = static_cast<float>(std::sin(p));
    }
    auto data = std::make_unique<CKCArrayTD>();
    data->Set(re.data(), im.data(), kSamples, kRate, 0.0);
    data->SetCenterFrequency(2.4e9);
    return data;
}

// What the window shows, read in its own thread after a drawing.
struct Shown {
    RECT plot{};  // the plot area in client coordinates, right and bottom exclusive
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    QRgb set1 = 0, set2 = 0, background = 0;
    int toolbarWidth = 0;
    RECT draw{};
};

class CWPlot2DQt : public PlotWindowQt<CWPlotCTDWndw> {
protected:
    // Draws the tone as a plot type with fixed limits.
    Shown Draw(int type, double yMin, double yMax) {
        Shown s;
        RunInOwner([&] {
            auto tone = OneVoltTone();
            wnd->SetPlotType(type);
            wnd->SetData(tone.get());
            wnd->xAutoScale = false;
            wnd->xMin = 0.0;
            wnd->xMax = (kSamples - 1) / kRate;
            wnd->yAutoScale = false;
            wnd->yMin = yMin;
            wnd->yMax = yMax;
            wnd->DrawPlot();
            s = Read();
        });
        return s;
    }
    // Owner thread only.
    Shown Read() {
        Shown s;
        s.plot = wnd->PlotAreaInClient();
        s.xMin = wnd->xMin, s.xMax = wnd->xMax, s.yMin = wnd->yMin, s.yMax = wnd->yMax;
        s.set1 = CWColors::GetQColor(wnd->dataset[0].color).rgb();
        s.set2 = CWColors::GetQColor(wnd->dataset[1].color).rgb();
        s.background = CWColors::GetQColor(wnd->backgroundColor).rgb();
        s.toolbarWidth = wnd->toolbarWidth;
        s.draw = wnd->drawRect;
        return s;
    }
    // The client grab once it shows a new picture with the colour in the plot area (and, when given,
    // what shows() looks for: a grab may differ from the last one before the new picture is posted).
    QImage GrabShowing(const Shown& s, QRgb rgb, const std::function<bool(const QImage&)>& shows = {}) {
        QImage image;
        PumpQtUntil([&] {
            image = Grab(hwnd);
            return image != lastGrab &&
                   CountColor(image, rgb, s.plot.left, s.plot.top, s.plot.right - 1, s.plot.bottom - 1) >
                       50 &&
                   (!shows || shows(image));
        });
        lastGrab = image;
        return image;
    }
    QPoint PlotMiddle(const Shown& s) const {
        return QPoint((s.plot.left + s.plot.right) / 2, (s.plot.top + s.plot.bottom) / 2);
    }

    QImage lastGrab;
};

// A pixel of the colour within one pixel of the point.
bool NearPixel(const QImage& image, QRgb rgb, int x, int y) {
    return CountColor(image, rgb, x - 1, y - 1, x + 1, y + 1) > 0;
}

TEST_F(CWPlot2DQt, AOneVoltToneLandsWhereItsLimitsAndPlotAreaPutIt) {
    struct Case {
        int type;
        double yMin, yMax;
        double (*i)(int k);  // the value of set 1 at sample k
        const char* picture;
    };
    const Case cases[] = {
        // 1 V across 50 ohms: 10 log10(1 / 100) + 30 = 10 dBm at every sample.
        {kCTDPlotLogMag, -40.0, 20.0, [](int) { return 10.0; }, "CWPlot2DQtLogMag.png"},
        {kCTDPlotIQvsTime, -2.0, 2.0,
         [](int k) { return std::cos(2.0 * std::numbers::pi * kCycles * k / kSamples); }, "CWPlot2DQtIQ.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const Shown s = Draw(c.type, c.yMin, c.yMax);
        ASSERT_EQ(s.xMin, 0.0);
        ASSERT_EQ(s.yMin, c.yMin);
        ASSERT_EQ(s.yMax, c.yMax);
        // Pixel centres from the first to the last column and row of the plot area.
        const double w = s.plot.right - 1 - s.plot.left, h = s.plot.bottom - 1 - s.plot.top;
        auto countMisses = [&](const QImage& picture) {
            int missed = 0;
            for (int k = 0; k < kSamples; k += 7) {
                const double t = k / kRate;
                const int x =
                    static_cast<int>(std::lround(s.plot.left + (t - s.xMin) / (s.xMax - s.xMin) * w));
                const int y =
                    static_cast<int>(std::lround(s.plot.top + (s.yMax - c.i(k)) / (s.yMax - s.yMin) * h));
                missed += !NearPixel(picture, s.set1, x, y);
            }
            return missed;
        };
        const QImage image =
            GrabShowing(s, s.set1, [&](const QImage& picture) { return countMisses(picture) == 0; });
        image.save(c.picture);
        const int misses = countMisses(image);
        EXPECT_EQ(misses, 0) << "plot area " << s.plot.left << "," << s.plot.top << " to " << s.plot.right
                             << "," << s.plot.bottom << " in a client of " << image.width() << " x "
                             << image.height();
        // Nothing of the trace above its highest row (less a pixel), the legend's corner aside.
        const double level = c.type == kCTDPlotLogMag ? 10.0 : 1.0;  // the highest value of set 1
        const int top = static_cast<int>(std::lround(s.plot.top + (s.yMax - level) / (s.yMax - s.yMin) * h));
        EXPECT_EQ(CountColor(image, s.set1, s.plot.left, s.plot.top + 30, s.plot.right - 1, top - 2), 0);
        if (c.type == kCTDPlotLogMag) {
            // A flat line across the whole plot width.
            EXPECT_GE(CountColor(image, s.set1, s.plot.left, top - 1, s.plot.right - 1, top + 1), w * 0.95);
        }
    }
}

TEST_F(CWPlot2DQt, ThePopupShowsTheWindowsEntriesAndItsSchemeChangesTheScreen) {
    const Shown s = Draw(kCTDPlotLogMag, -40.0, 20.0);
    GrabShowing(s, s.set1);
    QMenu* menu = OpenPopup(hwnd, PlotMiddle(s));
    ASSERT_NE(menu, nullptr);
    std::vector<plat::MenuItem> model;
    RunInOwner([&] { model = wnd->popup; });
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(model.size()));
    for (size_t i = 0; i < model.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actions[i]->isSeparator(), model[i].id == 0);
        if (model[i].id != 0) {
            EXPECT_EQ(actions[i]->text().toStdWString(), model[i].text);
            EXPECT_EQ(actions[i]->isChecked(), model[i].checked);
        }
    }
    // The checks the user sees: the scheme, lines on, and the plot type drawn.
    ASSERT_NE(MenuEntry(menu, "Screen Color Scheme"), nullptr);
    EXPECT_TRUE(MenuEntry(menu, "Screen Color Scheme")->isChecked());
    EXPECT_FALSE(MenuEntry(menu, "Paper Color Scheme")->isChecked());
    EXPECT_TRUE(MenuEntry(menu, "Lines On")->isChecked());
    for (int type = kCTDPlotLogMag; type <= kCTDPlotIQvsTime; ++type) {
        QAction* entry = MenuEntry(menu, QString::fromStdWString(CWPlotCTDWndw::PlotTypeText(type, false)));
        ASSERT_NE(entry, nullptr) << type;
        EXPECT_EQ(entry->isChecked(), type == kCTDPlotLogMag) << type;
    }
    Choose(menu, "Paper Color Scheme");

    // The screen turns to paper: a white plot background.
    Shown paper;
    ASSERT_TRUE(PumpQtUntil([&] {
        RunInOwner([&] { paper = Read(); });
        return (paper.background & 0xFFFFFFu) == 0xFFFFFFu;
    }));
    QImage image;
    ASSERT_TRUE(PumpQtUntil([&] {
        image = Grab(hwnd);
        const QPoint m = PlotMiddle(s);
        return (image.pixel(m.x() + 3, s.plot.top + 5) & 0xFFFFFFu) == 0xFFFFFFu;
    }));
    image.save("CWPlot2DQtPaper.png");
    menu = OpenPopup(hwnd, PlotMiddle(s));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(MenuEntry(menu, "Screen Color Scheme")->isChecked());
    EXPECT_TRUE(MenuEntry(menu, "Paper Color Scheme")->isChecked());
    menu->close();
}

TEST_F(CWPlot2DQt, SaveImageThroughTheFileDialogWritesWhatTheScreenShows) {
    const Shown s = Draw(kCTDPlotIQvsTime, -2.0, 2.0);
    const QImage screen = GrabShowing(s, s.set1);
    Choose(OpenPopup(hwnd, PlotMiddle(s)), "Save Image...");
    plat::QtFileDialog* dialog = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] { return (dialog = OpenWindow<plat::QtFileDialog>()) != nullptr; }));
    EXPECT_EQ(dialog->selectedNameFilter(), "PNG Files (*.png)");
    EXPECT_EQ(dialog->nameFilters(), QStringList({"Bitmap Files (*.bmp)", "JPEG Files (*.jpg)",
                                                  "GIF Files (*.gif)", "PNG Files (*.png)"}));
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Plot.png");
    // No extension typed: the chosen filter's is added.
    ASSERT_TRUE(AcceptFileDialog(folder.filePath("tone")));
    const QString path = folder.filePath("tone.png");
    ASSERT_TRUE(WaitForFile(path));
    QImage saved;
    ASSERT_TRUE(PumpQtUntil([&] { return saved.load(path); }));
    // The drawing area, toolbar excluded, pixel for pixel as the screen shows it.
    ASSERT_EQ(saved.size(), QSize(RectWidth(s.draw), RectHeight(s.draw)));
    int different = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            different += (saved.pixel(x, y) & 0xFFFFFFu) != (screen.pixel(x + s.toolbarWidth, y) & 0xFFFFFFu);
    EXPECT_EQ(different, 0);
    // The same name again asks before the file is replaced.
    ExpectReplaceQuestion([&] { Choose(OpenPopup(hwnd, PlotMiddle(s)), "Save Image..."); },
                          folder.filePath("tone"), path);
}

TEST_F(CWPlot2DQt, PrintImageMakesOnePageTitledMorvoPlotWithThePlotCentred) {
    if (!HasPoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    const Shown s = Draw(kCTDPlotIQvsTime, -2.0, 2.0);
    GrabShowing(s, s.set1);
    Choose(OpenPopup(hwnd, PlotMiddle(s)), "Print Image...");
    const QString pdf = folder.filePath("plot.pdf");
    QPrintDialog* dialog = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] { return (dialog = OpenWindow<QPrintDialog>()) != nullptr; }));
    if (!dialog->findChild<QLineEdit*>("filename"))
        GTEST_SKIP() << "this print dialog has no file output";
    // Where the printable area lies on the page, in points (1/72 inch).
    const QRectF paint = dialog->printer()->pageLayout().paintRect(QPageLayout::Point);
    ASSERT_TRUE(AcceptPrintDialogToPdf(pdf));
    ASSERT_TRUE(PumpQtUntil([&] { return PdfInfo(pdf).contains("Pages:"); }));
    const QString info = PdfInfo(pdf);
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Morvo Plot\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();

    // At 72 dpi a pixel is a point: the plot is 5 inches on its longer side, centred on the printable area.
    const QImage page = PdfPage(pdf, 72);
    ASSERT_FALSE(page.isNull());
    page.save("CWPlot2DQtPrinted.png");
    QFile::remove("CWPlot2DQtPrinted.pdf");
    QFile::copy(pdf, "CWPlot2DQtPrinted.pdf");
    const QRect ink = InkBox(page);
    const int w = RectWidth(s.draw), h = RectHeight(s.draw);
    const double f = std::min(360.0 / w, 360.0 / h);
    EXPECT_NEAR(ink.width(), w * f, 3.0);
    EXPECT_NEAR(ink.height(), h * f, 3.0);
    EXPECT_NEAR(ink.center().x(), paint.center().x(), 2.0);
    EXPECT_NEAR(ink.center().y(), paint.center().y(), 2.0);
}

TEST_F(CWPlot2DQt, TheLimitsDialogTakesWhatIsTypedIntoIt) {
    const Shown s = Draw(kCTDPlotLogMag, -40.0, 20.0);
    GrabShowing(s, s.set1);
    RunInOwner([&] { wnd->xAutoScale = true; });
    QAction* button = FrameOf(hwnd)->Client()->Button(kCmdAxesLimits);
    ASSERT_NE(button, nullptr);
    button->trigger();
    plat::QtDialog* d = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] {
        d = OpenWindow<plat::QtDialog>();
        return d && d->windowTitle() == "Axes Limits";
    }));
    QAbstractButton* xManual = ButtonOf(d, kLimitsXManual);
    QLineEdit* xMax = EditOf(d, kLimitsXMax);
    ASSERT_TRUE(xManual && xMax && EditOf(d, kLimitsYMin));
    ASSERT_TRUE(PumpQtUntil([&] { return !xMax->text().isEmpty(); }));
    EXPECT_FALSE(xManual->isChecked());
    const double shownMax = xMax->text().toDouble();
    ASSERT_GT(shownMax, 0.0);
    // Typing into the x maximum selects x "Manual Scale".
    Type(d, kLimitsXMax, QString::number(shownMax / 2.0, 'f', 6));
    ASSERT_TRUE(PumpQtUntil([&] { return xManual->isChecked(); }));
    Type(d, kLimitsYMin, "-30");
    ASSERT_TRUE(Press(d, kLimitsAccept));

    Shown after;
    bool xAuto = true;
    ASSERT_TRUE(RunInOwner([&] {
        after = Read();
        xAuto = wnd->xAutoScale;
    }));
    EXPECT_FALSE(xAuto);
    EXPECT_NEAR(after.xMax, s.xMax / 2.0, s.xMax * 1e-5);
    EXPECT_EQ(after.yMin, -30.0);
    // The screen follows: the 10 dBm line now lies lower, where -30 to 20 dBm puts it.
    const double h = after.plot.bottom - 1 - after.plot.top;
    const int row =
        static_cast<int>(std::lround(after.plot.top + (after.yMax - 10.0) / (after.yMax - after.yMin) * h));
    QImage image;
    EXPECT_TRUE(PumpQtUntil([&] {
        image = Grab(hwnd);
        return CountColor(image, after.set1, after.plot.left, row - 1, after.plot.right - 1, row + 1) >
               (after.plot.right - after.plot.left) * 0.9;
    }));
    image.save("CWPlot2DQtLimits.png");
}

}  // namespace
