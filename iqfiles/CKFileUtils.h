// Static helpers on file names. Both '/' and '\' separate folders.
#pragma once

#include <cstddef>
#include <string>

class CKFileUtils {
public:
    // The longest name, in UTF-8 bytes, that the system can open.
    static size_t GetMaxNameBytes();

    // Raises "File name is too long." when the UTF-8 form of name exceeds GetMaxNameBytes(). Names are
    // refused, never cut.
    static void CheckNameLength(const std::wstring& name);

    // The text after the last separator of path (all of it when there is none). Checks, in this order:
    // null path "Null pointer to file name string.", null name "Null pointer to name string.", empty path
    // "Invalid length for file name string."; a path over the system's limit "File name is too long.".
    static bool GetNameWithExtension(const wchar_t* path, std::wstring* name);

    // The text before the last '.' of the last path component (all of path when that component holds no
    // '.'), so a point inside a folder name is never taken. Same checks; the output is "out".
    static bool GetPathWithName(const wchar_t* path, std::wstring* out);

    // The position in path where its last component starts (0 when there is no separator).
    static size_t LastComponentStart(const std::wstring& path);
};
