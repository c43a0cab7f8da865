// Feeds one input to the Agilent binary reader as a header base.bin.txt and a data file base.bin.
#include "core/CKCArrayTD.h"
#include "iqfiles/CKAgilentBinFile.h"
#include "iqfiles/CKFileInfo.h"
#include "tests/iqfiles/fuzz/RecordingFuzzInput.h"

namespace {

int FuzzAgilentBinFile(const uint8_t* data, size_t size) {
    const std::wstring header = iqfuzz::WritePair(data, size, "input.bin.txt", "input.bin");
    CKAgilentBinFile file;
    bool described = false;
    iqfuzz::Swallow([&] {
        CKFileInfo info;
        file.SetFileName(header.c_str());
        file.GetFileInfo(&info);
        described = true;
    });
    if (described)
        iqfuzz::ReadWindows(file, data, size, [&] { file.ReadData(); });
    return 0;
}

}  // namespace

VEXO_FUZZ_TARGET(AgilentBinFile, FuzzAgilentBinFile)
