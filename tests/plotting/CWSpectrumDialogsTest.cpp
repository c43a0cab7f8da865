// The spectrum window's four dialogs, run modally from the window with scripted user input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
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

// Builds the message a script uses to tick or untick a dialog box: the item id goes in the first
// parameter and the state as 1 or 0. The window handle is left 0, like the Command(0, ...) steps
// the scripts hold.
plat::Msg SetCheck(int id, bool checked) {
    return plat::Msg{0, plat::kWmControlValue, static_cast<plat::WPARAM>(id), checked ? 1 : 0};
}

// The messages that follow the choice of a unit wait here until the units button shows its new unit, as
// a user types only after the popup has closed.
struct UnitsDisplay : PlotTestDisplay {
    // Messages held back after a popup is tracked. Only the next text written into the dialog that
    // opened the popup releases them; they are then posted and the list is emptied.
    std::vector<plat::Msg> afterPopup;
    // The queue that owns the pending popup. It is set by TrackPopupMenu and reset once the held
    // messages are posted, so later text changes release nothing.
    std::shared_ptr<plat::MessageQueue> popupOwner;
    // The dialog that opened the popup. Text written into any other window does not release the
    // held messages.
    plat::HWND popupDialog = 0;
    // Records the owner and dialog before handing the popup to the base display, so the record is
    // in place however the base display answers it (it may answer from popupAnswers).
    void TrackPopupMenu(uint64_t id, std::shared_ptr<plat::MessageQueue> owner, plat::HWND hwnd,
                        plat::POINT at, const std::vector<plat::MenuItem>& items) override {
        popupOwner = owner;
        popupDialog = hwnd;
        PlotTestDisplay::TrackPopupMenu(id, owner, hwnd, at, items);
    }
    void SetItemText(plat::HWND dialog, int item, const std::wstring& text) override {
        // The base display writes first, so the units button already shows its new unit when the
        // held messages are queued behind it.
        PlotTestDisplay::SetItemText(dialog, item, text);
        // Nothing to release when no popup is pending or the text went to another window.
        if (!popupOwner || dialog != popupDialog)
            return;
        // Each message is copied and given the dialog's handle, since the scripted messages carry
        // 0. Post appends it to the popup owner's queue.
        for (plat::Msg msg : afterPopup) {
            msg.hwnd = dialog;
            popupOwner->Post(msg);
        }
        // Clearing both the list and the owner makes the release happen at most once per tracked
        // popup.
        afterPopup.clear();
        popupOwner.reset();
    }
};

// Every test here opens the spectrum window's dialogs modally through menu commands. The test then
// checks the window's fields after the command returns.
struct DialogsFixture : ::testing::Test {
    void SetUp() override {
        // Modals are held for every test. Only the refusal test turns this off, so its message
        // boxes are answered at once.
        display.HoldModals(true);
        plat::Display::Install(&display);
        ASSERT_TRUE(wnd.CreateWndw(L"Receiver Spectrum", RECT{200, 200, 800, 800}, 0, nullptr));
        // The size goes straight to the window procedure instead of waiting for a report from the
        // display server.
        wnd.WindowProc(SizeMsg(wnd.GetHwnd(), 600, 500, 30));
    }
    void TearDown() override {
        // The window is destroyed and its pending messages pumped before the display is
        // uninstalled, so no message reaches a display that is gone.
        wnd.DestroyWndw();
        Pump();
        plat::Display::Install(nullptr);
    }
    // Replaces any script stored under the template's name, then sends the command that opens the
    // dialog. The scripted steps have run by the time WindowProc returns, so the tests check the
    // window right after.
    void Run(const std::string& name, int command, std::vector<plat::Msg> script) {
        display.dialogScripts[name] = std::move(script);
        wnd.WindowProc(Command(wnd.GetHwnd(), command));
    }
    // Returns the newest window built from the named template. When none was built it returns a
    // default record whose hwnd is 0, and the tests compare against 0 to check that a dialog
    // opened.
    plat::HeadlessDisplay::WindowRecord LastDialog(const std::string& name) {
        auto dialogs = display.WindowsWithTemplate(name);
        return dialogs.empty() ? plat::HeadlessDisplay::WindowRecord{} : dialogs.back();
    }
    // Declared before wnd, so the window is destroyed before the display it uses.
    UnitsDisplay display;
    CWPlotSAWndw wnd;
};

