/*
 * Tests the error dialog and message boxes against a headless display that records every window. A
 * reporter thread calls CKError::ShowError and stays blocked in it. The fixture waits for the
 * dialog's record to show text in list 1001, then presses buttons 1003 (details), 1004 (write to
 * file) and 1002 (close) and checks the list, the written file and when the reporter returns. The
 * last two tests check that a modal wait still dispatches window messages but serves no queued
 * request.
 */
#include "ui/CKErrorDlg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/platform/HeadlessDisplay.h"
#include "ui/CKMessage.h"
#include "ui/CWUIThread.h"

namespace {

using Record = plat::HeadlessDisplay::WindowRecord;

struct ErrorDialogFixture : ::testing::Test {
    void SetUp() override {
        // Keeps modal windows open until the test presses or closes them; the message-box test
        // turns this off so that its Show calls return.
        display.HoldModals(true);
        plat::Display::Install(&display);
        oldDir = std::filesystem::current_path();
        // The process id in the name keeps concurrent test processes out of each other's
        // directories.
        dir = std::filesystem::temp_directory_path() / ("errdlg_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The dialog writes its file into the current directory, so the test later resolves the
        // reported file name against dir.
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        // Leaves dir before deleting it, since a test may still have it as the current directory.
        std::filesystem::current_path(oldDir);
        std::filesystem::remove_all(dir);
        plat::Display::Install(nullptr);
    }
    // The error dialog that is open now, once it has its first lines.
    Record OpenDialog() {
        // Stays all-zero if no dialog appears within 5000 ms; callers catch that with ASSERT_NE on
        // hwnd.
        Record found{};
        display.WaitFor(
            [&] {
                // Any matching dialog is taken, the last one listed winning; destroyed dialogs and
                // those whose list 1001 is still empty are skipped.
                for (Record w : display.WindowsWithTemplate("ErrorDialog"))
                    if (!w.destroyed && !w.listItems[1001].empty())
                        found = w;
                return found.hwnd != 0;
            },
            5000);
        return found;
    }
    // The caller passes display.Log().size() as an argument, so it is read before act runs; any
    // log entry caused by act then ends the wait. The record is fetched again because the one held
    // by the caller is a stale copy.
    std::vector<std::wstring> LinesAfter(plat::HWND hwnd, const std::function<void()>& act, size_t logSize) {
        act();
        display.WaitFor([&] { return display.Log().size() > logSize; }, 5000);
        Record w;
        display.FindWindow(hwnd, &w);
        return w.listItems[1001];
    }
    plat::HeadlessDisplay display;
    std::filesystem::path oldDir, dir;
};

}  // namespace

TEST_F(ErrorDialogFixture, ShowErrorRunsTheDialogInTheCallingThread) {
    std::atomic<bool> returned{false};
    std::thread reporter([&] {
        // The newline splits the message into two list lines, and the second argument starts the
        // call stack.
        auto* e = new CKError("Device not found.\nCheck the cable.", "CKInstr::Connect");
        // Appended after the first entry, so the stack lists "CKInstr::Connect" then
        // "CWEngine::OnIdle".
        e->AddToCallStack("CWEngine::OnIdle");
        CKError::ShowError(e);
        returned = true;
    });
    Record dlg = OpenDialog();
    ASSERT_NE(dlg.hwnd, 0u);
    EXPECT_EQ(dlg.title, L"An Error Occurred");
    EXPECT_TRUE(dlg.modal);
    // The dialog belongs to the reporter thread, not to a separate UI thread.
    EXPECT_EQ(dlg.ownerThread, reporter.get_id());
    EXPECT_EQ(dlg.listItems[1001], (std::vector<std::wstring>{L"Device not found.", L"Check the cable."}));

    auto details = LinesAfter(
        dlg.hwnd, [&] { display.PressButton(dlg.hwnd, 1003); }, display.Log().size());
    // Details add a " " line, a "Call stack:" heading, one line per stack entry and an empty last
    // line.
    EXPECT_EQ(details,
              (std::vector<std::wstring>{L"Device not found.", L"Check the cable.", L" ", L"Call stack:",
                                         L"CKInstr::Connect", L"CWEngine::OnIdle", L""}));

    auto written = LinesAfter(
        dlg.hwnd, [&] { display.PressButton(dlg.hwnd, 1004); }, display.Log().size());
    // Writing replaces the list with a status line and the file name.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], L"Error details written to the file:");
    std::filesystem::path file = dir / std::filesystem::path(written[1]);
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file uses CRLF line ends and continues multi-line text on the following lines.
    EXPECT_NE(text.find("Error: Device not found.\r\nCheck the cable.\r\n"), std::string::npos);
    EXPECT_NE(text.find("Call Stack: CKInstr::Connect\r\nCWEngine::OnIdle\r\n"), std::string::npos);

    // The next write, in any dialog, takes the next number.
    auto again = LinesAfter(
        dlg.hwnd, [&] { display.PressButton(dlg.hwnd, 1004); }, display.Log().size());
    ASSERT_EQ(again.size(), 2u);
    // The file's number starts at character 14 of its name, and stoi stops at the first non-digit,
    // so consecutive writes differ by exactly one.
    int first = std::stoi(written[1].substr(14)), second = std::stoi(again[1].substr(14));
    EXPECT_EQ(second, first + 1);

    // The reporter is still inside ShowError until the dialog closes.
    EXPECT_FALSE(returned.load());
    // Closing the dialog makes ShowError return on the reporter thread.
    display.PressButton(dlg.hwnd, 1002);
    test::JoinWithin(reporter, "the reporter thread after its error dialog's close");
    EXPECT_TRUE(returned.load());
}

TEST_F(ErrorDialogFixture, WriteFailureIsReportedAsSuch) {
    std::filesystem::path gone = dir / "gone";
    std::filesystem::create_directories(gone);
    std::filesystem::current_path(gone);
    // Removing an empty current directory is allowed, and later file creation in it fails.
    std::filesystem::remove(gone);  // the current directory no longer exists: no file can be created
    std::thread reporter([] { CKError::ShowError(new CKError("Failure.")); });
    Record dlg = OpenDialog();
    auto lines = LinesAfter(
        dlg.hwnd, [&] { display.PressButton(dlg.hwnd, 1004); }, display.Log().size());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"Error details could not be written to the file:");
    // Closes through a message posted to the dialog's owner thread rather than through a button.
    display.PostToOwner(dlg.hwnd, plat::WM_CLOSE);
    test::JoinWithin(reporter, "the reporter thread after its error dialog's close");
    // Moves back into an existing directory before TearDown deletes dir.
    std::filesystem::current_path(dir);
}

