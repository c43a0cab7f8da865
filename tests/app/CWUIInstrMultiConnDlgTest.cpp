// "Instrument Connection", headless: what the dialog shows for stored settings and what "Apply" sends.
#include <gtest/gtest.h>

#include "app/CWUIInstrMultiConnDlg.h"
#include "resources/InstrDialogs.h"
#include "tests/app/UIMgrTestSupport.h"
#include "transceiver/CWInstrMessageIds.h"

using namespace uimgrtest;

namespace {

struct ConnFixture : UIMgrFixture {
    void SetUp() override {
        UIMgrFixture::SetUp();
        instr = std::make_unique<FakeServer>("FakeInstrMgr");
        // As the instrument manager does: a pointer to its own snapshot.
        instr->gets[kInstrParamSettings] = [this](CWGetSetData* r) {
            snapshot = stored;
            r->dataType = kDataTypeVoidPtr;
            r->pointerValue = &snapshot;
        };
        instr->sets[kInstrParamSettings] = [this](CWGetSetData* r) {
            sent.push_back(*static_cast<const CKInstrIIOMultiXcvrSettings*>(r->pointerValue));
        };
        ASSERT_TRUE(instr->Start());
        g_pInstrMgrThread = instr.get();
    }
    void TearDown() override {
        StopUIMgr();
        g_pInstrMgrThread = nullptr;
        UIMgrFixture::TearDown();
    }
    CKInstrIIOMultiXcvrSettings stored{4, 4};
    CKInstrIIOMultiXcvrSettings snapshot{4, 4};
    std::vector<CKInstrIIOMultiXcvrSettings> sent;
    std::unique_ptr<FakeServer> instr;
};

}  // namespace

TEST_F(ConnFixture, ShowsTheModelListByNameWithIdsAndTheTwoConnections) {
    StartUIMgr();
    const auto state = State("INSTR_MULTI_CONN_DIALOG");
    EXPECT_EQ(state.title, L"Instrument Connection");
    EXPECT_EQ(state.controls.at(res::kConnModel).lines,
              (std::vector<std::wstring>{L"FMCOMMS3", L"ADRV9361 SoM", L"PLUTO 2Rx 2Tx", L"ADRV9009",
                                         L"ADRV9026", L"AD9081"}));
    EXPECT_EQ(state.controls.at(res::kConnType).lines,
              (std::vector<std::wstring>{L"IIO over LAN", L"IIO over USB (Auto)"}));
    EXPECT_EQ(state.controls.at(res::kConnModel).selection, 0);
}

TEST_F(ConnFixture, StoredSettingsAndWhatIsShownAndSent) {
    const struct {
        int model;
        int connType;
        const wchar_t* address;
        int shownModel;  // selection
        int shownConn;
        uint32_t shownAddress;
        int sentModel;
        int sentConn;
        const wchar_t* sentAddress;
    } cases[] = {
        {5, 4, L"192.168.2.1", 3, 0, 0xC0A80201u, 5, 1, L"192.168.2.1"},
        {16, 4, L"10.0.0.7", 2, 1, 0x0A000007u, 16, 4, L"10.0.0.7"},  // sent with USB too
        {16, 1, L"10.0.0.7", 2, 0, 0x0A000007u, 16, 1, L"10.0.0.7"},
        {4, 1, L"1.2.3", 2, 0, 0x01020300u, 16, 1, L"1.2.3.0"},  // model 4 is not listed: the selection stays
        {21, 1, L"300.1.2.3", 4, 0, 0xFF010203u, 21, 1, L"255.1.2.3"},
        // The control shows no port; the board's own port is kept.
        {12, 1, L"127.0.0.1:31000", 0, 0, 0x7F000001u, 12, 1, L"127.0.0.1:31000"},
        {16, 4, L"10.0.0.7:30432", 2, 1, 0x0A000007u, 16, 4, L"10.0.0.7:30432"},
        {5, 1, L"192.168.2.1", 3, 0, 0xC0A80201u, 5, 1, L"192.168.2.1"},  // the last port is not kept
    };
    StartUIMgr();
    const plat::HWND dlg = DialogHwnd("INSTR_MULTI_CONN_DIALOG");
    for (const auto& c : cases) {
        stored.model = c.model;
        stored.connType = c.connType;
        stored.ipAddress = c.address;
        Send(kMsgShowDialog, kDlgInstrConnection);
        const auto state = display.WindowState(dlg);
        EXPECT_TRUE(state.visible);
        EXPECT_EQ(state.controls.at(res::kConnModel).selection, c.shownModel) << c.model;
        EXPECT_EQ(state.controls.at(res::kConnType).selection, c.shownConn) << c.model;
        EXPECT_EQ(state.controls.at(res::kConnIPAddress).address, c.shownAddress) << c.model;
        EXPECT_EQ(state.centredOver, static_cast<int>(mainWindow.GetHwnd()));
        display.UserClick(dlg, res::kConnApply);
        Settle();
        ASSERT_FALSE(sent.empty());
        const CKInstrIIOMultiXcvrSettings& s = sent.back();
        EXPECT_EQ(s.model, c.sentModel) << c.model;
        EXPECT_EQ(s.connType, c.sentConn) << c.model;
        EXPECT_EQ(s.ipAddress, c.sentAddress) << c.model;
        EXPECT_TRUE(s.modelChanged && s.connChanged);
        EXPECT_FALSE(s.xmtrChanged || s.rcvrChanged || s.rateChanged || s.trgrChanged);
        EXPECT_FALSE(display.WindowState(dlg).visible);
    }
    EXPECT_EQ(sent.size(), std::size(cases));
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(ConnFixture, TheInstrumentThreadIsGivenBeforeEveryShow) {
    StartUIMgr();
    g_pInstrMgrThread = nullptr;
    ExpectErrors(1);
    Send(kMsgShowDialog, kDlgInstrConnection);
    auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0][0], L"Programming error: instrument thread pointer is Null.");
    display.UserClick(DialogHwnd("INSTR_MULTI_CONN_DIALOG"), res::kConnClose);
    Settle();
    g_pInstrMgrThread = instr.get();
    Send(kMsgShowDialog, kDlgInstrConnection);
    EXPECT_EQ(instr->Count("get " + std::to_string(kInstrParamSettings)), 1u);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(ConnFixture, AnAddressTypedAnewGoesToTheDefaultPort) {
    const struct {
        const wchar_t* stored;
        uint32_t typed;
        const wchar_t* sent;
    } cases[] = {
        {L"127.0.0.1:31000", 0xC0A80201u, L"192.168.2.1"},
        {L"127.0.0.1:31000", 0x7F000002u, L"127.0.0.2"},
        {L"127.0.0.1:31000", 0x7F000001u, L"127.0.0.1:31000"},  // typed as it was shown
        {L"127.0.0.1", 0x7F000001u, L"127.0.0.1"},
    };
    StartUIMgr();
    const plat::HWND dlg = DialogHwnd("INSTR_MULTI_CONN_DIALOG");
    for (const auto& c : cases) {
        stored.ipAddress = c.stored;
        Send(kMsgShowDialog, kDlgInstrConnection);
        ASSERT_TRUE(display.UserAddress(dlg, res::kConnIPAddress, c.typed));
        display.UserClick(dlg, res::kConnApply);
        Settle();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().ipAddress, c.sent) << c.stored;
    }
    EXPECT_EQ(sent.size(), std::size(cases));
    EXPECT_TRUE(ErrorLines().empty());
}
