// "Instrument Connection", headless: what the dialog shows for stored settings and what "Apply" sends.
#include <gtest/gtest.h>

#include <algorithm>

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
        {4, 1, L"1.2.3", 6, 0, 0x01020300u, 4, 1, L"1.2.3.0"},  // model 4 is not listed: an entry of its own
        {21, 1, L"300.1.2.3", 4, 0, 0xFF010203u, 21, 1, L"255.1.2.3"},
        // The port has a field of its own; the board's own port is kept.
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

// What the model box offers is what "Apply" sends: a stored model that the list does not offer is an
// entry of its own, after the list, until another model is stored.
TEST_F(ConnFixture, AStoredModelThatTheListDoesNotOfferIsShownAndKept) {
    const std::vector<std::wstring> offered{L"FMCOMMS3", L"ADRV9361 SoM", L"PLUTO 2Rx 2Tx",
                                            L"ADRV9009", L"ADRV9026",     L"AD9081"};
    const struct {
        int model;
        const wchar_t* name;  // null: the list as offered
        int shownModel;       // selection
        int sentModel;
    } cases[] = {
        {14, L"AD9082", 6, 14},
        {4, L"AD9371", 6, 4},
        {19, L"ADRV9040", 6, 19},
        {23, L"ADRV9002 MIMO", 6, 23},
        {10, L"FMC-DAQ2", 6, 10},
        {26, L"Zynq SDR", 6, 26},
        {15, L"AD9172", 6, 15},
        {27, L"AD9081 with Triggering", 6, 27},
        {9, nullptr, 5, 9},  // offered: the extra entry goes
        {14, L"AD9082", 6, 14},
        {0, nullptr, 0, 12},  // none chosen yet: the extra entry goes, the first entry is sent
        {21, nullptr, 4, 21},
        {0, nullptr, 4, 21},  // no name, no extra entry: the selection stays
    };
    StartUIMgr();
    const plat::HWND dlg = DialogHwnd("INSTR_MULTI_CONN_DIALOG");
    for (const auto& c : cases) {
        stored.model = c.model;
        stored.ipAddress = L"192.168.2.1";
        Send(kMsgShowDialog, kDlgInstrConnection);
        const auto state = display.WindowState(dlg);
        std::vector<std::wstring> lines = offered;
        if (c.name)
            lines.push_back(c.name);
        EXPECT_EQ(state.controls.at(res::kConnModel).lines, lines) << c.model;
        EXPECT_EQ(state.controls.at(res::kConnModel).selection, c.shownModel) << c.model;
        display.UserClick(dlg, res::kConnApply);
        Settle();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().model, c.sentModel) << c.model;
        EXPECT_FALSE(display.WindowState(dlg).visible);
    }
    EXPECT_EQ(sent.size(), std::size(cases));

    // Another model chosen from the list is sent; the stored one is still offered until then.
    stored.model = 14;
    Send(kMsgShowDialog, kDlgInstrConnection);
    ASSERT_TRUE(display.UserSelect(dlg, res::kConnModel, 3));
    display.UserClick(dlg, res::kConnApply);
    Settle();
    EXPECT_EQ(sent.back().model, 5);
    EXPECT_TRUE(ErrorLines().empty());
}

// A model whose boards are reached over the network only shows LAN, and the connection box is locked on
// it: what is sent is what is shown.
TEST_F(ConnFixture, AModelReachedOverTheNetworkOnlyShowsAndSendsLAN) {
    StartUIMgr();
    const plat::HWND dlg = DialogHwnd("INSTR_MULTI_CONN_DIALOG");
    stored.model = 16;
    stored.connType = kConnTypeUSBAuto;
    stored.ipAddress = L"192.168.2.1";
    Send(kMsgShowDialog, kDlgInstrConnection);
    EXPECT_TRUE(display.WindowState(dlg).controls.at(res::kConnType).enabled);
    EXPECT_EQ(display.WindowState(dlg).controls.at(res::kConnType).selection, 1);

    const struct {
        int entry;  // chosen in the model box
        int model;
        bool usbOffered;
    } cases[] = {
        {5, 9, false},   // AD9081
        {0, 12, false},  // FMCOMMS3
        {3, 5, false},   // ADRV9009
        {2, 16, true},   // PLUTO 2Rx 2Tx
    };
    for (const auto& c : cases) {
        Send(kMsgShowDialog, kDlgInstrConnection);
        ASSERT_TRUE(display.UserSelect(dlg, res::kConnModel, c.entry));
        Settle();
        const auto state = display.WindowState(dlg);
        EXPECT_EQ(state.controls.at(res::kConnType).enabled, c.usbOffered) << c.model;
        if (!c.usbOffered) {
            EXPECT_EQ(state.controls.at(res::kConnType).selection, 0) << c.model;
        }
        EXPECT_EQ(display.UserSelect(dlg, res::kConnType, 1), c.usbOffered) << c.model;
        display.UserClick(dlg, res::kConnApply);
        Settle();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().model, c.model);
        EXPECT_EQ(sent.back().connType, c.usbOffered ? kConnTypeUSBAuto : kConnTypeLAN) << c.model;
    }

    // Stored with USB (a settings file): shown with LAN, the box locked, LAN sent.
    stored.model = 9;
    stored.connType = kConnTypeUSBAuto;
    Send(kMsgShowDialog, kDlgInstrConnection);
    EXPECT_EQ(display.WindowState(dlg).controls.at(res::kConnType).selection, 0);
    EXPECT_FALSE(display.WindowState(dlg).controls.at(res::kConnType).enabled);
    display.UserClick(dlg, res::kConnApply);
    Settle();
    EXPECT_EQ(sent.back().connType, kConnTypeLAN);
    EXPECT_EQ(sent.size(), std::size(cases) + 1);
    EXPECT_TRUE(ErrorLines().empty());
}