TEST_F(ErrorDialogFixture, NullErrorShowsNoErrorInformation) {
    std::thread reporter([] { CKError::ShowError(nullptr); });
    Record dlg = OpenDialog();
    // A null error still opens the dialog, with one placeholder line.
    EXPECT_EQ(dlg.listItems[1001], (std::vector<std::wstring>{L"No error information"}));
    display.PressButton(dlg.hwnd, 1002);
    test::JoinWithin(reporter, "the reporter thread after its error dialog's close");
}

TEST_F(ErrorDialogFixture, MessageBoxCaptionsBySeverity) {
    display.HoldModals(false);
    // Severity 7 gets the same caption as 0, "Information".
    for (int severity : {0, 1, 2, 7})
        CKMessage(severity, "Notice.").Show(0);
    // An empty message shows no box, so only four boxes are recorded.
    CKMessage().Show(0);  // no text: nothing shown
    auto boxes = display.MessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].caption, L"Information");
    EXPECT_EQ(boxes[1].caption, L"Warning");
    EXPECT_EQ(boxes[2].caption, L"Error");
    EXPECT_EQ(boxes[3].caption, L"Information");
    EXPECT_EQ(boxes[2].type & plat::MB_ICONERROR, plat::MB_ICONERROR);
    EXPECT_NE(boxes[0].type & plat::MB_TOPMOST, 0u);
    EXPECT_EQ(boxes[0].text, L"Notice.");
}

