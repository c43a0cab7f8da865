// The spectrum window's four dialogs, run modally from the window with scripted user input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsp/CKACPRMeasBands.h"
#include "dsp/CKAvgSpectrum.h"
#include "dsp/CKPiBMeasBand.h"
#include "plotting/CWPlotSAWndw.h"
#include "plotting/CWSpectrumDlgIds.h"
#include "plotting/CWSpectrumDlgTemplates.h"
#include "resources/PlotCommands.h"
#include "tests/plotting/PlotTestDisplay.h"

namespace {

using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

plat::Msg SetCheck(int id, bool checked) {
    return plat::Msg{0, plat::kWmControlValue, static_cast<plat::WPARAM>(id), checked ? 1 : 0};
}

// The messages that follow the choice of a unit wait here until the units button shows its new unit, as
// a user types only after the popup has closed.
struct UnitsDisplay : PlotTestDisplay {
    std::vector<plat::Msg> afterPopup;
    std::shared_ptr<plat::MessageQueue> popupOwner;
    plat::HWND popupDialog = 0;
    void TrackPopupMenu(uint64_t id, std::shared_ptr<plat::MessageQueue> owner, plat::HWND hwnd,
                        plat::POINT at, const std::vector<plat::MenuItem>& items) override {
        popupOwner = owner;
        popupDialog = hwnd;
        PlotTestDisplay::TrackPopupMenu(id, owner, hwnd, at, items);
    }
    void SetItemText(plat::HWND dialog, int item, const std::wstring& text) override {
        PlotTestDisplay::SetItemText(dialog, item, text);
        if (!popupOwner || dialog != popupDialog)
            return;
        for (plat::Msg msg : afterPopup) {
            msg.hwnd = dialog;
            popupOwner->Post(msg);
        }
        afterPopup.clear();
        popupOwner.reset();
    }
};

struct DialogsFixture : ::testing::Test {
    void SetUp() override {
        display.HoldModals(true);
        plat::Display::Install(&display);
        ASSERT_TRUE(wnd.CreateWndw(L"Receiver Spectrum", RECT{200, 200, 800, 800}, 0, nullptr));
        wnd.WindowProc(SizeMsg(wnd.GetHwnd(), 600, 500, 30));
    }
    void TearDown() override {
        wnd.DestroyWndw();
        Pump();
        plat::Display::Install(nullptr);
    }
    void Run(const std::string& name, int command, std::vector<plat::Msg> script) {
        display.dialogScripts[name] = std::move(script);
        wnd.WindowProc(Command(wnd.GetHwnd(), command));
    }
    plat::HeadlessDisplay::WindowRecord LastDialog(const std::string& name) {
        auto dialogs = display.WindowsWithTemplate(name);
        return dialogs.empty() ? plat::HeadlessDisplay::WindowRecord{} : dialogs.back();
    }
    UnitsDisplay display;
    CWPlotSAWndw wnd;
};

TEST(CWSpectrumDialogs, TemplatesCarryTheirNamesCaptionsAndControls) {
    struct Case {
        plat::DialogTemplate t;
        const char* name;
        const wchar_t* caption;
        std::vector<int> ids;
        std::vector<std::wstring> texts;
    } cases[] = {
        {cwspectrumdlg::SpectrumDialogTemplate(),
         "SpectrumDialog",
         L"Spectrum Analyzer",
         {1021, 1022, 1023, 1024, 1027, 1030, 1033, 1036, 1037, 1038, 1039, 1040, 1044},
         {L"Frequencies", L"Resolution Bandwidth", L"Averaging",
          L"Note: Frequencies are relative to the center of the band.",
          L"Automatically choose the numer of averages"}},
        {cwspectrumdlg::ACPRDialogTemplate(),
         "ACPRDialog",
         L"Adjacent Channel Power Ratio",
         {1267, 1270, 1271, 1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280,
          1281, 1282, 1283, 1284, 1285, 1286, 1287, 1288, 1289, 1290, 1291, 1292},
         {L"Bands", L"Measurement Averaging", L"Use adjacent 2 bands", L"Use extra band"}},
        {cwspectrumdlg::PiBDialogTemplate(),
         "PIBDialog",
         L"Power in A Band",
         {1285, 1286, 1287, 1288, 1289, 1290, 1291, 1292, 1293, 1294, 1295, 1296, 1297, 1298, 1299},
         {L"Band 1", L"Band 2", L"Measurement Averaging", L"Power in a band measurement on"}},
        {cwspectrumdlg::TraceAvgDialogTemplate(),
         "TraceAvgDialog",
         L"Trace Averaging",
         {1227, 1228, 1229, 1230},
         {L"Trace averaging on", L"Number of averages"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.t.name, c.name);
        EXPECT_EQ(c.t.caption, c.caption);
        std::vector<int> ids;
        std::vector<std::wstring> texts;
        int unitsButtons = 0;
        for (const auto& item : c.t.items) {
            if (item.id > 0)
                ids.push_back(item.id);
            texts.push_back(item.text);
            unitsButtons += item.kind == plat::ItemKind::UnitsButton;
        }
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.ids) << c.name;
        for (const auto& text : c.texts)
            EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end())
                << c.name << " " << std::string(text.begin(), text.end());
        EXPECT_EQ(unitsButtons, std::string(c.name) == "ACPRDialog"       ? 8
                                : std::string(c.name) == "PIBDialog"      ? 4
                                : std::string(c.name) == "SpectrumDialog" ? 3
                                                                          : 0);
    }
}

