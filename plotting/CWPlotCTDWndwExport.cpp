// The time-domain window's exports: the shown waveform as an IQ file (the format by the name, through
// the classifier every reader shares) or as the time, real, imaginary, magnitude and phase text.
#include <memory>

#include "core/CKArrayMath.h"
#include "core/CKError.h"
#include "iqfiles/CKADIVSATxtFile.h"
#include "iqfiles/CKFileType.h"
#include "iqfiles/CKFileUtils.h"
#include "iqfiles/CKIQBinFile.h"
#include "iqfiles/CKIQTxtFile.h"
#include "iqfiles/CKReadRSWvdhFile.h"
#include "iqfiles/CKWriteRSWvFile.h"
#include "iqfiles/CKWriteRSWvdhFile.h"
#include "plotting/CWPlotCTDSaveFileDlg.h"
#include "plotting/CWPlotCTDWndw.h"

void CWPlotCTDWndw::SaveIQDataToFile(const wchar_t* path) {
    try {
        if (!input || input->GetNumPoints() <= 0)
            return;
        if (!path)
            throw new CKError("Null pointer to file name.");
        switch (CKFileType::Classify(path, 0)) {
            case kFileTypeIQBin: {
                CKIQBinFile file;
                file.SetFileName(path);
                file.WriteToFile(input.get());
                break;
            }
            case kFileTypeIQTxt: {
                CKIQTxtFile file;
                file.SetFileName(path);
                file.WriteToFile(input.get());
                break;
            }
            case kFileTypeRSWvdh: {
                int index = 0;
                float peak = CKArrayMath::FindMaxMag(input->GetData(), input->GetNumPoints(), &index);
                CKWriteRSWvdhFile file;
                file.SetFileName(path);
                file.SetClock(input->GetSampleRate());
                file.SetFrequency(input->GetCenterFrequency());
                file.SetScaleFactor(CKReadRSWvdhFile::CalcScaleFactor(peak));
                file.WriteHeader();
                file.WriteData(input.get());
                file.CloseDataFile();
                break;
            }
            case kFileTypeRSWv: {
                CKWriteRSWvFile file;
                file.SetFileName(path);
                file.SetClock(input->GetSampleRate());
                file.SetFrequency(input->GetCenterFrequency());
                file.WriteHeader();
                file.WriteData(input.get());
                break;
            }
            default:
                // ".TXT" without another marker: ADI VSA text. Any other name is refused, never ignored.
                if (!CKFileType::NameHasMarker(path, ".TXT"))
                    throw new CKError("Unsupported file type.");
                CKADIVSATxtFile file;
                file.SetFileName(path);
                file.WriteToFile(input.get());
                break;
        }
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