// Checks each dialog template by its name, its caption, the sorted ids of its numbered items, a
// few texts that must appear somewhere, and its count of units buttons.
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
            // Items with an id of 0 or less are labels. They add a text but no id.
            if (item.id > 0)
                ids.push_back(item.id);
            texts.push_back(item.text);
            // A units button counts as 1 toward the total for its template.
            unitsButtons += item.kind == plat::ItemKind::UnitsButton;
        }
        // Sorting makes the comparison independent of the order the template lists its items in.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.ids) << c.name;
        // Each expected text only has to appear among the items' texts, in any item.
        for (const auto& text : c.texts)
            EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end())
                << c.name << " " << std::string(text.begin(), text.end());
        // Units buttons expected per template: 8 in ACPRDialog, 4 in PIBDialog, 3 in
        // SpectrumDialog, none in TraceAvgDialog.
        EXPECT_EQ(unitsButtons, std::string(c.name) == "ACPRDialog"       ? 8
                                : std::string(c.name) == "PIBDialog"      ? 4
                                : std::string(c.name) == "SpectrumDialog" ? 3
                                                                          : 0);
    }
}

// Turning "adjacent 2" off leaves its stored offset at the preset 3e6, even though "5" was typed
// into it. The other offset is read in the unit its button shows, so "0.25" MHz becomes 0.25e6 Hz.
TEST_F(DialogsFixture, ACPRAcceptedWithAdjacent2OffKeepsItsFrequencies) {
    wnd.acprBands->adjacent2Offset = 3e6;
    Run("ACPRDialog", res::kCmdSAACPRMeasurement,
        {TypeText(kACPRDlgAdj2Offset, L"5"), TypeText(kACPRDlgAdjOffset, L"0.25"),
         SetCheck(kACPRDlgAdj2On, false), Command(0, kACPRDlgAccept)});
    EXPECT_TRUE(wnd.acprOn);
    EXPECT_FALSE(wnd.acprBands->adjacent2On);
    EXPECT_EQ(wnd.acprBands->adjacent2Offset, 3e6);
    EXPECT_EQ(wnd.acprBands->adjacentOffset, 0.25e6);  // shown in MHz
    // With ACPR on, the bottom margin grows by 36 over the default.
    EXPECT_EQ(wnd.bottomMargin, wnd.defaultBottomMargin + 36);
    // Shown: each text in the unit that suits it.
    auto dialog = LastDialog("ACPRDialog");
    EXPECT_EQ(dialog.itemTexts[kACPRDlgAdjBW], L"1.000");
    EXPECT_EQ(dialog.itemTexts[kACPRDlgAdjBWUnits], L"MHz");
    EXPECT_EQ(dialog.itemTexts[kACPRDlgExtraBW], L"100.000");
    EXPECT_EQ(dialog.itemTexts[kACPRDlgExtraBWUnits], L"kHz");
}

// A typed count of 7 is kept. A count of 0 or -3 still turns averaging on but is raised to 1. Text
// with no number turns averaging off and leaves the count at 1.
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
    // With ACPR unticked, the bottom margin is set to -1.
    Run("ACPRDialog", res::kCmdSAACPRMeasurement, {SetCheck(kACPRDlgOn, false), Command(0, kACPRDlgAccept)});
    EXPECT_FALSE(wnd.acprOn);
    EXPECT_EQ(wnd.bottomMargin, -1);
    // The same cases in the power-in-a-band dialog apply to both bands. There averagingOn is an
    // integer, 1 or 0.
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

