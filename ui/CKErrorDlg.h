// The modal error dialog "An Error Occurred": shows one error, its call stack on request, and writes it
// to a numbered error details file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/CKError.h"
#include "platform/Dialog.h"

class CKErrorDlg : public plat::Dialog {
public:
    // Takes ownership of the error (a clone of the one reported); null shows "No error information".
    explicit CKErrorDlg(CKError* error);
    ~CKErrorDlg() override;

    // "Error Details %d.txt" with the next number of the process-wide counter (numbered from 1).
    static std::wstring NextDetailsFileName();

protected:
    void OnInitDialog() override;
    void OnCommand(int id, int notifyCode) override;

private:
    void ShowDetails();
    void WriteDetailsFile();

    std::unique_ptr<CKError> m_error;
};
