// The main window's side of thread readiness and of the save and recall chain of settings.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CWAppSettings.h"
#include "app/CWVexoApp.h"
#include "app/CWVexoEngineSettings.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMainWndw.h"
#include "app/CWVexoMessageIds.h"
#include "app/CWVexoWindowTable.h"
#include "core/CKError.h"
#include "core/CKFileSystemName.h"
#include "core/CKRegularFile.h"
#include "dsp/CKLFMRcvrMgrSettings.h"
#include "iqfiles/CKDataMgr.h"
#include "platform/Display.h"
#include "platform/Text.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"
#include "transceiver/CWInstrMessageIds.h"
#include "ui/CWThreadMessages.h"
#include "ui/CWUIThread.h"

namespace {

constexpr const wchar_t* kMainWindowPrefix = L"MainWindow:";

// Never waits on the file: what is not a regular file opens here, and its reading raises the error.
bool CanOpenForReading(const std::wstring& path) {
    return FileOpensForReading(FileSystemName(path).c_str());
}

bool Intersect(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

std::vector<std::wstring> CWVexoMainWndw::SettingsSectionPrefixes() {
    std::vector<std::wstring> prefixes{kMainWindowPrefix, CKLFMRcvrMgrSettings::kSettingsPrefix,
                                       CWVexoEngineSettings::kSettingsPrefix};
    for (const CWVexoWindow& window : CWVexoWindowTable::Windows())
        prefixes.push_back(window.prefix);
    prefixes.push_back(CKDataMgr::kSettingsPrefix);
    prefixes.push_back(CKInstrIIOMultiXcvrSettings::kSettingsPrefix);
    return prefixes;
}

void CWVexoMainWndw::Log(const std::string& step) {
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_eventLog.push_back(step);
}

std::vector<std::string> CWVexoMainWndw::GetEventLog() const {
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_eventLog;
}

void CWVexoMainWndw::OnMsgThreadReady(CWUIThread* thread) {
    const std::vector<CWVexoThreadSlot> known = CWVexoWindowTable::StartOrder();
    if (!thread || std::none_of(known.begin(), known.end(),
                                [&](const CWVexoThreadSlot& slot) { return *slot.thread == thread; }))
        return;
    if (!m_readyThreads.insert(thread).second)
        return;  // each thread reports once; a repeated report changes nothing
    Log("ready");
    try {
        const CWVexoWindow* window = CWVexoWindowTable::Find(thread);
        if (window && window->prefixParam != 0)
            thread->SetParam(window->prefix, window->prefixParam);
        if (thread == g_pInstrMgrThread) {
            std::error_code error;
            if (std::filesystem::is_directory(FileSystemPath(m_basebandDirectory), error))
                thread->SetParam(m_basebandDirectory.c_str(), kInstrParamBasebandDir);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoMainWndw::OnMsgThreadReady");
        CKError::ShowError(e);
    }
    if (m_allThreadsReady || m_readyThreads.size() < known.size())
        return;
    m_allThreadsReady = true;
    Log("all ready");
    if (m_app)
        m_app->OnAllThreadsReady();
    DoMenuFileRecallStartupSettings();
}

void CWVexoMainWndw::DoMenuFileSaveStartupSettings() {
    try {
        RequestChain(kChainSave, CWAppSettings::GetStartupSettingsFileName());
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoMainWndw::DoMenuFileSaveStartupSettings");
        CKError::ShowError(e);
    }
}

// A first start has no startup file: nothing is recalled and nothing is shown.
void CWVexoMainWndw::DoMenuFileRecallStartupSettings() {
    try {
        const std::wstring path = CWAppSettings::GetStartupSettingsFileName();
        if (CanOpenForReading(path))
            RequestChain(kChainRecall, path);
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoMainWndw::DoMenuFileRecallStartupSettings");
        CKError::ShowError(e);
    }
}

// One chain at a time: the settings object has one file name and is handed from thread to thread. A
// request that comes while a chain runs waits, with its own file name, and touches nothing until its turn.
void CWVexoMainWndw::RequestChain(ChainKind kind, const std::wstring& path) {
    if (path.empty())
        return;
    m_pendingChains.push_back({kind, path});
    RunNextChain();
}

void CWVexoMainWndw::RunNextChain() {
    while (m_chain == kChainNone && !m_pendingChains.empty()) {
        const ChainRequest request = m_pendingChains.front();
        m_pendingChains.pop_front();
        const bool begun = request.kind == kChainSave ? BeginSave(request.path) : BeginRecall(request.path);
        if (begun)
            AdvanceChain(0);
    }
}

// A save writes a part file of its own beside its file and replaces the file only when the whole chain has
// written every value: a save that fails or never ends (the application closed while a thread held the
// chain) leaves the user's file as it was, and saves of two instances at once do not mix.
bool CWVexoMainWndw::BeginSave(const std::wstring& path) {
    try {
        CKAppSettings& settings = CWAppSettings::Get();
        settings.StartReplacement(path.c_str());
        RECT frame;
        {
            std::lock_guard<std::mutex> lock(m_geometryMutex);
            frame = m_frameRect;
        }
        settings.SetValue(L"MainWindow:Rect", frame);
        settings.SetValue(L"MainWindow:Rcvr type", m_rcvrType);
    } catch (CKError* e) {
        CWAppSettings::Get().DropReplacement();
        e->AddToCallStack("CWVexoMainWndw::BeginSave");
        CKError::ShowError(e);
        return false;
    }
    m_chain = kChainSave;
    m_chainPosition = -1;
    m_savePath = path;
    Log("save begin " + plat::ToUtf8(path));
    return true;
}

// A file that is not a settings file (empty, text or data of another kind) is refused before anything is
// read from it: its recall would find no key, and the threads would take their defaults for every value.
bool CWVexoMainWndw::BeginRecall(const std::wstring& path) {
    m_startImmediate = false;
    try {
        if (!CanOpenForReading(path))
            return false;  // nothing happens and nothing is shown
        CKAppSettings probe;
        probe.SetFileName(path.c_str());
        if (!probe.IsSettingsFile(SettingsSectionPrefixes()))
            throw new CKError((L"The file is not a settings file:\n" + path +
                               L"\nIt holds neither the line \"Settings File v1\" nor any setting.")
                                  .c_str());
        CWAppSettings::SetFileName(path.c_str());
        CKAppSettings& settings = CWAppSettings::Get();
        settings.ExtractSection(kMainWindowPrefix);
        settings.SetUseSection(true);
        RECT rect{0, 0, 0, 0};
        int rcvrType = 0;
        bool startImmediate = false;
        const bool hasRect = settings.GetValue(L"MainWindow:Rect", &rect);
        const bool hasRcvrType = settings.GetValue(L"MainWindow:Rcvr type", &rcvrType);
        const bool hasStart = settings.GetValue(L"MainWindow:Start immediate", &startImmediate);
        settings.SetUseSection(false);
        if (hasRect) {
            bool onScreen = false;
            {
                std::lock_guard<std::mutex> lock(m_geometryMutex);
                for (const RECT& screen : m_screens)
                    onScreen = onScreen || Intersect(screen, rect);
                if (onScreen)
                    m_frameRect = rect;
            }
            plat::Display* display = plat::Display::Get();
            if (onScreen && display && GetHwnd() != 0)
                display->MoveWindow(GetHwnd(), rect);
        }
        if (hasRcvrType && (rcvrType == kRcvrTypeSpectrumAnalyzer || rcvrType == kRcvrTypeLFM))
            m_rcvrType = rcvrType;
        if (hasStart)
            m_startImmediate = startImmediate;
        UpdateToolbar();
    } catch (CKError* e) {
        CWAppSettings::Get().SetUseSection(false);
        e->AddToCallStack("CWVexoMainWndw::BeginRecall");
        CKError::ShowError(e);
        return false;
    }
    m_chain = kChainRecall;
    m_chainPosition = -1;
    Log("recall begin " + plat::ToUtf8(path));
    return true;
}

// A value that a thread could not write has been shown by that thread: the save then only leaves the
// file as it was. An error in putting the file in place is this window's to show.
void CWVexoMainWndw::FinishSave(std::vector<CKError*>* errors) {
    try {
        CWAppSettings::Get().FinishReplacement();
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoMainWndw::FinishSave");
        errors->push_back(e);
    }
    m_savePath.clear();
}

void CWVexoMainWndw::AbandonSave() {
    if (m_savePath.empty())
        return;
    CWAppSettings::Get().DropReplacement();
    m_savePath.clear();
}

std::vector<CWUIThread*> CWVexoMainWndw::ChainThreads() {
    std::vector<CWUIThread*> threads;
    for (const CWVexoThreadSlot& slot : CWVexoWindowTable::ChainOrder())
        threads.push_back(*slot.thread);
    return threads;
}

void CWVexoMainWndw::OnChainDone(ChainKind kind, CWUIThread* thread) {
    // Only the thread that holds the settings object moves the chain on.
    if (kind != m_chain || m_chainPosition < 0 || ChainThreads().at(m_chainPosition) != thread)
        return;
    AdvanceChain(m_chainPosition + 1);
}

// Hands the settings object to the next thread from first on that runs. A thread that has ended would
// never answer: it is passed over, and its error is shown once for the life of the window. The errors are
// shown only when the chain's state is settled, since the error dialog serves this window's messages.
void CWVexoMainWndw::AdvanceChain(int first) {
    const auto threads = ChainThreads();
    const int message = m_chain == kChainSave ? kMsgSaveSettings : kMsgRecallSettings;
    const char* method = "CWVexoMainWndw::AdvanceChain";
    std::vector<CKError*> errors;
    const int length = static_cast<int>(threads.size());
    int next = first;
    for (; next < length; ++next) {
        CWUIThread* thread = threads[next];
        if (!thread)
            continue;
        if (!thread->IsDead()) {
            try {
                thread->PutMessage(message, reinterpret_cast<uint64_t>(&CWAppSettings::Get()));
                Log(std::string(m_chain == kChainSave ? "save to " : "recall to ") + std::to_string(next));
                break;
            } catch (CKError* e) {
                delete e;  // it ended just now: passed over as below
            }
        }
        if (m_reportedDead.insert(thread).second)
            errors.push_back(new CKError("Thread is not running.", method));
    }
    m_chainPosition = next;
    if (next == length) {
        const bool recall = m_chain == kChainRecall;
        if (!recall)
            FinishSave(&errors);
        m_chain = kChainNone;
        m_chainPosition = -1;
        Log(recall ? "recall end" : "save end");
        if (recall && m_startImmediate) {
            Log("start");
            try {
                StartRun();
            } catch (CKError* e) {
                e->AddToCallStack(method);
                errors.push_back(e);
            }
        }
    }
    for (CKError* e : errors)
        CKError::ShowError(e);
    RunNextChain();
}
