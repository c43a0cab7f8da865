// The conversions between the program's wide names and the file system's bytes: a name of any kind the
// file system holds comes in and goes back as the same bytes, whatever the locale, while ordinary text
// keeps its replacement character for bytes that are no UTF-8.
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/NameSupport.h"

namespace {}  // namespace

TEST(TextNames, EachNameConvertsBothWaysUnderEveryLocale) {
    for (const std::string& locale : test::NameLocales()) {
        test::LocaleScope scope(locale);
        for (const test::NameCase& name : test::NameCases()) {
            SCOPED_TRACE(std::string(name.label) + " under " + locale);
            EXPECT_EQ(plat::NameToWide(name.bytes), name.wide);
            const std::optional<std::string> bytes = plat::NameToBytes(name.wide);
            ASSERT_TRUE(bytes.has_value());
            EXPECT_EQ(*bytes, name.bytes);
            if (name.utf8) {
                EXPECT_EQ(plat::ToWide(name.bytes), name.wide);
                EXPECT_EQ(plat::ToUtf8(name.wide), name.bytes);
            }
        }
    }
}

// The reference is the folder listing through narrow paths: a file made by the wide name's bytes is
// listed under exactly the bytes of the name, and a listed name reads back as the wide name.
TEST(TextNames, AFileMadeByItsWideNameIsListedUnderItsBytes) {
    test::NameTempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    std::set<std::string> expected;
    for (const test::NameCase& name : test::NameCases()) {
        const std::optional<std::string> bytes = plat::NameToBytes(name.wide);
        ASSERT_TRUE(bytes.has_value()) << name.label;
        const int fd = ::open((folder.path + "/" + *bytes).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << name.label;
        ::close(fd);
        expected.insert(name.bytes);
    }
    EXPECT_EQ(test::NamesIn(folder.path), expected);
    std::set<std::wstring> listed;
    for (const std::string& bytes : test::NamesIn(folder.path))
        listed.insert(plat::NameToWide(bytes));
    std::set<std::wstring> wide;
    for (const test::NameCase& name : test::NameCases())
        wide.insert(name.wide);
    EXPECT_EQ(listed, wide);
}

TEST(TextNames, BytesThatAreNoUtf8ComeBackAsTheyWere) {
    const std::vector<std::string> cases = {
        "\x80",      // a continuation byte alone
        "\xc0\x80",  // overlong zero
        "\xe2\x82",  // cut short
        "\xe2\x82"
        "A",                          // cut short before a character
        "\xed\xa0\x80",               // an encoded surrogate
        "\xed\xb3\xa9",               // the encoding of U+DCE9, a carried byte's code point
        "\xf4\x90\x80\x80",           // beyond U+10FFFF
        "\xf5\xfe\xff",               // bytes that begin nothing
        "ok \xe9t\xc3\xa9 \xff end",  // Latin-1 and UTF-8 mixed
    };
    for (const std::string& bytes : cases) {
        const std::wstring wide = plat::NameToWide(bytes);
        const std::optional<std::string> back = plat::NameToBytes(wide);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, bytes);
        for (wchar_t c : wide)
            EXPECT_NE(c, L'\ufffd');
    }
    // The same bytes as ordinary text keep the replacement character.
    EXPECT_EQ(plat::ToWide(std::string("caf\xe9")), L"caf\ufffd");
    EXPECT_EQ(plat::NameToWide("caf\xe9"), std::wstring(L"caf") + wchar_t(0xdce9));
}

TEST(TextNames, ANameWithWhatNoNameHoldsHasNoBytes) {
    const std::vector<std::wstring> cases = {
        std::wstring(L"a\0b", 3),           std::wstring(1, wchar_t(0xd800)),
        std::wstring(1, wchar_t(0xdc7f)),   std::wstring(1, wchar_t(0xdd00)),
        std::wstring(1, wchar_t(0x110000)),
    };
    for (const std::wstring& name : cases)
        EXPECT_FALSE(plat::NameToBytes(name).has_value()) << static_cast<unsigned>(name.back());
    EXPECT_EQ(plat::NameToBytes(std::wstring(1, wchar_t(0xdc80))), std::string("\x80"));
    EXPECT_EQ(plat::NameToBytes(std::wstring(1, wchar_t(0xdcff))), std::string("\xff"));
}
