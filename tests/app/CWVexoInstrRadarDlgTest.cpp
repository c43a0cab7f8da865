// The four transceiver control dialogs, headless, against fakes of the engine and the instrument manager.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "app/CWVexoInstrRadarDlgs.h"
#include "core/CKUnits.h"
#include "resources/InstrDialogs.h"
#include "tests/app/AppDialogsTestSupport.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"
#include "transceiver/CWInstrMessageIds.h"

using namespace uimgrtest;

namespace {

struct XcvrFixture : AppDialogsFixture {
    void SetUp() override {
        AppDialogsFixture::SetUp();
        instr = std::make_unique<FakeServer>("FakeInstrMgr");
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
        engineSettings.indicesValid = true;
        stored.rateConfig = 6;  // 20 Msps
        stored.numSamples = 200000;
        stored.rcvrCenterFreq = 2.4e9;
    }
    void TearDown() override {
        StopUIMgr();
        g_pInstrMgrThread = nullptr;
        AppDialogsFixture::TearDown();
    }
    const char* TemplateOf(int type) {
        switch (type) {
            case kDlgAD936X:
                return "AD936X_XCVR_DIALOG";
            case kDlgADRV9009:
                return "ADRV9009_XCVR_DIALOG";
            case kDlgADRV9026:
                return "ADRV9026_XCVR_DIALOG";
            default:
                return "AD9081_XCVR_DIALOG";
        }
    }
    CKInstrIIOMultiXcvrSettings stored{4, 4};
    CKInstrIIOMultiXcvrSettings snapshot{4, 4};
    std::vector<CKInstrIIOMultiXcvrSettings> sent;
    std::unique_ptr<FakeServer> instr;
};

const res::XcvrDialogIds& Ids(int type) {
    switch (type) {
        case kDlgAD936X:
            return res::kAD936XIds;
        case kDlgADRV9009:
            return res::kADRV9009Ids;
        case kDlgADRV9026:
            return res::kADRV9026Ids;
        default:
            return res::kAD9081Ids;
    }
}

}  // namespace

TEST_F(XcvrFixture, SamplesFromTimeAndRatePerFamily) {
    const struct {
        int type;
        int configEntry;  // -1: none
        const wchar_t* time;
        int unitCommand;  // 0: as shown
        int samples;
        int config;
    } cases[] = {
        {kDlgAD936X, 5, L"10", 0, 200000, 6},
        {kDlgAD936X, 12, L"0.1", 0, 163, 13},
        {kDlgADRV9009, 0, L"1", 0, 246, 200},  // shown in usec: 200000 samples are 814 usec
        {kDlgADRV9026, 0, L"1", 0, 246, 1000},
        {kDlgAD9081, -1, L"10", GetUnitCommand(kUnitUsec), 2500, 1100},
        {kDlgAD936X, 5, L"1e30", 0, INT_MAX, 6},  // clamped before it becomes a count
    };
    StartUIMgr();
    for (const auto& c : cases) {
        Send(kMsgShowDialog, c.type);
        const plat::HWND dlg = DialogHwnd(TemplateOf(c.type));
        const res::XcvrDialogIds& ids = Ids(c.type);
        if (c.configEntry >= 0)
            display.UserSelect(dlg, ids.configuration, c.configEntry);
        if (c.unitCommand) {
            display.ScriptPopup(c.unitCommand);
            display.UserClick(dlg, ids.acqTimeUnits);
        }
        display.UserType(dlg, ids.acqTime, c.time);
        display.UserClick(dlg, ids.apply);
        Settle();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().numSamples, c.samples) << c.type << " " << c.configEntry;
        EXPECT_EQ(sent.back().rateConfig, c.config) << c.type;
        EXPECT_TRUE(display.WindowState(dlg).visible);  // "Apply" stays open
        display.UserClick(dlg, ids.close);
        Settle();
    }
    EXPECT_TRUE(ErrorLines().empty());
}

