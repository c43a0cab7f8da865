// Feeds one input to the .iqtxt reader.
#include "iqfiles/CKIQTxtFile.h"
#include "tests/iqfiles/fuzz/OwnFormatFuzzInput.h"

namespace {

int FuzzIQTxtFile(const uint8_t* data, size_t size) {
    return iqfuzz::FuzzOwnFormat<CKIQTxtFile>(data, size, "input.iqtxt", INT64_MIN);
}

}  // namespace

VEXO_FUZZ_TARGET(IQTxtFile, FuzzIQTxtFile)
