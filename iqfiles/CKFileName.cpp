/*
 * Keeps a file name in its wide form and its UTF-8 form, both set or neither.
 */
#include "iqfiles/CKFileName.h"

#include <new>

#include "core/CKError.h"
#include "core/CKFileSystemName.h"
#include "iqfiles/CKFileUtils.h"

void CKFileName::Set(const wchar_t* name) {
    try {
        if (!name)
            throw new CKError("Null pointer to file name.");
        // Cleared before the checks, so a refused name leaves no name rather than the previous
        // one.
        Clear();
        if (!*name)
            return;
        std::wstring wide(name);
        CKFileUtils::CheckNameLength(wide);
        narrowName = FileSystemName(wide);
        wideName = std::move(wide);
        // Set last, so a failure in either conversion leaves IsSet false.
        hasName = true;
    } catch (CKError* e) {
        e->AddToCallStack("CKFileName::Set");
        throw;
    } catch (const std::bad_alloc&) {
        Clear();
        throw new CKError(kErrorAllocation, "CKFileName::Set");
    }
}

void CKFileName::Clear() {
    hasName = false;
    narrowName.clear();
    wideName.clear();
}