// The time field shows three decimals; while the user leaves it as shown, the count it stands for is sent
// again (at another rate, the same time), never one derived from the rounded text.
TEST_F(XcvrFixture, TheAcquisitionTimeLeftAsShownKeepsItsSamples) {
    const struct {
        int type;
        int storedConfig;
        int storedSamples;
        int awayEntry;    // selected and left again; -1: none
        int finalEntry;   // -1: no configuration box
        int unitCommand;  // 0: the unit shown
        int samples;
    } cases[] = {
        {kDlgAD936X, 2, 8192, 5, 1, 0, 8192},                        // 1.638 msec at 5 Msps
        {kDlgAD936X, 15, 8192, 0, 14, 0, 8192},                      // 1.260 msec at 6.5 Msps
        {kDlgAD936X, 12, 200000, 3, 11, 0, 200000},                  // 6.510 msec at 30.72 Msps
        {kDlgAD936X, 2, 8192, -1, 3, 0, 16384},                      // the same time at 10 Msps
        {kDlgAD936X, 2, 8192, -1, 1, GetUnitCommand(kUnitUsec), 8},  // 1.638 usec: the user's change
        {kDlgADRV9009, 200, 1000000, 1, 0, 0, 1000000},              // 4.069 msec at 245.76 Msps
        {kDlgADRV9026, 1000, 1000000, -1, 0, 0, 1000000},
        {kDlgAD9081, 1100, 300001, -1, -1, 0, 300001},  // 1.200 msec at 250 Msps
    };
    StartUIMgr();
    for (const auto& c : cases) {
        stored.rateConfig = c.storedConfig;
        stored.numSamples = c.storedSamples;
        Send(kMsgShowDialog, c.type);
        const plat::HWND dlg = DialogHwnd(TemplateOf(c.type));
        const res::XcvrDialogIds& ids = Ids(c.type);
        if (c.awayEntry >= 0)
            display.UserSelect(dlg, ids.configuration, c.awayEntry);
        if (c.finalEntry >= 0)
            display.UserSelect(dlg, ids.configuration, c.finalEntry);
        if (c.unitCommand) {
            display.ScriptPopup(c.unitCommand);
            display.UserClick(dlg, ids.acqTimeUnits);
            Settle();  // the popup is answered: clicks are taken again
        }
        ASSERT_TRUE(display.UserClick(dlg, ids.apply));
        ASSERT_TRUE(display.UserClick(dlg, ids.close));
        Settle();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().numSamples, c.samples) << c.type << " " << c.storedConfig;
    }
    EXPECT_EQ(sent.size(), std::size(cases));
    EXPECT_TRUE(ErrorLines().empty());
}

