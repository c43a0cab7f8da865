#include "core/CKPartFileName.h"

#include <climits>

#include <unistd.h>

namespace {

// Where the target's own name starts.
size_t NameStart(const std::string& target) {
    const size_t slash = target.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// The longest name the folder's file system takes; the usual limit when the folder cannot tell (it may
// not exist: then nothing will be written in it either).
size_t LongestName(const std::string& target) {
    const size_t start = NameStart(target);
    const std::string folder = start == 0 ? "." : target.substr(0, start);
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<size_t>(longest) : NAME_MAX;
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string PartFileName(const std::string& target, const std::string& suffix) {
    const size_t start = NameStart(target);
    const size_t longest = LongestName(target);
    size_t keep = target.size() - start;
    if (keep + suffix.size() > longest) {
        keep = longest > suffix.size() ? longest - suffix.size() : 0;
        // Cut at the start of a character: a part name is UTF-8 wherever its target's is.
        while (keep > 0 && IsContinuationByte(target[start + keep]))
            --keep;
    }
    return target.substr(0, start + keep) + suffix;
}

bool NameFitsItsFolder(const std::string& target) {
    return target.size() - NameStart(target) <= LongestName(target);
}
