/*
 * Keeps a single version block that can be changed, and answers size and value queries only for
 * the module name in kModuleFileName. Every read and write takes g_mutex, so tests can override or
 * reset the block while other threads query it.
 */
#include "resources/VersionInfo.h"

#include <map>
#include <mutex>

namespace res {

namespace {

const wchar_t kModuleFileName[] = L"Ambrel Vexo.exe";

struct Block {
    std::wstring translation = L"040904e4";
    std::map<std::wstring, std::wstring> strings = {
        {L"CompanyName", L"Ambrel Systems"}, {L"FileDescription", L"Ambrel Vexo"},
        {L"ProductName", L"Ambrel Vexo"},    {L"FileVersion", L"6.8.0.0"},
        {L"ProductVersion", L"6.8.0.0"},
    };
};

// Guards TheBlock(), which is reached only through the four public functions.
std::mutex g_mutex;
Block& TheBlock() {
    static Block block;
    return block;
}

}  // namespace

size_t GetFileVersionInfoSize(const std::wstring& moduleFileName) {
    if (moduleFileName != kModuleFileName)
        return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    // The size is a fixed 64 plus the translation length plus, for each pair, the key and value
    // lengths plus 2, counted in wide characters and then converted to bytes. For example, a key
    // of 11 and a value of 7 characters add 20.
    size_t size = 64 + TheBlock().translation.size();
    for (const auto& [key, value] : TheBlock().strings)
        size += key.size() + value.size() + 2;
    return size * sizeof(wchar_t);
}

bool QueryVersionValue(const std::wstring& moduleFileName, const std::wstring& path, std::wstring* value) {
    if (moduleFileName != kModuleFileName || !value)
        return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    const Block& block = TheBlock();
    // An empty translation makes every lookup fail, as if there were no string table.
    if (block.translation.empty())
        return false;
    std::wstring prefix = L"\\StringFileInfo\\" + block.translation + L"\\";
    // A path shorter than the prefix also fails here, since the whole path is compared.
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    // The key must match exactly, including case.
    auto it = block.strings.find(path.substr(prefix.size()));
    if (it == block.strings.end())
        return false;
    *value = it->second;
    return true;
}

void OverrideVersionInfo(const std::wstring& translation, const std::wstring& fileVersion) {
    std::lock_guard<std::mutex> lock(g_mutex);
    TheBlock().translation = translation;
    // operator[] replaces FileVersion; ProductVersion and the other keys stay unchanged.
    TheBlock().strings[L"FileVersion"] = fileVersion;
}

void ResetVersionInfo() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Assigning a default-constructed Block restores the translation and every string.
    TheBlock() = Block();
}

}  // namespace res
