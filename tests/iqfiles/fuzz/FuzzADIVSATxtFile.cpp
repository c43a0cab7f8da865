// Feeds one input to the ADI VSA text reader as the whole file, with the time step in seconds and in
// microseconds.
#include "core/CKCArrayTD.h"
#include "iqfiles/CKADIVSATxtFile.h"
#include "iqfiles/CKFileInfo.h"
#include "tests/iqfiles/fuzz/RecordingFuzzInput.h"

namespace {

int FuzzADIVSATxtFile(const uint8_t* data, size_t size) {
    const std::wstring name = iqfuzz::WriteWhole(data, size, "input.txt");
    for (double multiplier : {1.0, 1e6}) {
        iqfuzz::Swallow([&] {
            CKADIVSATxtFile file;
            CKFileInfo info;
            file.SetFileName(name.c_str());
            file.SetTimeStepMultiplier(multiplier);
            file.GetFileInfo(file.GetNarrowName(), &info);
            file.ReadData();
        });
    }
    return 0;
}

}  // namespace

VEXO_FUZZ_TARGET(ADIVSATxtFile, FuzzADIVSATxtFile)
