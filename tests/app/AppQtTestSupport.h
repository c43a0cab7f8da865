// The whole application on the Qt display server: the test's main thread is the GUI thread and pumps Qt
// events; requests that wait on the application's threads run on a helper thread meanwhile, since the GUI
// thread must never wait on them. Helpers find the main window's widgets, menu and toolbar actions and the
// UI manager's dialogs, and prepare a run against a simulated board.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/CWAppDirectories.h"
#include "app/CWVexoApp.h"
#include "app/CWVexoEngineSettings.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMessageIds.h"
#include "app/CWVexoModelessDlg.h"
#include "app/CWVexoUIMgr.h"
#include "app/CWVexoUIMgrThread.h"
#include "core/CKError.h"
#include "iqfiles/CWDataMgrThread.h"
#include "platform/Text.h"
#include "platform/qt/QtDialog.h"
#include "platform/qt/QtDisplay.h"
#include "tests/app/EngineTestSupport.h"
#include "tests/app/RunTestSupport.h"
#include "tests/support/qt/QtWaitSupport.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"
#include "transceiver/CWInstrMessageIds.h"
#include "ui/CWUIThread.h"

namespace appqttest {

// Runs work on a thread of its own while the GUI thread goes on serving events; the message of an error
// it raised, or empty.
inline std::string OffGui(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::string error;
    std::thread helper([&] {
        try {
            work();
        } catch (CKError* e) {
            error = e->GetMessage() ? plat::ToUtf8(e->GetMessage()) : "error";
            delete e;
        }
        done = true;
    });
    test::PumpQtUntil(
        "the work off the GUI thread", [&] { return done.load(); }, 60000);
    test::JoinWithin(helper, "the thread of the work off the GUI thread");
    return error;
}

// The application with every real thread, started and ready, its main window shown.
class AppQtFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "AppQtTest";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            qtApp = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete qtApp;
        qtApp = nullptr;
    }
    void SetUp() override {
        display = std::make_unique<plat::QtDisplay>();
        plat::Display::Install(display.get());
        root = std::filesystem::temp_directory_path() /
               ("vexo_appqt_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        CWAppDirectories::SetRoamingRootForTesting(root);
        app = std::make_unique<CWVexoApp>();
        app->SetPauses({1, 1, 1, 1, 10000});
        app->SetOnEnded([d = display.get()] { d->Quit(); });
        ASSERT_TRUE(app->CreateThread());
        ASSERT_TRUE(test::PumpQtUntil([&] { return app->AreAllThreadsReady(); }));
        main = plat::GetMainWindow();
        ASSERT_TRUE(
            test::PumpQtUntil([&] { return (frame = display->WidgetOf(main)) && frame->isVisible(); }));
    }
    void TearDown() override {
        if (app && app->HasStarted() && !app->HasEnded()) {
            plat::PostMessage(main, plat::WM_CLOSE);
            if (!test::PumpQtUntil([&] { return app->HasEnded(); }, 60000))
                test::EndProcess("waited 60 s for the end of the application after its main window's close");
        }
        app.reset();
        plat::Display::Install(nullptr);
        display.reset();
        CWAppDirectories::SetRoamingRootForTesting({});
        std::filesystem::remove_all(root);
    }

    // The action of a command id in the main window's menu bar or toolbar, or null.
    QAction* MenuAction(int id) const {
        auto* bar = frame->findChild<QMenuBar*>();
        if (!bar)
            return nullptr;
        for (QAction* top : bar->actions())
            if (top->menu())
                for (QAction* item : top->menu()->actions())
                    if (item->objectName() == QString::number(id))
                        return item;
        return nullptr;
    }
    QAction* ToolbarAction(int id) const {
        auto* toolbar = frame->findChild<QToolBar*>();
        if (!toolbar)
            return nullptr;
        for (QAction* action : toolbar->actions())
            if (action->objectName() == QString::number(id))
                return action;
        return nullptr;
    }
    QLabel* Pane(int index) const {
        auto* bar = frame->findChild<QStatusBar*>();
        return bar ? bar->findChild<QLabel*>(QStringLiteral("pane%1").arg(index)) : nullptr;
    }
    // The UI manager's dialog of a type as the display shows it.
    plat::QtDialog* Dialog(int type) const {
        auto* uiMgr = static_cast<CWVexoUIMgrThread*>(g_pUIMgrThread);
        CWVexoModelessDlg* dialog = uiMgr && uiMgr->GetUIMgr() ? uiMgr->GetUIMgr()->GetDialog(type) : nullptr;
        return dialog ? dynamic_cast<plat::QtDialog*>(display->WidgetOf(dialog->GetHwnd())) : nullptr;
    }
    bool DialogVisible(int type) const {
        plat::QtDialog* d = Dialog(type);
        return d && d->isVisible();
    }
    // The error dialogs shown so far: top-level windows titled as the error dialog is.
    int ErrorDialogsShown() const {
        int count = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            count += w->isVisible() && w->windowTitle() == "An Error Occurred";
        return count;
    }

    // Everything a run needs that no dialog of these tests sets: the chirp file of the engine tests as
    // the input file, and the instrument's channels, gains and rate for the simulated board at address
    // (the connection fields are left as the dialog sets them).
    void PrepareRun(const std::wstring& address, int repeatType, float pace) {
        const std::wstring file = enginetest::WriteChirpFile(root / "chirp_lfm.iqbin", true);
        CKInstrIIOMultiXcvrSettings s = xcvrtest::LanSettings(address, kInstrModelFMCOMMS3, 4096);
        s.xmtrCenterFreq = s.rcvrCenterFreq = 2.4e9;
        ASSERT_EQ(OffGui([&] { enginetest::SendRun(file, s, enginetest::Repeat(repeatType, 1, pace)); }), "");
    }

    static inline QApplication* qtApp = nullptr;
    std::unique_ptr<plat::QtDisplay> display;
    std::filesystem::path root;
    std::unique_ptr<CWVexoApp> app;
    plat::HWND main = 0;
    QWidget* frame = nullptr;
};

}  // namespace appqttest
