/*
 * Tests how CWUIThread carries typed requests between threads: GetParam and SetParam on the test's
 * thread are answered by the Serve overrides on the serving thread. The tests check error texts
 * and call stacks coming back to the requester, the single ready announcement to the main window,
 * the settings-done replies, and requests to a thread that has ended or never started.
 * ServerFixture points the platform's main window at a RecordingWindow, starts the server in SetUp
 * and quits and joins it in TearDown. StepServer adds steps run after the answer, an error dialog
 * and a modal dialog that holds back queued requests.
 */
#include "ui/CWUIThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/Dialog.h"
#include "tests/support/AllKindsTemplate.h"
#include "tests/support/OwnerThread.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/platform/HeadlessDisplay.h"

namespace {

// A serving thread with a small parameter table.
class TestServer : public CWUIThread {
public:
    // Written on the serving thread and read by the test once a waiting set has returned.
    std::atomic<int> lastInt{0};
    std::wstring lastText;
    RECT lastRect{0, 0, 0, 0};
    // Counts sets of ids 2 and 6, whether they came through SetParam or SetParamNoWait.
    std::atomic<int> noWaitCount{0};
    // The targets of pointer ids 4 and 5; id 5 hands out the element at the requester's index.
    int indexed[4] = {10, 11, 12, 13};

protected:
    const char* GetThreadName() const override { return "TestServer"; }
    void OnQueueMessage(const CWQueueMessage& message) override {
        // DispatchCommonMessage returns false for ids it does not know, and those end in an error.
        if (!DispatchCommonMessage(message))
            throw new CKError("Unhandled message in thread queue.");
    }
    void ServeGetParam(CWGetSetData* r) override {
        // Each case fills one value and names its type in dataType; the requester checks that type
        // against its own out argument, as the mismatch test shows.
        switch (r->paramId) {
            case 1:
                r->boolValue = true;
                r->dataType = kDataTypeBool;
                break;
            case 2:
                r->intValue = 42;
                r->dataType = kDataTypeInt;
                break;
            case 3:
                r->stringValue = L"served name";
                r->dataType = kDataTypeWideString;
                break;
            case 4:
                r->pointerValue = &indexed[0];
                r->dataType = kDataTypeVoidPtr;
                break;
            case 5:
                // The index comes from GetParam's third argument, so index 2 hands out a pointer
                // to 12.
                r->pointerValue = &indexed[r->index];
                r->dataType = kDataTypeIndexedPtr;
                break;
            case 6:
                r->doubleValue = 1.5;
                r->dataType = kDataTypeDouble;
                break;
            case 7:
                try {
                    // The error starts its stack at "TestServer::Inner", gains
                    // "TestServer::ServeGetParam" here, and the same pointer is rethrown to the
                    // queue.
                    throw new CKError("Server failure.", "TestServer::Inner");
                } catch (CKError* e) {
                    e->AddToCallStack("TestServer::ServeGetParam");
                    throw;
                }
            default:
                // Unknown ids throw with no stack entry of their own.
                throw new CKError("Unknown parameter type.");
        }
    }
    void ServeSetParam(CWGetSetData* r) override {
        switch (r->paramId) {
            case 1:
                lastInt = r->boolValue ? 1 : 0;
                break;
            case 2:
                lastInt = r->intValue;
                ++noWaitCount;
                break;
            case 3:
                lastText = r->stringValue;
                break;
            case 4:
                lastInt = *static_cast<int*>(r->pointerValue);
                break;
            case 5:
                // The pointed-to value plus the index, so 77 at index 3 records 80.
                lastInt = *static_cast<int*>(r->pointerValue) + r->index;
                break;
            case 6:
                lastRect = r->rectValue;
                ++noWaitCount;
                break;
            default:
                throw new CKError("Unknown parameter type.");
        }
    }
    // Ids 2 and 6 are also accepted without waiting.
    void ServeSetParamNoWait(CWGetSetData* r) override {
        // Only these two ids may go without waiting; any other id is refused before ServeSetParam
        // runs.
        if (r->paramId != 2 && r->paramId != 6)
            throw new CKError("Unknown parameter type.");
        ServeSetParam(r);
    }
};

struct ServerFixture : ::testing::Test {
    void SetUp() override {
        // The thread posts its ready and settings-done messages to the main window, so these land
        // in mainWindow for the tests to count.
        plat::SetMainWindow(mainWindow.GetHwnd());
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override {
        // Some tests quit the thread themselves, and a second quit is not sent to a dead thread.
        if (!server.IsDead())
            server.PutMessage(kMsgQuit);
        test::JoinWithin(server, "the serving thread after its quit");
        plat::SetMainWindow(0);
    }
    test::RecordingWindow mainWindow;
    TestServer server;
};

std::string Stack(CKError* e) {
    // GetCallStack can give null, which is compared as an empty stack.
    return e->GetCallStack() ? e->GetCallStack() : "";
}

}  // namespace

TEST_F(ServerFixture, TypedGetsAndSetsTravelBetweenThreads) {
    bool b = false;
    int i = 0;
    const wchar_t* text = nullptr;
    void* p = nullptr;
    server.GetParam(&b, 1);
    server.GetParam(&i, 2);
    server.GetParam(&text, 3);
    EXPECT_TRUE(b);
    EXPECT_EQ(i, 42);
    EXPECT_STREQ(text, L"served name");
    // Index 2 selects indexed[2], which holds 12.
    server.GetParam(&p, 5, 2);
    EXPECT_EQ(*static_cast<int*>(p), 12);

    server.SetParam(true, 1);
    EXPECT_EQ(server.lastInt, 1);
    server.SetParam(L"applied", 3);
    EXPECT_EQ(server.lastText, L"applied");
    int value = 77;
    server.SetParam(static_cast<void*>(&value), 4);
    EXPECT_EQ(server.lastInt, 77);
    // 77 plus index 3 gives 80 on the server side.
    server.SetParam(static_cast<void*>(&value), 5, 3);
    EXPECT_EQ(server.lastInt, 80);

    RECT r{1, 2, 3, 4};
    // Neither no-wait call returns an answer; the waiting GetParam queued behind them is what
    // makes their effects visible.
    server.SetParamNoWait(9, 2);
    server.SetParamNoWait(&r, 6);
    server.GetParam(&i, 2);  // served after both, in order
    EXPECT_EQ(server.noWaitCount, 2);
    EXPECT_EQ(server.lastInt, 9);
    EXPECT_EQ(server.lastRect, r);
}

TEST_F(ServerFixture, TypeMismatchesGiveTheirTexts) {
    // Each case asks for an id whose served type differs from the type of the out argument.
    struct Case {
        int paramId;
        std::function<void()> get;
        const wchar_t* text;
    };
    bool b;
    int i;
    const wchar_t* s;
    void* p;
    CKFileInfo* info;
    Case cases[] = {
        {2, [&] { server.GetParam(&b, 2); }, L"Returned data type was not boolean, which was expected."},
        {1, [&] { server.GetParam(&i, 1); }, L"Returned data type was not integer, which was expected."},
        {6, [&] { server.GetParam(&s, 6); },
         L"Returned data type was not wide character, which was expected."},
        {5, [&] { server.GetParam(&p, 5); }, L"Returned data type was not void*, which was expected."},
        {4, [&] { server.GetParam(&p, 4, 0); }, L"Returned data type was not the expected type of pointer."},
        {4, [&] { server.GetParam(&info, 4); }, L"Returned data type was not the expected type of pointer."},
    };
    for (const Case& c : cases) {
        try {
            c.get();
            // Reached only if no error was thrown; the id tells which case failed.
            ADD_FAILURE() << c.paramId;
        } catch (CKError* e) {
            EXPECT_STREQ(e->GetMessage(), c.text);
            // The mismatch is found on the requester's side, so the stack holds only GetParam's
            // own entry.
            EXPECT_EQ(Stack(e), "CWUIThread::GetParam\n");
            delete e;
        }
    }
}

TEST_F(ServerFixture, ServerErrorsTravelBackWithTheServersTrace) {
    int i;
    try {
        server.GetParam(&i, 7);
        FAIL();
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), L"Server failure.");
        // The server's trace is kept and extended on the way back: the queue handler's entry, then
        // the requester's.
        EXPECT_EQ(Stack(e),
                  "TestServer::Inner\nTestServer::ServeGetParam\nTestServer::OnMsgGetParam\n"
                  "CWUIThread::GetParam\n");
        delete e;
    }
    try {
        server.SetParam(true, 99);
        FAIL();
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), L"Unknown parameter type.");
        // The default case throws without adding to the stack, so the trace starts at the queue
        // handler.
        EXPECT_EQ(Stack(e), "TestServer::OnMsgSetParam\nCWUIThread::SetParam\n");
        delete e;
    }
}

