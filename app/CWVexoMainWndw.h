// The main frame window: menu, run toolbar and status bar; the parent of the plot and results windows.
// It turns commands into queue messages for the engine and the UI manager, tiles the visible windows,
// shows other threads' status texts, hands out the settings prefixes when the threads report ready, and
// runs the save and recall chain of settings. Run by the application thread.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/CWTextStatusBar.h"
#include "app/CWVexoMessageIds.h"
#include "platform/Rect.h"
#include "platform/Window.h"

class CKAppSettings;
class CKError;
class CWUIThread;
class CWVexoApp;

class CWVexoMainWndw : public plat::Window {
public:
    static constexpr int kStatusPaneCount = CWTextStatusBar::kPaneCount;

    // app: whose ShutDown runs on close and "Exit"; null in tests, where they do nothing.
    explicit CWVexoMainWndw(CWVexoApp* app);
    ~CWVexoMainWndw() override;

    // Creates the frame at left 10, top 50, 800 by 800 pixels; false when it cannot be created.
    bool Create();
    void Destroy();
    plat::LRESULT WindowProc(const plat::Msg& msg) override;

    bool AreAllThreadsReady() const { return m_allThreadsReady; }
    const std::wstring& GetBasebandDirectory() const { return m_basebandDirectory; }

    // What the display server reports, from any thread: the screens (a recalled "MainWindow:Rect" is
    // applied only when one of them intersects it), the whole frame in screen coordinates, and the free
    // client area (the client less toolbar and status bar, in client coordinates).
    void SetScreenRects(std::vector<RECT> screens);
    void SetFrameRect(const RECT& frame);
    void SetFreeClientArea(const RECT& area);

    // The steps of readiness and of the settings chains, in order ("ready", "save begin <path>",
    // "recall end", "start"...); any thread may read it.
    std::vector<std::string> GetEventLog() const;

    void ArrangeWindows();
    // "Copy Window Image" and "Save Window Image To File": the free client area as the application
    // draws it, to the clipboard or to an image file the user names.
    void CopyWindowImage();
    void SaveWindowImage();
    // The pause before the copy's grab, in which the menu closes and the windows repaint (300 ms).
    void SetImageCopyPause(int milliseconds) { m_imageCopyPauseMs = milliseconds; }
    void DoMenuFileSaveStartupSettings();
    void DoMenuFileRecallStartupSettings();

    // The section prefixes of the keys that a recall reads: the window's own ("MainWindow:"), then those of
    // the threads of the chain in turn. A file that holds none of them and lacks the settings header is
    // not a settings file, and a recall of it changes nothing.
    static std::vector<std::wstring> SettingsSectionPrefixes();

private:
    enum ChainKind { kChainNone, kChainSave, kChainRecall };
    struct ChainRequest {
        ChainKind kind;
        std::wstring path;
    };

    void OnCommand(int id);
    void OnSize(const plat::Msg& msg);
    void OnSetStatusText(const std::wstring& text, int pane);
    void ShowDialog(int dialogType);
    void UpdateToolbar();
    void StartRun();
    // False while the display server has not reported the area yet.
    bool GetFreeClientArea(RECT* area) const;

    // Readiness and the chain (CWVexoMainWndwSettings.cpp).
    void OnMsgThreadReady(CWUIThread* thread);
    void RequestChain(ChainKind kind, const std::wstring& path);
    void RunNextChain();
    bool BeginSave(const std::wstring& path);
    bool BeginRecall(const std::wstring& path);
    void OnChainDone(ChainKind kind, CWUIThread* thread);
    void AdvanceChain(int first);
    // The end of a save's chain puts the written part file in place of the user's file when every value
    // reached it, and otherwise drops it; an unfinished save's part file is dropped when the window goes,
    // after every thread that could still write to it has ended.
    void FinishSave(std::vector<CKError*>* errors);
    void AbandonSave();
    // The threads of the chain in turn, as their pointers stand now.
    static std::vector<CWUIThread*> ChainThreads();
    void Log(const std::string& step);

    CWVexoApp* m_app;
    CWTextStatusBar m_statusBar;
    std::atomic<int> m_imageCopyPauseMs{300};
    std::atomic<bool> m_allThreadsReady{false};
    bool m_paused = false;
    bool m_startImmediate = false;
    int m_rcvrType = kRcvrTypeLFM;
    std::wstring m_currentDirectory;
    std::wstring m_basebandDirectory;
    std::set<CWUIThread*> m_readyThreads;

    ChainKind m_chain = kChainNone;
    int m_chainPosition = -1;
    std::deque<ChainRequest> m_pendingChains;
    std::wstring m_savePath;  // the file that the running save replaces when its chain ends
    std::set<CWUIThread*> m_reportedDead;

    mutable std::mutex m_geometryMutex;
    std::vector<RECT> m_screens;
    RECT m_frameRect{10, 50, 810, 850};
    std::optional<RECT> m_freeClientArea;
    mutable std::mutex m_logMutex;
    std::vector<std::string> m_eventLog;
};
