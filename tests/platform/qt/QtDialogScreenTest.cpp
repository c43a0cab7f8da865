// Dialogs and popups of the Qt display server open wholly on the screen, as a window manager keeps
// them: centred over a plot window at the screen's left edge or in its lower right corner, a dialog
// wider or taller than the window would otherwise reach past the screen's edge. And every dialog and box
// a plot window's thread opens stays above the main window, whether it names the plot window or none.
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QScreen>
#include <QWindow>

#include "platform/qt/QtChildFrame.h"
#include "platform/qt/QtDialog.h"
#include "platform/qt/QtFileDialog.h"
#include "tests/platform/qt/QtTestSupport.h"

using namespace plat;
using guitest::Inbox;
using guitest::OpenWindow;
using test::PumpQtUntil;

namespace {

constexpr HWND kMain = 3000;
constexpr HWND kPlot = 3001;
constexpr int kPlotWidth = 260;
constexpr int kPlotHeight = 200;

// A dialog much wider and taller than the plot window.
DialogTemplate WideTemplate() {
    return DialogTemplate{"WIDE",
                          L"Wide",
                          260,
                          200,
                          L"MS Shell Dlg",
                          8,
                          false,
                          {
                              {ItemKind::Static, 11, L"Max", 7, 7, 40, 8},
                              {ItemKind::Edit, 12, L"1.000000", 50, 5, 60, 12, kItemBorder},
                              {ItemKind::Button, IDOK, L"Accept", 7, 180, 50, 14},
                              {ItemKind::Button, IDCANCEL, L"Cancel", 200, 180, 50, 14},
                          }};
}

enum class Corner { Left, BottomRight };

QString Describe(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class QtDialogScreenTest : public guitest::QtDisplayFixture, public testing::WithParamInterface<Corner> {
protected:
    void SetUp() override {
        guitest::QtDisplayFixture::SetUp();
        QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        available = screen->availableGeometry();
        // The main window fills the screen's available area; the plot window lies at its left edge or
        // in its lower right corner.
        FrameDesc main;
        main.title = L"Main";
        main.rect = RECT{available.left(), available.top(), available.right() + 1, available.bottom() + 1};
        main.visible = true;
        display->CreateFrame(kMain, owner.queue, main);
        FrameDesc plot;
        plot.title = L"Plot";
        plot.parent = kMain;
        plot.rect = RECT{0, 0, kPlotWidth, kPlotHeight};
        plot.visible = true;
        display->CreateFrame(kPlot, owner.queue, plot);
        ASSERT_TRUE(PumpQtUntil([&] { return Plot() && Plot()->isVisible(); }));
        if (GetParam() == Corner::BottomRight) {
            QWidget* area = Plot()->mdiArea()->viewport();
            const QPoint corner = area->mapFrom(area->window(), area->window()->rect().bottomRight());
            const int right = std::min(area->width(), corner.x());
            const int bottom = std::min(area->height(), corner.y());
            display->MoveWindow(kPlot, RECT{right - kPlotWidth, bottom - kPlotHeight, right, bottom});
            ASSERT_TRUE(PumpQtUntil([&] { return Plot()->x() == right - kPlotWidth; }));
        }
        plotOnScreen = QRect(Plot()->mapToGlobal(QPoint(0, 0)), Plot()->size());
    }
    QtChildFrame* Plot() { return dynamic_cast<QtChildFrame*>(display->WidgetOf(kPlot)); }

    // The window is shown wholly inside the available area of the screen it is on.
    void ExpectOnScreen(QWidget* window, const char* kind, bool wide = true) {
        ASSERT_NE(window, nullptr) << kind;
        // The layouts the showing asked for run first: a dialog that grows after it was placed would
        // reach past the edge only sometimes, as the test happened to look before or after.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect frame = window->frameGeometry();
        QScreen* screen = window->screen();
        ASSERT_NE(screen, nullptr);
        const QRect area = screen->availableGeometry();
        EXPECT_TRUE(area.contains(frame))
            << kind << ": " << Describe(frame).toStdString() << " outside " << Describe(area).toStdString()
            << ", plot window at " << Describe(plotOnScreen).toStdString();
        // Its controls whole: at least as large as its layout would have it, unless it sets its own
        // size (a message box wraps its text to a width of its choosing).
        if (window->windowType() == Qt::Dialog && window->sizeHint().isValid()) {
            const QSize least = window->sizeHint().boundedTo(window->maximumSize());
            EXPECT_GE(window->width(), least.width()) << kind;
            EXPECT_GE(window->height(), least.height()) << kind;
        }
        // Wider than the plot window: the test places it where centring alone would cross the edge.
        if (wide) {
            EXPECT_GT(frame.width(), plotOnScreen.width()) << kind;
        }
    }
    template <class T>
    T* WaitOpen() {
        T* found = nullptr;
        PumpQtUntil([&] { return (found = OpenWindow<T>()) != nullptr; });
        return found;
    }

    Inbox owner;
    QRect available;
    QRect plotOnScreen;
};

TEST_P(QtDialogScreenTest, EveryKindOfDialogOpensInsideTheAvailableArea) {
    ASSERT_TRUE(available.contains(plotOnScreen)) << Describe(plotOnScreen).toStdString();

    display->CreateDialog(4000, owner.queue, WideTemplate(), kPlot, true);
    auto* dialog = WaitOpen<QtDialog>();
    ExpectOnScreen(dialog, "template dialog");
    display->DestroyWindow(4000);
    ASSERT_TRUE(PumpQtUntil([&] { return OpenWindow<QtDialog>() == nullptr; }));

    display->MessageBox(1, owner.queue, kPlot,
                        L"The file could not be written because the folder named in its path does not exist.",
                        L"Vexo", MB_OK);
    auto* box = WaitOpen<QMessageBox>();
    ExpectOnScreen(box, "message box");
    if (box)
        box->reject();
    ASSERT_NE(owner.WaitFor(kWmModalReply, 1), nullptr);

    FileDialogRequest request;
    request.owner = kPlot;
    request.fileName = L"IQ data.iqbin";
    request.filters = {{L"IQBin Files", L"*.iqbin"}};
    display->FileDialog(2, owner.queue, request);
    auto* file = WaitOpen<QtFileDialog>();
    ExpectOnScreen(file, "file dialog");
    if (file)
        file->reject();
    ASSERT_NE(owner.WaitFor(kWmModalReply, 2), nullptr);

    display->PrintDialog(3, owner.queue, kPlot);
    auto* print = WaitOpen<QPrintDialog>();
    ExpectOnScreen(print, "print dialog");
    if (print)
        print->reject();
    ASSERT_NE(owner.WaitFor(kWmModalReply, 3), nullptr);

    // The popup at the window's corner farthest into the screen's edge.
    std::vector<MenuItem> items;
    for (int id = 1; id <= 16; ++id)
        items.push_back({id, L"Save Real Imag Mag Phase Data... " + std::to_wstring(id), {}});
    const POINT at =
        GetParam() == Corner::Left ? POINT{2, kPlotHeight / 2} : POINT{kPlotWidth - 30, kPlotHeight - 40};
    display->TrackPopupMenu(4, owner.queue, kPlot, at, items);
    auto* menu = WaitOpen<QMenu>();
    ExpectOnScreen(menu, "popup menu", false);
    if (menu)
        menu->hide();
    ASSERT_NE(owner.WaitFor(kWmModalReply, 4), nullptr);
}

// Owned by the main window (transient for it), a window manager keeps each above the main window when the
// main window is clicked; without an owner it would drop behind it, its thread waiting on it unseen.
TEST_P(QtDialogScreenTest, EveryDialogAndBoxStaysAboveTheMainWindow) {
    QWindow* main = display->WidgetOf(kMain)->windowHandle();
    ASSERT_NE(main, nullptr);
    auto expectAbove = [&](QWidget* window, const char* kind) {
        ASSERT_NE(window, nullptr) << kind;
        ASSERT_NE(window->windowHandle(), nullptr) << kind;
        EXPECT_EQ(window->windowHandle()->transientParent(), main) << kind;
    };
    for (HWND named : {kPlot, HWND(0)}) {
        SCOPED_TRACE(named == 0 ? "no window named" : "the plot window named");
        display->CreateDialog(4000, owner.queue, WideTemplate(), named, true);
        expectAbove(WaitOpen<QtDialog>(), "template dialog");
        display->DestroyWindow(4000);
        ASSERT_TRUE(PumpQtUntil([&] { return OpenWindow<QtDialog>() == nullptr; }));

        display->MessageBox(1, owner.queue, named, L"Text", L"Vexo", MB_OK);
        auto* box = WaitOpen<QMessageBox>();
        expectAbove(box, "message box");
        if (box)
            box->reject();
        ASSERT_NE(owner.WaitFor(kWmModalReply, 1), nullptr);

        FileDialogRequest request;
        request.owner = named;
        display->FileDialog(2, owner.queue, request);
        auto* file = WaitOpen<QtFileDialog>();
        expectAbove(file, "file dialog");
        if (file)
            file->reject();
        ASSERT_NE(owner.WaitFor(kWmModalReply, 2), nullptr);

        display->PrintDialog(3, owner.queue, named);
        auto* print = WaitOpen<QPrintDialog>();
        expectAbove(print, "print dialog");
        if (print)
            print->reject();
        ASSERT_NE(owner.WaitFor(kWmModalReply, 3), nullptr);
        owner.Clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Corners, QtDialogScreenTest, testing::Values(Corner::Left, Corner::BottomRight),
                         [](const testing::TestParamInfo<Corner>& info) {
                             return info.param == Corner::Left ? std::string("LeftEdge")
                                                               : std::string("BottomRight");
                         });

}  // namespace
