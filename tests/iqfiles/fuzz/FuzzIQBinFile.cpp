// Feeds one input to the .iqbin reader: a description, a whole read and reads of windows that cross both
// ends of the file.
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKIQBinFile.h"
#include "platform/Text.h"
#include "tests/iqfiles/fuzz/FuzzTarget.h"

namespace {

int FuzzIQBinFile(const uint8_t* data, size_t size) {
    std::string path = iqfuzz::WriteInput(data, size, "input.iqbin");
    CKIQBinFile file;
    try {
        file.SetFileName(plat::ToWide(path).c_str());
        CKFileInfo info;
        file.GetFileInfo(file.GetNarrowName(), &info);
    } catch (CKError* e) {
        delete e;
        return 0;
    }
    const struct {
        bool windowed;
        int64_t start;
        int32_t count;
    } reads[] = {{false, 0, 0}, {true, -3, 7}, {true, file.GetFileNumSamples() - 2, 5}, {true, INT64_MAX, 2}};
    for (const auto& r : reads) {
        try {
            file.windowed = r.windowed;
            file.start = r.start;
            file.count = r.count;
            file.ReadFromFile();
        } catch (CKError* e) {
            delete e;
        }
    }
    return 0;
}

}  // namespace

VEXO_FUZZ_TARGET(IQBinFile, FuzzIQBinFile)
