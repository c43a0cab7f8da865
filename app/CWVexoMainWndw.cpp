/*
 * Handles the main frame's messages. Create describes the frame and asks the display to create it.
 * WindowProc dispatches messages: commands become queue messages for the UI manager and engine
 * threads, settings save and recall messages go to the chain functions, and status texts go to the
 * status bar. The geometry that the display server reports is stored under m_geometryMutex, so any
 * thread may set or read it. Tiling, image copy and image save use the stored free client area.
 */
#include "app/CWVexoMainWndw.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "app/CKWindowTiling.h"
#include "app/CWVexoAboutDlg.h"
#include "app/CWVexoApp.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoInstrRadarDlgs.h"
#include "app/CWVexoMessageIds.h"
#include "app/CWVexoWindowTable.h"
#include "core/CKError.h"
#include "core/CKFileSystemName.h"
#include "platform/Display.h"
#include "plotting/CWImageFile.h"
#include "plotting/CWOffScreenDC.h"
#include "resources/Icons.h"
#include "resources/MainMenu.h"
#include "transceiver/CWInstrMessageIds.h"
#include "ui/CWThreadMessages.h"
#include "ui/CWUIThread.h"

CWVexoMainWndw::CWVexoMainWndw(CWVexoApp* app) : m_app(app) {}

// Destroy does nothing once the window is detached, so calling it here after an explicit Destroy
// is harmless.
CWVexoMainWndw::~CWVexoMainWndw() {
    Destroy();
    AbandonSave();
}

bool CWVexoMainWndw::Create() {
    plat::FrameDesc desc;
    desc.title = L"Ambrel Vexo";
    desc.rect = RECT{10, 50, 810, 850};
    desc.menu = res::MainMenu();
    desc.toolbar = res::MainToolbar();
    CWTextStatusBar::Describe(&desc);
    desc.icon = res::kIconApplication;
    desc.visible = true;
    Attach();
    m_statusBar.SetFrame(GetHwnd());
    if (plat::Display* display = plat::Display::Get())
        display->CreateFrame(GetHwnd(), plat::MessageQueue::ForCurrentThread(), desc);
    // The error_code overload does not throw. On failure current is empty, so the baseband
    // directory becomes the relative "Baseband".
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    m_currentDirectory = WideFileName(current);
    m_basebandDirectory = WideFileName(current / "Baseband");
    UpdateToolbar();
    return true;
}

void CWVexoMainWndw::Destroy() {
    // Returning here when the handle is 0 makes a repeated Destroy a no-op.
    if (GetHwnd() == 0)
        return;
    if (plat::Display* display = plat::Display::Get())
        display->DestroyWindow(GetHwnd());
    m_statusBar.SetFrame(0);
    // The application's main window is cleared only if it is this one.
    if (plat::GetMainWindow() == GetHwnd())
        plat::SetMainWindow(0);
    Detach();
}

