// Feeds one input to the R&S pair reader as a header base.wvh and a data file base.wvd.
#include "core/CKCArrayTD.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKReadRSWvdhFile.h"
#include "tests/iqfiles/fuzz/RecordingFuzzInput.h"

namespace {

int FuzzReadRSWvdhFile(const uint8_t* data, size_t size) {
    const std::wstring header = iqfuzz::WritePair(data, size, "input.wvh", "input.wvd");
    CKReadRSWvdhFile file;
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

VEXO_FUZZ_TARGET(ReadRSWvdhFile, FuzzReadRSWvdhFile)
