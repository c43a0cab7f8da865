// The application end to end on the Qt display server (offscreen): start-up shows the main window with its
// menu, toolbar and status bar; an image of it can be saved; closing it ends every thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>

#include <filesystem>

#include "app/CWAppDirectories.h"
#include "app/CWVexoApp.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMainWndw.h"
#include "platform/qt/QtDisplay.h"
#include "tests/support/qt/QtWaitSupport.h"
#include "ui/CWThreadMessages.h"

TEST(CWVexoAppQt, StartsShowsTheMainWindowAndEndsOnClose) {
    int argc = 1;
    char name[] = "CWVexoAppQtTest";
    char* argv[] = {name, nullptr};
    QApplication qtApp(argc, argv);
    plat::QtDisplay display;
    plat::Display::Install(&display);
    auto root = std::filesystem::temp_directory_path() / ("vexo_qt_" + std::to_string(::getpid()));
    CWAppDirectories::SetRoamingRootForTesting(root);
    {
        CWVexoApp app;
        app.SetPauses({1, 1, 1, 1, 10000});
        app.SetOnEnded([&display] { display.Quit(); });
        ASSERT_TRUE(app.CreateThread());
        ASSERT_TRUE(test::PumpQtUntil([&] { return app.AreAllThreadsReady(); }));
        plat::HWND main = plat::GetMainWindow();
        PostStatusText(kStatusPaneInstrModel, L"FMCOMMS3");
        QWidget* frame = nullptr;
        ASSERT_TRUE(
            test::PumpQtUntil([&] { return (frame = display.WidgetOf(main)) && frame->isVisible(); }));
        EXPECT_EQ(frame->windowTitle(), QString("Ambrel Vexo"));
        // The frame is no QMainWindow: its menu bar is one of its children.
        auto* menuBar = frame->findChild<QMenuBar*>();
        ASSERT_NE(menuBar, nullptr);
        QStringList menus;
        for (QAction* a : menuBar->actions())
            menus << a->text().remove('&');
        EXPECT_EQ(menus, QStringList({"File", "Processing", "Instrument", "Windows", "Help"}));
        // Every item as "id text", a separator as "-", read from the widgets.
        auto items = [](const QList<QAction*>& actions) {
            QStringList out;
            for (QAction* a : actions)
                out << (a->isSeparator() ? QString("-") : a->objectName() + " " + a->text().remove('&'));
            return out;
        };
        const QList<QStringList> expectedMenus = {
            {"32760 Transmitter File...", "-", "32711 Save Settings...", "32712 Save Startup Settings", "-",
             "32713 Recall Settings...", "32714 Recall Startup Settings", "-", "32705 Exit"},
            {"32780 LFM...", "-", "32729 Repeat..."},
            {"32757 Connection...", "-", "32753 AD936x Control...", "32781 ADRV9009 Control...",
             "32782 ADRV9026 Control...", "32783 AD9081/2 Control..."},
            {"32749 Active Windows...", "32750 Arrange Windows", "-", "32752 Copy Window Image",
             "32763 Save Window Image To File"},
            {"32706 About Ambrel Vexo..."},
        };
        ASSERT_EQ(menuBar->actions().size(), expectedMenus.size());
        for (int m = 0; m < expectedMenus.size(); ++m) {
            ASSERT_NE(menuBar->actions()[m]->menu(), nullptr);
            EXPECT_EQ(items(menuBar->actions()[m]->menu()->actions()), expectedMenus[m]);
        }
        // The run toolbar's buttons with their tool tips.
        auto* toolbar = frame->findChild<QToolBar*>();
        ASSERT_NE(toolbar, nullptr);
        QStringList tips;
        for (QAction* a : toolbar->actions())
            tips << (a->isSeparator() ? QString("-") : a->objectName() + " " + a->toolTip());
        EXPECT_EQ(tips, QStringList({"32700 Start", "32702 Pause", "32701 Stop", "-", "32741 Arrange Windows",
                                     "-", "32756 Spectrum Analyzer Mode", "32779 LFM Mode"}));
        EXPECT_FALSE(frame->windowIcon().isNull());
        // The status panes, read from the widgets: the first four end at 150, 300, 600 and 1100 (their
        // widths), the fifth reaches the window's edge. The layout arrives through the event loop.
        auto* statusBar = frame->findChild<QStatusBar*>();
        ASSERT_NE(statusBar, nullptr);
        for (int i = 0; i < 4; ++i)
            ASSERT_NE(statusBar->findChild<QLabel*>(QStringLiteral("pane%1").arg(i)), nullptr);
        auto paneWidths = [&] {
            QList<int> widths;
            for (int i = 0; i < 4; ++i)
                widths << statusBar->findChild<QLabel*>(QStringLiteral("pane%1").arg(i))->width();
            return widths;
        };
        test::PumpQtUntil([&] { return paneWidths() == QList<int>({150, 150, 300, 500}); });
        EXPECT_EQ(paneWidths(), QList<int>({150, 150, 300, 500}));
        auto* last = statusBar->findChild<QLabel*>(QStringLiteral("pane4"));
        ASSERT_NE(last, nullptr);
        // The text travels through the application thread: wait for it rather than for a set time.
        auto* first = statusBar->findChild<QLabel*>(QStringLiteral("pane0"));
        EXPECT_TRUE(test::PumpQtUntil([&] { return first->text() == QString("FMCOMMS3"); }))
            << first->text().toStdString();

        auto png = root / "Ambrel Vexo.png";
        std::filesystem::create_directories(root);
        ASSERT_TRUE(frame->grab().save(QString::fromStdString(png.string()), "PNG"));
        QImage image(QString::fromStdString(png.string()));
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(image.width(), 780);
        EXPECT_GE(image.height(), 780);

        plat::PostMessage(main, plat::WM_CLOSE);
        ASSERT_TRUE(test::PumpQtUntil([&] { return app.HasEnded(); }));
        EXPECT_EQ(g_pEngineThread, nullptr);
    }
    plat::Display::Install(nullptr);
    CWAppDirectories::SetRoamingRootForTesting({});
    std::filesystem::remove_all(root);
}
