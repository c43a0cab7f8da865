// The main window of the whole application on the Qt display server: a child window placed at the origin of
// the main window's client coordinates shows at the client area's top left; the status bar's panes end at
// the owner's edges and the last one reaches the window's right edge; "Arrange Windows" puts a maximised
// window in its cell; a saved "MainWindow:Rect" puts the window back where it was when recalled. The last
// test also runs under Xvfb (xcb), where the X server, not Qt, places the window.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <fstream>
#include <sstream>

#include "app/CKWindowTiling.h"
#include "app/CWVexoMainWndw.h"
#include "app/CWVexoWindowTable.h"
#include "platform/Window.h"
#include "platform/qt/QtClientArea.h"
#include "tests/app/AppQtTestSupport.h"
#include "tests/platform/qt/QtTestSupport.h"
#include "ui/CWThreadMessages.h"

using namespace appqttest;

namespace {

struct MainWndwQt : AppQtFixture {
    QMdiSubWindow* ChildTitled(const QString& title) const {
        for (QMdiSubWindow* sub : frame->findChildren<QMdiSubWindow*>())
            if (sub->windowTitle() == title)
                return sub;
        return nullptr;
    }
    size_t EventCount(const std::string& event) const {
        size_t n = 0;
        for (const std::string& e : g_pMainWndw->GetEventLog())
            n += e == event;
        return n;
    }
    // The frame rectangle of the main window as the window system has it, in screen coordinates.
    QRect FrameRect() const { return frame->frameGeometry(); }
    std::string SavedValue(const std::filesystem::path& file, const std::string& key) const {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind(key + " = ", 0) == 0)
                return line.substr(key.size() + 3);
        return {};
    }
};

}  // namespace

