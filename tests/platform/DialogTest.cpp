/*
 * Tests Dialog against HeadlessDisplay, which the fixture installs for each test. Each dialog is
 * created and driven on an OwnerThread through RunSync, while the test thread acts as the user
 * through the display's User* calls. Display::Barrier waits until the notifications the display
 * posted for a window have been handled, and only then are results read back on the owner thread.
 * MirrorDialog snapshots the mirrored control values inside every command handler, so a test can
 * check that a change reached the mirror before its handler ran. TearDown fails any test that left
 * errors in the display.
 */
#include "platform/Dialog.h"

#include <gtest/gtest.h>

#include <atomic>

#include "tests/support/AllKindsTemplate.h"
#include "tests/support/OwnerThread.h"
#include "tests/support/platform/HeadlessDisplay.h"

using namespace plat;
using namespace test;

namespace {

// Records every notification with what the mirror held when the handler ran.
class MirrorDialog : public Dialog {
public:
    // Built from AllKindsTemplate, so the kAll* control ids used by every test exist in it.
    MirrorDialog() : Dialog(AllKindsTemplate()) {}
    // One handled command: its id and notification code, plus the edit's text, kAllCheck's state
    // and kAllDropList's selection as the handler read them. The defaulted == lets a whole
    // expected snapshot be compared at once.
    struct Seen {
        int id;
        int code;
        std::wstring editText;
        int check;
        int selection;
        bool operator==(const Seen&) const = default;
    };
    // Appended only by OnCommand, and the tests read it only inside RunSync.
    std::vector<Seen> seen;  // owner thread only
    std::vector<int> shownWithText;

protected:
    // The drop list's third entry, at index 2, is the text the first test reads back after
    // SetCurSel(kAllDropList, 2).
    void OnInitDialog() override {
        SetListItems(kAllDropList, {L"one", L"two", L"three"});
        SetListItems(kAllCombo, {L"red", L"green"});
        SetListItems(kAllList, {L"a", L"b"});
    }
    // Puts "fresh" into the edit on every show. The modeless test looks for this write in the
    // display log ahead of the Show entry.
    void OnShowWindow(bool show) override {
        if (show)
            SetItemText(kAllEdit, L"fresh");
    }
    // The snapshot is taken before the base handler runs, so it holds what the mirror held when
    // the handler was reached. Passing the command on keeps the base handling, which ClosingDialog
    // relies on to turn Cancel into OnClose.
    void OnCommand(int id, int code) override {
        seen.push_back({id, code, GetItemText(kAllEdit), GetCheck(kAllCheck), GetCurSel(kAllDropList)});
        Dialog::OnCommand(id, code);
    }
};

// display is declared before installer, so it is built first and destroyed last, and it outlives
// the installation.
struct DialogFixture : ::testing::Test {
    void TearDown() override { EXPECT_TRUE(display.Errors().empty()); }
    HeadlessDisplay display;
    DisplayInstaller installer{&display};
};

}  // namespace

