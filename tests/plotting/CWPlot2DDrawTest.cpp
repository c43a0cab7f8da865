// Drawing of the plot engine, checked by probing pixels at the places that the mapping gives.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "plotting/CWBackgroundBlockList.h"
#include "plotting/CWColors.h"
#include "plotting/CWPlot2D.h"
#include "tests/core/CKArrayTestSupport.h"
#include "tests/plotting/GuiTestSupport.h"
#include "tests/plotting/TextRecorder.h"

namespace {

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new plottest::GuiEnvironment);

QRgb Rgb(int colorIndex) {
    return CWColors::GetQColor(colorIndex).rgb();
}

// A 397 x 300 drawing whose plot area is (67, 10) to (367, 260) with fixed limits x 0..10, y 0..250:
// 30 pixels per x unit and one per y unit.
class PlotDrawing : public ::testing::Test {
protected:
    PlotDrawing() : image(397, 300, QImage::Format_RGB32) {
        image.fill(Qt::white);
        plot.drawRect = {0, 0, 397, 300};
        plot.xAutoScale = false;
        plot.yAutoScale = false;
        plot.xMin = 0.0;
        plot.xMax = 10.0;
        plot.yMin = 0.0;
        plot.yMax = 250.0;
        plot.gridOn = false;
    }

    void Draw(CWPlot2D& p) {
        QPainter painter(&image);
        p.DrawAll(&painter, false);
    }
    void Draw() { Draw(plot); }

    QRgb At(int x, int y) const { return image.pixel(x, y); }

    // The pixel of a data point by the engine's own mapping.
    QPoint PixelOf(double x, double y) const {
        int px = 0;
        int py = 0;
        plot.ProjectValue(x, y, &px, &py);
        return QPoint(px, py);
    }

    QImage image;
    CWPlot2D plot;
};

}  // namespace

TEST_F(PlotDrawing, ANewEngineOnlyPaintsItsBackground) {
    CWPlot2D fresh;
    fresh.drawRect = {0, 0, 397, 300};
    fresh.gridOn = true;
    fresh.SetTopLeftNotation(L"Nothing");
    fresh.topLeftNotationOn = true;
    Draw(fresh);
    const QRgb black = Rgb(kColorBlack);
    int others = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            others += image.pixel(x, y) != black;
    EXPECT_EQ(others, 0);
}

TEST_F(PlotDrawing, ALineTraceLiesWhereTheMappingSays) {
    const float x[] = {0.0f, 2.0f, 4.0f, 8.0f};
    const float y[] = {50.0f, 50.0f, 200.0f, 200.0f};
    plot.SetDatasetData(x, y, 4, 1);
    Draw();
    const QRgb yellow = Rgb(kColorYellow);
    const QRgb black = Rgb(kColorBlack);
    const QPoint a = PixelOf(0.0, 50.0);
    const QPoint b = PixelOf(2.0, 50.0);
    const QPoint c = PixelOf(4.0, 200.0);
    const QPoint d = PixelOf(8.0, 200.0);
    EXPECT_EQ(a, QPoint(67, 210));
    EXPECT_EQ(d, QPoint(307, 60));
    // Where two segments meet the painter may place the corner pixel on either of them.
    for (int px = a.x(); px < b.x(); ++px)
        EXPECT_EQ(At(px, a.y()), yellow) << px;
    for (int px = c.x() + 1; px <= d.x(); ++px)
        EXPECT_EQ(At(px, c.y()), yellow) << px;
    // One pixel wide, and nothing past the last point.
    EXPECT_EQ(At(250, 59), black);
    EXPECT_EQ(At(250, 61), black);
    EXPECT_EQ(At(d.x() + 1, d.y()), black);
    EXPECT_EQ(At(320, 60), black);
    // The rising segment passes its midpoint.
    const QPoint mid = PixelOf(3.0, 125.0);
    bool near = false;
    for (int dy = -1; dy <= 1; ++dy)
        near = near || At(mid.x(), mid.y() + dy) == yellow;
    EXPECT_TRUE(near);
}