TEST_F(MainWndwQt, ChildPlacedAtTheClientOriginShowsAtTheClientAreasTopLeft) {
    // "Radar Range" has no limit rectangle, so nothing but the placement decides where it goes.
    const RECT rect{0, 0, 320, 240};
    g_pRadarRangeThread->PutMessage(kMsgPlotShow, 1);
    g_pRadarRangeThread->SetParamNoWait(&rect, kPlotParamMoveWindow);
    QMdiSubWindow* child = nullptr;
    ASSERT_TRUE(test::PumpQtUntil([&] {
        child = ChildTitled("Radar Range");
        return child && child->isVisible() && child->geometry() == QRect(0, 0, 320, 240);
    })) << (child ? child->geometry().x() : -1)
        << " " << (child ? child->geometry().y() : -1);
    auto* mdi = frame->findChild<QMdiArea*>();
    ASSERT_NE(mdi, nullptr);
    QWidget* client = mdi->parentWidget();
    // The MDI area's viewport starts at the client's own origin, and so does the child.
    EXPECT_EQ(mdi->viewport()->mapTo(client, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(child->mapTo(client, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(child->mapToGlobal(QPoint(0, 0)), client->mapToGlobal(QPoint(0, 0)));
    // The client itself begins right below the menu bar, at the frame's left.
    auto* menuBar = frame->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    EXPECT_EQ(client->mapTo(frame, QPoint(0, 0)), QPoint(0, menuBar->geometry().bottom() + 1));
}

TEST_F(MainWndwQt, StatusPanesEndAtTheirEdgesAndTheLastReachesTheWindowsRightEdge) {
    // Wide enough for every pane: the fourth ends at 1100.
    display->MoveWindow(main, RECT{10, 50, 1410, 850});
    auto* bar = frame->findChild<QStatusBar*>();
    ASSERT_NE(bar, nullptr);
    QLabel* last = Pane(4);
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(test::PumpQtUntil([&] {
        return FrameRect().width() == 1400 && bar->width() == frame->width() &&
               last->geometry().right() > 1100;
    })) << FrameRect().width()
        << " " << frame->width() << " " << bar->width();
    // Right edges in the status bar's coordinates, which begin at the window's left edge.
    EXPECT_EQ(bar->mapTo(frame, QPoint(0, 0)).x(), 0);
    const int edges[] = {150, 300, 600, 1100};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(Pane(i), nullptr);
        EXPECT_EQ(Pane(i)->geometry().right() + 1, edges[i]) << "pane " << i;
    }
    EXPECT_EQ(last->geometry().left(), 1100);
    EXPECT_EQ(last->geometry().right() + 1, bar->width());
    EXPECT_EQ(bar->mapTo(frame, QPoint(bar->width(), 0)).x(), frame->width());
    // A picture to look at, in the build folder.
    PostStatusText(kStatusPaneInstrModel, L"FMCOMMS3");
    PostStatusText(kStatusPaneConnection, L"LAN:127.0.0.1");
    ASSERT_TRUE(test::PumpQtUntil([&] { return Pane(kStatusPaneConnection)->text() == "LAN:127.0.0.1"; }));
    EXPECT_TRUE(bar->grab().save(
        QString::fromStdString((std::filesystem::current_path() / "status-bar.png").string())));
}

TEST_F(MainWndwQt, ArrangeWindowsPutsAMaximisedWindowInItsCellAndAClickThenOnlyRaises) {
    g_pRadarRangeThread->PutMessage(kMsgPlotShow, 1);
    g_pResultsThread->PutMessage(kMsgResultsShow, 1);
    QMdiSubWindow* range = nullptr;
    QMdiSubWindow* results = nullptr;
    ASSERT_TRUE(test::PumpQtUntil([&] {
        range = ChildTitled("Radar Range");
        results = ChildTitled("Results");
        return range && range->isVisible() && results && results->isVisible();
    }));
    auto* client = dynamic_cast<plat::QtClientArea*>(frame->findChild<QMdiArea*>()->parentWidget());
    ASSERT_NE(client, nullptr);
    results->showMaximized();  // as its caption's maximise box does
    ASSERT_TRUE(test::PumpQtUntil(
        [&] { return results->isMaximized() && results->geometry() == plat::ToQRect(client->FreeArea()); }));

    MenuAction(32750)->trigger();  // "Arrange Windows"
    // Each shown window goes to its cell of the grid, the maximised one restored into it.
    const std::vector<const CWVexoWindow*> windows = CWVexoWindowTable::TilingOrder();
    CKWindowTiling::Visibility visible{};
    for (const CWVexoWindow* window : windows) {
        QMdiSubWindow* sub = ChildTitled(QString::fromWCharArray(window->title));
        visible[window->tilingPlace] = sub && sub->isVisible();
    }
    const std::vector<CKWindowTiling::Placement> cells = CKWindowTiling::Tile(visible, client->FreeArea());
    ASSERT_FALSE(cells.empty());
    auto arranged = [&] {
        for (const CKWindowTiling::Placement& cell : cells) {
            QMdiSubWindow* sub = ChildTitled(QString::fromWCharArray(windows[cell.window]->title));
            if (!sub || sub->isMaximized() || sub->geometry() != plat::ToQRect(cell.rect))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(test::PumpQtUntil(arranged)) << results->geometry().y() << " " << results->height();

    // A click on another window's caption only raises it.
    guitest::Click(range, QPoint(60, 12));
    ASSERT_TRUE(test::PumpQtUntil([&] { return range->mdiArea()->activeSubWindow() == range; }));
    EXPECT_TRUE(arranged());
    EXPECT_EQ(ErrorDialogsShown(), 0);
}

TEST_F(MainWndwQt, SavedRectIsWhereARecallPutsTheWindowBack) {
    // The user moves the window, as a drag does: the widget moves and the owner hears of it.
    const QPoint first(60, 70);
    frame->move(first);
    ASSERT_TRUE(test::PumpQtUntil([&] { return FrameRect().topLeft() == first; }))
        << FrameRect().x() << "," << FrameRect().y();
    const QRect saved = FrameRect();

    MenuAction(32712)->trigger();  // "Save Startup Settings"
    ASSERT_TRUE(test::PumpQtUntil([&] { return EventCount("save end") == 1; }));
    const auto file = root / "Ambrel Systems" / "Ambrel Vexo" / "Ambrel Vexo Startup Settings.config";
    std::ostringstream expected;  // top, left, bottom, right; right and bottom lie outside
    expected << saved.top() << " " << saved.left() << " " << saved.top() + saved.height() << " "
             << saved.left() + saved.width();
    EXPECT_EQ(SavedValue(file, "MainWindow:Rect"), expected.str());

    const QPoint elsewhere(250, 120);
    frame->move(elsewhere);
    ASSERT_TRUE(test::PumpQtUntil([&] { return FrameRect().topLeft() == elsewhere; }));

    MenuAction(32714)->trigger();  // "Recall Startup Settings"
    ASSERT_TRUE(test::PumpQtUntil([&] { return EventCount("recall end") == 1; }));
    EXPECT_TRUE(test::PumpQtUntil([&] { return FrameRect() == saved; }))
        << FrameRect().x() << "," << FrameRect().y() << " " << FrameRect().width() << "x"
        << FrameRect().height();
    EXPECT_EQ(ErrorDialogsShown(), 0);
}