// The port of the stored address is shown in a field of its own and sent with whatever address the
// control holds; an empty field is the IIO default port.
TEST_F(ConnFixture, ThePortHasAFieldOfItsOwn) {
    const struct {
        const wchar_t* stored;
        const wchar_t* shownPort;
        uint32_t typed;            // 0: as shown
        const wchar_t* typedPort;  // null: as shown
        const wchar_t* sent;
    } cases[] = {
        {L"127.0.0.1:30811", L"30811", 0xC0A80201u, nullptr, L"192.168.2.1:30811"},
        {L"127.0.0.1:30811", L"30811", 0, L"", L"127.0.0.1"},
        {L"127.0.0.1:30811", L"30811", 0, L"  ", L"127.0.0.1"},
        {L"127.0.0.1", L"", 0, L"31000", L"127.0.0.1:31000"},
        {L"127.0.0.1", L"", 0x0A000007u, L" 08080 ", L"10.0.0.7:8080"},
        {L"10.0.0.7:1", L"1", 0, nullptr, L"10.0.0.7:1"},
        {L"10.0.0.7:65535", L"65535", 0, nullptr, L"10.0.0.7:65535"},
        {L"127.0.0.1", L"", 0, nullptr, L"127.0.0.1"},
    };
    StartUIMgr();
    const plat::HWND dlg = DialogHwnd("INSTR_MULTI_CONN_DIALOG");
    for (const auto& c : cases) {
        stored.ipAddress = c.stored;
        Send(kMsgShowDialog, kDlgInstrConnection);
        EXPECT_EQ(display.WindowState(dlg).controls.at(res::kConnPort).text, c.shownPort) << c.stored;
        if (c.typed) {
            ASSERT_TRUE(display.UserAddress(dlg, res::kConnIPAddress, c.typed));
        }
        if (c.typedPort) {
            ASSERT_TRUE(display.UserType(dlg, res::kConnPort, c.typedPort));
        }
        display.UserClick(dlg, res::kConnApply);
        Settle();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().ipAddress, c.sent) << c.stored;
    }
    EXPECT_EQ(sent.size(), std::size(cases));
    EXPECT_TRUE(ErrorLines().empty());

    // A port that the driver cannot take is refused; nothing is sent and the dialog stays open.
    const wchar_t* const refused[] = {L"0", L"65536", L"99999999999", L"80a", L"-1", L"1.5", L"1e3", L":80"};
    ExpectErrors(static_cast<int>(std::size(refused)));
    Send(kMsgShowDialog, kDlgInstrConnection);
    for (const wchar_t* port : refused) {
        ASSERT_TRUE(display.UserType(dlg, res::kConnPort, port));
        display.UserClick(dlg, res::kConnApply);
        Settle();
    }
    EXPECT_EQ(sent.size(), std::size(cases));
    EXPECT_TRUE(display.WindowState(dlg).visible);
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), std::size(refused));
    for (const auto& error : errors) {
        EXPECT_EQ(error[0], L"Invalid port value.");
        EXPECT_EQ(error[1], L"Enter a port from 1 to 65535, or none for the IIO default port (30431).");
        EXPECT_NE(std::find(error.begin(), error.end(), L"CWUIInstrMultiConnDlg::OnApplyButton"),
                  error.end());
    }
}