TEST_F(PlotDrawing, GridAndFrameAreGray) {
    const float x[] = {0.0f, 10.0f};
    const float y[] = {110.0f, 110.0f};
    plot.SetDatasetData(x, y, 2, 1);
    plot.SetColors(10, 1, 5, 0);
    plot.gridOn = true;
    Draw();
    const QRgb gray = Rgb(kColorGray);
    // Inner lines at tenths of the plot area: x = 67 + 30 i, y = 260 - 25 i.
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(At(67 + 30 * i, 200), gray) << i;
        EXPECT_EQ(At(80, 260 - 25 * i), gray) << i;
    }
    EXPECT_EQ(At(67, 100), gray);
    EXPECT_EQ(At(367, 100), gray);
    EXPECT_EQ(At(200, 10), gray);
    EXPECT_EQ(At(200, 260), gray);
    EXPECT_EQ(At(367, 10), gray);
    EXPECT_EQ(At(80, 150), Rgb(kColorYellow));
    EXPECT_EQ(At(97, 150), Rgb(kColorYellow));  // the trace covers the grid
    EXPECT_EQ(At(80, 200), Rgb(kColorBlack));
}

TEST_F(PlotDrawing, ALongTraceIsUnbroken) {
    // The first 16000 points sit at one place and the rest at another: only the join between points
    // 16000 and 16001 draws the line between them.
    std::vector<float> x(16002, 1.0f);
    std::vector<float> y(16002, 100.0f);
    x[16000] = x[16001] = 9.0f;
    plot.SetDatasetData(x.data(), y.data(), 16002, 1);
    Draw();
    for (int px = 97; px < 337; px += 20)
        EXPECT_EQ(At(px, 160), Rgb(kColorYellow)) << px;
}

TEST_F(PlotDrawing, OnePointDrawsNoLineButASymbol) {
    const float x[] = {5.0f};
    const float y[] = {125.0f};
    plot.SetDatasetData(x, y, 1, 1);
    Draw();
    const QPoint p = PixelOf(5.0, 125.0);
    EXPECT_EQ(At(p.x(), p.y()), Rgb(kColorBlack));

    plot.dataset[0].linesOn = false;
    plot.dataset[0].symbolsOn = true;
    Draw();
    const QRgb yellow = Rgb(kColorYellow);
    const QRgb black = Rgb(kColorBlack);
    // A plus of half size 3 whose arms leave out their end pixels.
    for (int d = -3; d <= 2; ++d) {
        EXPECT_EQ(At(p.x() + d, p.y()), yellow) << d;
        EXPECT_EQ(At(p.x(), p.y() + d), yellow) << d;
    }
    EXPECT_EQ(At(p.x() + 3, p.y()), black);
    EXPECT_EQ(At(p.x(), p.y() + 3), black);
    EXPECT_EQ(At(p.x() + 1, p.y() + 1), black);
}

TEST_F(PlotDrawing, MemoriesAreDrawnInTheirColours) {
    const float x[] = {0.0f, 10.0f};
    const float low[] = {50.0f, 50.0f};
    const float high[] = {200.0f, 200.0f};
    const float middle[] = {100.0f, 100.0f};
    plot.SetDatasetData(x, low, 2, 1);
    plot.SaveDatasetToMemory(1, 1);
    plot.SetMemoryOn(1, true);
    plot.SetDatasetData(x, high, 2, 1);
    // Memory 2 follows the line flag of set 2 even though only one set is in use.
    plot.SetMemoryDatasetData(x, middle, 2, 2);
    plot.SetMemoryOn(2, true);
    Draw();
    EXPECT_EQ(At(200, 210), Rgb(kColorOrange));
    EXPECT_EQ(At(200, 60), Rgb(kColorYellow));
    EXPECT_EQ(At(200, 160), Rgb(kColorLightBlue));

    plot.dataset[1].linesOn = false;
    plot.SetMemoryOn(1, false);
    Draw();
    EXPECT_EQ(At(200, 210), Rgb(kColorBlack));
    EXPECT_EQ(At(200, 160), Rgb(kColorBlack));
    EXPECT_EQ(At(200, 60), Rgb(kColorYellow));
}