TEST_F(DialogsFixture, ACPRAcceptedWithAdjacent2OffKeepsItsFrequencies) {
    wnd.acprBands->adjacent2Offset = 3e6;
    Run("ACPRDialog", res::kCmdSAACPRMeasurement,
        {TypeText(kACPRDlgAdj2Offset, L"5"), TypeText(kACPRDlgAdjOffset, L"0.25"),
         SetCheck(kACPRDlgAdj2On, false), Command(0, kACPRDlgAccept)});
    EXPECT_TRUE(wnd.acprOn);
    EXPECT_FALSE(wnd.acprBands->adjacent2On);
    EXPECT_EQ(wnd.acprBands->adjacent2Offset, 3e6);
    EXPECT_EQ(wnd.acprBands->adjacentOffset, 0.25e6);  // shown in MHz
    EXPECT_EQ(wnd.bottomMargin, wnd.defaultBottomMargin + 36);
    // Shown: each text in the unit that suits it.
    auto dialog = LastDialog("ACPRDialog");
    EXPECT_EQ(dialog.itemTexts[kACPRDlgAdjBW], L"1.000");
    EXPECT_EQ(dialog.itemTexts[kACPRDlgAdjBWUnits], L"MHz");
    EXPECT_EQ(dialog.itemTexts[kACPRDlgExtraBW], L"100.000");
    EXPECT_EQ(dialog.itemTexts[kACPRDlgExtraBWUnits], L"kHz");
}

TEST_F(DialogsFixture, MeasurementAveragingReadsAnIntegerOfAtLeastOne) {
    struct Case {
        const wchar_t* text;
        bool on;
        int n;
    } cases[] = {{L"7", true, 7}, {L"0", true, 1}, {L"-3", true, 1}, {L"many", false, 1}};
    for (const Case& c : cases) {
        Run("ACPRDialog", res::kCmdSAACPRMeasurement,
            {TypeText(kACPRDlgNumAverages, c.text), Command(0, kACPRDlgAccept)});
        EXPECT_EQ(wnd.acprBands->averagingOn, c.on) << c.text;
        EXPECT_EQ(wnd.acprBands->numAverages, c.n) << c.text;
    }
    Run("ACPRDialog", res::kCmdSAACPRMeasurement, {SetCheck(kACPRDlgOn, false), Command(0, kACPRDlgAccept)});
    EXPECT_FALSE(wnd.acprOn);
    EXPECT_EQ(wnd.bottomMargin, -1);
    for (const Case& c : cases) {
        Run("PIBDialog", res::kCmdSAPiBMeasurement,
            {TypeText(kPiBDlgNumAverages, c.text), Command(0, kPiBDlgAccept)});
        ASSERT_TRUE(wnd.pibOn) << c.text;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(wnd.pibBands->GetItem(i)->averagingOn, c.on ? 1 : 0) << c.text;
            EXPECT_EQ(wnd.pibBands->GetItem(i)->numAverages, c.n) << c.text;
        }
    }
}

