// Feeds one input to the ADI DPG text reader as the whole file, in both layouts.
#include "core/CKCArrayTD.h"
#include "iqfiles/CKADIDpgTxtFile.h"
#include "iqfiles/CKFileInfo.h"
#include "tests/iqfiles/fuzz/RecordingFuzzInput.h"

namespace {

int FuzzADIDpgTxtFile(const uint8_t* data, size_t size) {
    const std::wstring name = iqfuzz::WriteWhole(data, size, "input.txt");
    for (int layout : {CKADIDpgTxtFile::kLayoutInterleaved, CKADIDpgTxtFile::kLayoutBlocks}) {
        iqfuzz::Swallow([&] {
            CKADIDpgTxtFile file;
            CKFileInfo info;
            file.SetFileName(name.c_str());
            file.SetFileSampleRate(1e6);
            file.SetLayout(layout);
            file.GetFileInfo(&info);
            file.ReadData();
        });
    }
    return 0;
}

}  // namespace

VEXO_FUZZ_TARGET(ADIDpgTxtFile, FuzzADIDpgTxtFile)
