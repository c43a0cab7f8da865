// Feeds one input to the R&S .wv reader as the whole file.
#include "core/CKCArrayTD.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKReadRSWvFile.h"
#include "tests/iqfiles/fuzz/RecordingFuzzInput.h"

namespace {

int FuzzReadRSWvFile(const uint8_t* data, size_t size) {
    const std::wstring name = iqfuzz::WriteWhole(data, size, "input.wv");
    CKReadRSWvFile file;
    bool described = false;
    iqfuzz::Swallow([&] {
        CKFileInfo info;
        file.SetFileName(name.c_str());
        file.GetFileInfo(&info);
        described = true;
    });
    if (described)
        iqfuzz::ReadWindows(file, data, size, [&] { file.ReadData(); });
    return 0;
}

}  // namespace

VEXO_FUZZ_TARGET(ReadRSWvFile, FuzzReadRSWvFile)
