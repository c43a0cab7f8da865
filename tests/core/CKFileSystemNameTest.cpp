// Names of every kind the file system holds, through the settings file: saved into and recalled from a
// folder of that name, with a name stored in the file, under every locale; and a name that has no bytes
// is the system's error, which leaves no file behind.
#include "core/CKFileSystemName.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/CKAppSettings.h"
#include "core/CKError.h"
#include "platform/Text.h"
#include "tests/support/NameSupport.h"

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(CKFileSystemName, SettingsAreSavedAndRecalledInAFolderOfEachName) {
    for (const std::string& locale : test::NameLocales()) {
        test::LocaleScope scope(locale);
        for (const test::NameCase& name : test::NameCases()) {
            SCOPED_TRACE(std::string(name.label) + " under " + locale);
            test::NameTempFolder temp;
            ASSERT_FALSE(temp.path.empty());
            const std::string folder = temp.path + "/" + name.bytes;
            ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
            const std::wstring wideFolder = plat::ToWide(temp.path) + L"/" + name.wide;
            const std::wstring file = wideFolder + L"/" + name.wide + L" settings.config";
            const std::wstring stored = wideFolder + L"/" + name.wide + L".iqbin";

            CKAppSettings save;
            try {
                save.StartReplacement(file.c_str());
                save.SetValue(L"DataManager:Input file", stored.c_str());
                EXPECT_TRUE(save.FinishReplacement());
            } catch (CKError* e) {
                ADD_FAILURE() << plat::ToUtf8(e->GetMessage() ? e->GetMessage() : L"");
                delete e;
                continue;
            }
            // Only the file, by the name's bytes: no part file is left.
            EXPECT_EQ(test::NamesIn(folder), std::set<std::string>{name.bytes + " settings.config"});
            EXPECT_EQ(
                ReadBytes(folder + "/" + name.bytes + " settings.config"),
                "Settings File v1\nDataManager:Input file = \"" + folder + "/" + name.bytes + ".iqbin\"\n");

            CKAppSettings recall;
            recall.SetFileName(file.c_str());
            std::wstring read;
            EXPECT_TRUE(recall.GetValue(L"DataManager:Input file", &read));
            EXPECT_EQ(read, stored);
        }
    }
}

TEST(CKFileSystemName, ANameWithoutBytesIsTheSystemsErrorAndLeavesNoFile) {
    test::NameTempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::wstring name = plat::ToWide(temp.path) + L"/bad" + wchar_t(0xd800) + L".config";
    CKAppSettings settings;
    try {
        settings.StartReplacement(name.c_str());
        ADD_FAILURE() << "no error";
    } catch (CKError* e) {
        EXPECT_EQ(std::wstring(e->GetMessage()), L"The name cannot be a file name: " + name);
        EXPECT_NE(std::string(e->GetCallStack()).find("CKAppSettings::StartReplacement"), std::string::npos);
        delete e;
    }
    EXPECT_TRUE(test::NamesIn(temp.path).empty());
    try {
        FileSystemPath(name);
        ADD_FAILURE() << "no error";
    } catch (CKError* e) {
        EXPECT_EQ(std::wstring(e->GetMessage()), L"The name cannot be a file name: " + name);
        delete e;
    }
}

// A path the file system gives goes through std::filesystem only as bytes: its wide name is the name's,
// under the "C" locale too, which cannot convert a wide name itself.
TEST(CKFileSystemName, PathsConvertByTheirBytesWhateverTheLocale) {
    for (const std::string& locale : test::NameLocales()) {
        test::LocaleScope scope(locale);
        for (const test::NameCase& name : test::NameCases()) {
            SCOPED_TRACE(std::string(name.label) + " under " + locale);
            const std::filesystem::path path = std::filesystem::path("/x") / name.bytes / "";
            EXPECT_EQ(WideFileName(path), L"/x/" + name.wide + L"/");
            EXPECT_EQ(FileSystemPath(L"/x/" + name.wide).native(), "/x/" + name.bytes);
            EXPECT_EQ(FileSystemName(name.wide), name.bytes);
        }
    }
}
