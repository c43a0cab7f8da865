// Frames of the Qt display server on the real widgets: child frames in the main window's MDI area,
// their toolbars, images, read-out, drag feedback, cursors, input, limits and popups.
#include <QAction>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "platform/FrameMetrics.h"
#include "platform/qt/QtChildFrame.h"
#include "platform/qt/QtClientArea.h"
#include "platform/qt/QtCursors.h"
#include "platform/qt/QtDragOverlay.h"
#include "platform/qt/QtFrame.h"
#include "platform/qt/QtValueWindow.h"
#include "tests/platform/qt/QtTestSupport.h"
#include "tests/support/WaitSupport.h"

using namespace plat;
using guitest::Inbox;
using test::PumpQtUntil;

namespace {

// Icon data in Qt's XPM string-array form, given to the main toolbar's button, the plot frame and
// two of its buttons; the tests only check that the icons built from it are not null.
const char* const kRedIcon[] = {
    "16 16 1 1",        "r c #FF0000",      "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr",
    "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr",
    "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr",
    "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr"};

// Handles the tests choose for their frames; the display finds a frame's widget by its handle
// through WidgetOf and tags the messages it sends the owner with it, and kPlot + 1 names a second
// plot frame.
constexpr HWND kMain = 2000;
constexpr HWND kPlot = 2001;
// The plot frame's rectangle in the main client's coordinates, 400 by 300 at (20, 40); tests move
// the frame back to it between cases and expect it there after a restore.
constexpr RECT kPlotRect{20, 40, 420, 340};

// The main frame is an 800 by 600 window with one File menu holding Exit, one toolbar button that
// is not checkable, and three status panes whose first edges at 300 and 450 give the widths 300
// and 150 that the status bar test checks.
FrameDesc MainDesc() {
    FrameDesc desc;
    desc.title = L"Main";
    desc.rect = RECT{0, 0, 800, 600};
    desc.menu = {{0, L"&File", {{101, L"E&xit", {}}}}};
    desc.toolbar = {{57600, L"New", L"Create a new document", false, kRedIcon}};
    desc.statusPanes = 3;
    desc.statusPaneEdges = {300, 450, -1};
    return desc;
}

// A child of kMain at kPlotRect that shows at creation only when visible is true, so a test can
// look at the frame and the owner's first messages before it shows.
FrameDesc PlotDesc(bool visible) {
    FrameDesc desc;
    desc.title = L"Plot 1";
    desc.parent = kMain;
    desc.rect = kPlotRect;
    desc.icon = kRedIcon;
    desc.visible = visible;
    // The entry with id 0 and empty texts becomes a separator, found as the toolbar's action 1;
    // 301 and 302 are checkable, and 303 has no icon and is not checkable.
    desc.toolbar = {{301, L"Zoom", L"Zoom in", true, kRedIcon},
                    {0, L"", L""},
                    {302, L"Value", L"Show the value at the cursor", true, kRedIcon},
                    {303, L"Copy", L"Copy the image", false, nullptr}};
    return desc;
}

// Describes a plot frame to FrameMetrics, a child with or without its toolbar, so a test computes
// client and free rectangles by the same metrics as the display.
FrameLayout PlotLayout(bool toolbar) {
    FrameLayout layout;
    layout.child = true;
    layout.toolbar = toolbar;
    return layout;
}

// The pixel of a widget as it shows, children included.
QRgb PixelOf(QWidget* widget, int x, int y) {
    // grab renders the widget with its children; the mask drops the alpha byte so results compare
    // with plain 0xRRGGBB values such as 0x0000FF.
    return widget->grab().toImage().pixel(x, y) & 0xFFFFFFu;
}

// Adds to the display fixture an inbox that stands for the frames' owner and the plot's client
// area, which MakeFrames fills in.
class QtFrameTest : public guitest::QtDisplayFixture {
protected:
    // Makes the main frame and a plot frame and waits until the plot is shown.
    void MakeFrames() {
        // The plot's description names kMain as its parent, so the main frame is created first.
        display->CreateFrame(kMain, owner.queue, MainDesc());
        display->CreateFrame(kPlot, owner.queue, PlotDesc(true));
        // The widgets appear only as Qt events are pumped; Plot() stays null until then, so it is
        // tested before isVisible is called on it.
        ASSERT_TRUE(PumpQtUntil([&] { return Plot() && Plot()->isVisible(); }));
        client = Plot()->Client();
    }
    // Null while the handle has no widget or its widget is not a child frame.
    QtChildFrame* Plot() { return dynamic_cast<QtChildFrame*>(display->WidgetOf(kPlot)); }

