#include "app/CWVexoMainWndw.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "app/CWVexoApp.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMessageIds.h"
#include "core/CKError.h"
#include "core/CWThreadMessages.h"
#include "core/CWUIThread.h"
#include "platform/Display.h"
#include "resources/MainMenu.h"
#include "transceiver/CWInstrMessageIds.h"

CWVexoMainWndw::CWVexoMainWndw(CWVexoApp* app) : m_app(app) {}

CWVexoMainWndw::~CWVexoMainWndw() {
    Destroy();
}

bool CWVexoMainWndw::Create() {
    plat::FrameDesc desc;
    desc.title = L"Ambrel Vexo";
    desc.rect = RECT{10, 50, 810, 850};
    desc.menu = res::MainMenu();
    desc.toolbar = res::MainToolbar();
    desc.statusPanes = kStatusPaneCount;
    desc.visible = true;
    Attach();
    if (plat::Display* display = plat::Display::Get())
        display->CreateFrame(GetHwnd(), plat::MessageQueue::ForCurrentThread(), desc);
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    m_currentDirectory = current.wstring();
    m_basebandDirectory = (current / "Baseband").wstring();
    UpdateToolbar();
    return true;
}

void CWVexoMainWndw::Destroy() {
    if (GetHwnd() == 0)
        return;
    if (plat::Display* display = plat::Display::Get())
        display->DestroyWindow(GetHwnd());
    if (plat::GetMainWindow() == GetHwnd())
        plat::SetMainWindow(0);
    Detach();
}

plat::LRESULT CWVexoMainWndw::WindowProc(const plat::Msg& msg) {
    try {
        switch (msg.message) {
            case plat::WM_CLOSE:
                m_app->ShutDown();
                break;
            case plat::WM_COMMAND:
                OnCommand(plat::LowWord(msg.wParam));
                break;
            case kWmThreadReady:
                OnThreadReady(reinterpret_cast<CWUIThread*>(msg.wParam));
                break;
            case kWmClearStatus:
                for (int pane = 0; pane < 4; ++pane)
                    SetStatusPane(pane, L" ");
                break;
            case kWmSetStatusText:
                OnSetStatusText(msg.text, static_cast<int>(msg.lParam));
                break;
            case kWmSetRcvrType:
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
    if (g_pUIMgrThread)
        g_pUIMgrThread->PutMessage(kMsgShowDialog, static_cast<uint64_t>(dialogType));
}

void CWVexoMainWndw::OnCommand(int id) {
    switch (id) {
        case res::kCmdExit:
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
        case res::kCmdAD936xControl:
            ShowDialog(kDlgAD936X);
            break;
        case res::kCmdADRV9009Control:
            ShowDialog(kDlgADRV9009);
            break;
        case res::kCmdADRV9026Control:
            ShowDialog(kDlgADRV9026);
            break;
        case res::kCmdAD9081Control:
            ShowDialog(kDlgAD9081);
            break;
        case res::kCmdActiveWindows:
            ShowDialog(kDlgActiveWindows);
            break;
        case res::kCmdStart:
            if (!g_pEngineThread)
                break;
            if (m_paused) {
                m_paused = false;
                g_pEngineThread->PutMessage(kMsgEnginePause, 0);
            } else {
                g_pEngineThread->SetParamNoWait(m_rcvrType, kEngineParamRcvrType);
                g_pEngineThread->PutMessage(kMsgEngineStart);
            }
            break;
        case res::kCmdPause:
            m_paused = !m_paused;
            if (g_pEngineThread)
                g_pEngineThread->PutMessage(kMsgEnginePause, m_paused ? 1 : 0);
            break;
        case res::kCmdStop:
            if (!g_pEngineThread)
                break;
            g_pEngineThread->PutMessage(kMsgEngineStop);
            m_paused = false;
            break;
        case res::kCmdSpectrumAnalyzerMode:
            m_rcvrType = kRcvrTypeSpectrumAnalyzer;
            break;
        case res::kCmdLFMMode:
            m_rcvrType = kRcvrTypeLFM;
            break;
        default:
            break;
    }
    UpdateToolbar();
}

void CWVexoMainWndw::UpdateToolbar() {
    plat::Display* display = plat::Display::Get();
    if (!display || GetHwnd() == 0)
        return;
    display->CheckToolbarButton(GetHwnd(), res::kCmdPause, m_paused);
    display->CheckToolbarButton(GetHwnd(), res::kCmdSpectrumAnalyzerMode,
                                m_rcvrType == kRcvrTypeSpectrumAnalyzer);
    display->CheckToolbarButton(GetHwnd(), res::kCmdLFMMode, m_rcvrType == kRcvrTypeLFM);
}

void CWVexoMainWndw::OnThreadReady(CWUIThread* thread) {
    if (!thread || !m_readyThreads.insert(thread).second)
        return;
    struct Prefix {
        CWUIThread* thread;
        const wchar_t* prefix;
    };
    const Prefix prefixes[] = {
        {g_pXmtrWaveformThread, L"PlotXmtr:"},         {g_pRcvrWaveformThread, L"PlotRcvr:"},
        {g_pRcvrSpectrumThread, L"PlotRcvrSpectrum:"}, {g_pRcvrSpgmThread, L"PlotSpgm:"},
        {g_pXmtrCorrThread, L"PlotXmtrCorr:"},         {g_pRcvrCorrThread, L"PlotRcvrCorr:"},
        {g_pRadarRangeThread, L"PlotRange:"},
    };
    for (const Prefix& p : prefixes)
        if (p.thread == thread)
            thread->SetParam(p.prefix, thread == g_pRcvrSpectrumThread
                                           ? static_cast<int>(kSpectrumParamSettingsPrefix)
                                           : static_cast<int>(kPlotParamSettingsPrefix));
    if (thread == g_pInstrMgrThread)
        thread->SetParam(m_basebandDirectory.c_str(), kInstrParamBasebandDir);
    if (static_cast<int>(m_readyThreads.size()) == kThreadCount)
        m_allThreadsReady = true;
}

void CWVexoMainWndw::OnSetStatusText(const std::wstring& text, int pane) {
    if (pane < 0 || pane >= kStatusPaneCount)
        return;
    SetStatusPane(pane, text.empty() ? std::wstring(L" ") : text);
}

void CWVexoMainWndw::SetStatusPane(int pane, const std::wstring& text) {
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd() != 0)
        display->SetStatusText(GetHwnd(), pane, text);
}
