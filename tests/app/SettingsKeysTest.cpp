// Settings are found by the first line that contains the key anywhere, so within one owner's section no
// key may be a part of another. This saves every owner's settings and checks the keys actually written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "app/CWVexoEngineSettings.h"
#include "app/CWVexoMainWndw.h"
#include "core/CKAppSettings.h"
#include "dsp/CKLFMRcvrMgrSettings.h"
#include "iqfiles/CKDataMgr.h"
#include "platform/Text.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"

namespace {

// The section prefix of a key: the text up to its first colon, with the entry number and its colon of
// numbered keys ("Instr:MultiXcvr:3:Xmtr on") kept in the key.
std::string PrefixOf(const std::string& key) {
    size_t colon = key.find(':');
    return colon == std::string::npos ? std::string() : key.substr(0, colon + 1);
}

}  // namespace

TEST(SettingsKeys, NoKeyIsPartOfAnotherUnderTheSamePrefix) {
    auto dir = std::filesystem::temp_directory_path() / ("vexo_keys_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "all.config";
    CKAppSettings settings;
    settings.SetFileName(file.wstring().c_str());
    settings.ResetContents();

    CKLFMRcvrMgrSettings().SaveSettings(&settings);
    CWVexoEngineSettings().SaveSettings(&settings);
    CKDataMgr dataMgr;
    dataMgr.SaveSettings(&settings);
    CKInstrIIOMultiXcvrSettings instr(4, 4);
    instr.SaveSettings(&settings);

    std::map<std::string, std::set<std::string>> keysByPrefix;
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);  // the header line
    int count = 0;
    while (std::getline(in, line)) {
        size_t equals = line.find(" = ");
        ASSERT_NE(equals, std::string::npos) << line;
        std::string key = line.substr(0, equals);
        keysByPrefix[PrefixOf(key)].insert(key);
        ++count;
    }
    EXPECT_GT(count, 10);
    for (const char* prefix : {"LFMRcvr:", "Engine:", "DataManager:", "Instr:"})
        EXPECT_TRUE(keysByPrefix.count(prefix)) << prefix;
    for (const auto& [prefix, keys] : keysByPrefix)
        for (const std::string& a : keys)
            for (const std::string& b : keys)
                EXPECT_FALSE(a != b && b.find(a) != std::string::npos)
                    << '"' << a << "\" is part of \"" << b << '"';
    std::filesystem::remove_all(dir);
}

// A recall refuses a file that holds no key of the sections the main window knows: every key that the
// owners of the chain write lies in one of them.
TEST(SettingsKeys, EveryKeyIsInASectionThatARecallKnows) {
    auto dir = std::filesystem::temp_directory_path() / ("vexo_sections_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "all.config";
    CKAppSettings settings;
    settings.SetFileName(file.wstring().c_str());
    settings.ResetContents();
    CKLFMRcvrMgrSettings().SaveSettings(&settings);
    CWVexoEngineSettings().SaveSettings(&settings);
    CKDataMgr dataMgr;
    dataMgr.SaveSettings(&settings);
    CKInstrIIOMultiXcvrSettings(4, 4).SaveSettings(&settings);

    const std::vector<std::wstring> prefixes = CWVexoMainWndw::SettingsSectionPrefixes();
    for (const wchar_t* prefix : {L"MainWindow:", L"PlotXmtr:", L"PlotScrlRange:", L"Results:"})
        EXPECT_EQ(std::count(prefixes.begin(), prefixes.end(), prefix), 1) << plat::ToUtf8(prefix);
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);  // the header line
    int count = 0;
    while (std::getline(in, line)) {
        const std::wstring key = plat::ToWide(line.substr(0, line.find(" = ")));
        EXPECT_TRUE(std::any_of(prefixes.begin(), prefixes.end(), [&](const std::wstring& prefix) {
            return key.rfind(prefix, 0) == 0;
        })) << line;
        ++count;
    }
    EXPECT_GT(count, 10);
    std::filesystem::remove_all(dir);
}