TEST_F(DialogsFixture, PiBBandThatIsOffGoesBackToADefaultBand) {
    CKPiBMeasBand band;
    band.on = true;
    band.offset = 2e6;
    band.bandwidth = 3e5;
    wnd.pibBands->SetItem(1, &band);
    display.popupAnswers.push_back(36207);  // kHz
    display.afterPopup = {TypeText(kPiBDlgBand1Offset, L"3"), Command(0, kPiBDlgAccept)};
    Run("PIBDialog", res::kCmdSAPiBMeasurement,
        {SetCheck(kPiBDlgBand2On, false), Command(0, kPiBDlgBand1OffsetUnits)});
    EXPECT_TRUE(wnd.pibOn);
    const CKPiBMeasBand* b1 = wnd.pibBands->GetItem(0);
    const CKPiBMeasBand* b2 = wnd.pibBands->GetItem(1);
    EXPECT_TRUE(b1->on);
    EXPECT_EQ(b1->offset, 3000.0);
    EXPECT_FALSE(b2->on);
    EXPECT_EQ(b2->offset, 0.0);
    EXPECT_EQ(b2->bandwidth, 1e6);
    EXPECT_EQ(b2->averagingOn, 0);
    EXPECT_EQ(b2->numAverages, 1);
}

TEST_F(DialogsFixture, PiBShowWritesNothingForAListOfOtherThanTwoBands) {
    wnd.pibBands->SetSize(3);
    Run("PIBDialog", res::kCmdSAPiBMeasurement, {Command(0, kPiBDlgCancel)});
    auto dialog = LastDialog("PIBDialog");
    ASSERT_NE(dialog.hwnd, 0u);
    EXPECT_EQ(dialog.itemTexts[kPiBDlgBand1Offset], L"");
    EXPECT_EQ(dialog.itemTexts[kPiBDlgBand1OffsetUnits], L"MHz");
    EXPECT_EQ(wnd.pibBands->GetSize(), 3);
    EXPECT_FALSE(wnd.pibOn);
}

TEST_F(DialogsFixture, SpectrumDialogShowsTheFieldsAndReadsFrequenciesInTheirUnits) {
    // Showing leaves the range box as the field says although writing the texts clears it.
    Run("SpectrumDialog", res::kCmdSASpectrumSettings, {Command(0, kSADlgCancel)});
    EXPECT_EQ(display.itemChecks[kSADlgAutoFreqRange], 1);
    EXPECT_EQ(display.itemChecks[kSADlgAutoRBW], 1);
    auto dialog = LastDialog("SpectrumDialog");
    EXPECT_EQ(dialog.itemTexts[kSADlgNumFreqs], L"501");
    EXPECT_EQ(dialog.itemTexts[kSADlgNumAverages], L"100");

    // "3" in kHz is 3000 Hz; editing "Start" clears the box; accepting before any capture changes the
    // settings only.
    display.popupAnswers.push_back(36207);  // kHz
    display.afterPopup = {TypeText(kSADlgStart, L"-3"), TypeText(kSADlgStop, L"1.5"),
                          TypeText(kSADlgNumFreqs, L"301"), TypeText(kSADlgNumAverages, L"not a number"),
                          Command(0, kSADlgAccept)};
    Run("SpectrumDialog", res::kCmdSASpectrumSettings, {Command(0, kSADlgStartUnits)});
    EXPECT_FALSE(wnd.spectrum->GetFullSpan());
    ASSERT_FALSE(display.popups.empty());
    EXPECT_EQ(wnd.spectrum->GetStartFreq(), -3000.0);
    EXPECT_EQ(wnd.spectrum->GetStopFreq(), 1.5);  // a stop of 0 was shown in Hz
    EXPECT_EQ(wnd.spectrum->GetNumFreqs(), 301);
    EXPECT_FALSE(wnd.spectrum->GetAutoNumAverages());
    EXPECT_EQ(wnd.spectrum->GetNumAverages(), 100);  // no number: the value shown before
    EXPECT_TRUE(wnd.spectrum->GetAutoRBW());
    EXPECT_FALSE(wnd.displaySpectrum);
    EXPECT_TRUE(wnd.xAutoScale);
}

