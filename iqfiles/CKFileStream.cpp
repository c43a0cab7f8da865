/*
 * Wraps a stdio stream that opens only regular files for reading and records their size and
 * identity at the open. The ckiqio checks compare that identity with the one a reader recorded
 * when it described the file, both before a read and after it.
 */
#include "iqfiles/CKFileStream.h"

#include "core/CKError.h"

bool CKFileStream::OpenForReading(const char* name) {
    Close();
    // Reset first, so a failed open keeps no identity from an earlier file.
    identity = CKFileIdentity();
    file = OpenRegularFileForReading(name, &size, &identity, &descriptor);
    if (!file)
        descriptor = -1;
    return file != nullptr;
}

bool CKFileStream::Create(const char* name) {
    Close();
    if (!name)
        return false;
    file = std::fopen(name, "wb");
    size = 0;
    identity = CKFileIdentity();
    // A written file has no identity or descriptor, so HoldsTheBytesOfTheOpen is false for it.
    descriptor = -1;
    return file != nullptr;
}

bool CKFileStream::HoldsTheBytesOfTheOpen() const {
    return file && descriptor >= 0 && identity.HoldsTheSameBytesIn(IdentifyOpenFile(descriptor));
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
    // Each call comes before the && ok, so fclose runs even when the flush or the error check
    // failed.
    ok = std::fclose(file) == 0 && ok;
    file = nullptr;
    descriptor = -1;
    return ok;
}

namespace ckiqio {

namespace {
const char kChangedFile[] = "The file was replaced or changed after it was described.";
}  // namespace

void CheckDescribedFile(const CKFileStream& stream, const CKFileIdentity& described) {
    // A file that was never described has an unset identity and is refused too.
    if (!described.IsSet() || !(stream.GetIdentity() == described))
        throw new CKError(kChangedFile);
}

void CheckUnchangedWhileRead(const CKFileStream& stream) {
    if (!stream.HoldsTheBytesOfTheOpen())
        throw new CKError(kChangedFile);
}

bool IsDescribedFile(const char* name, const CKFileIdentity& described) {
    return described.IsSet() && IdentifyFile(name) == described;
}

}  // namespace ckiqio
