// What the harnesses of the system's own formats (.iqbin, .iqtxt) do with one input: a description, a
// whole read and reads of windows that cross both ends of the file, the last one starting at farStart.
#pragma once

#include <cstdint>
#include <string>

#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "iqfiles/CKFileInfo.h"
#include "platform/Text.h"
#include "tests/iqfiles/fuzz/FuzzTarget.h"

namespace iqfuzz {

template <typename Reader>
int FuzzOwnFormat(const uint8_t* data, size_t size, const char* inputName, int64_t farStart) {
    std::string path = WriteInput(data, size, inputName);
    Reader file;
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
    } reads[] = {{false, 0, 0}, {true, -3, 7}, {true, file.GetFileNumSamples() - 2, 5}, {true, farStart, 2}};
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

}  // namespace iqfuzz
