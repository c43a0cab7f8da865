// Feeds one input to the Agilent VSA text reader as the whole file.
#include "core/CKCArrayTD.h"
#include "iqfiles/CKAgilentVSATxtFile.h"
#include "iqfiles/CKFileInfo.h"
#include "tests/iqfiles/fuzz/RecordingFuzzInput.h"

namespace {

int FuzzAgilentVSATxtFile(const uint8_t* data, size_t size) {
    const std::wstring name = iqfuzz::WriteWhole(data, size, "input.txt");
    iqfuzz::Swallow([&] {
        CKAgilentVSATxtFile file;
        CKFileInfo info;
        file.SetFileName(name.c_str());
        file.GetFileInfo(file.GetNarrowName(), &info);
        file.ReadData();
    });
    return 0;
}

}  // namespace

VEXO_FUZZ_TARGET(AgilentVSATxtFile, FuzzAgilentVSATxtFile)
