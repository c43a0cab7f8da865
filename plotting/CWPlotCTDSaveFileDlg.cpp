#include "plotting/CWPlotCTDSaveFileDlg.h"

#include "iqfiles/CKFileUtils.h"
#include "platform/Display.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"

CWPlotCTDSaveFileDlg::Filters CWPlotCTDSaveFileDlg::IQFilters() {
    return {{L"All Supported Files", L"*.iqbin;*.iqtxt;*.wvd;*.wv;*.txt"},
            {L"IQBin Files", L"*.iqbin"},
            {L"IQTxt Files", L"*.iqtxt"},
            {L"R&S wvd File", L"*.wvd"},
            {L"R&S wv File", L"*.wv"},
            {L"ADI VSA txt Files", L"*.txt"}};
}

std::wstring CWPlotCTDSaveFileDlg::OnTypeChange(const std::wstring& name, int filter) const {
    if (filter < 2 || filter > static_cast<int>(filters.size()) || name.empty())
        return name;
    const std::wstring& pattern = filters[static_cast<size_t>(filter - 1)].second;
    size_t dot = pattern.find(L'.');
    if (dot == std::wstring::npos)
        return name;
    std::wstring base;
    if (!CKFileUtils::GetPathWithName(name.c_str(), &base))
        return name;
    return base + pattern.substr(dot);
}

bool CWPlotCTDSaveFileDlg::Run(std::wstring* path) {
    plat::Display* display = plat::Display::Get();
    if (!display || !path)
        return false;
    plat::FileDialogRequest request;
    request.save = true;
    request.fileName = fileName;
    request.filters = filters;
    request.filterIndex = 1;
    request.overwritePrompt = true;
    request.pathMustExist = true;
    uint64_t id = plat::NewRequestId();
    auto queue = plat::MessageQueue::ForCurrentThread();
    display->FileDialog(id, queue, request);
    std::wstring current = fileName;
    // The modal wait, answering filter changes with the renamed file.
    for (;;) {
        plat::Msg msg;
        if (!queue->WaitAndTake(msg, plat::kInfinite))
            return false;
        if (msg.message == plat::WM_QUIT) {
            queue->Post(msg);
            return false;
        }
        if (msg.message == plat::kWmFileDialogFilter && msg.wParam == id) {
            if (!msg.text.empty())
                current = msg.text;
            std::wstring renamed = OnTypeChange(current, static_cast<int>(msg.lParam));
            if (renamed != current) {
                current = renamed;
                display->SetFileDialogName(id, renamed);
            }
            continue;
        }
        if (msg.message == plat::kWmModalReply && msg.wParam == id) {
            if (msg.lParam != plat::IDOK || msg.text.empty())
                return false;
            *path = msg.text;
            return true;
        }
        plat::DispatchMessage(msg);
    }
}
