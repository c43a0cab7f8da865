// The name of a file, kept as given (wide) and as the UTF-8 text that opens it. Both are absent when no
// name is set.
#pragma once

#include <string>

class CKFileName {
public:
    // A null name raises "Null pointer to file name."; a name whose UTF-8 form exceeds the system's path
    // limit raises "File name is too long." (and leaves the holder empty). An empty name leaves none.
    void Set(const wchar_t* name);
    void Clear();

    bool IsSet() const { return hasName; }
    // Null when no name is set.
    const char* GetNarrowName() const { return hasName ? narrowName.c_str() : nullptr; }
    const wchar_t* GetWideName() const { return hasName ? wideName.c_str() : nullptr; }

private:
    bool hasName = false;
    std::string narrowName;
    std::wstring wideName;
};
