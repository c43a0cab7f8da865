// Feeds one input to the generic column text reader as the whole file, in both layouts, whole and by
// windows.
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKGenericTxtIQInputFile.h"
#include "tests/iqfiles/fuzz/RecordingFuzzInput.h"

namespace {

int FuzzGenericTxtIQInputFile(const uint8_t* data, size_t size) {
    const std::wstring name = iqfuzz::WriteWhole(data, size, "input.csv");
    for (int layout : {CKGenericTxtIQInputFile::kLayoutIQ, CKGenericTxtIQInputFile::kLayoutTimeIQ}) {
        CKGenericTxtIQInputFile file;
        bool described = false;
        iqfuzz::Swallow([&] {
            CKFileInfo info;
            file.SetFileName(name.c_str());
            file.SetLayout(layout);
            file.SetFileSampleRate(1e3);
            file.GetFileInfo(&info);
            described = true;
        });
        if (described)
            iqfuzz::ReadWindows(file, data, size, [&] { file.ReadData(); });
    }
    return 0;
}

}  // namespace

VEXO_FUZZ_TARGET(GenericTxtIQInputFile, FuzzGenericTxtIQInputFile)
