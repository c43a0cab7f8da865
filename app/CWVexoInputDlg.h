// "Input File": the IQ file that is transmitted. It shows what the header of the chosen file holds (read
// here through the file readers) and sends the name to the data manager on "Apply", which checks it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/CWVexoModelessDlg.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKModFileInfo.h"

class CWVexoInputDlg : public CWVexoModelessDlg {
public:
    CWVexoInputDlg();

    // Fills the "File Contents" fields from the file's header; with showErrors a failure goes to the error
    // dialog, otherwise it is dropped. The fields keep what was set before a failure.
    void ShowFileParameters(const std::wstring& fileName, bool showErrors);
    // Reads an .iqbin file's information and modulation record; false for another name or a failure.
    bool ReadModulationParameters(const std::wstring& fileName, bool showErrors);

    // The texts of the fields, apart for tests: "1,234,567"; "12:30:5.250000" after the date and a blank
    // when there is one; the list lines of a modulation record.
    static std::wstring FormatPointCount(int64_t count);
    static std::wstring FormatTimeOrigin(const CKDateTime& time);
    static std::vector<std::wstring> ModulationLines(const CKModFileInfo& info);

protected:
    void OnShowWindow(bool show) override;
    void OnButton(int id, int notifyCode) override;
    void OnBrowseButton();
    void OnApplyButton();

private:
    CKFileInfo m_fileInfo;
    CKModFileInfo m_modFileInfo;
};