TEST_F(DialogsFixture, TraceAveragingTakesTheValuesUncheckedAndKeepsAShownNumberForNoNumber) {
    Run("TraceAvgDialog", res::kCmdSATraceAveraging,
        {TypeText(kTraceAvgDlgNumAverages, L"0"), Command(0, kTraceAvgDlgAccept)});
    EXPECT_TRUE(wnd.traceAvgOn);
    EXPECT_EQ(wnd.numTraceAvgs, 0);
    Run("TraceAvgDialog", res::kCmdSATraceAveraging,
        {TypeText(kTraceAvgDlgNumAverages, L"x"), SetCheck(kTraceAvgDlgOn, false),
         Command(0, kTraceAvgDlgAccept)});
    EXPECT_FALSE(wnd.traceAvgOn);
    EXPECT_EQ(wnd.numTraceAvgs, 0);
}

// A unit typed after a number ("2.45 GHz" with the button on MHz) must not give the number alone in the
// button's unit. The dialogs have no message of their own: such a text is no number, and each field takes
// what it takes for any text that is not a number. Blanks around a number are still a number.
TEST_F(DialogsFixture, TextAfterANumberIsNoNumberInEveryField) {
    using Get = double (*)(CWPlotSAWndw&);
    const struct {
        const char* name;
        int command;
        int accept;
        int field;
        const wchar_t* text;
        Get get;
        double expected;  // the value read alone would give something else
    } cases[] = {
        {"SpectrumDialog", res::kCmdSASpectrumSettings, kSADlgAccept, kSADlgStart, L"-2.45 GHz",
         [](CWPlotSAWndw& w) { return w.spectrum->GetStartFreq(); }, -1e6},
        {"SpectrumDialog", res::kCmdSASpectrumSettings, kSADlgAccept, kSADlgStop, L"2.45 GHz",
         [](CWPlotSAWndw& w) { return w.spectrum->GetStopFreq(); }, 1e6},
        {"SpectrumDialog", res::kCmdSASpectrumSettings, kSADlgAccept, kSADlgStop, L"2.5 \t",
         [](CWPlotSAWndw& w) { return w.spectrum->GetStopFreq(); }, 2.5e6},
        {"SpectrumDialog", res::kCmdSASpectrumSettings, kSADlgAccept, kSADlgRBW, L"100 Hz",
         [](CWPlotSAWndw& w) { return w.spectrum->GetRBW(); }, 1e3},
        {"SpectrumDialog", res::kCmdSASpectrumSettings, kSADlgAccept, kSADlgRBW, L" 3 ",
         [](CWPlotSAWndw& w) { return w.spectrum->GetRBW(); }, 3e3},
        {"SpectrumDialog", res::kCmdSASpectrumSettings, kSADlgAccept, kSADlgNumFreqs, L"801 points",
         [](CWPlotSAWndw& w) { return double(w.spectrum->GetNumFreqs()); }, 501},
        {"SpectrumDialog", res::kCmdSASpectrumSettings, kSADlgAccept, kSADlgNumFreqs, L"801  ",
         [](CWPlotSAWndw& w) { return double(w.spectrum->GetNumFreqs()); }, 801},
        {"SpectrumDialog", res::kCmdSASpectrumSettings, kSADlgAccept, kSADlgNumAverages, L"10 avgs",
         [](CWPlotSAWndw& w) { return double(w.spectrum->GetNumAverages()); }, 100},
        {"ACPRDialog", res::kCmdSAACPRMeasurement, kACPRDlgAccept, kACPRDlgCenterOffset, L"500 kHz",
         [](CWPlotSAWndw& w) { return w.acprBands->centerOffset; }, 0.0},
        {"ACPRDialog", res::kCmdSAACPRMeasurement, kACPRDlgAccept, kACPRDlgCenterBW, L"2 MHz",
         [](CWPlotSAWndw& w) { return w.acprBands->centerBandwidth; }, 1e6},
        {"ACPRDialog", res::kCmdSAACPRMeasurement, kACPRDlgAccept, kACPRDlgCenterBW, L"2 ",
         [](CWPlotSAWndw& w) { return w.acprBands->centerBandwidth; }, 2e6},
        {"ACPRDialog", res::kCmdSAACPRMeasurement, kACPRDlgAccept, kACPRDlgAdjOffset, L"1.5 MHz",
         [](CWPlotSAWndw& w) { return w.acprBands->adjacentOffset; }, 1.2e6},
        {"ACPRDialog", res::kCmdSAACPRMeasurement, kACPRDlgAccept, kACPRDlgAdjBW, L"3 MHz",
         [](CWPlotSAWndw& w) { return w.acprBands->adjacentBandwidth; }, 1e6},
        {"ACPRDialog", res::kCmdSAACPRMeasurement, kACPRDlgAccept, kACPRDlgAdj2Offset, L"5 MHz",
         [](CWPlotSAWndw& w) { return w.acprBands->adjacent2Offset; }, 2.4e6},
        {"ACPRDialog", res::kCmdSAACPRMeasurement, kACPRDlgAccept, kACPRDlgAdj2BW, L"3 MHz",
         [](CWPlotSAWndw& w) { return w.acprBands->adjacent2Bandwidth; }, 1e6},
        {"ACPRDialog", res::kCmdSAACPRMeasurement, kACPRDlgAccept, kACPRDlgExtraOffset, L"4 MHz",
         [](CWPlotSAWndw& w) { return w.acprBands->extraOffset; }, 2e6},
        {"ACPRDialog", res::kCmdSAACPRMeasurement, kACPRDlgAccept, kACPRDlgExtraBW, L"50 kHz",
         [](CWPlotSAWndw& w) { return w.acprBands->extraBandwidth; }, 1e5},
        {"ACPRDialog", res::kCmdSAACPRMeasurement, kACPRDlgAccept, kACPRDlgExtraBW, L"\t50",
         [](CWPlotSAWndw& w) { return w.acprBands->extraBandwidth; }, 5e4},
        {"ACPRDialog", res::kCmdSAACPRMeasurement, kACPRDlgAccept, kACPRDlgNumAverages, L"10 avgs",
         [](CWPlotSAWndw& w) { return double(w.acprBands->numAverages); }, 1},
        {"ACPRDialog", res::kCmdSAACPRMeasurement, kACPRDlgAccept, kACPRDlgNumAverages, L" 10 ",
         [](CWPlotSAWndw& w) { return double(w.acprBands->numAverages); }, 10},
        {"PIBDialog", res::kCmdSAPiBMeasurement, kPiBDlgAccept, kPiBDlgBand1Offset, L"3 kHz",
         [](CWPlotSAWndw& w) { return w.pibBands->GetItem(0)->offset; }, 0.0},
        {"PIBDialog", res::kCmdSAPiBMeasurement, kPiBDlgAccept, kPiBDlgBand1BW, L"100 Hz",
         [](CWPlotSAWndw& w) { return w.pibBands->GetItem(0)->bandwidth; }, 1e6},
        {"PIBDialog", res::kCmdSAPiBMeasurement, kPiBDlgAccept, kPiBDlgBand1BW, L"50 ",
         [](CWPlotSAWndw& w) { return w.pibBands->GetItem(0)->bandwidth; }, 5e4},
        {"PIBDialog", res::kCmdSAPiBMeasurement, kPiBDlgAccept, kPiBDlgBand2Offset, L"1 MHz",
         [](CWPlotSAWndw& w) { return w.pibBands->GetItem(1)->offset; }, 0.0},
        {"PIBDialog", res::kCmdSAPiBMeasurement, kPiBDlgAccept, kPiBDlgBand2BW, L"2 MHz",
         [](CWPlotSAWndw& w) { return w.pibBands->GetItem(1)->bandwidth; }, 1e6},
        {"PIBDialog", res::kCmdSAPiBMeasurement, kPiBDlgAccept, kPiBDlgNumAverages, L"10 avgs",
         [](CWPlotSAWndw& w) { return double(w.pibBands->GetItem(0)->numAverages); }, 1},
        {"PIBDialog", res::kCmdSAPiBMeasurement, kPiBDlgAccept, kPiBDlgNumAverages, L"10\t",
         [](CWPlotSAWndw& w) { return double(w.pibBands->GetItem(1)->numAverages); }, 10},
        {"TraceAvgDialog", res::kCmdSATraceAveraging, kTraceAvgDlgAccept, kTraceAvgDlgNumAverages, L"10 avgs",
         [](CWPlotSAWndw& w) { return double(w.numTraceAvgs); }, 100},
        {"TraceAvgDialog", res::kCmdSATraceAveraging, kTraceAvgDlgAccept, kTraceAvgDlgNumAverages, L"10 ",
         [](CWPlotSAWndw& w) { return double(w.numTraceAvgs); }, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + ::testing::PrintToString(std::wstring(c.text)));
        // Each value shown in the unit its button picks: 1 MHz as "1.000" MHz, 1 kHz as "1.000" kHz.
        wnd.spectrum->SetFullSpan(false);
        wnd.spectrum->SetFreqLimits(-1e6, 1e6);
        wnd.spectrum->SetAutoRBW(false);
        wnd.spectrum->SetRBW(1e3);
        wnd.spectrum->SetNumFreqs(501);
        wnd.spectrum->SetAutoNumAverages(false);
        wnd.spectrum->SetNumAverages(100);
        CKACPRMeasBands acpr;
        wnd.acprBands->Set(&acpr);
        wnd.acprOn = false;
        CKPiBMeasBand band1, band2;
        band1.on = true;
        band1.offset = 2e6;
        band1.bandwidth = 3e5;
        wnd.pibBands->SetSize(2);
        wnd.pibBands->SetItem(0, &band1);
        wnd.pibBands->SetItem(1, &band2);
        wnd.pibOn = false;
        wnd.traceAvgOn = false;
        wnd.numTraceAvgs = 100;
        Run(c.name, c.command, {TypeText(c.field, c.text), Command(0, c.accept)});
        EXPECT_EQ(c.get(wnd), c.expected);
    }
    EXPECT_TRUE(ErrorTexts(display).empty());
}

