// The time-domain window's exports: the shown waveform as an IQ file (the format by the name, through
// the classifier every reader shares) or as the time, real, imaginary, magnitude and phase text.
#include <memory>

#include "core/CKError.h"
#include "iqfiles/CKFileType.h"
#include "iqfiles/CKFileUtils.h"
#include "iqfiles/CKIQFormatTable.h"
#include "plotting/CWPlotCTDSaveFileDlg.h"
#include "plotting/CWPlotCTDWndw.h"

void CWPlotCTDWndw::SaveIQDataToFile(const wchar_t* path) {
    try {
        if (!input || input->GetNumPoints() <= 0)
            return;
        if (!path)
            throw new CKError("Null pointer to file name.");
        const CKIQFormat* format = CKIQFormatTable::Find(CKFileType::Classify(path, 0));
        if (!format || !format->write) {
            // ".TXT" without a marker of a written format: ADI VSA text. Any other name is refused, never
            // ignored.
            if (!CKFileType::NameHasMarker(path, ".TXT"))
                throw new CKError("Unsupported file type.");
            format = CKIQFormatTable::Find(kFileTypeADIVSATxt);
        }
        format->write(path, input.get());
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotCTDWndw::SaveIQDataToFile");
        throw;
    }
}

void CWPlotCTDWndw::SaveRIMPDataToFile(const wchar_t* path) {
    try {
        if (!input || input->GetNumPoints() <= 0)
            return;
        if (!path)
            throw new CKError("Null pointer to file name.");
        input->WriteToFile(path);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotCTDWndw::SaveRIMPDataToFile");
        throw;
    }
}

void CWPlotCTDWndw::OnSaveIQData() {
    CWPlotCTDSaveFileDlg dialog(L"IQ data.iqbin", CWPlotCTDSaveFileDlg::IQFilters());
    std::wstring path;
    if (dialog.Run(&path))
        SaveIQDataToFile(path.c_str());
}

void CWPlotCTDWndw::OnSaveRIMPData() {
    CWPlotCTDSaveFileDlg dialog(L"RIMP data.txt", {{L"Text Files", L"*.txt"}});
    std::wstring path;
    if (dialog.Run(&path))
        SaveRIMPDataToFile(path.c_str());
}
