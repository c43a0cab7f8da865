// The main window alone on a thread of its own, with recording stand-ins behind every thread pointer of
// the window table, for tests that decide when each thread reports ready and what each thread answers.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/CWAppDirectories.h"
#include "app/CWAppSettings.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMainWndw.h"
#include "app/CWVexoWindowTable.h"
#include "platform/Sync.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/app/CWStandInThreads.h"
#include "tests/support/platform/HeadlessDisplay.h"
#include "ui/CWThreadMessages.h"

namespace mainwndwtest {

using test::WaitUntil;

// Runs the main window; it reports to no application (close and "Exit" do nothing).
class MainHost : public plat::UiThread {
public:
    CWVexoMainWndw* Window() const { return m_window.get(); }
    plat::Event created;

protected:
    bool InitInstance() override {
        m_window = std::make_unique<CWVexoMainWndw>(nullptr);
        m_window->Create();
        plat::SetMainWindow(m_window->GetHwnd());
        created.Set();
        return true;
    }
    int ExitInstance() override {
        plat::SetMainWindow(0);
        m_window.reset();
        return 0;
    }

private:
    std::unique_ptr<CWVexoMainWndw> m_window;
};

struct Slot {
    CWUIThread** pointer;
    std::string name;
    const CWVexoWindow* window;  // null for the threads without a window
};

// The window table's pointers in the order of start-up.
inline const std::vector<Slot>& Slots() {
    static const std::vector<Slot> table = [] {
        std::vector<Slot> all;
        for (const CWVexoThreadSlot& slot : CWVexoWindowTable::StartOrder())
            all.push_back({slot.thread, slot.name, slot.window});
        return all;
    }();
    return table;
}

// A window's stand-in with the title and the visibility parameter of its row.
class RowStandInThread : public CWStandInWindowThread {
public:
    explicit RowStandInThread(const CWVexoWindow& row)
        : CWStandInWindowThread("RowStandInThread", row.title) {
        SetVisibleParam(row.visibleParam);
    }
};

// A recording stand-in for the thread of the slot.
inline CWUIThread* MakeStandIn(const Slot& slot) {
    if (slot.window)
        return new RowStandInThread(*slot.window);
    if (slot.pointer == &g_pUIMgrThread)
        return new CWStandInUIMgrThread(4, 4);
    if (slot.pointer == &g_pDataMgrThread)
        return new CWStandInThread("CWDataMgrThread");
    if (slot.pointer == &g_pInstrMgrThread)
        return new CWStandInThread("CWInstrIIOMultiXcvrMgrThread");
    return new CWStandInThread("CWVexoEngineThread");
}

inline CWStandInThread* StandIn(CWUIThread* thread) {
    return static_cast<CWStandInThread*>(thread);
}

// Stand-ins started and synchronised before the main window exists (so their own ready reports go
// nowhere and the tests send them in the order they choose), then the main window.
struct MainWndwFixture : ::testing::Test {
    static constexpr int kSyncParam = 99;  // a parameter no thread knows
    void SetUp() override {
        plat::Display::Install(&display);
        root = std::filesystem::temp_directory_path() / ("vexo_mainwndw_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        CWAppDirectories::SetRoamingRootForTesting(root);
        CWAppDirectories::Initialize();
        CWAppSettings::Initialize();
        for (const Slot& slot : Slots())
            *slot.pointer = MakeStandIn(slot);
        for (const Slot& slot : Slots()) {
            ASSERT_TRUE((*slot.pointer)->Start());
            int value = 0;
            try {
                (*slot.pointer)->GetParam(&value, 99);  // served after the thread's first idle pass
            } catch (CKError* e) {
                delete e;
            }
            StandIn(*slot.pointer)->ClearRecord();
        }
        ASSERT_TRUE(host.CreateThread());
        ASSERT_TRUE(host.created.Wait(10000));
        hwnd = host.Window()->GetHwnd();
    }
    void TearDown() override {
        test::QuitAndJoin(host, "the main window's thread after its quit");
        for (const Slot& slot : Slots()) {
            // The loop ends before the object goes, as at the application's exit.
            test::QuitAndJoin(**slot.pointer, std::string(slot.name) + " after its quit");
            delete *slot.pointer;
            *slot.pointer = nullptr;
        }
        CWAppDirectories::SetRoamingRootForTesting({});
        plat::Display::Install(nullptr);
        std::filesystem::remove_all(root);
    }

    CWVexoMainWndw* Main() { return host.Window(); }
    std::vector<std::string> Events() { return Main()->GetEventLog(); }
    bool HasEvent(const std::string& event) {
        auto log = Events();
        return std::find(log.begin(), log.end(), event) != log.end();
    }
    size_t CountEvents(const std::string& event) {
        auto log = Events();
        return static_cast<size_t>(std::count(log.begin(), log.end(), event));
    }
    void ReportReady(CWUIThread* thread) {
        plat::PostMessage(hwnd, kWmThreadReady, reinterpret_cast<plat::WPARAM>(thread));
    }
    // Every thread in start-up order; returns when the main window is ready and its startup recall (if
    // any) has ended.
    void MakeReady() {
        for (const Slot& slot : Slots())
            ReportReady(*slot.pointer);
        ASSERT_TRUE(WaitUntil([&] { return Main()->AreAllThreadsReady(); }));
        WaitForIdleChains();
    }
    // The window has handled everything posted so far: a text put in the empty fifth pane now has come
    // back. Nothing is sent to any thread.
    void Fence() {
        const std::wstring token = L"fence " + std::to_wstring(++fences);
        plat::PostMessage(hwnd, kWmSetStatusText, 0, 4, token);
        ASSERT_TRUE(WaitUntil([&] {
            plat::HeadlessDisplay::WindowRecord record;
            display.FindWindow(hwnd, &record);
            return record.statusTexts[4] == token;
        }));
    }
    // The thread's record once it has taken everything queued to it so far (its queue is first in,
    // first out: a waiting request returns after them).
    std::vector<std::string> Settled(CWUIThread* thread) {
        int value = 0;
        try {
            thread->GetParam(&value, kSyncParam);
        } catch (CKError* e) {
            delete e;
        }
        std::vector<std::string> record;
        for (const std::string& entry : StandIn(thread)->GetRecord())
            if (entry != "get " + std::to_string(kSyncParam))
                record.push_back(entry);
        return record;
    }
    void ClearRecords() {
        for (const Slot& slot : Slots())
            StandIn(*slot.pointer)->ClearRecord();
    }
    void WaitForIdleChains() {
        // Every begun chain has ended once the counts of begins and ends agree after a fence.
        for (;;) {
            Fence();
            auto log = Events();
            size_t begins = 0, ends = 0;
            for (const std::string& e : log) {
                begins += e.rfind("save begin", 0) == 0 || e.rfind("recall begin", 0) == 0;
                ends += e == "save end" || e == "recall end";
            }
            if (begins == ends)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    bool PauseShown() {
        plat::HeadlessDisplay::WindowRecord record;
        display.FindWindow(hwnd, &record);
        return record.toolbarChecks[32702];
    }
    void Command(int id) { plat::PostMessage(hwnd, plat::WM_COMMAND, plat::MakeWParam(id, 0)); }
    std::filesystem::path UserDir() { return root / "Ambrel Systems" / "Ambrel Vexo"; }
    std::filesystem::path StartupFile() { return UserDir() / "Ambrel Vexo Startup Settings.config"; }
    void WriteFile(const std::filesystem::path& path, const std::string& lines) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "Settings File v1\n" << lines;
    }
    // Error dialogs of the threads under test. The window threads answer the fixture's own probe
    // (kSyncParam in Settled) with "Unknown parameter type."; those dialogs are not counted.
    size_t ErrorDialogs() {
        size_t count = 0;
        for (const auto& dialog : display.WindowsWithTemplate("ErrorDialog")) {
            plat::HeadlessDisplay::WindowRecord record;
            WaitUntil([&] { return display.FindWindow(dialog.hwnd, &record) && !record.listItems.empty(); },
                      2000);
            bool probe = false;
            for (const auto& [id, lines] : record.listItems)
                for (const std::wstring& line : lines)
                    probe = probe || line == L"Unknown parameter type.";
            count += probe ? 0 : 1;
        }
        return count;
    }

    plat::HeadlessDisplay display;
    std::filesystem::path root;
    MainHost host;
    plat::HWND hwnd = 0;
    int fences = 0;
};

}  // namespace mainwndwtest
