// The units button and the dialog-item functions, headless: the button's unit, caption and menu, its
// popup answered by a scripted display, and the number and unit texts written into a dialog's mirror.
#include "ui/CWUnitsButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "core/CKUnits.h"
#include "platform/Dialog.h"
#include "platform/MessageQueue.h"
#include "tests/support/LocaleSupport.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/platform/HeadlessDisplay.h"
#include "ui/CKUnitsDlgItems.h"

namespace {

// Ids of the test template's controls; the time items use the library's kTimeValueItem and
// kTimeUnitItem.
constexpr int kButton = 1010;
constexpr int kFreqValue = 1020;
constexpr int kFreqUnit = 1021;

// A display whose popups at a dialog control are answered at once with a scripted command.
class PopupDisplay : public plat::HeadlessDisplay {
public:
    struct Popup {
        plat::HWND dialog;
        int item;
        std::vector<plat::MenuItem> items;
    };
    // Records the popup and answers it at once by posting kWmModalReply with the request id; an
    // answer of 0 stands for a dismissed popup.
    void TrackItemPopupMenu(uint64_t requestId, std::shared_ptr<plat::MessageQueue> owner, plat::HWND dialog,
                            int item, const std::vector<plat::MenuItem>& items) override {
        popups.push_back({dialog, item, items});
        owner->Post(plat::Msg(0, plat::kWmModalReply, requestId, answer));
    }
    int answer = 0;
    std::vector<Popup> popups;  // touched by the test's own thread only
};

plat::DialogTemplate UnitsTemplate() {
    using plat::ItemKind;
    return plat::DialogTemplate{"UnitsTestDialog",
                                L"Units",
                                200,
                                80,
                                L"MS Shell Dlg",
                                8,
                                false,
                                {{ItemKind::Edit, kTimeValueItem, L"", 4, 4, 60, 12},
                                 {ItemKind::Static, kTimeUnitItem, L"", 68, 4, 30, 12},
                                 {ItemKind::Edit, kFreqValue, L"", 4, 20, 60, 12},
                                 {ItemKind::Static, kFreqUnit, L"", 68, 20, 30, 12},
                                 {ItemKind::UnitsButton, kButton, L"", 104, 20, 30, 14}}};
}

// A dialog with a units button that records the commands it handles.
class UnitsDialog : public plat::Dialog {
public:
    explicit UnitsDialog(int unitCode) : plat::Dialog(UnitsTemplate()), button(unitCode) {}
    CWUnitsButton button;
    std::vector<std::pair<int, int>> commands;

protected:
    // The button binds to its control once the dialog exists.
    void OnInitDialog() override { button.Attach(this, kButton); }
    void OnCommand(int id, int notifyCode) override {
        // Records each command before the base handling, so the test can count clicks.
        commands.emplace_back(id, notifyCode);
        plat::Dialog::OnCommand(id, notifyCode);
    }
};

class CWUnitsButtonTest : public testing::Test {
protected:
    void SetUp() override { plat::Display::Install(&display); }
    void TearDown() override { plat::Display::Install(nullptr); }

    // A click on the button as the user gives it; returns once the click and its popup are handled.
    void Click(UnitsDialog& dialog) {
        const size_t before = display.popups.size();
        ASSERT_TRUE(display.PressButton(dialog.GetHwnd(), kButton));
        // Waits until the display has recorded a new popup, which marks the click as handled.
        ASSERT_TRUE(test::WaitUntil([&] { return display.popups.size() > before; }));
    }