// Band 2 starts on, at an offset of 2e6 and a bandwidth of 3e5. Unticked in the dialog, it is
// replaced by a default band: off, offset 0, bandwidth 1e6, averaging 0, one average.
TEST_F(DialogsFixture, PiBBandThatIsOffGoesBackToADefaultBand) {
    CKPiBMeasBand band;
    band.on = true;
    band.offset = 2e6;
    band.bandwidth = 3e5;
    wnd.pibBands->SetItem(1, &band);
    // The script clicks band 1's offset units button and the popup is answered with the item noted
    // as kHz. The held steps then type "3" there and accept, giving 3 kHz, or 3000 Hz.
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

// With three bands in the list, the dialog writes no band text and leaves the units button at MHz.
// Cancel leaves both the list size and pibOn as they were.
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
    // After the dialog is shown, both automatic boxes stay ticked, as the window's spectrum
    // settings have them.
    EXPECT_EQ(display.itemChecks[kSADlgAutoFreqRange], 1);
    EXPECT_EQ(display.itemChecks[kSADlgAutoRBW], 1);
    auto dialog = LastDialog("SpectrumDialog");
    EXPECT_EQ(dialog.itemTexts[kSADlgNumFreqs], L"501");
    EXPECT_EQ(dialog.itemTexts[kSADlgNumAverages], L"100");

    // "3" in kHz is 3000 Hz; editing "Start" clears the box; accepting before any capture changes the
    // settings only.
    display.popupAnswers.push_back(36207);  // kHz
    // Start "-3" is read in kHz as -3000. Stop "1.5" is read in the Hz its button showed for a
    // stop of 0. "not a number" keeps the 100 shown but turns automatic averaging off.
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
    // No capture has happened yet, so the spectrum is still not displayed and the x axis keeps its
    // auto scale.
    EXPECT_FALSE(wnd.displaySpectrum);
    EXPECT_TRUE(wnd.xAutoScale);
}

// The trace count is stored unchecked, so "0" stays 0. Text with no number keeps the 0 the dialog
// showed, while the unticked box turns trace averaging off.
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

