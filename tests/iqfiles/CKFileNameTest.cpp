// IQ files in folders of every kind of name the file system holds, under every locale: written there by
// the wide name, listed under the name's bytes, read back through the data manager, and the input file
// name carried through a settings file; a name that has no bytes is the system's error.
#include "iqfiles/CKFileName.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CKAppSettings.h"
#include "core/CKCArrayTD.h"
#include "iqfiles/CKDataMgr.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKIQBinFile.h"
#include "tests/iqfiles/IQTempDir.h"
#include "tests/support/NameSupport.h"
#include "tests/support/platform/HeadlessDisplay.h"

using iqtest::ErrorOf;

namespace {

struct IQNames : ::testing::Test {
    void SetUp() override { plat::Display::Install(&display); }
    void TearDown() override { plat::Display::Install(nullptr); }
    plat::HeadlessDisplay display;
};

}  // namespace

TEST_F(IQNames, AnIQFileIsWrittenAndReadInAFolderOfEachName) {
    const CKComplex samples[3] = {{1.5f, -2.0f}, {0.0f, 3.25f}, {-1.0f, 7.0f}};
    CKCArrayTD data;
    data.Set(samples, 3, 2e6, 0.0);
    for (const std::string& locale : test::NameLocales()) {
        test::LocaleScope scope(locale);
        for (const test::NameCase& name : test::NameCases()) {
            SCOPED_TRACE(std::string(name.label) + " under " + locale);
            iqtest::TempDir dir;
            ASSERT_EQ(::mkdir(dir.Narrow(name.bytes).c_str(), 0700), 0);
            const std::wstring folder = dir.Wide("") + name.wide;  // the temporary folder's name is ASCII
            const std::wstring file = folder + L"/" + name.wide + L".iqbin";
            try {
                CKIQBinFile writer;
                writer.SetFileName(file.c_str());
                EXPECT_EQ(std::string(writer.GetNarrowName()),
                          dir.Narrow(name.bytes + "/" + name.bytes + ".iqbin"));
                writer.WriteToFile(&data);
                EXPECT_EQ(test::NamesIn(dir.Narrow(name.bytes)),
                          std::set<std::string>{name.bytes + ".iqbin"});

                CKDataMgr mgr;
                mgr.SetFileName(file.c_str());
                EXPECT_EQ(mgr.GetFileType(), kFileTypeIQBin);
                std::unique_ptr<CKFileInfo> info(mgr.GetFileInfo());
                EXPECT_EQ(info->numSamples, 3);
                EXPECT_EQ(info->sampleRate, 2e6);

                // The input file's name through a settings file in the same folder.
                CKAppSettings settings;
                const std::wstring settingsFile = folder + L"/s.config";
                settings.SetFileName(settingsFile.c_str());
                settings.ResetContents();
                mgr.SaveSettings(&settings);
                CKDataMgr recalled;
                recalled.RecallSettings(&settings);
                ASSERT_NE(recalled.GetFileName(), nullptr);
                EXPECT_EQ(std::wstring(recalled.GetFileName()), file);
                info.reset(recalled.GetFileInfo());
                EXPECT_EQ(info->numSamples, 3);
            } catch (CKError* e) {
                ADD_FAILURE() << plat::ToUtf8(e->GetMessage() ? e->GetMessage() : L"");
                delete e;
            }
        }
    }
}

TEST_F(IQNames, ANameWithoutBytesIsTheSystemsError) {
    const std::wstring name = std::wstring(L"/tmp/bad") + wchar_t(0xdfff) + L".iqbin";
    auto [text, stack] = ErrorOf([&] {
        CKFileName holder;
        holder.Set(name.c_str());
    });
    EXPECT_EQ(text, L"The name cannot be a file name: " + name);
    EXPECT_EQ(stack, "CKFileName::Set\n");
}
