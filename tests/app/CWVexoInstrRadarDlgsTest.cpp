// The table of transceiver control dialogs: each row's menu item is in the main menu and shows its dialog
// through the main window, its type is its own, and the models it offers are ones the driver configures.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/CWVexoInstrRadarDlgs.h"
#include "app/CWVexoMessageIds.h"
#include "resources/MainMenu.h"
#include "tests/app/MainWndwTestSupport.h"
#include "transceiver/CKInstrIIOConfig.h"

using namespace mainwndwtest;

namespace {

// The text of the menu item with this command, searched through every popup; empty when there is none.
std::wstring MenuText(const std::vector<plat::MenuItem>& items, int command) {
    for (const plat::MenuItem& item : items) {
        if (item.items.empty() && item.id == command)
            return item.text;
        const std::wstring inner = MenuText(item.items, command);
        if (!inner.empty())
            return inner;
    }
    return L"";
}

}  // namespace

TEST(CWVexoXcvrDialogs, EachRowHasItsOwnTypeAMenuItemAndModelsTheDriverConfigures) {
    const std::set<int> otherTypes = {kDlgActiveWindows, kDlgLFMControl,     kDlgInputFile,      kDlgRepeat,
                                      kDlgSaveSettings,  kDlgRecallSettings, kDlgInstrConnection};
    std::set<int> types, commands;
    std::set<CKInstrModel> models;
    for (const CWVexoXcvrDialog& row : CWVexoXcvrDialogs()) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(otherTypes.count(row.type), 0u);
        EXPECT_TRUE(types.insert(row.type).second);
        EXPECT_TRUE(commands.insert(row.command).second);
        EXPECT_EQ(CWVexoXcvrDialogOfType(row.type), &row);
        EXPECT_EQ(CWVexoXcvrDialogOfCommand(row.command), &row);
        const std::wstring text = MenuText(res::MainMenu(), row.command);
        EXPECT_FALSE(text.empty()) << "no menu item";
        EXPECT_EQ(text.substr(text.size() > 3 ? text.size() - 3 : 0), L"...");
        EXPECT_FALSE(row.models.empty());
        for (CKInstrModel model : row.models) {
            EXPECT_TRUE(CKInstrIIOConfig::IsSupported(model)) << model;
            EXPECT_TRUE(models.insert(model).second) << model << " offered twice";
        }
        ASSERT_NE(row.make, nullptr);
    }
    EXPECT_EQ(CWVexoXcvrDialogOfType(kDlgInstrConnection), nullptr);
    EXPECT_EQ(CWVexoXcvrDialogOfCommand(res::kCmdConnection), nullptr);
}

// The main window's menu command of each control dialog asks the UI manager to show that dialog, and nothing
// else.
TEST_F(MainWndwFixture, EachControlDialogsMenuCommandShowsItsDialog) {
    MakeReady();
    for (const CWVexoXcvrDialog& row : CWVexoXcvrDialogs()) {
        ClearRecords();
        Command(row.command);
        Fence();
        EXPECT_EQ(Settled(g_pUIMgrThread), (std::vector<std::string>{"msg " + std::to_string(kMsgShowDialog) +
                                                                     " " + std::to_string(row.type)}))
            << row.type;
    }
}