TEST_F(ServerFixture, AnnouncesOnceOnItsFirstIdlePass) {
    // The announcement is a kWmThreadReady message posted to the main window.
    ASSERT_TRUE(test::WaitUntil([&] { return mainWindow.Count(kWmThreadReady) == 1; }));
    int i;
    server.GetParam(&i, 2);
    server.GetParam(&i, 2);
    // The predicate is never true, so this is a fixed 30 wait that lets further idle passes happen
    // before the count is checked.
    test::WaitUntil([] { return false; }, 30);
    EXPECT_EQ(mainWindow.Count(kWmThreadReady), 1);
    // The message's wParam carries the thread as a CWUIThread pointer.
    EXPECT_EQ(mainWindow.messages[0].wParam,
              reinterpret_cast<plat::WPARAM>(static_cast<CWUIThread*>(&server)));
    EXPECT_TRUE(server.HasAnnounced());
}

TEST_F(ServerFixture, SettingsMessagesReportDone) {
    // A 0 parameter passes no settings object, yet each message is still answered with its done
    // message.
    server.PutMessage(kMsgSaveSettings, 0);
    server.PutMessage(kMsgRecallSettings, 0);
    ASSERT_TRUE(test::WaitUntil([&] {
        return mainWindow.Count(kWmSaveSettingsDone) == 1 && mainWindow.Count(kWmRecallSettingsDone) == 1;
    }));
}

