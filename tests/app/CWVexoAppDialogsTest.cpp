// Active Windows, Repeat, LFM Control and About, headless, with the user's input given on the controls.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/CKAppType.h"
#include "app/CWVexoAboutDlg.h"
#include "resources/AppDialogs.h"
#include "tests/app/AppDialogsTestSupport.h"
#include "tests/support/WaitSupport.h"

using namespace uimgrtest;

namespace {
// The nine Active Windows check boxes, in the same order as the fixture's `windows`, so box i
// belongs to window i.
const int kActiveChecks[] = {res::kActiveXmtrWaveform, res::kActiveRcvrWaveform,   res::kActiveRcvrSpectrum,
                             res::kActiveRcvrSpgm,     res::kActiveXmtrCorr,       res::kActiveRcvrCorr,
                             res::kActiveRadarRange,   res::kActiveScrlRadarRange, res::kActiveResults};
}  // namespace

TEST_F(AppDialogsFixture, DialogsAreCreatedHiddenOnceOwnedByTheMainWindow) {
    StartUIMgr();
    // Template names of the Active Windows, Repeat and LFM Control dialogs, as the State lookups
    // below on the same names show.
    for (const char* name : {"105", "116", "130"}) {
        const auto all = display.WindowsWithTemplate(name);
        // Exactly one window per template, already created at start-up before any show request.
        ASSERT_EQ(all.size(), 1u) << name;
        EXPECT_FALSE(all[0].visible) << name;
        // Owned by the main window, yet not modal.
        EXPECT_EQ(all[0].parent, mainWindow.GetHwnd()) << name;
        EXPECT_FALSE(all[0].modal) << name;
    }
    EXPECT_EQ(State("105").title, L"Active Windows");
    EXPECT_EQ(State("116").controls[res::kRepeatType].lines,
              (std::vector<std::wstring>{L"Single", L"Fixed Number", L"Timed Fixed Number", L"Continuous",
                                         L"Continuous Paced"}));
    EXPECT_EQ(State("130").controls[res::kLFMMaxRange].text, L"100");
    // The quit leaves the dialogs to the end of the thread.
    StopUIMgr();
    // No window outlives the stopped thread: the dialogs go with it.
    EXPECT_EQ(display.LiveWindowCount(), 0u);
}