namespace {

// A serving thread that reports an error from its idle handler and counts the window messages of a
// window it owns.
class BusyServer : public CWUIThread {
public:
    class Counter : public plat::Window {
    public:
        void Create() { Attach(); }
        // Counts every message delivered to the window, whatever its kind.
        plat::LRESULT WindowProc(const plat::Msg&) override {
            ++count;
            return 0;
        }
        std::atomic<int> count{0};
    };
    Counter window;
    std::atomic<plat::HWND> windowHwnd{0};

protected:
    // Creating the window here makes the serving thread its owner. The handle is published
    // atomically so that the test thread can post to it.
    bool InitInstance() override {
        window.Create();
        windowHwnd = window.GetHwnd();
        return CWUIThread::InitInstance();
    }
    void OnQueueMessage(const CWQueueMessage& m) override {
        // This error leaves the handler and opens the error dialog on the serving thread.
        if (m.id == 50)
            throw new CKError("Failure in a plain message.");
        if (!DispatchCommonMessage(m))
            throw new CKError("Unhandled message in thread queue.");
    }
    // Any get request is answered with the int 5.
    void ServeGetParam(CWGetSetData* r) override {
        r->intValue = 5;
        r->dataType = kDataTypeInt;
    }
};

}  // namespace

TEST_F(ErrorDialogFixture, ErrorDialogHandlesWindowMessagesButServesNoQueueMessage) {
    BusyServer server;
    ASSERT_TRUE(server.Start());
    server.PutMessage(50);
    Record dlg = OpenDialog();
    ASSERT_NE(dlg.hwnd, 0u);
    EXPECT_EQ(dlg.listItems[1001], (std::vector<std::wstring>{L"Failure in a plain message."}));

    std::atomic<bool> answered{false};
    std::thread requester([&] {
        int v = 0;
        // Blocks until the serving thread answers the request.
        server.GetParam(&v, 1);
        answered = true;
    });
    // Window messages of the dialog's thread are dispatched during the modal wait...
    plat::PostMessage(server.windowHwnd, plat::WM_USER + 77);
    ASSERT_TRUE(test::WaitUntil([&] { return server.window.count == 1; }, 5000));
    // ...but the queued request waits until the dialog is closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(answered.load());
    display.PressButton(dlg.hwnd, 1002);
    // Once the dialog closes, the serving thread goes back to its queue and answers the request.
    test::JoinWithin(requester, "the requester thread, answered once the error dialog closed");
    EXPECT_TRUE(answered.load());
    server.PutMessage(kMsgQuit);
    test::JoinWithin(server, "the serving thread after its quit");
}

TEST(RequestWait, DispatchesNothingWhileWaiting) {
    // The requester owns a window; a message posted to it while the request waits is handled only after.
    struct Slow : CWUIThread {
        plat::Event release;
        void OnQueueMessage(const CWQueueMessage& m) override { DispatchCommonMessage(m); }
        void ServeGetParam(CWGetSetData* r) override {
            // Holds the answer until the poster has posted, so the post arrives while the main
            // thread waits in GetParam.
            test::WaitForEvent(release, "the poster thread's release of the get");
            r->intValue = 1;
            r->dataType = kDataTypeInt;
        }
    } server;
    ASSERT_TRUE(server.Start());
    test::RecordingWindow window;
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        plat::PostMessage(window.GetHwnd(), plat::WM_USER + 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        server.release.Set();
    });
    int v = 0;
    server.GetParam(&v, 1);
    // The main thread owns the window, and nothing was dispatched to it during the wait.
    EXPECT_TRUE(window.messages.empty());
    test::JoinWithin(poster, "the poster thread");
    // The message is delivered only after GetParam has returned.
    EXPECT_TRUE(test::WaitUntil([&] { return window.messages.size() == 1; }, 2000));
    server.PutMessage(kMsgQuit);
    test::JoinWithin(server, "the serving thread after its quit");
}