    PopupDisplay display;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST_F(CWUnitsButtonTest, CaptionMultiplierAndAutoUnits) {
    UnitsDialog dialog(kUnitGHz);
    dialog.Create();
    EXPECT_EQ(dialog.button.caption, L"GHz");
    EXPECT_EQ(dialog.GetItemText(kButton), L"GHz");
    EXPECT_EQ(dialog.button.GetUnitsMultiplier(), 1e9);

    const struct {
        int code;
        double value;
        int expected;
        // Null means the button's text must still read "before".
        const wchar_t* caption;  // null: unchanged
    } cases[] = {{kUnitSec, 0.0005, kUnitUsec, L"usec"},
                 {kUnitPoints, 5e6, kUnitMPoints, L"MPoints"},
                 {kUnitKsps2, 2.0, kUnitSps2, L"sps"},
                 {kUnitGsps2, 3e9, kUnitGsps2, L"Gsps"},
                 {kUnitSps, 2e3, kUnitKsps, L"ksps"},
                 {kUnitHz, -2.4e9, kUnitGHz, L"GHz"},
                 {kUnitGHz, 999.0, kUnitHz, L"Hz"},
                 {kUnitMsec, 1e-12, kUnitPsec, L"psec"},
                 {0, 5.0, 0, nullptr},
                 {22, 5e6, 22, nullptr},
                 {-3, 1.0, -3, nullptr}};
    // Codes 0, 22 and -3 belong to no unit family and are left as they are.
    for (const auto& c : cases) {
        CWUnitsButton button(c.code);
        button.Attach(&dialog, kButton);
        // A sentinel, so the test can see whether SetAutoUnits wrote a caption.
        dialog.SetItemText(kButton, L"before");
        button.SetAutoUnits(c.value);
        EXPECT_EQ(button.unitCode, c.expected) << c.code << " " << c.value;
        EXPECT_EQ(dialog.GetItemText(kButton), c.caption ? c.caption : L"before") << c.code << " " << c.value;
        // The multiplier always follows the unit chosen, e.g. 1e9 for GHz.
        EXPECT_EQ(button.GetUnitsMultiplier(), GetUnitMultiplier(c.expected));
    }
    // The second sample-rate family keeps its own commands.
    CWUnitsButton second(kUnitKsps2);
    // The second family moves from ksps to Msps at 5e6, and its menu uses ids 36213 to 36216, not
    // the first family's 36209 to 36212.
    second.SetAutoUnits(5e6);
    EXPECT_EQ(second.unitCode, kUnitMsps2);
    second.BuildUnitsMenu();
    ASSERT_EQ(second.popupMenu.size(), 4u);
    EXPECT_EQ(second.popupMenu[0].id, 36213);
    EXPECT_EQ(second.popupMenu[3].id, 36216);
}

TEST_F(CWUnitsButtonTest, MenusRunFromTheLargestUnit) {
    const struct {
        int code;
        std::vector<std::pair<int, const wchar_t*>> items;
    } cases[] = {
        {kUnitMsec,
         {{36200, L"sec"}, {36201, L"msec"}, {36202, L"usec"}, {36203, L"nsec"}, {36204, L"psec"}}},
        {kUnitHz, {{36205, L"GHz"}, {36206, L"MHz"}, {36207, L"kHz"}, {36208, L"Hz"}}},
        {kUnitKsps, {{36209, L"Gsps"}, {36210, L"Msps"}, {36211, L"ksps"}, {36212, L"sps"}}},
        {kUnitGPoints, {{36217, L"GPoints"}, {36218, L"MPoints"}, {36219, L"kPoints"}, {36220, L"Points"}}},
        {0, {}},
    };
    for (const auto& c : cases) {
        CWUnitsButton button(c.code);
        button.BuildUnitsMenu();
        ASSERT_EQ(button.popupMenu.size(), c.items.size()) << c.code;
        for (size_t i = 0; i < c.items.size(); i++) {
            EXPECT_EQ(button.popupMenu[i].id, c.items[i].first);
            EXPECT_EQ(button.popupMenu[i].text, c.items[i].second);
            // A menu built on its own checks none of its items.
            EXPECT_FALSE(button.popupMenu[i].checked);
        }
    }
}

TEST_F(CWUnitsButtonTest, ChoosingKHzSetsTheUnitAndClicksTheDialogTwice) {
    UnitsDialog dialog(kUnitGHz);
    dialog.Create();
    // Chosen from the frequency family, whose ids run from 36205 for GHz down to 36208 for Hz.
    display.answer = 36207;  // "kHz"
    Click(dialog);
    EXPECT_EQ(dialog.button.unitCode, kUnitKHz);
    EXPECT_EQ(dialog.button.GetUnitsMultiplier(), 1000.0);
    EXPECT_EQ(dialog.button.caption, L"kHz");
    EXPECT_EQ(dialog.GetItemText(kButton), L"kHz");
    // The user's click first, then the button's own, each handled once.
    const std::vector<std::pair<int, int>> clicks{{kButton, plat::BN_CLICKED}, {kButton, plat::BN_CLICKED}};
    EXPECT_EQ(dialog.commands, clicks);
    // One popup, at the button, of its family, the unit current at the click checked.
    ASSERT_EQ(display.popups.size(), 1u);
    EXPECT_EQ(display.popups[0].dialog, dialog.GetHwnd());
    EXPECT_EQ(display.popups[0].item, kButton);
    ASSERT_EQ(display.popups[0].items.size(), 4u);
    for (const plat::MenuItem& item : display.popups[0].items) {
        // The check is on GHz, the unit at the time of the click, not on the answer.
        EXPECT_EQ(item.checked, item.id == 36205) << item.id;
    }

    // Dismissed: the dialog's own click only, nothing changes; the next popup checks "kHz".
    display.answer = 0;
    Click(dialog);
    EXPECT_EQ(dialog.button.unitCode, kUnitKHz);
    // Only the user's click is added, taking the count from 2 to 3.
    EXPECT_EQ(dialog.commands.size(), 3u);
    ASSERT_EQ(display.popups.size(), 2u);
    for (const plat::MenuItem& item : display.popups[1].items) {
        EXPECT_EQ(item.checked, item.id == 36207) << item.id;
    }
    // Commands outside the button's menu do nothing, a time unit on a frequency button included.
    dialog.button.OnUnitCommand(kUnitCommandFirst);
    // Neither 36299 nor 0 is in any of the families' menus.
    dialog.button.OnUnitCommand(36299);
    dialog.button.OnUnitCommand(0);
    EXPECT_EQ(dialog.button.unitCode, kUnitKHz);
    EXPECT_EQ(dialog.commands.size(), 3u);
}

TEST_F(CWUnitsButtonTest, TheHeadlessDisplaysPopupScriptChoosesKHz) {
    plat::HeadlessDisplay headless;
    // Replaces the fixture's display for this test; the fixture's display is installed again at
    // the end.
    plat::Display::Install(&headless);
    {
        UnitsDialog dialog(kUnitMHz);
        dialog.Create();
        headless.ScriptPopup(36207);
        ASSERT_TRUE(headless.PressButton(dialog.GetHwnd(), kButton));
        // Two commands: the user's click and the one the button sends after the choice.
        EXPECT_TRUE(test::WaitUntil([&] { return dialog.commands.size() == 2; }));
        EXPECT_EQ(dialog.button.unitCode, kUnitKHz);
        EXPECT_EQ(dialog.button.GetUnitsMultiplier(), 1000.0);
        EXPECT_EQ(headless.WindowState(dialog.GetHwnd()).itemTexts[kButton], L"kHz");
    }
    EXPECT_TRUE(headless.Errors().empty());
    plat::Display::Install(&display);
}

TEST_F(CWUnitsButtonTest, DialogItemsGetTheNumberAndTheUnit) {
    UnitsDialog dialog(kUnitHz);
    dialog.Create();
    const struct {
        double value;
        int kind;  // 0 time, 1 frequency, 2 sample rate
        const wchar_t* number;
        const wchar_t* unit;
    } cases[] = {{0.0005, 0, L"500", L"\u00B5sec"},
                 {2.5e-6, 0, L"2.5", L"\u00B5sec"},
                 {1.5, 0, L"1.5", L"sec"},
                 {-0.002, 0, L"-2", L"msec"},
                 {2.4e9, 1, L"2.4", L"GHz"},
                 {999.0, 1, L"999", L"Hz"},
                 {1.0 / 3.0 * 1e6, 1, L"333.3333", L"kHz"},
                 {61.44e6, 2, L"61.44", L"Msps"},
                 {30.72e6, 2, L"30.72", L"Msps"},
                 {kNaN, 0, L"0", nullptr},
                 {kInf, 0, L"0", nullptr},
                 {-kInf, 0, L"0", nullptr},
                 {kInf, 1, L"0", nullptr},
                 {kNaN, 2, L"0", nullptr}};
    for (const auto& c : cases) {
        // The time function takes no item ids and always writes kTimeValueItem and kTimeUnitItem.
        const int valueItem = c.kind == 0 ? kTimeValueItem : kFreqValue;
        const int unitItem = c.kind == 0 ? kTimeUnitItem : kFreqUnit;
        // A sentinel: non-finite values write "0" as the number and leave the unit text untouched.
        dialog.SetItemText(unitItem, L"left");
        if (c.kind == 0) {
            FormatTimeToDlgItem(c.value, &dialog);
        } else if (c.kind == 1) {
            FormatFrequencyToDlgItem(c.value, &dialog, valueItem, unitItem);
        } else {
            FormatSampleRateToDlgItem(c.value, &dialog, valueItem, unitItem);
        }
        EXPECT_EQ(dialog.GetItemText(valueItem), c.number) << c.value;
        EXPECT_EQ(dialog.GetItemText(unitItem), c.unit ? c.unit : L"left") << c.value;
    }
    // The largest double in GHz is 309 digits long: the texts stay bounded.
    FormatFrequencyToDlgItem(1.7e308, &dialog, kFreqValue, kFreqUnit);
    // 1.7e308 Hz is 1.7e299 GHz, a number of about 300 digits, which must stay under the buffer
    // size.
    EXPECT_LT(dialog.GetItemText(kFreqValue).size(), static_cast<size_t>(kUnitTextBufferSize));
    EXPECT_EQ(dialog.GetItemText(kFreqUnit), L"GHz");
    // A null dialog is passed; the test requires only that the call returns.
    FormatTimeToDlgItem(1.0, nullptr);
    // Only the controls the template has were written.
    EXPECT_TRUE(display.Errors().empty());
}

TEST_F(CWUnitsButtonTest, NumbersKeepTheirPointUnderADecimalCommaLocale) {
    test::DecimalCommaLocale comma;
    if (!comma.IsActive()) {
        // The test cannot run without such a locale on the machine.
        GTEST_SKIP() << "no decimal-comma locale";
    }
    UnitsDialog dialog(kUnitHz);
    dialog.Create();
    FormatFrequencyToDlgItem(2.5e3, &dialog, kFreqValue, kFreqUnit);
    // Written with a point even though the locale uses a comma.
    EXPECT_EQ(dialog.GetItemText(kFreqValue), L"2.5");
    FormatTimeToDlgItem(1.25e-3, &dialog);
    EXPECT_EQ(dialog.GetItemText(kTimeValueItem), L"1.25");
    FormatSampleRateToDlgItem(7.5e6, &dialog, kFreqValue, kFreqUnit);
    EXPECT_EQ(dialog.GetItemText(kFreqValue), L"7.5");
}