TEST_F(AppDialogsFixture, ActiveWindowsReadsOnShowAndApplyWithEveryBoxClearedHidesAllNine) {
    // Windows 2 and 8 start visible, so reading on show can be seen in the ticks.
    windows[2]->visible = true;
    windows[8]->visible = true;
    StartUIMgr();
    Send(kMsgShowDialog, kDlgActiveWindows);
    const plat::HWND dlg = DialogHwnd("105");
    auto state = display.WindowState(dlg);
    EXPECT_TRUE(state.visible);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(state.controls[kActiveChecks[i]].check, (i == 2 || i == 8) ? 1 : 0) << i;
    // On show, each window's server was asked once, for its visible parameter, and for nothing
    // else.
    for (auto& w : windows)
        EXPECT_EQ(w->server->Record(), (std::vector<std::string>{"get " + std::to_string(w->visibleParam)}));

    // Every box is cleared, including the two that were ticked, before Apply.
    for (int id : kActiveChecks)
        display.UserCheck(dlg, id, false);
    display.UserClick(dlg, res::kActiveApply);
    Settle();
    for (auto& w : windows) {
        // Each of the nine windows gets exactly one write of false and none of true, whether it
        // was visible or not.
        EXPECT_EQ(w->setsOfFalse, 1);
        EXPECT_EQ(w->setsOfTrue, 0);
        EXPECT_EQ(w->server->Record().size(), 2u);  // the get and the set: no show message, no move
    }
    // Apply also hides the dialog.
    EXPECT_FALSE(display.WindowState(dlg).visible);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(AppDialogsFixture, ActiveWindowsApplyShowsTheTickedWindows) {
    StartUIMgr();
    Send(kMsgShowDialog, kDlgActiveWindows);
    const plat::HWND dlg = DialogHwnd("105");
    // Spectrum is index 2 and Results index 8 of the boxes. They are the only windows to show.
    display.UserCheck(dlg, res::kActiveRcvrSpectrum, true);
    display.UserCheck(dlg, res::kActiveResults, true);
    display.UserClick(dlg, res::kActiveApply);
    Settle();
    // The show messages go without a wait: each window thread handles its own in its own time.
    test::WaitUntil(
        [&] { return windows[2]->server->Record().size() >= 3 && windows[8]->server->Record().size() >= 3; });
    // Each record holds the read on show, the write on Apply, then the show message with 1. Plots
    // and the results window differ in their parameter and their show message.
    EXPECT_EQ(windows[2]->server->Record(),
              (std::vector<std::string>{"get 4", "set 4", "msg " + std::to_string(kMsgPlotShow) + " 1"}));
    EXPECT_EQ(windows[8]->server->Record(),
              (std::vector<std::string>{"get 2", "set 2", "msg " + std::to_string(kMsgResultsShow) + " 1"}));
    EXPECT_TRUE(windows[2]->visible);
    // Window 0 was left unticked and stays hidden.
    EXPECT_FALSE(windows[0]->visible);
}

TEST_F(AppDialogsFixture, AVisibleDialogShownAgainIsOnlyRaised) {
    StartUIMgr();
    Send(kMsgShowDialog, kDlgActiveWindows);
    const int raised = display.WindowState(DialogHwnd("105")).raises;
    Send(kMsgShowDialog, kDlgActiveWindows);
    // The second show while visible read nothing: window 0's read count is still one.
    EXPECT_EQ(windows[0]->server->Count("get 2"), 1u);
    EXPECT_EQ(display.WindowState(DialogHwnd("105")).raises, raised + 1);
    // Closed and shown again, it reads again.
    display.UserClick(DialogHwnd("105"), res::kActiveClose);
    Settle();
    EXPECT_FALSE(display.WindowState(DialogHwnd("105")).visible);
    Send(kMsgShowDialog, kDlgActiveWindows);
    // Once hidden, the dialog reads again on the next show, so the count reaches two.
    EXPECT_EQ(windows[0]->server->Count("get 2"), 2u);
}

TEST_F(AppDialogsFixture, RepeatShowsTheEngineRecordAndSendsOnlyWhatTheTypeReads) {
    engineSettings.repeatValid = true;
    engineSettings.repeatType = kRepeatTypeTimedFixedNumber;
    engineSettings.repeatNumber = 17;
    engineSettings.repeatPace = 2.5f;
    StartUIMgr();
    Send(kMsgShowDialog, kDlgRepeat);
    const plat::HWND dlg = DialogHwnd("116");
    auto state = display.WindowState(dlg);
    // Timed Fixed Number is entry 2 of the five-entry type list checked in the first test.
    EXPECT_EQ(state.controls[res::kRepeatType].selection, 2);
    EXPECT_EQ(state.controls[res::kRepeatNumber].text, L"17");
    // The pace is shown with three decimals, so 2.5 reads "2.500".
    EXPECT_EQ(state.controls[res::kRepeatPace].text, L"2.500");

    // Each case picks a type entry and types both fields, then gives what Apply must send. Fixed
    // Number and Timed Fixed Number send only the number, and Continuous Paced sends only the
    // pace. A field the type does not read goes as 1 or 1.0, as in the first case, where 55
    // becomes 1.
    const struct {
        int entry;
        const wchar_t* number;
        const wchar_t* pace;
        int type;
        int sentNumber;
        float sentPace;
    } cases[] = {
        {4, L"55", L"0.25", kRepeatTypeContinuousPaced, 1, 0.25f},
        {1, L"55", L"0.25", kRepeatTypeFixedNumber, 55, 1.0f},
        {2, L"9", L"7", kRepeatTypeTimedFixedNumber, 9, 1.0f},
        {3, L"9", L"7", kRepeatTypeContinuous, 1, 1.0f},
        {0, L"9", L"7", kRepeatTypeSingle, 1, 1.0f},
        // Only the field the type reads must hold a number.
        {1, L"12", L"often", kRepeatTypeFixedNumber, 12, 1.0f},
        {4, L"many", L"0.5", kRepeatTypeContinuousPaced, 1, 0.5f},
        {3, L"2 km", L"500 ms", kRepeatTypeContinuous, 1, 1.0f},
    };
    for (const auto& c : cases) {
        // Each case shows the dialog again, since the previous Apply hid it.
        Send(kMsgShowDialog, kDlgRepeat);
        display.UserSelect(dlg, res::kRepeatType, c.entry);
        display.UserType(dlg, res::kRepeatNumber, c.number);
        display.UserType(dlg, res::kRepeatPace, c.pace);
        display.UserClick(dlg, res::kRepeatApply);
        Settle();
        ASSERT_FALSE(sentSettings.empty());
        const CWVexoEngineSettings& sent = sentSettings.back();
        EXPECT_TRUE(sent.repeatValid);
        // Only the repeat part of the record is marked valid, and the indices are not.
        EXPECT_FALSE(sent.indicesValid);
        EXPECT_EQ(sent.repeatType, c.type) << c.entry;
        EXPECT_EQ(sent.repeatNumber, c.sentNumber) << c.entry;
        EXPECT_FLOAT_EQ(sent.repeatPace, c.sentPace) << c.entry;
        EXPECT_FALSE(display.WindowState(dlg).visible);
    }
    // One record per case: no Apply sent twice or not at all.
    EXPECT_EQ(sentSettings.size(), std::size(cases));
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(AppDialogsFixture, LFMControlShowsTheRecordWithTheFlagSetLast) {
    lfmSettings.oversampleRate = 8;
    lfmSettings.rangeMax = 350.25f;
    lfmSettings.equipmentType = kLFMEquipmentSplitter;
    lfmSettings.rangeCal = 1.5f;
    lfmSettings.useRangeCal = false;
    StartUIMgr();
    Send(kMsgShowDialog, kDlgLFMControl);
    auto state = State("130");
    // Rate 8 is entry 4 of the offered list 1, 2, 4, 5, 8, 10.
    EXPECT_EQ(state.controls[res::kLFMOversample].selection, 4);
    EXPECT_EQ(state.controls[res::kLFMMaxRange].text, L"350.25");
    // Splitter is entry 1 of the equipment list.
    EXPECT_EQ(state.controls[res::kLFMEquipment].selection, 1);
    // The calibration is shown with two decimals, so 1.5 reads "1.50", although its box is
    // unticked.
    EXPECT_EQ(state.controls[res::kLFMRangeCal].text, L"1.50");
    EXPECT_EQ(state.controls[res::kLFMUseRangeCal].check, 0);
}

// A settings file may give the processing any rate its interpolation takes; the dialog shows such a rate
// as an extra entry and Apply sends it back, rather than 1. A rate the processing refuses shows as "1".
TEST_F(AppDialogsFixture, LFMControlKeepsARateTheListDoesNotOffer) {
    const std::vector<std::wstring> offered = {L"1", L"2", L"4", L"5", L"8", L"10"};
    // Rates 12, 7 and 3 are not offered but accepted, so each is appended as entry 6 and sent
    // back. Rate 8 is offered as entry 4. Rates 11, 0 and -2 are refused: they show entry 0 and
    // send 1.
    struct Case {
        int rate;
        std::wstring extra;  // the entry added for it, if any
        int selection;
        int sent;
    } cases[] = {{12, L"12", 6, 12}, {8, L"", 4, 8}, {7, L"7", 6, 7}, {11, L"", 0, 1},
                 {3, L"3", 6, 3},    {0, L"", 0, 1}, {-2, L"", 0, 1}};
    StartUIMgr();
    // The handle is taken once, since the dialog exists from start-up and is reused for every
    // case.
    const plat::HWND dlg = DialogHwnd("130");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        lfmSettings.oversampleRate = c.rate;
        Send(kMsgShowDialog, kDlgLFMControl);
        auto state = display.WindowState(dlg);
        // The expected entries are rebuilt from the offered list in each case, so an extra entry
        // left over from the previous case would fail the comparison.
        std::vector<std::wstring> lines = offered;
        if (!c.extra.empty())
            lines.push_back(c.extra);
        EXPECT_EQ(state.controls[res::kLFMOversample].lines, lines);
        EXPECT_EQ(state.controls[res::kLFMOversample].selection, c.selection);
        // Apply is pressed with nothing changed, so exactly one record must follow per case.
        const size_t before = sentLFM.size();
        display.UserClick(dlg, res::kLFMApply);
        Settle();
        ASSERT_EQ(sentLFM.size(), before + 1);
        EXPECT_EQ(sentLFM.back().oversampleRate, c.sent);
    }
    // The user may still pick an offered rate in place of the extra one.
    lfmSettings.oversampleRate = 12;
    Send(kMsgShowDialog, kDlgLFMControl);
    // Entry 2 is rate 4, which replaces the extra 12 in what is sent.
    display.UserSelect(dlg, res::kLFMOversample, 2);
    display.UserClick(dlg, res::kLFMApply);
    Settle();
    EXPECT_EQ(sentLFM.back().oversampleRate, 4);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(AppDialogsFixture, LFMControlApplyRefusesBadNumbersAndSwitchesToLFMMode) {
    StartUIMgr();
    Send(kMsgShowDialog, kDlgLFMControl);
    const plat::HWND dlg = DialogHwnd("130");
    // Two error reports are announced: the bad maximum range and the bad calibration.
    ExpectErrors(2);

    display.UserType(dlg, res::kLFMMaxRange, L"far");
    display.UserClick(dlg, res::kLFMApply);
    Settle();
    EXPECT_TRUE(sentLFM.empty());
    EXPECT_TRUE(display.WindowState(dlg).visible);  // open with the user's entries
    EXPECT_EQ(display.WindowState(dlg).controls[res::kLFMMaxRange].text, L"far");

    display.UserType(dlg, res::kLFMMaxRange, L"500");
    display.UserType(dlg, res::kLFMRangeCal, L"x");  // typing ticks the box
    Settle();
    EXPECT_EQ(display.WindowState(dlg).controls[res::kLFMUseRangeCal].check, 1);
    display.UserClick(dlg, res::kLFMApply);
    Settle();
    EXPECT_TRUE(sentLFM.empty());
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0][0], L"Invalid maximum range value.");
    EXPECT_EQ(errors[1][0], L"Invalid range cal factor.");
    // The second report's lines include the name of the handler that raised it.
    EXPECT_NE(std::find(errors[1].begin(), errors[1].end(), L"CWVexoLFMRcvrDlg::OnApplyButton"),
              errors[1].end());
    // Neither failed Apply switched the receiver mode.
    EXPECT_TRUE(MainMessages(kWmSetRcvrType).empty());

    display.UserType(dlg, res::kLFMRangeCal, L"2.5");
    // Entry 5 of the offered list is rate 10.
    display.UserSelect(dlg, res::kLFMOversample, 5);
    display.UserClick(dlg, res::kLFMApply);
    Settle();
    ASSERT_EQ(sentLFM.size(), 1u);
    EXPECT_EQ(sentLFM[0].oversampleRate, 10);
    EXPECT_FLOAT_EQ(sentLFM[0].rangeMax, 500.0f);
    EXPECT_FLOAT_EQ(sentLFM[0].rangeMin, 0.0f);
    EXPECT_TRUE(sentLFM[0].useRangeCal);
    EXPECT_FLOAT_EQ(sentLFM[0].rangeCal, 2.5f);
    // The equipment was left untouched, so the antennas type is sent.
    EXPECT_EQ(sentLFM[0].equipmentType, kLFMEquipmentAntennas);
    EXPECT_FALSE(display.WindowState(dlg).visible);

    // Unticked: no calibration is sent, whatever the field holds.
    Send(kMsgShowDialog, kDlgLFMControl);
    display.UserType(dlg, res::kLFMRangeCal, L"9");
    display.UserCheck(dlg, res::kLFMUseRangeCal, false);
    display.UserClick(dlg, res::kLFMApply);
    Settle();
    ASSERT_EQ(sentLFM.size(), 2u);
    EXPECT_FALSE(sentLFM[1].useRangeCal);
    // With the box unticked, the calibration goes as 0, although the field holds 9.
    EXPECT_FLOAT_EQ(sentLFM[1].rangeCal, 0.0f);
    const auto modes = MainMessages(kWmSetRcvrType);
    // One mode switch per successful Apply, each to LFM mode.
    ASSERT_EQ(modes.size(), 2u);
    for (const plat::Msg& m : modes)
        EXPECT_EQ(m.wParam, static_cast<plat::WPARAM>(kRcvrTypeLFM));
}