// Of the owner's setters, only the edit's text change raises a notification, and it arrives
// synchronously. The combo text, the check, the drop list selection and the address raise none,
// neither at once nor as an echo from the display.
TEST_F(DialogFixture, OwnerChangesRaiseOnlyAnEditsChange) {
    MirrorDialog dialog;
    OwnerThread owner;
    ASSERT_TRUE(owner.RunSync([&] {
        dialog.Create();
        // Drops whatever Create raised, so the counts below start at zero.
        dialog.seen.clear();
        dialog.SetItemText(kAllEdit, L"12");  // EN_CHANGE before SetItemText returns
        // Counted right after the edit write. A value of 1 here shows that EN_CHANGE was handled
        // before SetItemText returned, not later.
        size_t afterEdit = dialog.seen.size();
        dialog.SetItemText(kAllCombo, L"blue");       // nothing
        dialog.SetCheck(kAllCheck, 1);                // nothing
        dialog.SetCurSel(kAllDropList, 2);            // nothing
        dialog.SetAddress(kAllAddress, 0xC0A80001u);  // nothing
        EXPECT_EQ(afterEdit, 1u);
    }));
    // Any late echo of the four silent setters would be handled by the time this returns, and the
    // size check below would then see it.
    ASSERT_TRUE(display.Barrier(dialog.GetHwnd()));
    ASSERT_TRUE(owner.RunSync([&] {
        ASSERT_EQ(dialog.seen.size(), 1u);  // and the display server echoed nothing
        // The check reads 0 and the selection -1 because EN_CHANGE was handled before SetCheck and
        // SetCurSel ran.
        EXPECT_EQ(dialog.seen[0], (MirrorDialog::Seen{kAllEdit, EN_CHANGE, L"12", 0, -1}));
        EXPECT_EQ(dialog.GetItemText(kAllCombo), L"blue");
        EXPECT_EQ(dialog.GetItemText(kAllDropList), L"three");
        uint32_t address = 0;
        // GetAddress returns how many fields are filled: 4 here, and 3 in the next test, where the
        // last field is blank.
        EXPECT_EQ(dialog.GetAddress(kAllAddress, &address), 4);
        EXPECT_EQ(address, 0xC0A80001u);
        dialog.DestroyWindow();
    }));
    // The display server's registry holds what the owner pushed.
    auto w = display.WindowsWithTemplate("AllKindsDialog").back();
    // Read after DestroyWindow, so the registry keeps a window's last control values after it is
    // destroyed.
    EXPECT_EQ(w.controls[kAllCheck].check, 1);
    EXPECT_EQ(w.controls[kAllDropList].selection, 2);
    EXPECT_EQ(w.controls[kAllAddress].address, 0xC0A80001u);
}

// Each handler must see its own user change already mirrored, along with every change before it.
// The edit text stays "3.5" from the first case on, the check becomes 1 from the second, and the
// selection becomes 1 from the third.
TEST_F(DialogFixture, UserChangesReachTheMirrorBeforeTheirHandlers) {
    MirrorDialog dialog;
    OwnerThread owner;
    ASSERT_TRUE(owner.RunSync([&] {
        dialog.Create();
        dialog.ShowWindow(true);
        dialog.seen.clear();
    }));
    HWND h = dialog.GetHwnd();
    using S = MirrorDialog::Seen;
    struct Case {
        std::function<bool()> act;
        S expected;
    } cases[] = {
        {[&] { return display.UserType(h, kAllEdit, L"3.5"); }, S{kAllEdit, EN_CHANGE, L"3.5", 0, -1}},
        {[&] { return display.UserCheck(h, kAllCheck, true); }, S{kAllCheck, BN_CLICKED, L"3.5", 1, -1}},
        {[&] { return display.UserSelect(h, kAllDropList, 1); },
         S{kAllDropList, CBN_SELCHANGE, L"3.5", 1, 1}},
        {[&] { return display.UserType(h, kAllCombo, L"teal"); }, S{kAllCombo, CBN_EDITCHANGE, L"3.5", 1, 1}},
        {[&] { return display.UserSelect(h, kAllList, 0); }, S{kAllList, LBN_SELCHANGE, L"3.5", 1, 1}},
        {[&] { return display.UserAddress(h, kAllAddress, 0x0A000001u, 0xE); },
         S{kAllAddress, IPN_FIELDCHANGED, L"3.5", 1, 1}},
        {[&] { return display.UserClick(h, kAllButton); }, S{kAllButton, BN_CLICKED, L"3.5", 1, 1}},
    };
    // All actions are queued before the single Barrier. act returns false when the display refuses
    // the input.
    for (const Case& c : cases)
        ASSERT_TRUE(c.act());
    ASSERT_TRUE(display.Barrier(h));
    ASSERT_TRUE(owner.RunSync([&] {
        ASSERT_EQ(dialog.seen.size(), std::size(cases));
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(dialog.seen[i], cases[i].expected) << i;
        EXPECT_EQ(dialog.GetItemText(kAllDropList), L"two");
        EXPECT_EQ(dialog.GetItemText(kAllCombo), L"teal");
        // Typing into the combo's edit leaves it with no selection.
        EXPECT_EQ(dialog.GetCurSel(kAllCombo), -1);
        EXPECT_EQ(dialog.GetCurSel(kAllList), 0);
        uint32_t address = 0;
        EXPECT_EQ(dialog.GetAddress(kAllAddress, &address), 3);  // the last field is blank
        EXPECT_EQ(address, 0x0A000001u);
    }));
}