TEST_F(DialogsFixture, CancelChangesNothing) {
    const struct {
        const char* name;
        int command;
        std::vector<plat::Msg> script;
    } cases[] = {
        {"SpectrumDialog",
         res::kCmdSASpectrumSettings,
         {TypeText(kSADlgNumFreqs, L"11"), Command(0, kSADlgCancel)}},
        {"ACPRDialog",
         res::kCmdSAACPRMeasurement,
         {TypeText(kACPRDlgCenterBW, L"9"), Command(0, kACPRDlgCancel)}},
        {"PIBDialog", res::kCmdSAPiBMeasurement, {TypeText(kPiBDlgBand1BW, L"9"), Command(0, kPiBDlgCancel)}},
        {"TraceAvgDialog",
         res::kCmdSATraceAveraging,
         {TypeText(kTraceAvgDlgNumAverages, L"9"), Command(0, kTraceAvgDlgCancel)}},
    };
    for (const auto& c : cases) {
        Run(c.name, c.command, c.script);
        EXPECT_EQ(wnd.spectrum->GetNumFreqs(), 501) << c.name;
        EXPECT_EQ(wnd.acprBands->centerBandwidth, 1e6) << c.name;
        EXPECT_FALSE(wnd.acprOn) << c.name;
        EXPECT_FALSE(wnd.pibOn) << c.name;
        EXPECT_EQ(wnd.pibBands->GetItem(0)->bandwidth, 0.0) << c.name;
        EXPECT_FALSE(wnd.traceAvgOn) << c.name;
        EXPECT_EQ(wnd.numTraceAvgs, 100) << c.name;
        EXPECT_EQ(LastDialog(c.name).hwnd != 0, true) << c.name;
    }
}

}  // namespace
