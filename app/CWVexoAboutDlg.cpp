/*
 * Fills the About dialog's text with the product name and, on a second line, the version.
 */
#include "app/CWVexoAboutDlg.h"

#include "app/CKAppType.h"
#include "core/CKError.h"
#include "resources/AppDialogs.h"

CWVexoAboutDlg::CWVexoAboutDlg() : plat::Dialog(res::AboutTemplate()) {}

void CWVexoAboutDlg::OnInitDialog() {
    // A failure is shown with this method on its call stack and is not passed on.
    try {
        SetItemText(res::kAboutText, L" ");
        SetItemText(res::kAboutText,
                    CKAppType::GetProductName() + L"\nVersion " + CKAppType::GetFileVersion());
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoAboutDlg::OnInitDialog");
        CKError::ShowError(e);
    }
}