namespace {

// The frame window's way of drawing its marker: a red diamond over the finished plot.
class MarkedPlot : public CWPlot2D {
public:
    void PaintMarker(QPainter* dc) override {
        calls += "marker ";
        int px = 0;
        int py = 0;
        if (!DataToPixel(markerX, markerY, &px, &py))
            return;
        dc->save();
        dc->setPen(QPen(CWColors::GetQColor(kColorRed), 0));
        const QPoint diamond[] = {QPoint(px - 5, py), QPoint(px, py - 5), QPoint(px + 5, py),
                                  QPoint(px, py + 5), QPoint(px - 5, py)};
        dc->drawPolyline(diamond, 5);
        dc->restore();
    }
    void PaintOverlay(QPainter*) override { calls += "overlay "; }

    double markerX = 0.0;
    double markerY = 0.0;
    std::string calls;
};

}  // namespace

TEST_F(PlotDrawing, TheMarkerIsDrawnLastAndRed) {
    MarkedPlot marked;
    marked.drawRect = plot.drawRect;
    marked.xAutoScale = marked.yAutoScale = false;
    marked.xMin = 0.0;
    marked.xMax = 10.0;
    marked.yMin = 0.0;
    marked.yMax = 250.0;
    Draw(marked);
    EXPECT_EQ(marked.calls, "");  // no data: background only

    const float x[] = {0.0f, 10.0f};
    const float y[] = {100.0f, 100.0f};
    marked.SetDatasetData(x, y, 2, 1);
    marked.markerX = 5.0;
    marked.markerY = 100.0;
    Draw(marked);
    EXPECT_EQ(marked.calls, "marker overlay ");
    // The diamond's corners on the trace are red: it was drawn over the data.
    EXPECT_EQ(At(212, 160), Rgb(kColorRed));
    EXPECT_EQ(At(222, 160), Rgb(kColorRed));
    EXPECT_EQ(At(217, 155), Rgb(kColorRed));
    EXPECT_EQ(At(200, 160), Rgb(kColorYellow));
}

TEST_F(PlotDrawing, BackgroundBlocksAreHatchedBetweenTheirEdges) {
    const float x[] = {0.0f, 10.0f};
    const float y[] = {240.0f, 240.0f};
    plot.SetDatasetData(x, y, 2, 1);
    CWBackgroundBlock block;
    block.on = true;
    block.xStart = 2.0;
    block.xEnd = 4.0;
    plot.backgroundBlocks->AddItem(&block);
    CWBackgroundBlock off = block;
    off.on = false;
    off.xStart = 6.0;
    off.xEnd = 8.0;
    plot.backgroundBlocks->AddItem(&off);
    CWBackgroundBlock badHatch = block;
    badHatch.hatch = 7;
    badHatch.xStart = 8.5;
    badHatch.xEnd = 9.5;
    plot.backgroundBlocks->AddItem(&badHatch);
    Draw();
    const QRgb navy = Rgb(kColorNavy);
    auto navyIn = [&](int x0, int x1) {
        int n = 0;
        for (int yy = 20; yy < 250; ++yy)
            for (int xx = x0; xx <= x1; ++xx)
                n += At(xx, yy) == navy;
        return n;
    };
    EXPECT_EQ(At(127, 150), navy);  // the edges at x = 2 and x = 4
    EXPECT_EQ(At(187, 150), navy);
    EXPECT_GT(navyIn(128, 186), 200);  // hatched inside
    EXPECT_EQ(navyIn(68, 126), 0);
    EXPECT_EQ(navyIn(188, 366), 0);  // the block that is off and the one with no valid hatch
}