TEST_F(ServerFixture, RequestsToAnEndedThreadFailInsteadOfWaiting) {
    // After the join the thread is dead, so TearDown sends no second quit.
    server.PutMessage(kMsgQuit);
    test::JoinWithin(server, "the serving thread after its quit");
    int i;
    try {
        server.GetParam(&i, 2);
        FAIL();
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), L"Thread is not running.");
        // The refusal comes from the queue's PutMessage, under the requester's entry.
        EXPECT_EQ(Stack(e), "CWThreadQueue::PutMessage\nCWUIThread::GetParam\n");
        delete e;
    }
    try {
        server.SetParamNoWait(1, 2);
        FAIL();
    } catch (CKError* e) {
        EXPECT_EQ(Stack(e), "CWThreadQueue::PutMessage\nCWUIThread::SetParamNoWait\n");
        delete e;
    }
}

// GetParam is queued behind the quit, so it is answered only as the thread ends; it must get the
// error rather than wait forever.
TEST(CWUIThread, RequestQueuedBehindQuitIsAnsweredWithAnError) {
    // A request that is already queued when the thread ends must not leave its requester waiting.
    TestServer server;
    ASSERT_TRUE(server.Start());
    server.PutMessage(kMsgQuit);
    int i = 0;
    try {
        server.GetParam(&i, 2);
        FAIL();
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), L"Thread is not running.");
        delete e;
    }
    test::JoinWithin(server, "the serving thread after its quit");
}

TEST(CWUIThread, PutToAThreadNeverStartedIsACodingError) {
    // Never started: the queue refuses the put as a coding error instead of waiting.
    TestServer server;
    int i;
    try {
        server.GetParam(&i, 2);
        FAIL();
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), L"Coding error: Initialize() must be called first.");
        delete e;
    }
}