plat::LRESULT CWVexoMainWndw::WindowProc(const plat::Msg& msg) {
    // A CKError thrown by any handler is reported here and goes no further; every message returns
    // 0.
    try {
        switch (msg.message) {
            case plat::WM_CLOSE:
                if (m_app)
                    m_app->ShutDown();  // ignored once the shutdown has begun
                break;
            case plat::WM_COMMAND:
                OnCommand(plat::LowWord(msg.wParam));
                break;
            case plat::WM_SIZE:
                OnSize(msg);
                break;
            case plat::WM_MOVE:
                SetFrameRect(msg.rect);
                break;
            case plat::kWmScreens:
                // any_cast on a pointer returns null when the payload holds another type, so such
                // a message is ignored.
                if (const auto* screens = std::any_cast<std::vector<RECT>>(&msg.payload))
                    SetScreenRects(*screens);
                break;
            case kWmThreadReady:
                OnMsgThreadReady(reinterpret_cast<CWUIThread*>(msg.wParam));
                break;
            case kWmBeginSaveSettings:
                RequestChain(kChainSave, msg.text);
                break;
            case kWmSaveSettingsDone:
                OnChainDone(kChainSave, reinterpret_cast<CWUIThread*>(msg.wParam));
                break;
            case kWmBeginRecallSettings:
                RequestChain(kChainRecall, msg.text);
                break;
            case kWmRecallSettingsDone:
                OnChainDone(kChainRecall, reinterpret_cast<CWUIThread*>(msg.wParam));
                break;
            case kWmClearStatus:
                // Four panes are blanked with a single space, the same text OnSetStatusText uses
                // for empty text.
                for (int pane = 0; pane < 4; ++pane)
                    m_statusBar.SetPaneText(pane, L" ");
                break;
            case kWmSetStatusText:
                OnSetStatusText(msg.text, static_cast<int>(msg.lParam));
                break;
            case kWmSetRcvrType:
                // Values other than 1 and 2 leave the receiver type unchanged but still refresh
                // the toolbar.
                if (msg.wParam == 1 || msg.wParam == 2)
                    m_rcvrType = static_cast<int>(msg.wParam);
                UpdateToolbar();
                break;
            default:
                break;
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoMainWndw::WindowProc");
        CKError::ShowError(e);
    }
    return 0;
}

void CWVexoMainWndw::ShowDialog(int dialogType) {
    // When the UI manager thread does not exist, the request is dropped.
    if (g_pUIMgrThread)
        g_pUIMgrThread->PutMessage(kMsgShowDialog, static_cast<uint64_t>(dialogType));
}

// UpdateToolbar runs after every command, so the pause and mode buttons always follow m_paused and
// m_rcvrType. Ids not listed are looked up in the transceiver dialog table, and ids not found
// there do nothing.
void CWVexoMainWndw::OnCommand(int id) {
    switch (id) {
        case res::kCmdExit:
            if (m_app)
                m_app->ShutDown();
            break;
        case res::kCmdTransmitterFile:
            ShowDialog(kDlgInputFile);
            break;
        case res::kCmdSaveSettings:
            ShowDialog(kDlgSaveSettings);
            break;
        case res::kCmdRecallSettings:
            ShowDialog(kDlgRecallSettings);
            break;
        case res::kCmdLFM:
            ShowDialog(kDlgLFMControl);
            break;
        case res::kCmdRepeat:
            ShowDialog(kDlgRepeat);
            break;
        case res::kCmdConnection:
            ShowDialog(kDlgInstrConnection);
            break;
        case res::kCmdActiveWindows:
            ShowDialog(kDlgActiveWindows);
            break;
        case res::kCmdSaveStartupSettings:
            DoMenuFileSaveStartupSettings();
            break;
        case res::kCmdRecallStartupSettings:
            DoMenuFileRecallStartupSettings();
            break;
        case res::kCmdArrangeWindows:
        case res::kCmdArrangeToolbar:
            ArrangeWindows();
            break;
        case res::kCmdCopyWindowImage:
            CopyWindowImage();
            break;
        case res::kCmdSaveWindowImage:
            SaveWindowImage();
            break;
        case res::kCmdStart:
            // Start while paused only resumes the run that was paused, as the user asked for a pause.
            if (!g_pEngineThread)
                break;
            if (m_paused) {
                m_paused = false;
                g_pEngineThread->PutMessage(kMsgEnginePause, 0);
            } else {
                StartRun();
            }
            break;
        case res::kCmdPause:
            // The flag toggles even without an engine thread; the message carries 1 to pause and 0
            // to resume.
            m_paused = !m_paused;
            if (g_pEngineThread)
                g_pEngineThread->PutMessage(kMsgEnginePause, m_paused ? 1 : 0);
            break;
        case res::kCmdStop:
            if (!g_pEngineThread)
                break;
            g_pEngineThread->PutMessage(kMsgEngineStop);
            // Clearing the flag means the next Start begins a new run rather than resuming.
            m_paused = false;
            break;
        case res::kCmdSpectrumAnalyzerMode:
            // The mode commands only record the type; the engine receives it at the next StartRun.
            m_rcvrType = kRcvrTypeSpectrumAnalyzer;
            break;
        case res::kCmdLFMMode:
            m_rcvrType = kRcvrTypeLFM;
            break;
        case res::kCmdAbout:
            CWVexoAboutDlg().DoModal(GetHwnd());
            break;
        default:
            if (const CWVexoXcvrDialog* xcvr = CWVexoXcvrDialogOfCommand(id))
                ShowDialog(xcvr->type);
            break;
    }
    UpdateToolbar();
}

void CWVexoMainWndw::StartRun() {
    if (!g_pEngineThread)
        return;
    // The receiver type is set before the start message is queued.
    g_pEngineThread->SetParamNoWait(m_rcvrType, kEngineParamRcvrType);
    g_pEngineThread->PutMessage(kMsgEngineStart);
}

void CWVexoMainWndw::UpdateToolbar() {
    plat::Display* display = plat::Display::Get();
    // Does nothing before the frame exists or when there is no display.
    if (!display || GetHwnd() == 0)
        return;
    display->CheckToolbarButton(GetHwnd(), res::kCmdPause, m_paused);
    display->CheckToolbarButton(GetHwnd(), res::kCmdSpectrumAnalyzerMode,
                                m_rcvrType == kRcvrTypeSpectrumAnalyzer);
    display->CheckToolbarButton(GetHwnd(), res::kCmdLFMMode, m_rcvrType == kRcvrTypeLFM);
}

// These setters lock because the display server may call them from any thread.
void CWVexoMainWndw::SetScreenRects(std::vector<RECT> screens) {
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    m_screens = std::move(screens);
}

void CWVexoMainWndw::SetFrameRect(const RECT& frame) {
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    m_frameRect = frame;
}

void CWVexoMainWndw::SetFreeClientArea(const RECT& area) {
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    m_freeClientArea = area;
}

// An empty area (a minimised window) counts as none: windows tiled or limited into it would vanish.
bool CWVexoMainWndw::GetFreeClientArea(RECT* area) const {
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    // An area that was never reported counts as none too.
    if (!m_freeClientArea || RectWidth(*m_freeClientArea) <= 0 || RectHeight(*m_freeClientArea) <= 0)
        return false;
    *area = *m_freeClientArea;
    return true;
}

// Only the windows that follow the main window's size get its free client area as their limit; a move
// leaves their limits as they are.
void CWVexoMainWndw::OnSize(const plat::Msg& msg) {
    // The area is stored even before all threads are ready, so ArrangeWindows can use it later.
    // Limits are pushed only when all threads are ready and the kSizeChanged bit is set.
    SetFreeClientArea(msg.rect);
    RECT area;
    if (!m_allThreadsReady || (msg.wParam & plat::kSizeChanged) == 0 || !GetFreeClientArea(&area))
        return;
    for (const CWVexoWindow& window : CWVexoWindowTable::Windows())
        if (window.limitRectParam != 0 && *window.thread)
            (*window.thread)->SetParamNoWait(&area, window.limitRectParam);
}

void CWVexoMainWndw::ArrangeWindows() {
    // Windows are never tiled into an area the display server has not reported.
    RECT area;
    if (!GetFreeClientArea(&area))
        return;
    const std::vector<const CWVexoWindow*> windows = CWVexoWindowTable::TilingOrder();
    try {
        // The value-initialised array leaves each place false, so a window whose thread does not
        // exist yet is never tiled.
        CKWindowTiling::Visibility visible{};
        for (const CWVexoWindow* window : windows)
            if (*window->thread)
                (*window->thread)->GetParam(&visible[window->tilingPlace], window->visibleParam);
        // Each placed window is first told to show and then given its rectangle.
        for (const CKWindowTiling::Placement& p : CKWindowTiling::Tile(visible, area)) {
            const CWVexoWindow& window = *windows[p.window];
            (*window.thread)->PutMessage(window.showMessage, 1);
            (*window.thread)->SetParamNoWait(&p.rect, window.moveParam);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoMainWndw::ArrangeWindows");
        CKError::ShowError(e);
    }
}

void CWVexoMainWndw::OnSetStatusText(const std::wstring& text, int pane) {
    // Pane numbers outside 0 to kStatusPaneCount - 1 are ignored.
    if (pane < 0 || pane >= kStatusPaneCount)
        return;
    m_statusBar.SetPaneText(pane, text.empty() ? std::wstring(L" ") : text);
}

void CWVexoMainWndw::CopyWindowImage() {
    // Sleeps on the calling thread before the grab. The pause is atomic, so SetImageCopyPause may
    // change it from another thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(m_imageCopyPauseMs.load()));
    plat::SharedImage grab = plat::GrabClientArea(GetHwnd());
    plat::Display* display = plat::Display::Get();
    // Nothing reaches the clipboard when the grab or the display is missing.
    if (grab && display)
        display->SetClipboardImage(grab);
}

// A failed write is reported: the user would otherwise take a missing or stale file for the image.
void CWVexoMainWndw::SaveWindowImage() {
    std::wstring path;
    if (!AskImageSavePath(L"Ambrel Vexo.png", 4, &path))
        return;
    plat::SharedImage grab = plat::GrabClientArea(GetHwnd());
    bool saved = false;
    // An empty or zero-sized grab leaves saved false, so the error below is shown.
    if (grab && grab->Width() > 0 && grab->Height() > 0) {
        // The grab as it is seen: over white.
        CWOffScreenDC image;
        image.Initialize(grab->Width(), grab->Height());
        image.DrawImage(*grab, 0, 0);
        saved = image.SaveImageFile(path);
    }
    if (!saved)
        CKError::ShowError(new CKError("Error saving image file.", "CWVexoMainWndw::SaveWindowImage"));
}
