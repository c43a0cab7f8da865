// The whole application, headless, recalling a startup file that starts a run on a board that cannot be
// reached (a loopback port that is bound but does not listen refuses every connection at once): the
// failure of a run is shown once, and the next run's failure is shown again.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/CWVexoGlobals.h"
#include "app/CWVexoMainWndw.h"
#include "platform/Text.h"
#include "resources/ErrorDialog.h"
#include "resources/MainMenu.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/EngineTestSupport.h"
#include "tests/plotting/GuiTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "transceiver/CWInstrMessageIds.h"
#include "ui/CWUIThread.h"

namespace {

using apptest::AppFixture;
using test::WaitUntil;

// The windows draw with Qt's fonts.
::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new plottest::GuiEnvironment);

// A loopback port held by a socket that never listens: a connection to it is refused.
struct RefusingPort {
    RefusingPort() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~RefusingPort() {
        if (fd >= 0)
            ::close(fd);
    }
    int fd = -1;
    int port = 0;
};

struct UnreachableBoard : AppFixture {
    bool MainHasEvent(const std::string& event) {
        if (!g_pMainWndw)
            return false;
        const std::vector<std::string> log = g_pMainWndw->GetEventLog();
        return std::find(log.begin(), log.end(), event) != log.end();
    }
    // A run that fails ends by showing its error in the engine thread. Waits until the engine has shown
    // `runs` errors, then until the instrument manager has served what it was sent before: every error of
    // those runs has been shown by then.
    bool WaitForFailedRuns(size_t runs) {
        const std::shared_ptr<plat::MessageQueue> engine = g_pEngineThread->GetMessageQueue();
        // Counted once closed (the display answers each at once), when its text is complete.
        const bool ended = WaitUntil([&] {
            size_t shown = 0;
            for (const Record& w : display.WindowsWithTemplate("ErrorDialog"))
                shown += w.destroyed && w.owner.lock() == engine;
            return shown >= runs;
        });
        int model = 0;
        g_pInstrMgrThread->GetParam(&model, kInstrParamModel);
        return ended && WaitUntil([&] {
                   const std::vector<Record> dialogs = display.WindowsWithTemplate("ErrorDialog");
                   return std::all_of(dialogs.begin(), dialogs.end(),
                                      [](const Record& w) { return w.destroyed; });
               });
    }
    std::vector<std::wstring> ErrorTexts() {
        std::vector<std::wstring> texts;
        for (const Record& w : display.WindowsWithTemplate("ErrorDialog")) {
            auto it = w.listItems.find(res::kErrorDlgList);
            texts.push_back(it == w.listItems.end() || it->second.empty() ? L"" : it->second[0]);
        }
        return texts;
    }
    RefusingPort refusing;
};

TEST_F(UnreachableBoard, EachFailedRunShowsTheConnectFailureOnce) {
    ASSERT_GT(refusing.port, 0);
    std::filesystem::create_directories(UserDir());
    const std::wstring chirp = enginetest::WriteChirpFile(root / "chirp.iqbin", true);
    std::ofstream startup(UserDir() / "Ambrel Vexo Startup Settings.config");
    startup << "Settings File v1\n"
            << "MainWindow:Rcvr type = 2\n"
            << "MainWindow:Start immediate = 1\n"
            << "Engine:Repeat type = 4\n"
            << "DataManager:Input file = \"" << plat::ToUtf8(chirp) << "\"\n"
            << "Instr:MultiXcvr:Model = 12\n"
            << "Instr:MultiXcvr:IP address = \"127.0.0.1:" << refusing.port << "\"\n"
            << "Instr:MultiXcvr:Xcvr rate = 12\n"
            << "Instr:MultiXcvr:0:Xmtr on = 1\n"
            << "Instr:MultiXcvr:Rcvr num samples = 8192\n"
            << "Instr:MultiXcvr:0:Rcvr on = 1\n"
            << "Instr:MultiXcvr:1:Rcvr on = 1\n";
    startup.close();

    // The startup recall starts a run, which fails; then the user starts one again, which fails again.
    ASSERT_TRUE(app.CreateThread());
    ASSERT_TRUE(WaitUntil([&] { return MainHasEvent("recall end"); }));
    ASSERT_TRUE(WaitForFailedRuns(1));
    ASSERT_TRUE(display.UserCommand(MainFrame().hwnd, res::kCmdStart));
    ASSERT_TRUE(WaitForFailedRuns(2));

    const std::wstring kText = L"Error creating IIO context.";
    EXPECT_EQ(ErrorTexts(), (std::vector<std::wstring>{kText, kText}));
    EXPECT_TRUE(display.Errors().empty());
}

}  // namespace
