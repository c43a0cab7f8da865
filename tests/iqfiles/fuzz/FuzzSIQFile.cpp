// Feeds one input to the SIQ reader as a header base.siqh and a data file base.siqd.
#include "core/CKCArrayTD.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKSIQFile.h"
#include "tests/iqfiles/fuzz/RecordingFuzzInput.h"

namespace {

int FuzzSIQFile(const uint8_t* data, size_t size) {
    const std::wstring header = iqfuzz::WritePair(data, size, "input.siqh", "input.siqd");
    CKSIQFile file;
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

VEXO_FUZZ_TARGET(SIQFile, FuzzSIQFile)