// A unit typed after a number ("2 km" in the field in metres) must not give the number alone: each field
// refuses it with its own error and nothing is sent; blanks around a number are still a number.
TEST_F(AppDialogsFixture, LFMControlRefusesTextAfterANumberAndSendsNothing) {
    // The field is read up to its 64th character: what lies beyond may be blanks only.
    const std::wstring blanks(70, L' ');
    // `field` is the field typed into, and `text` is what is typed. `error` is the report
    // expected, and `sent` is the value that field must send when accepted.
    struct Case {
        int field;
        std::wstring text;
        const wchar_t* error;  // null: accepted
        float sent;
    } cases[] = {
        {res::kLFMMaxRange, L"2 km", L"Invalid maximum range value.", 0.0f},
        {res::kLFMMaxRange, L"1.5km", L"Invalid maximum range value.", 0.0f},
        {res::kLFMMaxRange, L"300 m", L"Invalid maximum range value.", 0.0f},
        {res::kLFMMaxRange, L"500 ms", L"Invalid maximum range value.", 0.0f},
        {res::kLFMRangeCal, L"0.3 m", L"Invalid range cal factor.", 0.0f},
        {res::kLFMRangeCal, L"2.45 GHz", L"Invalid range cal factor.", 0.0f},
        {res::kLFMMaxRange, L"300", nullptr, 300.0f},
        {res::kLFMMaxRange, L" 2000 \t", nullptr, 2000.0f},
        {res::kLFMRangeCal, L"1.5   ", nullptr, 1.5f},
        {res::kLFMMaxRange, L"300" + blanks, nullptr, 300.0f},
        {res::kLFMMaxRange, L"300" + blanks + L"km", L"Invalid maximum range value.", 0.0f},
    };
    // The refused cases are counted so ExpectErrors announces exactly that many reports in
    // advance.
    int refused = 0;
    for (const Case& c : cases)
        refused += c.error != nullptr;
    StartUIMgr();
    const plat::HWND dlg = DialogHwnd("130");
    ExpectErrors(refused);
    size_t errorsSeen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        Send(kMsgShowDialog, kDlgLFMControl);
        const size_t sentBefore = sentLFM.size();
        const size_t modesBefore = MainMessages(kWmSetRcvrType).size();
        // Both fields first get valid values, and typing the calibration ticks its box. Only the
        // field under test can then make Apply fail.
        display.UserType(dlg, res::kLFMMaxRange, L"250");
        display.UserType(dlg, res::kLFMRangeCal, L"0.5");  // ticks the box
        // The typing must be accepted, including the entries longer than 64 characters.
        ASSERT_TRUE(display.UserType(dlg, c.field, c.text));
        display.UserClick(dlg, res::kLFMApply);
        Settle();
        if (c.error) {
            EXPECT_EQ(sentLFM.size(), sentBefore);
            EXPECT_EQ(MainMessages(kWmSetRcvrType).size(), modesBefore);
            EXPECT_TRUE(display.WindowState(dlg).visible);
            EXPECT_EQ(display.WindowState(dlg).controls[c.field].text, c.text);  // the user's entry kept
            const auto errors = ErrorLines();
            // Exactly one new report per refused case.
            ASSERT_EQ(errors.size(), errorsSeen + 1);
            EXPECT_EQ(errors.back()[0], c.error);
            errorsSeen = errors.size();
            // Close hides the dialog the refusal left open, so the next case shows it again like
            // the others.
            display.UserClick(dlg, res::kLFMClose);
            Settle();
        } else {
            ASSERT_EQ(sentLFM.size(), sentBefore + 1);
            // Only the field under test changes; the other still sends the 250 or 0.5 typed before
            // it.
            EXPECT_FLOAT_EQ(sentLFM.back().rangeMax, c.field == res::kLFMMaxRange ? c.sent : 250.0f);
            EXPECT_TRUE(sentLFM.back().useRangeCal);
            EXPECT_FLOAT_EQ(sentLFM.back().rangeCal, c.field == res::kLFMRangeCal ? c.sent : 0.5f);
            EXPECT_FALSE(display.WindowState(dlg).visible);
        }
    }
    // Accepted cases raised no report: the total equals the refused count.
    EXPECT_EQ(ErrorLines().size(), static_cast<size_t>(refused));
}