namespace {

// A window thread with a frame: sets of floats and doubles, a step after the signal, a modal dialog on
// queue message 60.
class StepServer : public CWUIThread {
public:
    test::RecordingFrame frame;
    // Built from the test template; opened modally by queue message 60.
    plat::Dialog dialog{test::AllKindsTemplate()};
    std::atomic<float> lastFloat{0};
    std::atomic<double> lastDouble{0};
    // Set by the test only after SetParam has returned, so a step that sees it ran after the
    // requester was released.
    plat::Event requesterBack;
    std::atomic<bool> stepSawRequesterBack{false};
    std::atomic<int> dialogResult{0};

protected:
    const char* GetThreadName() const override { return "StepServer"; }
    // The frame is created on the serving thread before the base InitInstance runs.
    bool InitInstance() override {
        plat::FrameDesc desc;
        desc.parent = 1;
        desc.rect = {0, 0, 300, 200};
        frame.Create(desc);
        return CWUIThread::InitInstance();
    }
    void OnQueueMessage(const CWQueueMessage& m) override {
        if (m.id == 60) {
            // The modal loop runs on the serving thread; queued requests wait until it ends.
            dialogResult = dialog.DoModal(frame.GetHwnd());
            return;
        }
        if (!DispatchCommonMessage(m))
            throw new CKError("Unhandled message in thread queue.");
    }
    void ServeGetParam(CWGetSetData* r) override {
        // Every get, whatever its id, is answered with the integer 5.
        r->intValue = 5;
        r->dataType = kDataTypeInt;
    }
    void ServeSetParam(CWGetSetData* r) override {
        switch (r->paramId) {
            case 10:
                lastFloat = r->floatValue;
                break;
            case 11:
                lastDouble = r->doubleValue;
                // Slow work that the answer does not need: runs once the requester is free again.
                RunAfterSignal([this] { stepSawRequesterBack = requesterBack.Wait(5000); });
                break;
            case 12:
                // The requester's SetParam has already returned, so this error goes to the
                // thread's error dialog and not to the caller.
                RunAfterSignal([] { throw new CKError("Drawing failed."); });
                break;
            default:
                throw new CKError("Unknown parameter type.");
        }
    }
};

struct StepFixture : ::testing::Test {
    void SetUp() override {
        display.HoldModals(true);
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override {
        server.PutMessage(kMsgQuit);
        test::JoinWithin(server, "the step server after its quit");
    }
    // The error dialog open now with its first line, or an empty record.
    plat::HeadlessDisplay::WindowRecord ErrorDialog() {
        plat::HeadlessDisplay::WindowRecord found{};
        display.WaitFor(
            [&] {
                // Takes a dialog that is not destroyed and whose item 1001 list has a line; after
                // 5000 with none found, hwnd stays 0.
                for (auto w : display.WindowsWithTemplate("ErrorDialog"))
                    if (!w.destroyed && !w.listItems[1001].empty())
                        found = w;
                return found.hwnd != 0;
            },
            5000);
        return found;
    }
    plat::HeadlessDisplay display;
    test::DisplayInstaller installer{&display};
    StepServer server;
};

}  // namespace

TEST_F(StepFixture, FloatAndDoubleSetsWait) {
    server.SetParam(2.5f, 10);
    EXPECT_EQ(server.lastFloat, 2.5f);
    server.SetParam(0.125, 11);
    EXPECT_EQ(server.lastDouble, 0.125);
    // Releases the step queued by id 11, which would otherwise wait its 5000.
    server.requesterBack.Set();
}

TEST_F(StepFixture, TheStepAfterTheSignalRunsOnceTheRequesterIsFree) {
    server.SetParam(1.5, 11);
    server.requesterBack.Set();  // would time out in the step had it run before the signal
    int i = 0;
    server.GetParam(&i, 2);  // served after the step
    EXPECT_TRUE(server.stepSawRequesterBack);
}

TEST_F(StepFixture, AnErrorInTheStepGoesToTheThreadsErrorDialog) {
    server.SetParam(1.0, 12);  // the requester hears of no error
    auto dialog = ErrorDialog();
    ASSERT_NE(dialog.hwnd, 0u);
    EXPECT_EQ(dialog.listItems[1001], (std::vector<std::wstring>{L"Drawing failed."}));
    // The dialog belongs to the serving thread, not to the test's thread.
    EXPECT_EQ(dialog.ownerThread == std::this_thread::get_id(), false);
    // Button 1002 closes the error dialog so that the thread can go on.
    display.PressButton(dialog.hwnd, 1002);
}

TEST_F(StepFixture, ANoWaitSetOfAWaitingIdIsRefused) {
    // StepServer has no no-wait ids, so the set is refused on the serving thread and the refusal
    // shows in the error dialog.
    server.SetParamNoWait(7, 10);
    auto dialog = ErrorDialog();
    ASSERT_NE(dialog.hwnd, 0u);
    EXPECT_EQ(dialog.listItems[1001], (std::vector<std::wstring>{L"Unknown parameter type."}));
    display.PressButton(dialog.hwnd, 1002);
    int i = 0;
    // Waits until the queue has passed the refused set, which must have left lastFloat at 0.
    server.GetParam(&i, 2);
    EXPECT_EQ(server.lastFloat, 0.0f);
}

TEST_F(StepFixture, AThreadInAModalDialogServesAWaitingGetOnlyAfterAccept) {
    server.PutMessage(60);
    // Waits until the modal dialog is open before the request is made.
    ASSERT_TRUE(display.WaitFor([&] { return !display.OpenRequests().empty(); }, 5000));
    std::atomic<bool> answered{false};
    // GetParam blocks until it is answered, so it runs on its own thread while the test drives the
    // display.
    std::thread requester([&] {
        int v = 0;
        server.GetParam(&v, 1);
        answered = true;
    });
    // The thread's windows handle their posted messages, sizes and moves; their mouse input is refused.
    plat::HWND frame = server.frame.GetHwnd();
    EXPECT_TRUE(display.PostToOwner(frame, plat::WM_USER + 7));
    EXPECT_TRUE(display.UserMove(frame, {5, 5, 305, 205}));
    EXPECT_FALSE(display.UserMouse(frame, plat::WM_LBUTTONDOWN, 40, 40));
    // Waits until the frame has handled what was sent to it, before the counts are read.
    ASSERT_TRUE(display.Barrier(frame));
    EXPECT_EQ(server.frame.MessagesOf(plat::WM_USER + 7).size(), 1u);
    EXPECT_EQ(server.frame.MessagesOf(plat::WM_MOVE).size(), 1u);
    EXPECT_TRUE(server.frame.MessagesOf(plat::WM_LBUTTONDOWN).empty());
    EXPECT_FALSE(answered);  // the request waits in the thread's queue while the dialog is open
    // Accepting ends the modal loop, and the queued request is served after it.
    ASSERT_TRUE(display.UserClick(server.dialog.GetHwnd(), plat::IDOK));
    test::JoinWithin(requester, "the requester thread, answered once the dialog was accepted");
    EXPECT_TRUE(answered);
    EXPECT_EQ(server.dialogResult, plat::IDOK);
}
