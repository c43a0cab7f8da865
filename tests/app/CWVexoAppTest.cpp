/*
 * Tests of the application's start-up and shutdown, its user directory, its settings save and its
 * version texts. Most tests use AppFixture: they start the application thread, poll until every
 * thread reports ready, then read the headless display's window records, the application's
 * sequence log and the main window's event log. They end the application by posting WM_CLOSE to
 * the main frame and joining its thread. ConfigHome points XDG_CONFIG_HOME at a test folder for
 * one scope, so each directory case starts from its own roaming folder.
 */
#include "app/CWVexoApp.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "app/CKAppType.h"
#include "app/CWAppDirectories.h"
#include "app/CWAppSettings.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMainWndw.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKAppSettings.h"
#include "core/CKError.h"
#include "platform/Text.h"
#include "resources/VersionInfo.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/NameSupport.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/platform/HeadlessDisplay.h"
#include "transceiver/CWInstrMessageIds.h"
#include "ui/CWThreadMessages.h"
#include "ui/CWUIThread.h"

namespace {

using apptest::AppFixture;
using test::WaitUntil;
using Record = plat::HeadlessDisplay::WindowRecord;

// XDG_CONFIG_HOME for the lifetime of the object; the earlier value comes back after it.
class ConfigHome {
public:
    // The earlier value is kept only when the variable is set. The destructor can then tell
    // "unset" from "set", and restores the variable or removes it.
    explicit ConfigHome(const std::string& value) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_old = old;
        ::setenv("XDG_CONFIG_HOME", value.c_str(), 1);
    }
    ~ConfigHome() {
        if (m_old)
            ::setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    // Each object restores the environment once. A copy would restore the same saved value a
    // second time, possibly after a later ConfigHome had set another.
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

private:
    // Empty when XDG_CONFIG_HOME was unset at construction.
    std::optional<std::string> m_old;
};

// Keeps the entries that begin with prefix and strips it off. rfind(prefix, 0) == 0 is a
// starts-with test. For example, with "start " the entry "start engine" gives "engine", and "quit
// engine" is dropped.
std::vector<std::string> Filter(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& s : log)
        if (s.rfind(prefix, 0) == 0)
            out.push_back(s.substr(prefix.size()));
    return out;
}

}  // namespace

// Runs first: nothing has initialised the user directory yet.
TEST(CWAppDirectories, UserDirectoryBeforeInitializeIsAProgrammingError) {
    // GetUserDirectory reports its error by throwing a CKError pointer, which the test owns and
    // deletes. FAIL is reached only if nothing was thrown.
    try {
        CWAppDirectories::GetUserDirectory();
        FAIL();
    } catch (CKError* e) {
        EXPECT_STREQ(
            e->GetMessage(),
            L"Programming error: CWAppDirectories::Initialize() must be called during application start up.");
        delete e;
    }
}

// The user directory under a roaming folder of every kind of name the file system holds, from the
// environment as at start-up, under every locale: made by the name's bytes, held as the wide name, and the
// startup settings written there.
TEST(CWAppDirectories, TheUserDirectoryIsMadeUnderARoamingFolderOfEachName) {
    // Every locale is crossed with every name case. The temp folder and ConfigHome are scoped to
    // one iteration, so each case begins with a fresh folder and the earlier environment.
    for (const std::string& locale : test::NameLocales()) {
        test::LocaleScope scope(locale);
        for (const test::NameCase& name : test::NameCases()) {
            SCOPED_TRACE(std::string(name.label) + " under " + locale);
            test::NameTempFolder temp;
            ASSERT_FALSE(temp.path.empty());
            ConfigHome home(temp.path + "/" + name.bytes);
            try {
                CWAppDirectories::Initialize();
                CWAppSettings::Initialize();
                const std::wstring expected =
                    plat::ToWide(temp.path + "/") + name.wide + L"/Ambrel Systems/Ambrel Vexo/";
                EXPECT_EQ(CWAppDirectories::GetUserDirectory(), expected);
                EXPECT_EQ(CWAppSettings::GetStartupSettingsFileName(),
                          expected + L"Ambrel Vexo Startup Settings.config");
                // After SetFileName, ResetContents is what puts the startup file in the directory.
                // The check below then expects it to be the directory's only entry.
                CWAppSettings::SetFileName(CWAppSettings::GetStartupSettingsFileName().c_str());
                CWAppSettings::Get().ResetContents();
            } catch (CKError* e) {
                ADD_FAILURE() << plat::ToUtf8(e->GetMessage() ? e->GetMessage() : L"");
                delete e;
                // After a failure the directory check is skipped, since nothing was made to
                // compare.
                continue;
            }
            // The folder is listed by the name's bytes, while the expectation above used the wide
            // name: both must lead to the same place.
            EXPECT_EQ(test::NamesIn(temp.path + "/" + name.bytes + "/Ambrel Systems/Ambrel Vexo"),
                      std::set<std::string>{"Ambrel Vexo Startup Settings.config"});
        }
    }
}