// Each step opens the dialog on what the board holds (the record last sent), chooses a configuration and
// sends it with "Apply and Close", leaving the time as shown. A low rate holds the time only to within a
// sample, and the field shows the time its count stands for; back on the first configuration the count
// is the first one again. The expected counts are rate x time, worked out by hand.
TEST_F(XcvrFixture, ConfigurationsChangedAndBackGiveTheSameCount) {
    const struct {
        int type;
        int storedConfig;
        int storedSamples;
        std::vector<int> entries;  // the configuration chosen at each step; -1: none (no box)
        std::vector<int> samples;  // sent at each step
        const wchar_t* lastShown;  // the time field at the last step's opening
    } cases[] = {
        // 266.667 usec: 533 at 2 Msps (266.500), 1333 at 5 Msps (266.600), 433 at 1.625 Msps (266.462).
        {kDlgAD936X, 12, 8192, {0, 1, 12, 11}, {533, 1333, 433, 8192}, L"266.462"},
        // 1.638 msec: 19660.2 at 12 Msps, 3276.7 at 2 Msps (1.6385), back at 20 Msps; then once more.
        {kDlgAD936X, 6, 32767, {4, 0, 5, 5}, {19660, 3277, 32767, 32767}, L"1.638"},
        // 33.337 usec: 4096.5 rounds to 4097 at 122.88 Msps (33.341).
        {kDlgADRV9009, 200, 8193, {1, 0}, {4097, 8193}, L"33.341"},
        {kDlgADRV9026, 1000, 8191, {0, 0}, {8191, 8191}, L"33.329"},
        {kDlgAD9081, 1100, 8191, {-1, -1}, {8191, 8191}, L"32.764"},
    };
    StartUIMgr();
    for (const auto& c : cases) {
        stored.rateConfig = c.storedConfig;
        stored.numSamples = c.storedSamples;
        const res::XcvrDialogIds& ids = Ids(c.type);
        for (size_t step = 0; step < c.entries.size(); ++step) {
            Send(kMsgShowDialog, c.type);
            const plat::HWND dlg = DialogHwnd(TemplateOf(c.type));
            if (step + 1 == c.entries.size()) {
                EXPECT_EQ(State(TemplateOf(c.type)).controls[ids.acqTime].text, c.lastShown) << c.type;
            }
            if (c.entries[step] >= 0)
                display.UserSelect(dlg, ids.configuration, c.entries[step]);
            ASSERT_TRUE(display.UserClick(dlg, ids.applyAndClose));
            Settle();
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.back().numSamples, c.samples[step]) << c.type << " step " << step;
            // The board keeps what it was sent.
            stored.numSamples = sent.back().numSamples;
            stored.rateConfig = sent.back().rateConfig;
        }
        EXPECT_EQ(stored.numSamples, c.storedSamples) << c.type;
    }
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(XcvrFixture, RecordsSentByFamily) {
    StartUIMgr();
    Send(kMsgShowDialog, kDlgADRV9026);
    plat::HWND dlg = DialogHwnd("ADRV9026_XCVR_DIALOG");
    const res::XcvrDialogIds& ids = res::kADRV9026Ids;
    display.UserType(dlg, ids.centerFreq, L"5.8");
    display.UserSelect(dlg, ids.xmtrChannel, 3);
    display.UserSelect(dlg, ids.monitorChannel, 2);
    display.UserSelect(dlg, ids.returnChannel, 2);  // the same receiver: one on, with the monitor's gain
    display.UserType(dlg, ids.monitorGain, L"12");
    display.UserType(dlg, ids.returnGain, L"40");
    display.UserType(dlg, ids.attenuation, L"3.5");
    display.UserClick(dlg, ids.applyAndClose);
    Settle();
    ASSERT_EQ(sent.size(), 1u);
    const CKInstrIIOMultiXcvrSettings& s = sent[0];
    EXPECT_DOUBLE_EQ(s.rcvrCenterFreq, 5.8e9);
    EXPECT_DOUBLE_EQ(s.xmtrCenterFreq, 5.8e9);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.xmtr[i].on, i == 3);
        EXPECT_EQ(s.rcvr[i].on, i == 2);
    }
    EXPECT_FLOAT_EQ(s.xmtr[3].attendB, 3.5f);
    EXPECT_EQ(s.rcvr[2].gaindB, 12);
    EXPECT_TRUE(s.xmtrChanged && s.rcvrChanged && s.rateChanged);
    EXPECT_FALSE(s.modelChanged || s.connChanged || s.trgrChanged);
    ASSERT_FALSE(sentSettings.empty());
    EXPECT_TRUE(sentSettings.back().indicesValid);
    EXPECT_FALSE(sentSettings.back().repeatValid);
    EXPECT_EQ(sentSettings.back().xmtrIndex, 3);
    EXPECT_EQ(sentSettings.back().rcvr1Index, 2);
    EXPECT_EQ(sentSettings.back().rcvr2Index, 2);
    EXPECT_FALSE(display.WindowState(dlg).visible);  // "Apply and Close" hides

    // ADRV9009: the receive LO only; AD9081: the NCOs carry the frequency, no gains.
    Send(kMsgShowDialog, kDlgADRV9009);
    display.UserClick(DialogHwnd("ADRV9009_XCVR_DIALOG"), res::kADRV9009Ids.apply);
    Send(kMsgShowDialog, kDlgAD9081);
    display.UserSelect(DialogHwnd("AD9081_XCVR_DIALOG"), res::kAD9081Ids.returnChannel, 3);
    display.UserClick(DialogHwnd("AD9081_XCVR_DIALOG"), res::kAD9081Ids.apply);
    Settle();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_DOUBLE_EQ(sent[1].rcvrCenterFreq, 2.4e9);
    EXPECT_DOUBLE_EQ(sent[1].xmtrCenterFreq, 0.0);
    EXPECT_DOUBLE_EQ(sent[2].rcvr[3].centerFreq, 2.4e9);
    EXPECT_EQ(sent[2].rcvr[3].gaindB, 0);
    EXPECT_TRUE(sent[2].rcvr[0].on);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(XcvrFixture, RefreshShowsStoredValuesAndMendsOutOfRangeOnes) {
    engineSettings.xmtrIndex = 5;
    engineSettings.rcvr1Index = -1;
    engineSettings.rcvr2Index = 1;
    stored.rcvr[0].gaindB = 7;
    stored.rcvr[1].gaindB = 21;
    stored.xmtr[0].attendB = 2.25f;
    stored.rateConfig = 0;  // first start: no configuration yet
    StartUIMgr();
    Send(kMsgShowDialog, kDlgAD936X);
    auto state = State("AD936X_XCVR_DIALOG");
    const res::XcvrDialogIds& ids = res::kAD936XIds;
    EXPECT_EQ(state.controls[ids.xmtrChannel].selection, 0);
    EXPECT_EQ(state.controls[ids.monitorChannel].selection, 0);
    EXPECT_EQ(state.controls[ids.returnChannel].selection, 1);
    EXPECT_EQ(state.controls[ids.monitorGain].text, L"7");
    EXPECT_EQ(state.controls[ids.returnGain].text, L"21");
    EXPECT_EQ(state.controls[ids.attenuation].text, L"2.25");
    EXPECT_EQ(state.controls[ids.configuration].selection, 0);
    EXPECT_EQ(state.controls[ids.centerFreq].text, L"2.400000");
    EXPECT_EQ(state.controls[ids.centerFreqUnits].text, L"GHz");
    EXPECT_EQ(state.controls[ids.acqTime].text, L"100.000");  // 200000 samples at 2 Msps
    EXPECT_EQ(state.controls[ids.sampleRate].text, L"2");
    EXPECT_EQ(state.controls[ids.sampleRateUnit].text, L"Msps");
    EXPECT_EQ(state.centredOver, static_cast<int>(mainWindow.GetHwnd()));

    stored.rateConfig = 201;
    Send(kMsgShowDialog, kDlgADRV9009);
    EXPECT_EQ(State("ADRV9009_XCVR_DIALOG").controls[res::kADRV9009Ids.configuration].selection, 1);
    EXPECT_EQ(State("ADRV9009_XCVR_DIALOG").controls[res::kADRV9009Ids.attenuation].text, L"2.2");
    EXPECT_TRUE(ErrorLines().empty());

    // A refresh reads again only while the dialog is visible.
    const size_t gets = instr->Count("get 28");
    Send(kMsgRefreshDialog, kDlgADRV9009);
    Send(kMsgRefreshDialog, kDlgADRV9026);
    EXPECT_EQ(instr->Count("get 28"), gets + 1);
}