// Checking one radio button unchecks the other members of its group in the mirror, and only the
// newly checked button raises BN_CLICKED.
TEST_F(DialogFixture, RadioGroupsReportEveryMemberAndClickOnlyTheCheckedOne) {
    MirrorDialog dialog;
    OwnerThread owner;
    ASSERT_TRUE(owner.RunSync([&] {
        dialog.Create();
        dialog.ShowWindow(true);
        // Each group starts with its first member checked, so A1 has something to lose when A2 is
        // checked.
        dialog.SetCheck(kAllRadioA1, 1);
        dialog.SetCheck(kAllRadioB1, 1);
        dialog.seen.clear();
    }));
    ASSERT_TRUE(display.UserCheck(dialog.GetHwnd(), kAllRadioA2, true));
    ASSERT_TRUE(display.Barrier(dialog.GetHwnd()));
    ASSERT_TRUE(owner.RunSync([&] {
        ASSERT_EQ(dialog.seen.size(), 1u);
        EXPECT_EQ(dialog.seen[0].id, kAllRadioA2);
        EXPECT_EQ(dialog.seen[0].code, BN_CLICKED);
        EXPECT_EQ(dialog.GetCheck(kAllRadioA1), 0);
        EXPECT_EQ(dialog.GetCheck(kAllRadioA2), 1);
        EXPECT_EQ(dialog.GetCheck(kAllRadioB1), 1);  // the other group is untouched
    }));
}

// The script runs while DoModal is open: it types into the edit, clicks kAllButton, then accepts.
// The kAllButton handler must already see the typed text.
TEST_F(DialogFixture, AnEditBeforeApplyIsInTheMirrorWhenApplyIsHandled) {
    display.ScriptDialog("AllKindsDialog", {{HeadlessDisplay::DialogStep::Text, kAllEdit, L"7.25"},
                                            {HeadlessDisplay::DialogStep::Click, kAllButton},
                                            {HeadlessDisplay::DialogStep::Accept}});
    MirrorDialog dialog;
    OwnerThread owner;
    int result = 0;
    ASSERT_TRUE(owner.RunSync([&] { result = dialog.DoModal(); }));
    EXPECT_EQ(result, IDOK);
    ASSERT_TRUE(owner.RunSync([&] {
        // Other commands, such as the edit's EN_CHANGE, come before the click, so the click is
        // looked up by id rather than by position.
        auto apply = std::find_if(dialog.seen.begin(), dialog.seen.end(),
                                  [](const MirrorDialog::Seen& s) { return s.id == kAllButton; });
        ASSERT_NE(apply, dialog.seen.end());
        EXPECT_EQ(apply->editText, L"7.25");
    }));
}

TEST_F(DialogFixture, ModelessShowRunsTheShowHandlerFirstAndMirrorsVisibility) {
    MirrorDialog dialog;
    OwnerThread owner;
    ASSERT_TRUE(owner.RunSync([&] {
        dialog.Create();
        EXPECT_FALSE(dialog.IsWindowVisible());
        // The dialog was created without a parent window, and the centring recorded for it is 0.
        dialog.SetCenterOnShow(true);
        dialog.ShowWindow(true);
        EXPECT_TRUE(dialog.IsWindowVisible());
    }));
    // The show handler's text went out before the show.
    auto log = display.Log();
    auto text = std::find(log.begin(), log.end(), "SetItemText 102 fresh");
    auto show = std::find(log.begin(), log.end(), "Show " + std::to_string(dialog.GetHwnd()));
    ASSERT_NE(text, log.end());
    ASSERT_NE(show, log.end());
    // The log iterators compare as positions, so this checks the order of the two entries.
    EXPECT_LT(text, show);
    EXPECT_EQ(display.WindowState(dialog.GetHwnd()).centredOver, 0);
    // A hide by the display server (the user closing it) reaches the mirror.
    display.ShowWindow(dialog.GetHwnd(), false);
    // The hide came from the display side, so a Barrier is needed before the mirror can show it.
    ASSERT_TRUE(display.Barrier(dialog.GetHwnd()));
    ASSERT_TRUE(owner.RunSync([&] { EXPECT_FALSE(dialog.IsWindowVisible()); }));
}

