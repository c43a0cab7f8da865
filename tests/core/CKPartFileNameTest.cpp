// The part file beside a target: its name stays within the longest name the file system takes, whatever
// the target's length, and the file system makes it.
#include "core/CKPartFileName.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/Text.h"
#include "tests/support/NameSupport.h"

namespace {

struct PartFolder : ::testing::Test {
    void SetUp() override { ASSERT_FALSE(folder.empty()); }
    test::NameTempFolder temp;
    const std::string folder = temp.path;
};

// A name of the given length in bytes: "a"s, or two-byte characters ("é") with one "a" for an odd length.
std::string NameOfBytes(size_t bytes, bool accented) {
    if (!accented)
        return std::string(bytes - 7, 'a') + ".config";
    std::string name;
    while (name.size() + 2 <= bytes)
        name += "\xC3\xA9";
    if (name.size() < bytes)
        name += "a";
    return name;
}

TEST_F(PartFolder, APartNameBesideAnyNameTheFileSystemTakesIsOneItTakesToo) {
    const std::string suffix = ".123456-7.part";
    for (bool accented : {false, true}) {
        for (size_t bytes : {8u, 200u, 240u, 241u, 244u, 250u, 254u, 255u}) {
            const std::string name = NameOfBytes(bytes, accented);
            SCOPED_TRACE(std::to_string(bytes) + (accented ? " bytes, accented" : " bytes"));
            ASSERT_EQ(name.size(), bytes);
            const std::string target = folder + "/" + name;
            EXPECT_TRUE(NameFitsItsFolder(target));
            const std::string part = PartFileName(target, suffix);
            ASSERT_EQ(part.compare(0, folder.size() + 1, folder + "/"), 0) << part;
            const std::string partName = part.substr(folder.size() + 1);
            EXPECT_LE(partName.size(), 255u);
            ASSERT_GE(partName.size(), suffix.size());
            EXPECT_EQ(partName.substr(partName.size() - suffix.size()), suffix);
            const std::string kept = partName.substr(0, partName.size() - suffix.size());
            EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << "not the start of the name";
            // Only as much is cut as the limit needs, and never inside a character.
            EXPECT_GE(kept.size() + 1, std::min(name.size(), 255 - suffix.size()));
            EXPECT_EQ(plat::NameToBytes(plat::NameToWide(partName)), partName);
            EXPECT_EQ(plat::NameToWide(partName).find_first_of(L"\xFFFD"), std::wstring::npos);
            for (wchar_t c : plat::NameToWide(partName))
                EXPECT_FALSE(c >= 0xDC80 && c <= 0xDCFF) << "a character was cut";
            // The file system's own word: it makes the part file, and the target.
            const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            EXPECT_GE(fd, 0) << part;
            if (fd >= 0) {
                ::close(fd);
                EXPECT_EQ(::rename(part.c_str(), target.c_str()), 0);
                ::unlink(target.c_str());
            }
        }
    }
    const std::string tooLong = folder + "/" + std::string(256, 'a');
    EXPECT_FALSE(NameFitsItsFolder(tooLong));
    EXPECT_LT(::open(tooLong.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600), 0);
    // A name without a folder is the current folder's.
    EXPECT_EQ(PartFileName("plain.config", suffix), "plain.config" + suffix);
}

}  // namespace