TEST_F(XcvrFixture, RefusedApplySendsNothing) {
    stored.model = kInstrModelPluto2Rx2Tx;
    StartUIMgr();
    Send(kMsgShowDialog, kDlgAD936X);
    const plat::HWND dlg = DialogHwnd("AD936X_XCVR_DIALOG");
    const res::XcvrDialogIds& ids = res::kAD936XIds;
    ExpectErrors(4);
    display.UserSelect(dlg, ids.configuration, 16);  // "User Defined"
    display.UserClick(dlg, ids.apply);
    display.UserSelect(dlg, ids.configuration, 9);  // 40 Msps on a Pluto
    display.UserClick(dlg, ids.applyAndClose);
    Settle();
    display.UserSelect(dlg, ids.configuration, 11);  // LTE 20: 30.72 Msps
    display.UserType(dlg, ids.monitorGain, L"loud");
    display.UserClick(dlg, ids.apply);
    Settle();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(sentSettings.empty());
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0][0], L"Invalid filter / sample rate configuration.");
    EXPECT_EQ(errors[1][0], L"Invalid filter / sample rate configuration.");
    EXPECT_EQ(errors[2][0], L"The maximum sample rate for Pluto 2Rx 2Tx, is 30.72 Msps.");
    EXPECT_EQ(errors[2][1], L"Please choose a lower sample rate configuration.");
    EXPECT_EQ(errors[3][0], L"Invalid gain value.");
    EXPECT_TRUE(display.WindowState(dlg).visible);

    display.UserType(dlg, ids.monitorGain, L"10");
    display.UserClick(dlg, ids.apply);
    Settle();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rateConfig, 12);
}

