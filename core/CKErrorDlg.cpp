#include "core/CKErrorDlg.h"

#include <atomic>
#include <cstdio>

#include "platform/Display.h"
#include "platform/Text.h"
#include "resources/ErrorDialog.h"

namespace {

// Numbers the error details files of this run. Dialogs of several threads write, so the number is taken
// atomically before the write: two writes never share a number.
std::atomic<int> g_detailsFileCounter{1};

void AppendSplit(std::vector<std::wstring>& lines, const std::wstring& text) {
    size_t start = 0;
    for (;;) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) {
            lines.push_back(text.substr(start));
            return;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

CKErrorDlg::CKErrorDlg(CKError* error) : plat::Dialog(res::ErrorDialogTemplate()), m_error(error) {
    if (!m_error)
        m_error = std::make_unique<CKError>();
}

CKErrorDlg::~CKErrorDlg() = default;

std::vector<std::wstring> CKErrorDlg::MessageLines(const CKError& error) {
    std::vector<std::wstring> lines;
    if (error.GetMessage())
        AppendSplit(lines, error.GetMessage());
    else
        lines.push_back(L"No error information");
    return lines;
}

std::vector<std::wstring> CKErrorDlg::DetailLines(const CKError& error) {
    std::vector<std::wstring> lines = MessageLines(error);
    if (error.GetCallStack()) {
        lines.push_back(L" ");
        lines.push_back(L"Call stack:");
        // Each narrow character becomes the wide character of the same value.
        std::string stack = error.GetCallStack();
        AppendSplit(lines, std::wstring(stack.begin(), stack.end()));
    }
    return lines;
}

std::wstring CKErrorDlg::NextDetailsFileName() {
    int number = g_detailsFileCounter.fetch_add(1);
    return L"Error Details " + std::to_wstring(number) + L".txt";
}

void CKErrorDlg::OnInitDialog() {
    SetListHorizontalExtent(res::kErrorDlgList, 800);
    SetListItems(res::kErrorDlgList, MessageLines(*m_error));
}

void CKErrorDlg::OnCommand(int id, int notifyCode) {
    switch (id) {
        case res::kErrorDlgOK:
            EndDialog(plat::IDOK);
            break;
        case res::kErrorDlgDetails:
            ShowDetails();
            break;
        case res::kErrorDlgWrite:
            WriteDetailsFile();
            break;
        default:
            plat::Dialog::OnCommand(id, notifyCode);
            break;
    }
}

void CKErrorDlg::ShowDetails() {
    SetListItems(res::kErrorDlgList, DetailLines(*m_error));
}

void CKErrorDlg::WriteDetailsFile() {
    std::wstring name = NextDetailsFileName();
    bool written = m_error->WriteToFile(name.c_str());
    SetListItems(res::kErrorDlgList, {written ? L"Error details written to the file:"
                                              : L"Error details could not be written to the file:",
                                      name});
}

void CKError::ShowError(CKError* error) {
    CKError* copy = nullptr;
    try {
        copy = error ? error->Clone() : new CKError();
    } catch (CKError* e) {
        delete e;  // out of memory: the dialog still shows "No error information"
    }
    if (plat::Display::Get()) {
        CKErrorDlg dialog(copy);
        dialog.DoModal();
    } else {
        // No display server (a command-line tool or a test without one): the error goes to stderr.
        CKError none;
        std::string text;
        for (const std::wstring& line : CKErrorDlg::DetailLines(copy ? *copy : none))
            text += plat::ToUtf8(line) + "\n";
        std::fprintf(stderr, "An Error Occurred\n%s", text.c_str());
        delete copy;
    }
    delete error;
}