TEST_F(PlotDrawing, DrawingChecksTheTraces) {
    const float x[] = {0.0f, 10.0f};
    const float y[] = {100.0f, 100.0f};
    plot.SetDatasetData(x, y, 2, 1);
    plot.SetNumDatasets(2);
    QPainter painter(&image);
    CaughtError caught = CatchError([&] { plot.DrawAll(&painter, false); });
    EXPECT_EQ(caught.message, L"Null pointer to x data.");
    EXPECT_EQ(caught.stack, "CWPlot2D::PlotDataWithLines\nCWPlot2D::PlotData\nCWPlot2D::DrawAll\n");

    plot.SetNumDatasets(1);
    plot.dataset[0].color = 18;
    caught = CatchError([&] { plot.DrawAll(&painter, false); });
    EXPECT_EQ(caught.message, L"Invalid color for plotting data.");

    plot.dataset[0].color = 9;
    plot.numDatasets = 9;
    plot.legendOn = true;
    caught = CatchError([&] { plot.DrawAll(&painter, false); });
    EXPECT_EQ(caught.message, L"Invalid number of data sets.");
    EXPECT_EQ(caught.stack, "CWPlot2D::PaintLegend\nCWPlot2D::DrawAll\n");
    plot.numDatasets = 1;
    EXPECT_EQ(CatchError([&] { plot.DrawAll(&painter, false); }).thrown, false);
}