// The field the chosen type reads must hold a number and nothing but blanks after it: a unit typed after the
// number ("500 ms" in the pace in seconds) or no number at all fails the Apply with the field's error, and
// nothing is sent, neither the number alone nor the record's own value; the dialog stays open with the
// user's entries. Blanks around a number are still a number.
TEST_F(AppDialogsFixture, RepeatRefusesAFieldOfItsTypeWithoutANumberAndSendsNothing) {
    // `entry` picks the type, and `field` is the field that type reads. `sentNumber` and
    // `sentPace` matter only for accepted cases.
    const struct {
        int entry;
        int field;
        const wchar_t* text;
        const wchar_t* error;  // null: accepted
        int sentNumber;
        float sentPace;
    } cases[] = {
        {4, res::kRepeatPace, L"500 ms", L"Invalid pace value.", 0, 0.0f},
        {4, res::kRepeatPace, L"2s", L"Invalid pace value.", 0, 0.0f},
        {4, res::kRepeatPace, L"often", L"Invalid pace value.", 0, 0.0f},
        {4, res::kRepeatPace, L"", L"Invalid pace value.", 0, 0.0f},
        {1, res::kRepeatNumber, L"5 times", L"Invalid number of repeats value.", 0, 0.0f},
        {2, res::kRepeatNumber, L"2 km", L"Invalid number of repeats value.", 0, 0.0f},
        {1, res::kRepeatNumber, L"many", L"Invalid number of repeats value.", 0, 0.0f},
        {4, res::kRepeatPace, L"0.25 ", nullptr, 1, 0.25f},
        {4, res::kRepeatPace, L"\t 3", nullptr, 1, 3.0f},
        {1, res::kRepeatNumber, L" 5  ", nullptr, 5, 1.0f},
        {2, res::kRepeatNumber, L"7", nullptr, 7, 1.0f},
    };
    // Counted as in the LFM test, for the announcement of expected reports.
    int refused = 0;
    for (const auto& c : cases)
        refused += c.error != nullptr;
    StartUIMgr();
    const plat::HWND dlg = DialogHwnd("116");
    ExpectErrors(refused);
    size_t errorsSeen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.text)));
        Send(kMsgShowDialog, kDlgRepeat);
        const size_t sentBefore = sentSettings.size();
        // Entry 4 is Continuous Paced, which reads the pace. Entries 1 and 2 read the number.
        display.UserSelect(dlg, res::kRepeatType, c.entry);
        // The field the type does not read holds a valid number, which is not sent either.
        display.UserType(dlg, c.field == res::kRepeatPace ? res::kRepeatNumber : res::kRepeatPace, L"9");
        ASSERT_TRUE(display.UserType(dlg, c.field, c.text));
        display.UserClick(dlg, res::kRepeatApply);
        Settle();
        if (c.error) {
            EXPECT_EQ(sentSettings.size(), sentBefore);
            EXPECT_TRUE(display.WindowState(dlg).visible);
            EXPECT_EQ(display.WindowState(dlg).controls[c.field].text, c.text);  // the user's entries kept
            // The chosen type is kept on refusal as well as the typed text.
            EXPECT_EQ(display.WindowState(dlg).controls[res::kRepeatType].selection, c.entry);
            const auto errors = ErrorLines();
            ASSERT_EQ(errors.size(), errorsSeen + 1);
            ASSERT_FALSE(errors.back().empty());
            EXPECT_EQ(errors.back()[0], c.error);
            // The report names the Repeat dialog's Apply handler.
            EXPECT_NE(
                std::find(errors.back().begin(), errors.back().end(), L"CWVexoRepeatDlg::OnApplyButton"),
                errors.back().end());
            errorsSeen = errors.size();
            display.UserClick(dlg, res::kRepeatClose);
            Settle();
        } else {
            ASSERT_EQ(sentSettings.size(), sentBefore + 1);
            // An accepted pace goes with 1 as the number, and an accepted number with 1.0 as the
            // pace.
            EXPECT_EQ(sentSettings.back().repeatNumber, c.sentNumber);
            EXPECT_FLOAT_EQ(sentSettings.back().repeatPace, c.sentPace);
            EXPECT_FALSE(display.WindowState(dlg).visible);
        }
    }
    EXPECT_EQ(ErrorLines().size(), static_cast<size_t>(refused));
}

TEST_F(AppDialogsFixture, AboutShowsNameAndVersion) {
    CKAppType::Initialize();
    using Step = plat::HeadlessDisplay::DialogStep;
    // The headless display accepts the box of template 100 as soon as its modal loop runs, so
    // DoModal returns without a user.
    display.ScriptDialog("100", {Step(Step::Accept)});
    CWVexoAboutDlg about;
    int result = 0;
    // Fails rather than hangs if the scripted accept never ends the loop.
    test::WithinDeadline("the About box's modal loop, accepted by its script",
                         [&] { result = about.DoModal(mainWindow.GetHwnd()); });
    EXPECT_EQ(result, plat::IDOK);
    const auto shown = display.WindowsWithTemplate("100");
    ASSERT_EQ(shown.size(), 1u);
    // Exactly one box of that template was shown, and it was modal.
    EXPECT_TRUE(shown[0].modal);
    EXPECT_EQ(shown[0].title, L"About Ambrel Vexo");
    // The text can still be read from the box after DoModal has returned.
    EXPECT_EQ(about.GetItemText(res::kAboutText), L"Ambrel Vexo\nVersion 6.8.0");
}
