// Feeds one input to the .iqbin reader.
#include "iqfiles/CKIQBinFile.h"
#include "tests/iqfiles/fuzz/OwnFormatFuzzInput.h"

namespace {

int FuzzIQBinFile(const uint8_t* data, size_t size) {
    return iqfuzz::FuzzOwnFormat<CKIQBinFile>(data, size, "input.iqbin", INT64_MAX);
}

}  // namespace

VEXO_FUZZ_TARGET(IQBinFile, FuzzIQBinFile)