// A unit typed after a number would be read in the units button's unit ("2500 MHz" as 2500 GHz): each
// field refuses text after its number with its own error, and nothing is sent.
TEST_F(XcvrFixture, TextAfterANumberIsRefusedAndNothingIsSent) {
    struct Case {
        int type;
        int res::XcvrDialogIds::*field;
        const wchar_t* text;
        const wchar_t* error;
    };
    std::vector<Case> cases;
    for (int type : {kDlgAD936X, kDlgADRV9009, kDlgADRV9026, kDlgAD9081}) {
        cases.push_back(
            {type, &res::XcvrDialogIds::centerFreq, L"2500 MHz", L"Invalid center frequency value."});
        cases.push_back(
            {type, &res::XcvrDialogIds::centerFreq, L"2.4GHz", L"Invalid center frequency value."});
        cases.push_back({type, &res::XcvrDialogIds::acqTime, L"10 ms", L"Invalid acquisition time value."});
        if (type == kDlgAD9081)
            continue;  // no gains, no attenuation
        cases.push_back({type, &res::XcvrDialogIds::monitorGain, L"30 dB", L"Invalid gain value."});
        cases.push_back({type, &res::XcvrDialogIds::returnGain, L"1e20dB", L"Invalid gain value."});
        cases.push_back({type, &res::XcvrDialogIds::attenuation, L"3 dB", L"Invalid attenuation value."});
    }
    StartUIMgr();
    ExpectErrors(static_cast<int>(cases.size()));
    for (const Case& c : cases) {
        Send(kMsgShowDialog, c.type);
        const plat::HWND dlg = DialogHwnd(TemplateOf(c.type));
        const res::XcvrDialogIds& ids = Ids(c.type);
        ASSERT_TRUE(display.UserType(dlg, ids.*c.field, c.text));
        display.UserClick(dlg, ids.apply);
        Settle();
        EXPECT_TRUE(display.WindowState(dlg).visible);
        display.UserClick(dlg, ids.close);  // the next show reads the stored values again
        Settle();
    }
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(sentSettings.empty());
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(errors[i][0], cases[i].error) << cases[i].type << " " << cases[i].text;
}

// Blanks around a number are no text after it; a gain or attenuation beyond what the record holds
// saturates, so the driver's clamp sends the family's limit, never a wrapped value.
TEST_F(XcvrFixture, TypedNumbersBeyondTheRecordsRangeSaturate) {
    StartUIMgr();
    for (int type : {kDlgAD936X, kDlgADRV9009, kDlgADRV9026}) {
        Send(kMsgShowDialog, type);
        const plat::HWND dlg = DialogHwnd(TemplateOf(type));
        const res::XcvrDialogIds& ids = Ids(type);
        display.UserType(dlg, ids.centerFreq, L" 2.5 ");
        display.UserSelect(dlg, ids.monitorChannel, 0);
        display.UserSelect(dlg, ids.returnChannel, 1);
        display.UserType(dlg, ids.monitorGain, L"1e20");
        display.UserType(dlg, ids.returnGain, L"-99999999999");
        display.UserType(dlg, ids.attenuation, L"1e300");
        display.UserClick(dlg, ids.applyAndClose);
        Settle();
        ASSERT_FALSE(sent.empty()) << type;
        const CKInstrIIOMultiXcvrSettings& s = sent.back();
        EXPECT_DOUBLE_EQ(s.rcvrCenterFreq, 2.5e9) << type;
        EXPECT_EQ(s.rcvr[0].gaindB, INT_MAX) << type;
        EXPECT_EQ(s.rcvr[1].gaindB, INT_MIN) << type;
        EXPECT_EQ(s.xmtr[0].attendB, FLT_MAX) << type;
    }
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_TRUE(ErrorLines().empty());
}
