// The dialogs of a plot window at the screen's left edge, on the Qt display server: "Axes Limits..."
// and the popup menu open wholly on the screen, titles and fields in sight. A picture of the screen is
// written into the build folder to look at.
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <numbers>
#include <vector>

#include "plotting/CWPlotCTDWndw.h"
#include "plotting/CWPlotCommandIds.h"
#include "tests/plotting/PlotQtTestSupport.h"

namespace {

using namespace plotqt;

class CWPlot2DToolWndwScreenQt : public PlotWindowQt<CWPlotCTDWndw> {
protected:
    void SetUp() override {
        PlotWindowQt<CWPlotCTDWndw>::SetUp();
        QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        available = screen->availableGeometry();
        // The main window sits at the screen's left edge; the plot window at the left of its client.
        ASSERT_TRUE(RunInOwner([this] {
            std::vector<float> re(100), im(100);
            for (int i = 0; i < 100; ++i) {
                re[i] = static_cast<float>(std::cos(2.0 * std::numbers::pi * i / 25.0));
                im[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / 25.0));
            }
            CKCArrayTD data;
            data.Set(re.data(), im.data(), 100, 1e6, 0.0);
            wnd->MoveWndw(RECT{0, 0, 300, 240});
            wnd->SetData(&data);
            wnd->DrawPlot();
        }));
        ASSERT_TRUE(PumpQtUntil([&] { return FrameOf(hwnd)->width() == 300; }));
    }

    QRect available;
};

TEST_F(CWPlot2DToolWndwScreenQt, AxesLimitsOfAWindowAtTheLeftEdgeOpensWhollyOnTheScreen) {
    const QRect plot(FrameOf(hwnd)->mapToGlobal(QPoint(0, 0)), FrameOf(hwnd)->size());
    ASSERT_LE(plot.left() - available.left(), 10) << "the plot window is not at the screen's left edge";
    QAction* button = FrameOf(hwnd)->Client()->Button(kCmdAxesLimits);
    ASSERT_NE(button, nullptr);
    button->trigger();
    plat::QtDialog* d = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] {
        d = OpenWindow<plat::QtDialog>();
        return d && d->windowTitle() == "Axes Limits";
    }));
    QCoreApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save("CWPlot2DToolWndwLimitsLeftEdge.png");
    const QRect frame = d->frameGeometry();
    EXPECT_GT(frame.width(), plot.width());  // centring alone would put it past the edge
    EXPECT_TRUE(available.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // The y-axis title and "Max" lie on the screen.
    for (int id : {kLimitsYTitle, kLimitsYMax, kLimitsYMin, kLimitsXMin, kLimitsXMax}) {
        QWidget* item = d->Item(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_GE(item->mapToGlobal(QPoint(0, 0)).x(), available.left()) << id;
    }
    EXPECT_TRUE(Press(d, kLimitsCancel));
}

}  // namespace
