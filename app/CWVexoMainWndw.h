// The main frame window: menu, run toolbar and status bar; the parent of the plot and results windows.
// It turns commands into queue messages for the engine and the UI manager and shows other threads'
// status texts. Run by the application thread.
#pragma once

#include <atomic>
#include <set>
#include <string>

#include "platform/Window.h"

class CWUIThread;
class CWVexoApp;

class CWVexoMainWndw : public plat::Window {
public:
    static constexpr int kThreadCount = 13;
    static constexpr int kStatusPaneCount = 5;

    explicit CWVexoMainWndw(CWVexoApp* app);
    ~CWVexoMainWndw() override;

    // Creates the frame at left 10, top 50, 800 by 800 pixels; false when it cannot be created.
    bool Create();
    void Destroy();
    plat::LRESULT WindowProc(const plat::Msg& msg) override;

    bool AreAllThreadsReady() const { return m_allThreadsReady; }
    bool IsPaused() const { return m_paused; }
    int GetRcvrType() const { return m_rcvrType; }
    const std::wstring& GetBasebandDirectory() const { return m_basebandDirectory; }

private:
    void OnCommand(int id);
    void OnThreadReady(CWUIThread* thread);
    void OnSetStatusText(const std::wstring& text, int pane);
    void ShowDialog(int dialogType);
    void SetStatusPane(int pane, const std::wstring& text);
    void UpdateToolbar();

    CWVexoApp* m_app;
    std::atomic<bool> m_allThreadsReady{false};
    bool m_paused = false;
    bool m_startImmediate = false;
    int m_rcvrType = 2;
    std::wstring m_currentDirectory;
    std::wstring m_basebandDirectory;
    std::set<CWUIThread*> m_readyThreads;
};