// A unit typed after a number ("2.45 GHz" with the button on MHz, "801 points") refuses the whole Accept with
// a message naming the field: the dialog stays open, and nothing of that Accept reaches the window, not even
// a valid value typed into another field. A field the Accept does not read is not looked at; one that holds
// no number at all keeps its value; blanks around a number are still a number.
TEST_F(DialogsFixture, TextAfterANumberRefusesTheWholeAccept) {
    using Get = double (*)(CWPlotSAWndw&);
    using Step = plat::HeadlessDisplay::DialogStep;
    // Captureless lambdas convert to the plain function pointer type Get. This lets all the
    // getters sit in one vector.
    const Get start = [](CWPlotSAWndw& w) { return w.spectrum->GetStartFreq(); };
    const Get stop = [](CWPlotSAWndw& w) { return w.spectrum->GetStopFreq(); };
    const Get rbw = [](CWPlotSAWndw& w) { return w.spectrum->GetRBW(); };
    const Get numFreqs = [](CWPlotSAWndw& w) { return double(w.spectrum->GetNumFreqs()); };
    const Get saAverages = [](CWPlotSAWndw& w) { return double(w.spectrum->GetNumAverages()); };
    const Get centerOffset = [](CWPlotSAWndw& w) { return w.acprBands->centerOffset; };
    const Get centerBW = [](CWPlotSAWndw& w) { return w.acprBands->centerBandwidth; };
    const Get adjOffset = [](CWPlotSAWndw& w) { return w.acprBands->adjacentOffset; };
    const Get adjBW = [](CWPlotSAWndw& w) { return w.acprBands->adjacentBandwidth; };
    const Get adj2Offset = [](CWPlotSAWndw& w) { return w.acprBands->adjacent2Offset; };
    const Get adj2BW = [](CWPlotSAWndw& w) { return w.acprBands->adjacent2Bandwidth; };
    const Get extraOffset = [](CWPlotSAWndw& w) { return w.acprBands->extraOffset; };
    const Get extraBW = [](CWPlotSAWndw& w) { return w.acprBands->extraBandwidth; };
    const Get acprAverages = [](CWPlotSAWndw& w) { return double(w.acprBands->numAverages); };
    const Get band1Offset = [](CWPlotSAWndw& w) { return w.pibBands->GetItem(0)->offset; };
    const Get band1BW = [](CWPlotSAWndw& w) { return w.pibBands->GetItem(0)->bandwidth; };
    const Get band2Offset = [](CWPlotSAWndw& w) { return w.pibBands->GetItem(1)->offset; };
    const Get band2BW = [](CWPlotSAWndw& w) { return w.pibBands->GetItem(1)->bandwidth; };
    const Get pibAverages = [](CWPlotSAWndw& w) { return double(w.pibBands->GetItem(0)->numAverages); };
    const Get traceAverages = [](CWPlotSAWndw& w) { return double(w.numTraceAvgs); };
    // Packs twelve booleans into one double, each on its own power of two. The sum is exact, so
    // one snapshot entry changes whenever any flag changes.
    const Get flags = [](CWPlotSAWndw& w) {
        return double(w.spectrum->GetFullSpan() + 2 * w.spectrum->GetAutoRBW() +
                      4 * w.spectrum->GetAutoNumAverages() + 8 * w.acprOn + 16 * w.acprBands->adjacent2On +
                      32 * w.acprBands->extraOn + 64 * w.acprBands->averagingOn + 128 * w.pibOn +
                      256 * w.pibBands->GetItem(0)->on + 512 * w.pibBands->GetItem(1)->on +
                      1024 * w.pibBands->GetItem(0)->averagingOn + 2048 * w.traceAvgOn);
    };
    const std::vector<Get> everything = {
        start,       stop,    rbw,         numFreqs, saAverages,  centerOffset,  centerBW,
        adjOffset,   adjBW,   adj2Offset,  adj2BW,   extraOffset, extraBW,       acprAverages,
        band1Offset, band1BW, band2Offset, band2BW,  pibAverages, traceAverages, flags};
    // Reads every getter in turn. A refused Accept must leave the whole vector equal to the one
    // taken before the command.
    auto snapshot = [&] {
        std::vector<double> values;
        for (Get get : everything)
            values.push_back(get(wnd));
        return values;
    };
    // A dialog's template name, the menu command that opens it, and its Accept and Cancel ids.
    struct Dialog {
        const char* name;
        int command, accept, cancel;
    };
    const Dialog sa{"SpectrumDialog", res::kCmdSASpectrumSettings, kSADlgAccept, kSADlgCancel};
    const Dialog acpr{"ACPRDialog", res::kCmdSAACPRMeasurement, kACPRDlgAccept, kACPRDlgCancel};
    const Dialog pib{"PIBDialog", res::kCmdSAPiBMeasurement, kPiBDlgAccept, kPiBDlgCancel};
    const Dialog trace{"TraceAvgDialog", res::kCmdSATraceAveraging, kTraceAvgDlgAccept, kTraceAvgDlgCancel};
    // A field and the text typed into it. The getter and its expected value matter only when the
    // Accept is not refused.
    struct Value {
        int field;  // 0: none
        const wchar_t* text;
        Get get = nullptr;
        double accepted = 0.0;  // the value after an Accept that is not refused
    };
    const Value saOther{kSADlgNumAverages, L"7", saAverages, 7};
    const Value acprOther{kACPRDlgAdjOffset, L"0.7", adjOffset, 0.7e6};
    const Value pibOther{kPiBDlgBand1Offset, L"1", band1Offset, 1e6};
    // Used for the trace dialog, which has no other field: nothing extra is typed, and flags
    // stands in as the getter.
    const Value none{0, L"", flags, 0};
    // Refused cases expect a message box with the refusal text. Accepted ones expect the typed
    // value, and the other value, to reach the window.
    const struct {
        const Dialog& dialog;
        Value typed;
        const char* refusal;  // null: accepted
        Value other;          // a valid change of another field in the same Accept
        int cleared = 0;      // a box cleared after the typing
    } cases[] = {
        {sa, {kSADlgStart, L"-2.45 GHz"}, "Invalid start frequency value.", saOther},
        {sa, {kSADlgStop, L"2.45 GHz"}, "Invalid stop frequency value.", saOther},
        {sa, {kSADlgStop, L"2.5 \t", stop, 2.5e6}, nullptr, saOther},
        {sa, {kSADlgStop, L"none", stop, 1e6}, nullptr, saOther},  // no number: the value shown before
        {sa, {kSADlgRBW, L"100 Hz"}, "Invalid RBW value.", saOther},
        {sa, {kSADlgRBW, L" 3 ", rbw, 3e3}, nullptr, saOther},
        {sa, {kSADlgNumFreqs, L"801 points"}, "Invalid number of frequencies value.", saOther},
        {sa, {kSADlgNumFreqs, L"801  ", numFreqs, 801}, nullptr, saOther},
        {sa,
         {kSADlgNumAverages, L"10 avgs"},
         "Invalid number of averages value.",
         {kSADlgNumFreqs, L"301", numFreqs, 301}},
        {acpr,
         {kACPRDlgCenterOffset, L"500 kHz"},
         "Invalid center offset frequency value.",
         {kACPRDlgCenterBW, L"2", centerBW, 2e6}},
        {acpr, {kACPRDlgCenterBW, L"2 MHz"}, "Invalid center bandwidth value.", acprOther},
        {acpr, {kACPRDlgCenterBW, L"2 ", centerBW, 2e6}, nullptr, acprOther},
        {acpr,
         {kACPRDlgAdjOffset, L"1.5 MHz"},
         "Invalid adjacent offset frequency value.",
         {kACPRDlgCenterBW, L"2", centerBW, 2e6}},
        {acpr, {kACPRDlgAdjBW, L"3 MHz"}, "Invalid adjacent bandwidth value.", acprOther},
        {acpr, {kACPRDlgAdj2Offset, L"5 MHz"}, "Invalid adjacent 2 offset frequency value.", acprOther},
        {acpr, {kACPRDlgAdj2BW, L"3 MHz"}, "Invalid adjacent 2 bandwidth value.", acprOther},
        // Not read while its band is off.
        {acpr, {kACPRDlgAdj2Offset, L"5 MHz", adj2Offset, 2.4e6}, nullptr, acprOther, kACPRDlgAdj2On},
        {acpr, {kACPRDlgExtraOffset, L"4 MHz"}, "Invalid extra offset frequency value.", acprOther},
        {acpr, {kACPRDlgExtraBW, L"50 kHz"}, "Invalid extra bandwidth value.", acprOther},
        {acpr, {kACPRDlgExtraBW, L"\t50", extraBW, 5e4}, nullptr, acprOther},
        {acpr, {kACPRDlgNumAverages, L"10 avgs"}, "Invalid number of averages value.", acprOther},
        {acpr, {kACPRDlgNumAverages, L" 10 ", acprAverages, 10}, nullptr, acprOther},
        {pib,
         {kPiBDlgBand1Offset, L"3 kHz"},
         "Invalid band 1 offset frequency value.",
         {kPiBDlgBand1BW, L"100", band1BW, 1e5}},
        {pib, {kPiBDlgBand1BW, L"100 Hz"}, "Invalid band 1 bandwidth value.", pibOther},
        {pib, {kPiBDlgBand1BW, L"50 ", band1BW, 5e4}, nullptr, pibOther},
        {pib, {kPiBDlgBand2Offset, L"1 MHz"}, "Invalid band 2 offset frequency value.", pibOther},
        {pib, {kPiBDlgBand2BW, L"2 MHz"}, "Invalid band 2 bandwidth value.", pibOther},
        {pib, {kPiBDlgBand2BW, L"2 MHz", band2BW, 1e6}, nullptr, pibOther, kPiBDlgBand2On},  // band off
        {pib, {kPiBDlgNumAverages, L"10 avgs"}, "Invalid number of averages value.", pibOther},
        {pib, {kPiBDlgNumAverages, L"10\t", pibAverages, 10}, nullptr, pibOther},
        // Typing the number ticks "Trace averaging on", which a refused Accept does not apply either.
        {trace, {kTraceAvgDlgNumAverages, L"10 avgs"}, "Invalid number of averages value.", none},
        {trace, {kTraceAvgDlgNumAverages, L"10 ", traceAverages, 10}, nullptr, none},
        {trace, {kTraceAvgDlgNumAverages, L"x", traceAverages, 100}, nullptr, none},
    };
    display.HoldModals(false);  // the message box is answered at once, as its OK is clicked
    // Each case first puts the window into the same known state, so the snapshot taken before it
    // is comparable.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dialog.name) + " " + ::testing::PrintToString(std::wstring(c.typed.text)));
        // Each value shown in the unit its button picks: 1 MHz as "1.000" MHz, 1 kHz as "1.000" kHz.
        wnd.spectrum->SetFullSpan(false);
        // These values fix the units shown. The limits of 1e6 show in MHz, so a stop of "2.5"
        // becomes 2.5e6. An RBW of 1e3 shows in kHz, so " 3 " becomes 3e3.
        wnd.spectrum->SetFreqLimits(-1e6, 1e6);
        wnd.spectrum->SetAutoRBW(false);
        wnd.spectrum->SetRBW(1e3);
        wnd.spectrum->SetNumFreqs(501);
        wnd.spectrum->SetAutoNumAverages(false);
        wnd.spectrum->SetNumAverages(100);
        CKACPRMeasBands acprBands;
        wnd.acprBands->Set(&acprBands);
        wnd.acprOn = false;
        CKPiBMeasBand band1, band2;
        band1.on = true;
        band1.offset = 2e6;
        band1.bandwidth = 3e5;
        // Band 1 is on at 2e6 with a bandwidth of 3e5; band 2 is default-constructed. This gives
        // the PiB cases a known list of exactly two bands.
        wnd.pibBands->SetSize(2);
        wnd.pibBands->SetItem(0, &band1);
        wnd.pibBands->SetItem(1, &band2);
        wnd.pibOn = false;
        wnd.traceAvgOn = false;
        wnd.numTraceAvgs = 100;
        const std::vector<double> before = snapshot();
        std::vector<Step> steps;
        // The valid change in another field is typed first, so a refusal has to discard an edit
        // that would have been accepted on its own.
        if (c.other.field)
            steps.emplace_back(Step::Text, c.other.field, c.other.text);
        steps.emplace_back(Step::Text, c.typed.field, c.typed.text);
        // The box is unticked last, after the typing, so its band is off when Accept reads the
        // dialog.
        if (c.cleared)
            steps.emplace_back(Step::Value, c.cleared, L"", 0);
        steps.emplace_back(Step::Click, c.dialog.accept);
        steps.emplace_back(Step::Click, c.dialog.cancel);  // closes the dialog left open by a refusal
        display.dialogScripts[c.dialog.name] = {};         // the user's steps alone
        display.ScriptDialog(c.dialog.name, steps);
        // Counts taken before the command. The check afterwards looks only at what this case
        // added.
        const size_t boxes = display.MessageBoxes().size();
        const size_t logged = display.Log().size();
        wnd.WindowProc(Command(wnd.GetHwnd(), c.dialog.command));
        const auto all = display.MessageBoxes();
        // A refusal adds exactly one box captioned Information. Its text is the field's message
        // followed by the standard prompt line.
        if (c.refusal) {
            ASSERT_EQ(all.size(), boxes + 1);
            EXPECT_EQ(all.back().caption, L"Information");
            EXPECT_EQ(std::string(all.back().text.begin(), all.back().text.end()),
                      std::string(c.refusal) + "\nPlease enter a valid value, or press Cancel.");
            EXPECT_EQ(snapshot(), before);
            // Shown while the dialog was open, which only the Cancel after it closed.
            const auto log = display.Log();
            // Searches the log from where this case began for the message box entry, then searches
            // after it for the dialog's Destroy entry. Finding both in that order shows the box
            // appeared while the dialog was still open.
            const auto box =
                std::find_if(log.begin() + static_cast<std::ptrdiff_t>(logged), log.end(),
                             [](const std::string& l) { return l.rfind("MessageBox ", 0) == 0; });
            const auto closed =
                std::find(box, log.end(), "Destroy " + std::to_string(LastDialog(c.dialog.name).hwnd));
            EXPECT_NE(box, log.end());
            EXPECT_NE(closed, log.end());
            continue;
        }
        // An accepted case shows no box. The typed value and the other value both land, so the
        // snapshot must differ from the one taken before.
        EXPECT_EQ(all.size(), boxes);
        EXPECT_EQ(c.typed.get(wnd), c.typed.accepted);
        if (c.other.field) {
            EXPECT_EQ(c.other.get(wnd), c.other.accepted);
        }
        EXPECT_NE(snapshot(), before);
    }
    // No case, refused or accepted, may leave an error text on the display.
    EXPECT_TRUE(ErrorTexts(display).empty());
}

// Each dialog has a field edited away from the window's value and is then cancelled. The checks
// expect the window's starting values to remain untouched.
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
        // The dialog must actually have opened, or the unchanged fields would prove nothing.
        EXPECT_EQ(LastDialog(c.name).hwnd != 0, true) << c.name;
    }
}

}  // namespace