TEST_F(AppFixture, StartsThirteenThreadsInOrderAndShutsDownInOrder) {
    ASSERT_TRUE(app.CreateThread());
    ASSERT_TRUE(WaitUntil([&] { return app.AreAllThreadsReady(); }));

    Record frame = MainFrame();
    ASSERT_NE(frame.hwnd, 0u);
    // The main frame's rectangle as start-up places it, 800 by 800 at (10, 50).
    EXPECT_EQ(frame.rect, (RECT{10, 50, 810, 850}));
    EXPECT_TRUE(frame.visible);
    EXPECT_TRUE(std::filesystem::is_directory(root / "Ambrel Systems" / "Ambrel Vexo"));
    EXPECT_EQ(CKAppType::GetFileVersion(), L"6.8.0");
    EXPECT_EQ(CKAppType::GetProductName(), L"Ambrel Vexo");

    const std::vector<std::string> order = {"UI manager",
                                            "Transmitter Waveform",
                                            "Receiver Waveform",
                                            "Receiver Spectrum",
                                            "Receiver Spectrogram",
                                            "Transmitter Correlation",
                                            "Receiver Correlation",
                                            "Radar Range",
                                            "Scrolling Radar Range",
                                            "Results",
                                            "data manager",
                                            "instrument manager",
                                            "engine"};
    EXPECT_EQ(Filter(app.GetSequenceLog(), "start "), order);
    // The main window is logged before any thread starts, so it heads the sequence log.
    EXPECT_EQ(app.GetSequenceLog().front(), "main window");

    // The current directory holds no "Baseband" folder, so none was sent. (The prefixes each window was
    // handed show in the order of a save's keys below and in the main window's own tests.)
    const wchar_t* text = nullptr;
    // GetParam hands back a pointer to the driver's own text rather than a copy into a buffer.
    g_pInstrMgrThread->GetParam(&text, kInstrParamBasebandDir);
    EXPECT_STREQ(text, L" ");  // the driver's own initial value

    // Status texts from another thread: a pane beyond the bar changes nothing; clear sets one blank.
    PostStatusText(kStatusPaneInputFile, L"chirp.iqbin");
    // Pane 9 lies beyond the status bar. It is ignored, and the check below finds no text stored
    // for it.
    PostStatusText(9, L"ignored");
    ASSERT_TRUE(WaitUntil([&] { return MainFrame().statusTexts[kStatusPaneInputFile] == L"chirp.iqbin"; }));
    // Clearing sets the pane to a single blank, not to an empty text.
    plat::PostMessage(frame.hwnd, kWmClearStatus);
    ASSERT_TRUE(WaitUntil([&] { return MainFrame().statusTexts[kStatusPaneInputFile] == L" "; }));
    EXPECT_EQ(MainFrame().statusTexts.count(9), 0u);

    // Posted as if the user used the close box. JoinWithin waits, bounded, for the application
    // thread to end.
    display.PostToOwner(frame.hwnd, plat::WM_CLOSE);
    test::JoinWithin(app, "the application after its main window's close");
    const std::vector<std::string>& quitOrder = apptest::QuitOrder();
    EXPECT_EQ(Filter(app.GetSequenceLog(), "quit "), quitOrder);
    // Each thread ended before the next was told to quit.
    EXPECT_EQ(apptest::QuitsAndEnds(app.GetSequenceLog()), apptest::QuitsEachEndedInTurn());
    // Deletion follows the quit order without its first entry, with "UI manager" last. For a quit
    // order {A, B, C}, the expected deletes are {B, C, "UI manager"}.
    std::vector<std::string> deleteOrder(quitOrder.begin() + 1, quitOrder.end());
    deleteOrder.push_back("UI manager");
    EXPECT_EQ(Filter(app.GetSequenceLog(), "delete "), deleteOrder);
    EXPECT_TRUE(Filter(app.GetSequenceLog(), "not ended ").empty());
    EXPECT_EQ(g_pEngineThread, nullptr);
    EXPECT_EQ(g_pMainWndw, nullptr);
    EXPECT_TRUE(MainFrame().destroyed);
    // Nothing is saved at exit.
    EXPECT_FALSE(
        std::filesystem::exists(root / "Ambrel Systems" / "Ambrel Vexo" / "Ambrel Vexo Settings.config"));
}

