// The UI manager thread against a headless display and small fake servers: the test's own thread holds
// the main window (a recording window) and pumps it; the fakes answer the dialogs' gets and sets as the
// owning threads do and record what they were sent.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/CWVexoGlobals.h"
#include "app/CWVexoMessageIds.h"
#include "app/CWVexoModelessDlg.h"
#include "app/CWVexoUIMgr.h"
#include "app/CWVexoUIMgrThread.h"
#include "platform/MessageQueue.h"
#include "platform/Sync.h"
#include "resources/ErrorDialog.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/platform/HeadlessDisplay.h"
#include "ui/CWThreadMessages.h"
#include "ui/CWUIThread.h"

namespace uimgrtest {

// A thread that serves the gets and sets its handlers take ("Unknown parameter type." for the others),
// counts queue messages and records "get <id>" and "set <id>" in order.
class FakeServer : public CWUIThread {
public:
    using Handler = std::function<void(CWGetSetData*)>;
    explicit FakeServer(const char* name) : m_name(name) {}
    ~FakeServer() override { test::QuitAndJoin(*this, std::string(m_name) + " after its quit"); }
    // Set before Start.
    std::map<int, Handler> gets;
    std::map<int, Handler> sets;
    // While reset, every set waits in the server (a thread busy elsewhere).
    plat::Event setGate{true};

    std::vector<std::string> Record() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_record;
    }
    void ClearRecord() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_record.clear();
    }
    size_t Count(const std::string& entry) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t n = 0;
        for (const std::string& e : m_record)
            n += e == entry;
        return n;
    }

protected:
    const char* GetThreadName() const override { return m_name; }
    void OnQueueMessage(const CWQueueMessage& message) override {
        if (!DispatchCommonMessage(message))
            Add("msg " + std::to_string(message.id) + " " + std::to_string(message.param));
    }
    void ServeGetParam(CWGetSetData* request) override {
        Add("get " + std::to_string(request->paramId));
        auto it = gets.find(request->paramId);
        if (it == gets.end())
            throw new CKError("Unknown parameter type.");
        it->second(request);
    }
    void ServeSetParam(CWGetSetData* request) override {
        test::WaitForEvent(setGate, "the test's release of the held set");
        Add("set " + std::to_string(request->paramId));
        auto it = sets.find(request->paramId);
        if (it == sets.end())
            throw new CKError("Unknown parameter type.");
        it->second(request);
    }
    void OnMsgSaveSettings(CKAppSettings*) override {}
    void OnMsgRecallSettings(CKAppSettings*) override {}

private:
    void Add(std::string entry) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_record.push_back(std::move(entry));
    }
    const char* m_name;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_record;
};

// The main window on the test's thread, the headless display and the UI manager thread.
struct UIMgrFixture : ::testing::Test {
    void SetUp() override {
        plat::Display::Install(&display);
        plat::SetMainWindow(mainWindow.GetHwnd());
        g_pMainWndw = nullptr;
    }
    void TearDown() override {
        StopUIMgr();
        plat::SetMainWindow(0);
        plat::Display::Install(nullptr);
        EXPECT_TRUE(display.Errors().empty());
    }
    // Starts the UI manager and waits for its ready report.
    void StartUIMgr() {
        uiMgr = std::make_unique<CWVexoUIMgrThread>(4, 4);
        g_pUIMgrThread = uiMgr.get();
        ASSERT_TRUE(uiMgr->Start());
        const auto ready = [&] {
            for (const plat::Msg& m : mainWindow.messages)
                if (m.message == kWmThreadReady && m.wParam == reinterpret_cast<plat::WPARAM>(uiMgr.get()))
                    return true;
            return false;
        };
        ASSERT_TRUE(test::WaitUntil(ready));
    }
    void StopUIMgr() {
        if (!uiMgr)
            return;
        try {
            uiMgr->PutMessage(kMsgQuit);
        } catch (CKError* e) {
            delete e;  // ended already
        }
        test::JoinWithin(*uiMgr, "the UI manager thread after its quit");
        uiMgr.reset();
        g_pUIMgrThread = nullptr;
    }
    // Sends a queue message and waits until the thread has handled it and everything before it.
    void Send(int id, uint64_t param) {
        uiMgr->PutMessage(id, param);
        Settle();
    }
    // Every queue message and window message posted before has been handled: a waiting get to the thread
    // comes back (with its error) only after them.
    void Settle() {
        bool value = false;
        try {
            test::WithinDeadline("the UI manager's answer to a get behind what was sent before",
                                 [&] { uiMgr->GetParam(&value, 999); });
        } catch (CKError* e) {
            delete e;
        }
        for (const plat::HeadlessDisplay::WindowRecord& w : display.Windows())
            if (!w.destroyed && w.isDialog)
                display.Barrier(w.hwnd);
    }
    plat::HWND AnyDialog() const {
        for (const plat::HeadlessDisplay::WindowRecord& w : display.Windows())
            if (!w.destroyed && w.isDialog)
                return w.hwnd;
        return 0;
    }
    plat::HWND DialogHwnd(const std::string& templateName) const {
        for (const plat::HeadlessDisplay::WindowRecord& w : display.WindowsWithTemplate(templateName))
            if (!w.destroyed)
                return w.hwnd;
        return 0;
    }
    plat::HeadlessDisplay::WindowRecord State(const std::string& templateName) const {
        return display.WindowState(DialogHwnd(templateName));
    }
    // The error dialogs shown so far: the message and the call stack, as "Show Details" lists them.
    std::vector<std::vector<std::wstring>> ErrorLines() const {
        std::vector<std::vector<std::wstring>> all;
        for (const plat::HeadlessDisplay::WindowRecord& w : display.WindowsWithTemplate("ErrorDialog")) {
            auto it = w.controls.find(res::kErrorDlgList);
            all.push_back(it == w.controls.end() ? std::vector<std::wstring>{} : it->second.lines);
        }
        return all;
    }
    // Scripts the next error dialogs to show their details before they are closed.
    void ExpectErrors(int count) {
        using Step = plat::HeadlessDisplay::DialogStep;
        for (int i = 0; i < count; ++i)
            display.ScriptDialog("ErrorDialog",
                                 {Step(Step::Click, res::kErrorDlgDetails), Step(Step::Accept)});
    }
    // Messages of a kind the main window received, in order.
    std::vector<plat::Msg> MainMessages(uint32_t message) {
        test::WaitUntil([] { return false; }, 20);
        std::vector<plat::Msg> found;
        for (const plat::Msg& m : mainWindow.messages)
            if (m.message == message)
                found.push_back(m);
        return found;
    }

    plat::HeadlessDisplay display;
    test::RecordingWindow mainWindow;
    std::unique_ptr<CWVexoUIMgrThread> uiMgr;
};

}  // namespace uimgrtest
