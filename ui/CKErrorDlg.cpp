#include "ui/CKErrorDlg.h"

#include <atomic>

#include "platform/Display.h"
#include "resources/ErrorDialog.h"

namespace {

// Numbers the error details files of this run. Dialogs of several threads write, so the number is taken
// atomically before the write: two writes never share a number.
std::atomic<int> g_detailsFileCounter{1};

}  // namespace

CKErrorDlg::CKErrorDlg(CKError* error) : plat::Dialog(res::ErrorDialogTemplate()), m_error(error) {
    if (!m_error)
        m_error = std::make_unique<CKError>();
}

CKErrorDlg::~CKErrorDlg() = default;

std::wstring CKErrorDlg::NextDetailsFileName() {
    int number = g_detailsFileCounter.fetch_add(1);
    return L"Error Details " + std::to_wstring(number) + L".txt";
}

void CKErrorDlg::OnInitDialog() {
    SetListHorizontalExtent(res::kErrorDlgList, 800);
    SetListItems(res::kErrorDlgList, CKError::MessageLines(*m_error));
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
    SetListItems(res::kErrorDlgList, CKError::DetailLines(*m_error));
}

void CKErrorDlg::WriteDetailsFile() {
    std::wstring name = NextDetailsFileName();
    bool written = m_error->WriteToFile(name.c_str());
    SetListItems(res::kErrorDlgList, {written ? L"Error details written to the file:"
                                              : L"Error details could not be written to the file:",
                                      name});
}

namespace {

bool ShowInDialog(CKError* copy) {
    if (!plat::Display::Get())
        return false;
    CKErrorDlg dialog(copy);
    dialog.DoModal();
    return true;
}

const bool g_installed = (CKError::SetShowHandler(&ShowInDialog), true);

}  // namespace

// Every program that links this layer shows its errors in the dialog: the library's link options name
// this symbol, so the linker always takes this file, and with it the handler's installation.
extern "C" bool vexo_error_dialog_installed() {
    return g_installed;
}