namespace {

// Where the test program lives, so that a picture can be left in the build folder for a look.
std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

TEST(CWPlot2DPicture, ATypicalSpectrumPlot) {
    QImage image(640, 400, QImage::Format_RGB32);
    MarkedPlot plot;
    plot.drawRect = {0, 0, 640, 400};
    plot.xAxisType = 2;
    plot.yAxisType = 13;
    const int n = 1001;
    std::vector<double> x(n);
    std::vector<float> y(n);
    std::vector<float> previous(n);
    for (int i = 0; i < n; ++i) {
        x[static_cast<size_t>(i)] = 10e6 * i / (n - 1);
        const double offset = (x[static_cast<size_t>(i)] - 2.5e6) / 40e3;
        const double noise = -85.0 + 4.0 * std::sin(i * 1.7) * std::cos(i * 0.31);
        y[static_cast<size_t>(i)] = static_cast<float>(std::fmax(noise, -12.0 - 3.0 * offset * offset));
        previous[static_cast<size_t>(i)] = y[static_cast<size_t>(i)] - 6.0f;
    }
    plot.SetDatasetData(x.data(), previous.data(), n, 1);
    plot.SaveDatasetToMemory(1, 1);
    plot.SetMemoryOn(1, true);
    plot.SetDatasetData(x.data(), y.data(), n, 1);
    plot.SetDatasetLabel(L"Receiver", 1);
    plot.legendOn = true;
    plot.SetTopLeftNotation(L"RBW 10 kHz|Span 10 MHz");
    plot.topLeftNotationOn = true;
    CWBackgroundBlock band;
    band.on = true;
    band.xStart = 2.3e6;
    band.xEnd = 2.7e6;
    band.color = kColorDarkGreen;
    plot.backgroundBlocks->AddItem(&band);
    plot.markerX = 2.5e6;
    plot.markerY = -12.0;
    {
        QPainter painter(&image);
        plot.DrawAll(&painter, false);
    }
    EXPECT_EQ(plot.xAxisLabel, L"Frequency (MHz)");
    EXPECT_EQ(plot.xDivisor, 1e6);
    EXPECT_EQ(plot.yAxisLabel, L"Magnitude (dB)");
    EXPECT_DOUBLE_EQ(plot.yMin, -100.0);
    EXPECT_DOUBLE_EQ(plot.yMax, 0.0);
    int px = 0;
    int py = 0;
    ASSERT_TRUE(plot.DataToPixel(2.5e6, -12.0, &px, &py));
    EXPECT_EQ(image.pixel(px - 5, py), Rgb(kColorRed));
    EXPECT_EQ(image.pixel(px, py), Rgb(kColorYellow));  // the peak of the trace
    EXPECT_EQ(image.pixel(plot.plotLeft, (plot.plotTop + plot.plotBottom) / 2), Rgb(kColorGray));
    // Tick labels and the axis title below the plot area, in the label colour: text is not smoothed, so
    // every pixel there is either the background or the label colour.
    int labelPixels = 0;
    for (int yy = plot.plotBottom + 4; yy < 400; ++yy)
        for (int xx = 0; xx < 640; ++xx) {
            const QRgb pixel = image.pixel(xx, yy);
            labelPixels += pixel != Rgb(kColorBlack);
            if (pixel != Rgb(kColorBlack)) {
                ASSERT_EQ(pixel, Rgb(plot.axesLabelColor)) << xx << "," << yy;
            }
        }
    EXPECT_GT(labelPixels, 100);
    // Only the colours painted: the picture fits a GIF's palette exactly.
    std::set<QRgb> colours;
    for (int yy = 0; yy < 400; ++yy)
        for (int xx = 0; xx < 640; ++xx)
            colours.insert(image.pixel(xx, yy));
    EXPECT_LE(colours.size(), 16u);

    const std::filesystem::path folder = ProgramFolder();
    if (!folder.empty() && ::access(folder.c_str(), W_OK) == 0) {
        const QString file = QString::fromStdString((folder / "CWPlot2DTypicalPlot.png").string());
        EXPECT_TRUE(image.save(file, "PNG"));
    }
}

// The turned y title stands with its foot 44 pixels left of the plot area, centred on the plot's height.
// Only tick labels that reach past that place move it, further left, to a space beyond the widest of them.
TEST(CWPlot2DPicture, TheTurnedYTitleStandsBesideThePlotAndGivesWayOnlyToWideLabels) {
    struct Case {
        const char* name;
        int leftMargin;
        float yMin;
        float yMax;
        bool pastLabels;  // whether the labels reach past the title's own place
    };
    const Case cases[] = {
        {"narrow labels", -1, 0.0f, 250.0f, false},
        {"wide labels", 160, -10000000.0f, 0.0f, true},
    };
    const QString title = QStringLiteral("Magnitude (dB)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWPlot2D plot;
        plot.drawRect = {0, 0, 400, 300};
        plot.leftMargin = c.leftMargin;
        plot.xAutoScale = false;
        plot.yAutoScale = false;
        plot.xMin = 0.0;
        plot.xMax = 10.0;
        plot.yMin = c.yMin;
        plot.yMax = c.yMax;
        plot.yAxisType = 13;
        const float x[] = {0.0f, 10.0f};
        const float y[] = {c.yMin, c.yMax};
        plot.SetDatasetData(x, y, 2, 1);
        plottest::TextRecorder page(400, 300);
        {
            QPainter painter(&page);
            plot.DrawAll(&painter, false);
        }
        ASSERT_EQ(QString::fromStdWString(plot.yAxisLabel), title);

        // The tick labels drawn (a label that would crowd another gives way) stand right-aligned 3 pixels
        // left of the plot area.
        const QFontMetrics labels(plot.labelFont, &page);
        int widest = 0;
        for (const CWPlot2DTickLabel& tick : plot.GetYTickLabels()) {
            const QString text = QString::fromStdWString(tick.text);
            for (const plottest::DrawnText& t : page.texts)
                if (t.text == text && t.box.right() < plot.plotLeft - 1)
                    widest = std::max(widest, labels.horizontalAdvance(text));
        }
        ASSERT_GT(widest, 0) << "no y tick label drawn";
        const int labelsLeft = plot.plotLeft - 3 - widest;
        const int space = std::max(2, labels.horizontalAdvance(QLatin1Char(' ')));
        ASSERT_EQ(labelsLeft - space - 1 < plot.plotLeft - 44, c.pastLabels) << "labels from " << labelsLeft;
        const int foot = c.pastLabels ? labelsLeft - space - 1 : plot.plotLeft - 44;

        const plottest::DrawnText* drawn = nullptr;
        for (const plottest::DrawnText& t : page.texts)
            if (t.text == title)
                drawn = &t;
        ASSERT_NE(drawn, nullptr) << "no y title drawn";
        // Turned, the foot of the text faces the plot: its ink ends at the foot, or above it by at most the
        // font's descent.
        const int descent = QFontMetrics(plot.verticalFont, &page).descent();
        EXPECT_LE(drawn->box.right(), foot + 1.0) << "foot at " << foot;
        EXPECT_GE(drawn->box.right(), foot - descent - 2.0) << "foot at " << foot;
        EXPECT_GT(drawn->box.height(), drawn->box.width());
        EXPECT_NEAR(drawn->box.center().y(), (plot.plotTop + plot.plotBottom) / 2.0, 3.0);
    }
}
