#include "iqfiles/CKFileUtils.h"

#include <climits>
#include <new>

#include "core/CKError.h"
#include "core/CKFileSystemName.h"

size_t CKFileUtils::GetMaxNameBytes() {
    return PATH_MAX - 1;
}

void CKFileUtils::CheckNameLength(const std::wstring& name) {
    // Converted whatever its length: a name that has no bytes is refused here, before anything keeps it.
    if (FileSystemName(name).size() > GetMaxNameBytes())
        throw new CKError("File name is too long.");
}

size_t CKFileUtils::LastComponentStart(const std::wstring& path) {
    size_t separator = path.find_last_of(L"/\\");
    return separator == std::wstring::npos ? 0 : separator + 1;
}

namespace {

void CheckArguments(const wchar_t* path, const void* output) {
    if (!path)
        throw new CKError("Null pointer to file name string.");
    if (!output)
        throw new CKError("Null pointer to name string.");
    if (!*path)
        throw new CKError("Invalid length for file name string.");
    CKFileUtils::CheckNameLength(path);
}

}  // namespace

bool CKFileUtils::GetNameWithExtension(const wchar_t* path, std::wstring* name) {
    try {
        CheckArguments(path, name);
        std::wstring whole(path);
        *name = whole.substr(LastComponentStart(whole));
        return true;
    } catch (CKError* e) {
        e->AddToCallStack("CKFileUtils::GetNameWithExtension");
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKFileUtils::GetNameWithExtension");
    }
}

bool CKFileUtils::GetPathWithName(const wchar_t* path, std::wstring* out) {
    try {
        CheckArguments(path, out);
        std::wstring whole(path);
        // The point must lie in the file's own name: one in a folder name would cut the path back to the
        // parent folder.
        size_t point = whole.rfind(L'.');
        if (point == std::wstring::npos || point < LastComponentStart(whole))
            *out = whole;
        else
            *out = whole.substr(0, point);
        return true;
    } catch (CKError* e) {
        e->AddToCallStack("CKFileUtils::GetPathWithName");
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKFileUtils::GetPathWithName");
    }
}