// A save through the whole chain with the threads that exist: the header, then the keys by prefix in the
// chain's order (the stand-ins write none).
TEST_F(AppFixture, SaveWritesTheKeysInTheOrderOfTheChain) {
    ASSERT_TRUE(app.CreateThread());
    ASSERT_TRUE(WaitUntil([&] { return app.AreAllThreadsReady(); }));
    const auto file = root / "saved.config";
    // The path travels with the message as a wide string. The save ends asynchronously, so the
    // main window's event log is polled for "save end".
    plat::PostMessage(MainFrame().hwnd, kWmBeginSaveSettings, 0, 0, file.wstring());
    auto hasEnded = [] {
        auto log = g_pMainWndw->GetEventLog();
        return std::find(log.begin(), log.end(), "save end") != log.end();
    };
    ASSERT_TRUE(WaitUntil(hasEnded));
    std::ifstream in(file);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "Settings File v1");
    const std::vector<std::string> known = {
        "MainWindow:",       "LFMRcvr:",  "Engine:",       "PlotXmtr:",       "PlotRcvr:",
        "PlotRcvrSpectrum:", "PlotSpgm:", "PlotXmtrCorr:", "PlotRcvrCorr:",   "PlotRange:",
        "PlotScrlRange:",    "Results:",  "DataManager:",  "Instr:MultiXcvr:"};
    std::vector<std::string> order;
    // Runs of lines with the same prefix collapse into one entry. For example, three "MainWindow:"
    // lines followed by "LFMRcvr:" give {"MainWindow:", "LFMRcvr:"}. A prefix that came back after
    // another would appear twice, and the order would differ from known.
    while (std::getline(in, line)) {
        auto it = std::find_if(known.begin(), known.end(),
                               [&](const std::string& p) { return line.rfind(p, 0) == 0; });
        // A line matching no known prefix fails the test and prints that line.
        ASSERT_NE(it, known.end()) << line;
        if (order.empty() || order.back() != *it)
            order.push_back(*it);
    }
    EXPECT_EQ(order, known);
    EXPECT_EQ(display.WindowsWithTemplate("ErrorDialog").size(), 0u);
    display.PostToOwner(MainFrame().hwnd, plat::WM_CLOSE);
    test::JoinWithin(app, "the application after its main window's close");
}

TEST_F(AppFixture, UnreadableVersionEndsStartUpWithTheErrorDialog) {
    // The version query fails, and start-up stops before the main frame and the UI manager exist.
    // The application thread still ends, so it can be joined.
    res::OverrideVersionInfo(L"", L"6.8.0.0");
    ASSERT_TRUE(app.CreateThread());
    test::JoinWithin(app, "the application, its start-up ended by the error dialog");
    auto dialogs = display.WindowsWithTemplate("ErrorDialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].listItems[1001], (std::vector<std::wstring>{L"Error querying file version."}));
    EXPECT_EQ(MainFrame().hwnd, 0u);
    EXPECT_EQ(g_pUIMgrThread, nullptr);
}

TEST(CKAppType, VersionTextAndNames) {
    // At most three dotted parts are kept: "1.2.3.4.5" becomes "1.2.3", and "7.1" stays as it is.
    EXPECT_EQ(CKAppType::ShortenVersion(L"6.8.0.0"), L"6.8.0");
    EXPECT_EQ(CKAppType::ShortenVersion(L"7.1"), L"7.1");
    EXPECT_EQ(CKAppType::ShortenVersion(L"1.2.3.4.5"), L"1.2.3");
    wchar_t buffer[8];
    // A buffer of 8 wide characters holds 7 characters plus the terminator, so the name is cut to
    // "Ambrel ".
    CKAppType::MakeAppFileNameString(kAppTypeVexo, buffer, 8);
    EXPECT_STREQ(buffer, L"Ambrel ");  // cut to the buffer, never past it
    try {
        // Type 7 is not a known application type, so the call throws. The error's call stack names
        // only this method.
        CKAppType::MakeAppNameString(7, buffer, 8);
        FAIL();
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), L"Unknown application type.");
        EXPECT_STREQ(e->GetCallStack(), "CKAppType::MakeAppNameString\n");
        delete e;
    }
}