    // Its queue is handed to every create and dialog call, and the messages the display sends back
    // collect in got for the checks.
    Inbox owner;
    QtClientArea* client = nullptr;
};

TEST_F(QtFrameTest, ChildFrameIsAnMdiChildThatKnowsItsClientBeforeItShows) {
    display->CreateFrame(kMain, owner.queue, MainDesc());
    display->CreateFrame(kPlot, owner.queue, PlotDesc(false));
    // The owner learns the client and the free area from creation on, by the metrics both servers use.
    const Msg* first = owner.WaitLast(WM_SIZE, kPlot, [](const Msg&) { return true; });
    ASSERT_NE(first, nullptr);
    // Later waits add to owner.got, so the test keeps its own copy rather than a pointer into it.
    const Msg copy = *first;  // the inbox grows
    const Msg* size = &copy;
    // The client rectangle the display should report, computed from kPlotRect with the toolbar
    // shown.
    RECT client = FrameMetrics::ClientRect(kPlotRect, PlotLayout(true));
    // As in WM_SIZE, lParam packs the client's width and height; rect carries the free area beside
    // the toolbar and aux the toolbar's thickness.
    EXPECT_EQ(size->lParam, PackPoint(RectWidth(client), RectHeight(client)));
    EXPECT_EQ(size->rect, FrameMetrics::FreeClientRect(kPlotRect, PlotLayout(true)));
    EXPECT_EQ(size->aux, FrameMetrics::kToolbarThickness);
    EXPECT_TRUE(size->wParam & kSizeChanged);

    QtChildFrame* plot = Plot();
    ASSERT_NE(plot, nullptr);
    // Created with visible false, the frame is not shown yet although its owner already knows its
    // size.
    EXPECT_FALSE(plot->isVisible());
    auto* main = static_cast<QtFrame*>(display->WidgetOf(kMain));
    // The child lives in the main frame's MDI area, which covers the main client exactly.
    EXPECT_EQ(plot->mdiArea(), main->Client()->MdiArea());
    EXPECT_EQ(main->Client()->MdiArea()->geometry(), main->Client()->rect());
    // The caption offers the system menu, the maximise box and the close box, but no minimise box.
    Qt::WindowFlags flags = plot->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(plot->windowIcon().isNull());
    EXPECT_EQ(plot->windowTitle(), "Plot 1");

    display->ShowWindow(kPlot, true);
    ASSERT_NE(owner.WaitLast(WM_SHOWWINDOW, kPlot, [](const Msg& m) { return m.wParam == 1; }), nullptr);
    ASSERT_TRUE(plot->isVisible());
    // The shown frame's client is where the metrics put it: nothing new to tell the owner.
    EXPECT_EQ(plot->geometry(), ToQRect(kPlotRect));
    EXPECT_EQ(plot->widget()->geometry(),
              QRect(FrameMetrics::kBorder, FrameMetrics::kBorder + FrameMetrics::kCaption, RectWidth(client),
                    RectHeight(client)));
    // Showing must not report the size again: the one WM_SIZE counted is the one from creation.
    int sizes = 0;
    for (const Msg& m : owner.got)
        sizes += m.message == WM_SIZE && m.hwnd == kPlot;
    EXPECT_EQ(sizes, 1);

    // The title is checked only after the hide asked for later has been reported, so the check
    // relies on the display carrying out requests in the order given.
    display->SetWindowText(kPlot, L"Plot 2");
    display->ShowWindow(kPlot, false);
    ASSERT_NE(owner.WaitLast(WM_SHOWWINDOW, kPlot, [](const Msg& m) { return m.wParam == 0; }), nullptr);
    EXPECT_EQ(plot->windowTitle(), "Plot 2");
}

// Each case starts from kPlotRect with no limit, sets its limit, moves the frame and expects both
// the bounded geometry and a WM_MOVE naming it.
TEST_F(QtFrameTest, MovesAreReportedAndBoundedByTheLimit) {
    MakeFrames();
    QtChildFrame* plot = Plot();
    struct Case {
        const char* what;
        RECT limit;
        std::function<void()> move;
        RECT expected;
    };
    // A zero rectangle as limit leaves moves unbounded. Left of the limit, (10, 20) becomes (50,
    // 30) with the size kept, giving 50, 30, 350, 230; the user's drag to (0, 100) keeps its y and
    // becomes 50, 100, 450, 400. Oversize, 700 by 500 is cut to the limit's 400 by 300 at the
    // asked top-left, reaching past the limit's right and bottom; maximised, the frame fills the
    // limit.
    const Case cases[] = {
        {"owner's move", RECT{0, 0, 0, 0},
         [&] {
             display->MoveWindow(kPlot, RECT{10, 20, 310, 220});
         },
         RECT{10, 20, 310, 220}},
        {"owner's move left of the limit", RECT{50, 30, 700, 500},
         [&] {
             display->MoveWindow(kPlot, RECT{10, 20, 310, 220});
         },
         RECT{50, 30, 350, 230}},
        {"user's drag left of the limit", RECT{50, 30, 700, 500}, [&] { plot->move(0, 100); },
         RECT{50, 100, 450, 400}},
        {"oversize", RECT{50, 30, 450, 330},
         [&] {
             display->MoveWindow(kPlot, RECT{60, 40, 760, 540});
         },
         RECT{60, 40, 460, 340}},
        {"maximise", RECT{50, 30, 450, 330}, [&] { plot->showMaximized(); }, RECT{50, 30, 450, 330}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // showNormal undoes the last case's maximise, and the limit is cleared before the move so
        // the return to kPlotRect is not bounded by the old limit.
        plot->showNormal();
        display->SetWindowLimit(kPlot, RECT{0, 0, 0, 0});
        display->MoveWindow(kPlot, kPlotRect);
        ASSERT_TRUE(PumpQtUntil([&] { return plot->geometry() == ToQRect(kPlotRect); }));
        display->SetWindowLimit(kPlot, c.limit);
        // Pumps events with a condition that holds at once so the new limit is in place before the
        // move.
        ASSERT_TRUE(PumpQtUntil([&] { return true; }));
        // Cleared so the WM_MOVE found below belongs to this case's move.
        owner.Clear();
        c.move();
        EXPECT_TRUE(PumpQtUntil([&] { return plot->geometry() == ToQRect(c.expected); }))
            << plot->geometry().x() << "," << plot->geometry().y() << " " << plot->width() << "x"
            << plot->height();
        const Msg* move = owner.WaitLast(WM_MOVE, kPlot, [&](const Msg& m) { return m.rect == c.expected; });
        EXPECT_NE(move, nullptr);
    }
}

// Both the widget's own close and the system menu's Close only tell the owner with WM_CLOSE; the
// frame stays open until the owner decides.
TEST_F(QtFrameTest, CloseIsTheOwnersDecisionAndAClickRaises) {
    MakeFrames();
    display->CreateFrame(kPlot + 1, owner.queue, PlotDesc(true));
    ASSERT_TRUE(PumpQtUntil(
        [&] { return display->WidgetOf(kPlot + 1) && display->WidgetOf(kPlot + 1)->isVisible(); }));
    QtChildFrame* plot = Plot();
    plot->close();
    plot->systemMenu()->actions().last()->trigger();  // "Close" of the system menu
    ASSERT_TRUE(PumpQtUntil([&] { return owner.Count(WM_CLOSE, 0) == 2; }));
    EXPECT_TRUE(plot->isVisible());
    // Matching the caption without a minimise box, any minimise entry of the system menu is
    // hidden.
    for (QAction* action : plot->systemMenu()->actions()) {
        if (action->text().contains("Min")) {
            EXPECT_FALSE(action->isVisible());
        }
    }

    auto* mdi = plot->mdiArea();
    // The second frame, shown last, is active, so the click has something to change.
    ASSERT_NE(mdi->activeSubWindow(), plot);
    // A click inside the client activates the frame, brings it to the top of the stacking order
    // and gives the client the keyboard focus.
    guitest::Click(client, QPoint(100, 100));
    EXPECT_EQ(mdi->activeSubWindow(), plot);
    EXPECT_EQ(mdi->subWindowList(QMdiArea::StackingOrder).last(), plot);
    EXPECT_TRUE(client->hasFocus());
}

// The frame shown with ShowWindowNoActivate appears without taking activation from the plot.
TEST_F(QtFrameTest, ShowWithoutActivatingLeavesTheActiveFrame) {
    MakeFrames();
    display->CreateFrame(kPlot + 1, owner.queue, PlotDesc(false));
    ASSERT_TRUE(PumpQtUntil([&] { return display->WidgetOf(kPlot + 1) != nullptr; }));
    QMdiArea* mdi = Plot()->mdiArea();
    mdi->setActiveSubWindow(Plot());
    display->ShowWindowNoActivate(kPlot + 1);
    ASSERT_TRUE(PumpQtUntil([&] { return display->WidgetOf(kPlot + 1)->isVisible(); }));
    EXPECT_EQ(mdi->activeSubWindow(), Plot());
}

// The action of the frame's system menu with the text, shortcut marks left out; or null.
QAction* SystemAction(QMdiSubWindow* frame, const QString& text) {
    // The ampersands are removed from a copy, so "&Maximize" matches "Maximize" while the menu's
    // texts stay as they are.
    for (QAction* action : frame->systemMenu()->actions())
        if (QString(action->text()).remove('&') == text)
            return action;
    return nullptr;
}

// The geometry as "x,y wxh", for failure messages.
QString Where(const QWidget* widget) {
    const QRect r = widget->geometry();
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The messages of a kind the window's owner got.
int CountOf(Inbox& owner, uint32_t message, HWND hwnd) {
    // Counts every message of the kind in owner.got since its last Clear, so callers clear the
    // inbox before the step they count.
    owner.Drain();
    return static_cast<int>(std::count_if(owner.got.begin(), owner.got.end(), [&](const Msg& m) {
        return m.message == message && m.hwnd == hwnd;
    }));
}

// A second frame, 320 by 240 at (440, 60), right of kPlotRect's right edge at 420, so clicks on it
// never land on the plot.
constexpr HWND kOther = kPlot + 1;
constexpr RECT kOtherRect{440, 60, 760, 300};

class QtMaximizeTest : public QtFrameTest {
protected:
    // The plot frame and a second one beside it, both shown.
    void MakeBoth() {
        MakeFrames();
        FrameDesc desc = PlotDesc(true);
        desc.title = L"Plot 2";
        desc.rect = kOtherRect;
        display->CreateFrame(kOther, owner.queue, desc);
        ASSERT_TRUE(PumpQtUntil([&] { return Other() && Other()->isVisible(); }));
    }
    QtChildFrame* Other() { return dynamic_cast<QtChildFrame*>(display->WidgetOf(kOther)); }
    // The main frame's widget is taken as a QtFrame without a check.
    QtClientArea* MainClient() { return static_cast<QtFrame*>(display->WidgetOf(kMain))->Client(); }
    // Maximises the plot frame as its caption's box does and waits until it fills the free area.
    void Maximize() {
        // Triggering the system menu's Maximize is what the caption's box does; the wait ends when
        // the frame covers the main client's free area, between toolbar and status bar.
        QAction* maximize = SystemAction(Plot(), "Maximize");
        ASSERT_NE(maximize, nullptr);
        maximize->trigger();
        ASSERT_TRUE(PumpQtUntil([&] {
            return Plot()->isMaximized() && Plot()->geometry() == ToQRect(MainClient()->FreeArea());
        })) << Where(Plot()).toStdString();
    }
    // A click on the caption, clear of its boxes.
    static void ClickCaption(QMdiSubWindow* frame) {
        // The y is half of border plus caption height, inside the caption band; x 60 is the point
        // clear of the boxes.
        guitest::Click(frame, QPoint(60, (FrameMetrics::kBorder + FrameMetrics::kCaption) / 2));
    }
};

TEST_F(QtMaximizeTest, AMaximisedFrameFillsTheFreeAreaAndKeepsItsCaptionWithTheRestoreBox) {
    MakeFrames();
    QtChildFrame* plot = Plot();
    // Cleared so the counts below cover only the maximise.
    owner.Clear();
    Maximize();
    const RECT free = MainClient()->FreeArea();
    // The caption lies below the main window's toolbar and the frame ends above its status bar.
    EXPECT_EQ(free.top, FrameMetrics::kToolbarThickness);
    // QRect::bottom is top plus height minus one, hence the + 1 on both edges.
    EXPECT_EQ(plot->geometry().top(), MainClient()->ToolBar()->geometry().bottom() + 1);
    EXPECT_EQ(plot->geometry().bottom() + 1, MainClient()->StatusBar()->geometry().top());
    // The maximised client is what the metrics give for the free area, toolbar included.
    const RECT client = FrameMetrics::ClientRect(free, PlotLayout(true));
    EXPECT_EQ(plot->widget()->geometry(),
              QRect(FrameMetrics::kBorder, FrameMetrics::kBorder + FrameMetrics::kCaption, RectWidth(client),
                    RectHeight(client)));
    // Its system menu, like its caption, offers the restore and not the maximise.
    EXPECT_TRUE(SystemAction(plot, "Restore")->isEnabled());
    EXPECT_FALSE(SystemAction(plot, "Maximize")->isEnabled());
    // The owner hears where the frame ends, once, with its maximised size, and of no hide or show.
    const Msg* size = owner.WaitLast(WM_SIZE, kPlot, [&](const Msg& m) {
        return m.lParam == PackPoint(RectWidth(client), RectHeight(client));
    });
    ASSERT_NE(size, nullptr);
    // A maximise reports both the maximised kind and that the client's size changed.
    EXPECT_EQ(size->wParam, kSizeMaximized | kSizeChanged);
    // Exactly one size and one move, the move naming the free area, and no WM_SHOWWINDOW: the
    // maximise does not hide and show the frame.
    EXPECT_EQ(CountOf(owner, WM_SIZE, kPlot), 1);
    EXPECT_EQ(CountOf(owner, WM_MOVE, kPlot), 1);
    EXPECT_EQ(owner.Last(WM_MOVE, kPlot)->rect, free);
    EXPECT_EQ(CountOf(owner, WM_SHOWWINDOW, kPlot), 0);

    // It follows the free area when the main window is sized.
    const QSize before = MainClient()->size();
    // The main window grows; once its client is wider the maximised frame follows the new free
    // area.
    display->MoveWindow(kMain, RECT{0, 0, 900, 700});
    ASSERT_TRUE(PumpQtUntil([&] { return MainClient()->width() > before.width(); }));
    EXPECT_TRUE(PumpQtUntil([&] { return plot->geometry() == ToQRect(MainClient()->FreeArea()); }))
        << Where(plot).toStdString();
    EXPECT_TRUE(plot->isMaximized());

    // The restore box puts it back where it was.
    owner.Clear();
    // Cleared before the restore, so the one WM_MOVE counted is the return to kPlotRect.
    SystemAction(plot, "Restore")->trigger();
    ASSERT_TRUE(PumpQtUntil([&] { return plot->geometry() == ToQRect(kPlotRect); }))
        << Where(plot).toStdString();
    EXPECT_FALSE(plot->isMaximized());
    const Msg* restored =
        owner.WaitLast(WM_SIZE, kPlot, [](const Msg& m) { return (m.wParam & 0xFF) == kSizeRestored; });
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(CountOf(owner, WM_MOVE, kPlot), 1);
    EXPECT_EQ(CountOf(owner, WM_SHOWWINDOW, kPlot), 0);
}

// With the plot maximised, each click raises and activates its target while the plot stays
// maximised over the free area and the other frame keeps its own rectangle unmaximised.
TEST_F(QtMaximizeTest, AClickOnAnotherFrameOnlyRaisesIt) {
    MakeBoth();
    QtChildFrame* plot = Plot();
    QtChildFrame* other = Other();
    Maximize();
    const QRect full = ToQRect(MainClient()->FreeArea());
    QMdiArea* mdi = plot->mdiArea();
    struct Case {
        const char* what;
        std::function<void()> click;
        QMdiSubWindow* raised;
    };
    const Case cases[] = {
        {"the other frame's client", [&] { guitest::Click(other->Client(), QPoint(100, 50)); }, other},
        {"the maximised frame's caption", [&] { ClickCaption(plot); }, plot},
        {"the other frame's caption", [&] { ClickCaption(other); }, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.click();
        // One pump lets the click's activation settle before the checks.
        ASSERT_TRUE(PumpQtUntil([&] { return true; }));
        EXPECT_EQ(mdi->activeSubWindow(), c.raised);
        EXPECT_EQ(mdi->subWindowList(QMdiArea::StackingOrder).last(), c.raised);
        EXPECT_TRUE(plot->isMaximized());
        EXPECT_EQ(plot->geometry(), full) << Where(plot).toStdString();
        EXPECT_FALSE(other->isMaximized());
        EXPECT_EQ(other->geometry(), ToQRect(kOtherRect)) << Where(other).toStdString();
    }
}

// Done twice, with the maximised frame shown and then hidden: the owner's move ends the maximise,
// puts the frame in the given rectangle and changes neither its visibility nor which frame is
// active.
TEST_F(QtMaximizeTest, AnOwnersMoveRestoresAMaximisedFrameIntoItsRectangle) {
    MakeBoth();
    QtChildFrame* plot = Plot();
    QtChildFrame* other = Other();
    QMdiArea* mdi = plot->mdiArea();
    // A rectangle unlike kPlotRect, so the move cannot be confused with a restore to the frame's
    // old normal place.
    const RECT cell{1, 31, 399, 299};
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        // The shown pass leaves the plot at the cell, so each pass puts it back at kPlotRect and
        // shows it before maximising.
        plot->setGeometry(ToQRect(kPlotRect));
        plot->show();
        Maximize();
        if (!shown) {
            display->ShowWindow(kPlot, false);
            ASSERT_TRUE(PumpQtUntil([&] { return !plot->isVisible(); }));
        }
        // Kept so the move can be shown to leave activation alone.
        QMdiSubWindow* active = mdi->activeSubWindow();
        owner.Clear();
        display->MoveWindow(kPlot, cell);
        EXPECT_TRUE(PumpQtUntil([&] { return plot->geometry() == ToQRect(cell); }))
            << Where(plot).toStdString();
        EXPECT_FALSE(plot->isMaximized());
        EXPECT_EQ(plot->isVisible(), shown);
        EXPECT_EQ(mdi->activeSubWindow(), active);
        EXPECT_TRUE(SystemAction(plot, "Maximize")->isEnabled());
        // The owner hears of the cell alone, as a restored size.
        const RECT client = FrameMetrics::ClientRect(cell, PlotLayout(true));
        const Msg* size = owner.WaitLast(WM_SIZE, kPlot, [&](const Msg& m) {
            return m.lParam == PackPoint(RectWidth(client), RectHeight(client));
        });
        ASSERT_NE(size, nullptr);
        // The owner hears the cell as a restored size, with kSizeChanged set since the client
        // shrank from its maximised size.
        EXPECT_EQ(size->wParam, kSizeRestored | kSizeChanged);
        EXPECT_EQ(CountOf(owner, WM_SIZE, kPlot), 1);
        EXPECT_EQ(CountOf(owner, WM_MOVE, kPlot), 1);
        EXPECT_EQ(CountOf(owner, WM_SHOWWINDOW, kPlot), 0);

        // Then a click on another frame's caption only raises that one.
        if (shown) {
            ClickCaption(other);
            ASSERT_TRUE(PumpQtUntil([&] { return true; }));
            EXPECT_EQ(mdi->activeSubWindow(), other);
            EXPECT_FALSE(other->isMaximized());
            EXPECT_EQ(other->geometry(), ToQRect(kOtherRect)) << Where(other).toStdString();
            EXPECT_EQ(plot->geometry(), ToQRect(cell));
        }
    }
}

// The child's toolbar stands at the client's top-left, vertical, neither movable nor floatable,
// one thickness wide, with square auto-raised buttons of kToolbarButton.
TEST_F(QtFrameTest, ToolbarOfAChildIsDockedAtTheLeftWithTipsChecksAndCommands) {
    MakeFrames();
    QToolBar* toolbar = client->ToolBar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->orientation(), Qt::Vertical);
    EXPECT_FALSE(toolbar->isMovable());
    EXPECT_FALSE(toolbar->isFloatable());
    EXPECT_EQ(toolbar->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(toolbar->width(), FrameMetrics::kToolbarThickness);
    struct Case {
        int id;
        const char* tip;
        bool checkable;
    };
    for (const Case& c : {Case{301, "Zoom in", true}, Case{302, "Show the value at the cursor", true},
                          Case{303, "Copy the image", false}}) {
        SCOPED_TRACE(c.id);
        QAction* action = client->Button(c.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->toolTip(), c.tip);
        EXPECT_EQ(action->isCheckable(), c.checkable);
        QWidget* button = toolbar->widgetForAction(action);
        EXPECT_EQ(button->size(), QSize(FrameMetrics::kToolbarButton, FrameMetrics::kToolbarButton));
        EXPECT_TRUE(static_cast<QToolButton*>(button)->autoRaise());
    }
    EXPECT_FALSE(client->Button(301)->icon().isNull());
    EXPECT_EQ(toolbar->actions().at(1)->isSeparator(), true);

    // Checking 302 leaves 301 unchecked.
    display->CheckToolbarButton(kPlot, 302, true);
    ASSERT_TRUE(PumpQtUntil([&] { return client->Button(302)->isChecked(); }));
    EXPECT_FALSE(client->Button(301)->isChecked());
    // A click on 303 reaches the owner as WM_COMMAND with the command id in the wParam from
    // MakeWParam(303, 0).
    guitest::Click(toolbar->widgetForAction(client->Button(303)));
    EXPECT_NE(owner.WaitFor(WM_COMMAND, MakeWParam(303, 0)), nullptr);

    // The main window's toolbar stays along the top, with its icons.
    auto* main = static_cast<QtFrame*>(display->WidgetOf(kMain));
    EXPECT_EQ(main->ToolBar()->orientation(), Qt::Horizontal);
    EXPECT_EQ(main->ToolBar()->height(), FrameMetrics::kToolbarThickness);
    EXPECT_FALSE(main->ToolBar()->actions().at(0)->icon().isNull());

    // Hiding the toolbar gives its width to the free area.
    owner.Clear();
    // With the toolbar hidden, aux drops to 0 and the free area covers the whole client, from x 0.
    display->ShowToolbar(kPlot, false);
    const Msg* size = owner.WaitLast(WM_SIZE, kPlot, [](const Msg& m) { return m.aux == 0; });
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->rect, (RECT{0, 0, client->width(), client->height()}));
    // Only the free area changed; kSizeChanged stays clear because the client widget kept its
    // size.
    EXPECT_FALSE(size->wParam & kSizeChanged);  // the client itself kept its size
    EXPECT_FALSE(toolbar->isVisible());
}

// The main frame tells its owner the screens at creation, then lays out its status panes at the
// owner's edges.
TEST_F(QtFrameTest, MainWindowStatusPanesEndAtTheOwnersEdgesAndScreensAreTold) {
    display->CreateFrame(kMain, owner.queue, MainDesc());
    const Msg* screens = owner.WaitFor(kWmScreens, 0);
    ASSERT_NE(screens, nullptr);
    EXPECT_EQ(screens->hwnd, kMain);  // the main window's procedure sees only its own messages
    // any_cast on a pointer gives null when the payload holds another type, so a wrong payload
    // fails the check instead of throwing.
    const auto* rects = std::any_cast<std::vector<RECT>>(&screens->payload);
    ASSERT_NE(rects, nullptr);
    ASSERT_FALSE(rects->empty());
    EXPECT_EQ(rects->front(), ToRECT(QGuiApplication::primaryScreen()->geometry()));

    ASSERT_TRUE(
        PumpQtUntil([&] { return display->WidgetOf(kMain) && display->WidgetOf(kMain)->isVisible(); }));
    auto* main = static_cast<QtFrame*>(display->WidgetOf(kMain));
    QStatusBar* bar = main->Client()->StatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->height(), FrameMetrics::kStatusBar);
    auto* pane0 = bar->findChild<QWidget*>("pane0");
    auto* pane1 = bar->findChild<QWidget*>("pane1");
    // Edges 300 and 450 give pane0 a width of 300 and pane1 a width of 150, pane1 to the right.
    EXPECT_EQ(pane0->width(), 300);
    EXPECT_EQ(pane1->width(), 150);
    EXPECT_LT(pane0->x(), pane1->x());

    // The main frame's move is told in screen coordinates; its size with the free area.
    const Msg* size = owner.Last(WM_SIZE, kMain);
    ASSERT_NE(size, nullptr);
    QWidget* c = main->Client();
    EXPECT_EQ(size->rect,
              (RECT{0, FrameMetrics::kToolbarThickness, c->width(), c->height() - FrameMetrics::kStatusBar}));
    EXPECT_EQ(size->aux, 0);
    // The rectangle the owner gets in WM_MOVE is the screen rectangle it asked for.
    display->MoveWindow(kMain, RECT{30, 40, 830, 640});
    EXPECT_NE(owner.WaitLast(WM_MOVE, kMain,
                             [](const Msg& m) {
                                 return m.rect == RECT{30, 40, 830, 640};
                             }),
              nullptr);
}

// The image is posted from a thread other than the GUI thread; JoinWithin bounds the wait for that
// thread.
TEST_F(QtFrameTest, ImagePostedByAnotherThreadShowsRightOfTheToolbar) {
    MakeFrames();
    int left = client->LeftToolbarWidth();
    std::thread painter([&] {
        // Pixels are 0xAARRGGBB, so 0xFF0000FF is opaque blue and 0xFF00FF00 opaque green.
        auto image = std::make_shared<PixelBuffer>(100, 80, 0xFF0000FFu);  // blue
        image->Bits()[0] = 0xFF00FF00u;                                    // its top left pixel green
        display->PostImage(kPlot, image, POINT{left, 0});
    });
    test::JoinWithin(painter, "the thread that posts the image");
    // The image's top-left pixel lands at (left, 0), just right of the toolbar; the 100 by 80
    // image ends at left + 99 and row 79, and white background follows.
    ASSERT_TRUE(PumpQtUntil([&] { return PixelOf(client, left, 0) == 0x00FF00u; }));
    EXPECT_EQ(PixelOf(client, left + 50, 40), 0x0000FFu);
    EXPECT_EQ(PixelOf(client, left + 99, 79), 0x0000FFu);
    EXPECT_EQ(PixelOf(client, left + 100, 40), 0xFFFFFFu);  // the background where the image ends
    EXPECT_EQ(PixelOf(client, left + 50, 80), 0xFFFFFFu);
    EXPECT_NE(PixelOf(client, left / 2, 40), 0x0000FFu);  // the toolbar is not covered
}

TEST_F(QtFrameTest, OnlyEachFramesNewestImageWaitsForTheGuiThread) {
    MakeFrames();
    int left = client->LeftToolbarWidth();
    // Owners draw on while the GUI thread is held up: it runs nothing until both have posted all theirs.
    constexpr int kImages = 12;
    // Each image gets its own grey: colour(0) is 0x101010 and colour(11) is 0xC0C0C0.
    auto colour = [](int i) { return 0xFF000000u | static_cast<uint32_t>(0x101010 * (i + 1)); };
    // Weak pointers show whether anything still holds an image once the test's own reference has
    // been moved into PostImage.
    std::vector<std::weak_ptr<const PixelBuffer>> plotImages;
    std::vector<std::weak_ptr<const PixelBuffer>> mainImages;
    std::thread plotOwner([&] {
        for (int i = 0; i < kImages; i++) {
            SharedImage image = std::make_shared<PixelBuffer>(100, 80, colour(i));
            plotImages.push_back(image);
            display->PostImage(kPlot, std::move(image), POINT{left, 0});
        }
    });
    std::thread mainOwner([&] {
        for (int i = 0; i < kImages; i++) {
            // The main frame's images run in reverse, so its newest, posted last, has colour(0).
            SharedImage image = std::make_shared<PixelBuffer>(800, 600, colour(kImages - 1 - i));
            mainImages.push_back(image);
            display->PostImage(kMain, std::move(image), POINT{0, 0});
        }
    });
    // These joins run before any pump on the thread that runs the Qt loop, so no post is shown
    // while the owners draw.
    plotOwner.join();
    mainOwner.join();
    // Each image replaced before it was shown is gone already; only the newest of each frame waits.
    for (int i = 0; i + 1 < kImages; i++) {
        EXPECT_TRUE(plotImages[i].expired()) << i;
        EXPECT_TRUE(mainImages[i].expired()) << i;
    }
    EXPECT_FALSE(plotImages.back().expired());
    EXPECT_FALSE(mainImages.back().expired());

    // The newest is what each frame shows, and the plot goes on showing what its owner posts later.
    ASSERT_TRUE(
        PumpQtUntil([&] { return PixelOf(client, left + 50, 40) == (colour(kImages - 1) & 0xFFFFFFu); }));
    // The grab's pixel near the bottom-left, clear of the plot frame, shows the main frame's
    // newest image, colour(0).
    display->GrabClientArea(9, owner.queue, kMain);
    const Msg* reply = owner.WaitFor(kWmModalReply, 9);
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(reply->lParam, IDOK);
    const auto* grabbed = std::any_cast<SharedImage>(&reply->payload);
    ASSERT_NE(grabbed, nullptr);
    EXPECT_EQ((*grabbed)->Pixel(5, (*grabbed)->Height() - 5) & 0xFFFFFFu, colour(0) & 0xFFFFFFu);
    // Replacing waiting images does not stop later posts from showing.
    display->PostImage(kPlot, std::make_shared<PixelBuffer>(100, 80, 0xFFFF0000u), POINT{left, 0});
    EXPECT_TRUE(PumpQtUntil([&] { return PixelOf(client, left + 50, 40) == 0xFF0000u; }));
}

// An image that replaces one still waiting for the GUI thread brings its own origin: the owner moved its
// drawing (a toolbar shown or hidden) between the two, and the newer image shows where it says.
TEST_F(QtFrameTest, AnImageThatReplacesAWaitingOneShowsAtItsOwnOrigin) {
    // Red at (left + 60, 30) is replaced while waiting by blue at (left, 0). The point (left +
    // 130, 100) lies inside where red would have stood, left + 60 to left + 159 and 30 to 109, but
    // outside blue's left to left + 99 and 0 to 79, so it must stay white.
    MakeFrames();
    const int left = client->LeftToolbarWidth();
    std::thread painter([&] {
        display->PostImage(kPlot, std::make_shared<PixelBuffer>(100, 80, 0xFFFF0000u), POINT{left + 60, 30});
        display->PostImage(kPlot, std::make_shared<PixelBuffer>(100, 80, 0xFF0000FFu), POINT{left, 0});
    });
    test::JoinWithin(painter, "the thread that posts the images");
    ASSERT_TRUE(PumpQtUntil([&] { return PixelOf(client, left + 50, 40) == 0x0000FFu; }));
    EXPECT_EQ(PixelOf(client, left, 0), 0x0000FFu);
    EXPECT_EQ(PixelOf(client, left + 99, 79), 0x0000FFu);
    // Nothing of either image where the replaced one would have stood beyond the newer one.
    EXPECT_EQ(PixelOf(client, left + 130, 100), 0xFFFFFFu);
}

// The read-out window stands at the owner's point (60, 50), 185 by 43 with a 7-point font, over a
// black image that starts at x 30.
TEST_F(QtFrameTest, ReadOutShowsAboveTheImageWhereTheOwnerPutIt) {
    MakeFrames();
    display->PostImage(kPlot, std::make_shared<PixelBuffer>(300, 250, 0xFF000000u), POINT{30, 0});
    display->ShowValueWindow(kPlot, POINT{60, 50}, L"f = 1.5 MHz", L"-42.0 dBm");
    QtValueWindow* value = client->ValueWindow();
    ASSERT_TRUE(PumpQtUntil([&] { return value->isVisible(); }));
    EXPECT_EQ(value->geometry(), QRect(60, 50, 185, 43));
    EXPECT_EQ(value->Line(0), "f = 1.5 MHz");
    EXPECT_EQ(value->Line(1), "-42.0 dBm");
    EXPECT_EQ(value->font().pointSize(), 7);
    // The system window colour inside, the black image around it; no text at the right end.
    EXPECT_EQ(PixelOf(client, 60 + 180, 50 + 20), 0xFFFFFFu);
    EXPECT_EQ(PixelOf(client, 55, 45), 0x000000u);
    // The lines' text cells start at (10, 4) and (10, ascent + 7).
    display->ShowValueWindow(kPlot, POINT{60, 50}, L"H", L"H");
    ASSERT_TRUE(PumpQtUntil([&] { return value->Line(0) == "H"; }));
    QImage shown = value->grab().toImage();
    QFontMetrics metrics(value->font());
    // The glyph's top is relative to the baseline, so it is negative and a cell whose top is at 4
    // has its first dark row at 4 + ascent + top; with an ascent of 9 and a top of -7, rows 6 and
    // 18 are expected.
    QRect glyph = metrics.boundingRect(QChar('H'));  // relative to the baseline
    std::vector<int> darkRows;
    // Starts at the image's width so the first dark pixel lowers it.
    int left = shown.width();
    // The scan keeps 2 pixels from the window's edges and looks only at x below 60, where the two
    // glyphs lie.
    for (int y = 2; y < shown.height() - 2; ++y)
        for (int x = 2; x < 60; ++x)
            if (qGray(shown.pixel(x, y)) < 128) {
                if (darkRows.empty() || darkRows.back() != y)
                    darkRows.push_back(y);
                left = std::min(left, x);
            }
    ASSERT_FALSE(darkRows.empty());
    int ascent = metrics.ascent();
    EXPECT_EQ(darkRows.front(), 4 + ascent + glyph.top());
    // The first break between dark rows is the gap between the two glyphs, so the row after it is
    // the second line's top.
    auto gap = std::adjacent_find(darkRows.begin(), darkRows.end(), [](int a, int b) { return b != a + 1; });
    ASSERT_NE(gap, darkRows.end());
    EXPECT_EQ(*(gap + 1), ascent + 7 + ascent + glyph.top());
    // 10 to 12 allows for the glyph's side bearing at the cell's left edge at 10.
    EXPECT_GE(left, 10);
    EXPECT_LE(left, 12);
    display->HideValueWindow(kPlot);
    ASSERT_TRUE(PumpQtUntil([&] { return !value->isVisible(); }));
    // Hidden, the read-out leaves the black image showing where it stood.
    EXPECT_EQ(PixelOf(client, 60 + 180, 50 + 20), 0x000000u);
}

// Pixels are read right after each mouseMove with no pump between, so the overlay must follow the
// mouse within the move event itself.
TEST_F(QtFrameTest, DragFeedbackFollowsTheMouseAtOnceOverTheImage) {
    MakeFrames();
    display->PostImage(kPlot, std::make_shared<PixelBuffer>(300, 250, 0xFF0000FFu), POINT{30, 0});
    DragFeedback drag;
    drag.kind = DragKind::Rectangle;
    drag.anchor = POINT{50, 20};
    drag.area = RECT{40, 10, 300, 200};
    drag.thickness = 2;
    display->BeginDragFeedback(kPlot, drag);
    ASSERT_TRUE(PumpQtUntil([&] { return client->Overlay()->Active(); }));
    // Inverting the blue image gives 0xFFFF00, the colour of the rectangle's edges.
    const QRgb blue = 0x0000FF, inverted = 0xFFFF00;

    QTest::mouseMove(client, QPoint(150, 100));
    EXPECT_EQ(client->Overlay()->Extent(), QRect(QPoint(50, 20), QPoint(150, 100)));
    // Edges inverted, the inside and outside untouched; the image itself never changes.
    EXPECT_EQ(PixelOf(client, 50, 20), inverted);
    EXPECT_EQ(PixelOf(client, 51, 60), inverted);
    EXPECT_EQ(PixelOf(client, 52, 60), blue);
    EXPECT_EQ(PixelOf(client, 150, 100), inverted);
    EXPECT_EQ(PixelOf(client, 100, 99), inverted);
    EXPECT_EQ(PixelOf(client, 100, 60), blue);
    EXPECT_EQ(PixelOf(client, 160, 60), blue);

    QTest::mouseMove(client, QPoint(120, 80));
    // The last extent's corner is blue again, so a move leaves no trail.
    EXPECT_EQ(PixelOf(client, 150, 100), blue);
    EXPECT_EQ(PixelOf(client, 120, 80), inverted);
    // The area's right edge, 300, is exclusive: the mouse at x 350 gives an extent ending at 299.
    QTest::mouseMove(client, QPoint(350, 80));  // outside the area: followed at its edge
    EXPECT_EQ(client->Overlay()->Extent(), QRect(QPoint(50, 20), QPoint(299, 80)));
    EXPECT_EQ(PixelOf(client, 299, 50), inverted);
    EXPECT_EQ(PixelOf(client, 300, 50), blue);
    // The owner still gets mouse moves while the feedback follows the mouse.
    EXPECT_NE(owner.WaitFor(WM_MOUSEMOVE, 0), nullptr);

    // A band three pixels high at the anchor's y.
    drag.kind = DragKind::HorzBand;
    display->BeginDragFeedback(kPlot, drag);
    ASSERT_TRUE(PumpQtUntil([&] { return client->Overlay()->Extent().height() == 3; }));
    QTest::mouseMove(client, QPoint(90, 150));
    EXPECT_EQ(client->Overlay()->Extent(), QRect(QPoint(50, 19), QPoint(90, 21)));
    EXPECT_EQ(PixelOf(client, 70, 19), inverted);
    EXPECT_EQ(PixelOf(client, 70, 22), blue);
    // Ending the feedback restores the image, which the overlay never changed.
    display->EndDragFeedback(kPlot);
    ASSERT_TRUE(PumpQtUntil([&] { return !client->Overlay()->Active(); }));
    EXPECT_EQ(PixelOf(client, 70, 19), blue);
}

// Clicks and keys reach the owner in order, at the client points clicked; key messages carry
// virtual-key codes in wParam.
TEST_F(QtFrameTest, MouseAndKeysReachTheOwnerInClientCoordinates) {
    MakeFrames();
    guitest::Click(client, QPoint(70, 30));
    guitest::Click(client, QPoint(80, 40), Qt::RightButton);
    QTest::keyClick(client, Qt::Key_Left);
    QTest::keyClick(client, Qt::Key_Down);
    // Waiting for the last key's message means all earlier ones have arrived.
    ASSERT_TRUE(PumpQtUntil([&] { return owner.Count(WM_KEYDOWN, VK_DOWN) == 1; }));
    std::vector<std::tuple<uint32_t, WPARAM, LPARAM>> seen;
    // The filter leaves out the right button's release and key lParams, which the expected list
    // does not name.
    for (const Msg& m : owner.got)
        if (m.hwnd == kPlot && (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP ||
                                m.message == WM_RBUTTONDOWN || m.message == WM_KEYDOWN))
            seen.emplace_back(m.message, m.wParam, m.message == WM_KEYDOWN ? 0 : m.lParam);
    std::vector<std::tuple<uint32_t, WPARAM, LPARAM>> expected{
        {WM_LBUTTONDOWN, MK_LBUTTON, PackPoint(70, 30)},
        {WM_LBUTTONUP, 0, PackPoint(70, 30)},
        {WM_RBUTTONDOWN, MK_RBUTTON, PackPoint(80, 40)},
        {WM_KEYDOWN, VK_LEFT, 0},
        {WM_KEYDOWN, VK_DOWN, 0}};
    EXPECT_EQ(seen, expected);
}

TEST_F(QtFrameTest, CursorFollowsTheOwnersAreas) {
    MakeFrames();
    // Rectangles are in client coordinates; outside both the arrow applies.
    display->SetCursorAreas(
        kPlot, {{RECT{40, 0, 200, 100}, kCursorZoom}, {RECT{40, 100, 200, 200}, kCursorFreqZoom}},
        kCursorArrow);
    ASSERT_TRUE(PumpQtUntil([&] { return true; }));
    struct Case {
        QPoint at;
        int cursor;
    };
    for (const Case& c :
         {Case{{100, 50}, kCursorZoom}, Case{{100, 150}, kCursorFreqZoom}, Case{{250, 50}, kCursorArrow}}) {
        SCOPED_TRACE(c.cursor);
        QTest::mouseMove(client, c.at);
        // The owner's cursors carry a hot spot at (16, 16) and share their pixmap with
        // CursorFor's, as equal cache keys show.
        QCursor expected = CursorFor(c.cursor);
        EXPECT_EQ(client->cursor().shape(), expected.shape());
        if (c.cursor != kCursorArrow) {
            EXPECT_EQ(client->cursor().hotSpot(), QPoint(16, 16));
            EXPECT_EQ(client->cursor().pixmap().cacheKey(), expected.pixmap().cacheKey());
        }
    }
    // "Unchanged" keeps the cursor the mouse brought along.
    QTest::mouseMove(client, QPoint(100, 50));
    // With no areas and kCursorUnchanged the zoom cursor set at (100, 50) stays after the move to
    // (250, 150).
    display->SetCursorAreas(kPlot, {}, kCursorUnchanged);
    ASSERT_TRUE(PumpQtUntil([&] { return true; }));
    QTest::mouseMove(client, QPoint(250, 150));
    EXPECT_EQ(client->cursor().pixmap().cacheKey(), CursorFor(kCursorZoom).pixmap().cacheKey());
}

TEST_F(QtFrameTest, PopupAnswersTheChosenCommandOrNone) {
    MakeFrames();
    // The first item is checked; its double ampersand stays in the action's text, where Qt shows
    // it as one ampersand; id 0 gives a separator.
    std::vector<MenuItem> items{{401, L"Save && Print", {}, true}, {0, L"", {}}, {402, L"Close", {}}};
    display->TrackPopupMenu(77, owner.queue, kPlot, POINT{60, 60}, items);
    QMenu* menu = nullptr;
    ASSERT_TRUE(PumpQtUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(0)->text(), "Save && Print");
    EXPECT_TRUE(menu->actions().at(0)->isChecked());
    EXPECT_TRUE(menu->actions().at(1)->isSeparator());
    EXPECT_FALSE(menu->actions().at(2)->isChecked());
    // The menu opens at the owner's client point mapped to the screen.
    EXPECT_EQ(menu->pos(), client->mapToGlobal(QPoint(60, 60)));
    // The owner's windows wait while the popup is open.
    menu->actions().at(2)->trigger();
    // The answer is the triggered command, 402, in the reply's lParam.
    menu->hide();
    const Msg* reply = owner.WaitFor(kWmModalReply, 77);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->lParam, 402);

