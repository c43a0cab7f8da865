#include "iqfiles/CKFileStream.h"

#include "core/CKRegularFile.h"

bool CKFileStream::OpenForReading(const char* name) {
    Close();
    file = OpenRegularFileForReading(name, &size);
    return file != nullptr;
}

bool CKFileStream::Create(const char* name) {
    Close();
    if (!name)
        return false;
    file = std::fopen(name, "wb");
    size = 0;
    return file != nullptr;
}

bool CKFileStream::Read(void* buffer, size_t n) {
    return file && std::fread(buffer, 1, n, file) == n;
}

bool CKFileStream::Write(const void* buffer, size_t n) {
    return file && std::fwrite(buffer, 1, n, file) == n;
}

bool CKFileStream::Seek(int64_t offset) {
    return file && offset >= 0 && fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool CKFileStream::Close() {
    if (!file)
        return true;
    bool ok = std::fflush(file) == 0;
    ok = !std::ferror(file) && ok;
    ok = std::fclose(file) == 0 && ok;
    file = nullptr;
    return ok;
}