// A hidden edit, a disabled check and a read-only edit all refuse user input: the User* calls
// return false. kAllUnitsValue still accepts it, which shows the refusal is made per control.
TEST_F(DialogFixture, HiddenDisabledOrReadOnlyControlsRefuseInput) {
    MirrorDialog dialog;
    OwnerThread owner;
    ASSERT_TRUE(owner.RunSync([&] {
        dialog.Create();
        dialog.ShowWindow(true);
        dialog.ShowItem(kAllEdit, false);
        dialog.EnableItem(kAllCheck, false);
        EXPECT_FALSE(dialog.IsItemVisible(kAllEdit));
        EXPECT_FALSE(dialog.IsItemEnabled(kAllCheck));
    }));
    EXPECT_FALSE(display.UserType(dialog.GetHwnd(), kAllEdit, L"x"));
    EXPECT_FALSE(display.UserCheck(dialog.GetHwnd(), kAllCheck, true));
    EXPECT_FALSE(display.UserType(dialog.GetHwnd(), kAllReadOnlyEdit, L"x"));
    EXPECT_TRUE(display.UserType(dialog.GetHwnd(), kAllUnitsValue, L"2"));
}

// With no script the display answers with the default button, giving IDOK with the check
// untouched. A Value step sets the check to 1 before Accept or Cancel, and Cancel leaves that 1 in
// the mirror.
TEST_F(DialogFixture, ScriptedModalDialogsEndAsTheirScriptSays) {
    using Step = HeadlessDisplay::DialogStep;
    struct Case {
        std::vector<Step> steps;  // empty: no script, answered with the default button
        int result;
        int check;
    } cases[] = {
        {{}, IDOK, 0},
        {{Step(Step::Value, kAllCheck, {}, 1), Step(Step::Accept)}, IDOK, 1},
        {{Step(Step::Value, kAllCheck, {}, 1), Step(Step::Cancel)}, IDCANCEL, 1},
    };
    for (const Case& c : cases) {
        if (!c.steps.empty())
            display.ScriptDialog("AllKindsDialog", c.steps);
        MirrorDialog dialog;
        OwnerThread owner;
        int result = 0, check = -1;
        ASSERT_TRUE(owner.RunSync([&] {
            result = dialog.DoModal();
            // Read after DoModal has returned, so the mirror still answers once the window is
            // gone.
            check = dialog.GetCheck(kAllCheck);
        }));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(check, c.check);
    }
}

// Escape reaches a dialog as a Cancel command (the display server's dialog posts it). A modeless dialog
// takes it as its window's close; no other command closes it.
TEST_F(DialogFixture, CancelClosesAModelessDialogAsItsCloseDoes) {
    // Counts OnClose calls. Pressing IDOK and kAllButton must leave closes at 0, and pressing
    // IDCANCEL must bring it to 1.
    class ClosingDialog : public MirrorDialog {
    public:
        int closes = 0;

    protected:
        void OnClose() override { ++closes; }
    };
    ClosingDialog dialog;
    OwnerThread owner;
    ASSERT_TRUE(owner.RunSync([&] {
        dialog.Create();
        dialog.ShowWindow(true);
    }));
    display.PressButton(dialog.GetHwnd(), IDOK);
    display.PressButton(dialog.GetHwnd(), kAllButton);
    ASSERT_TRUE(display.Barrier(dialog.GetHwnd()));
    ASSERT_TRUE(owner.RunSync([&] { EXPECT_EQ(dialog.closes, 0); }));
    display.PressButton(dialog.GetHwnd(), IDCANCEL);
    ASSERT_TRUE(display.Barrier(dialog.GetHwnd()));
    ASSERT_TRUE(owner.RunSync([&] { EXPECT_EQ(dialog.closes, 1); }));
}