    display->TrackPopupMenu(78, owner.queue, kPlot, POINT{10, 10}, items);
    ASSERT_TRUE(PumpQtUntil([&] { return QApplication::activePopupWidget() != nullptr; }));
    // Closing with no choice answers 0.
    QApplication::activePopupWidget()->close();
    reply = owner.WaitFor(kWmModalReply, 78);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->lParam, 0);
    // After a further pump each popup has still answered exactly once.
    ASSERT_TRUE(PumpQtUntil([&] { return true; }));
    EXPECT_EQ(owner.Count(kWmModalReply, 77), 1);
    EXPECT_EQ(owner.Count(kWmModalReply, 78), 1);
}

// The grab covers the main client's free area, its own image and the child frames over it.
TEST_F(QtFrameTest, GrabClientAreaGivesTheFreeAreaWithTheChildFrames) {
    MakeFrames();
    display->PostImage(kMain, std::make_shared<PixelBuffer>(800, 600, 0xFF808080u), POINT{0, 0});
    display->GrabClientArea(5, owner.queue, kMain);
    const Msg* reply = owner.WaitFor(kWmModalReply, 5);
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(reply->lParam, IDOK);
    const auto* image = std::any_cast<SharedImage>(&reply->payload);
    ASSERT_NE(image, nullptr);
    auto* main = static_cast<QtFrame*>(display->WidgetOf(kMain));
    RECT free = main->Client()->FreeArea();
    EXPECT_EQ((*image)->Width(), RectWidth(free));
    EXPECT_EQ((*image)->Height(), RectHeight(free));
    EXPECT_EQ((*image)->Pixel(5, RectHeight(free) - 5) & 0xFFFFFFu, 0x808080u);  // the main window's image
    // The plot frame, at (20, 40) of the client, is in it.
    EXPECT_NE((*image)->Pixel(kPlotRect.left + 100, kPlotRect.top - free.top + 100) & 0xFFFFFFu, 0x808080u);
}

}  // namespace
