// Dialogs of the Qt display server on the real widgets: every control kind of the test template,
// driven as a user drives it, reaches the owner's mirror; the owner's own changes show and are never
// echoed back.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <atomic>

#include "platform/Dialog.h"
#include "platform/qt/QtAddressEdit.h"
#include "platform/qt/QtDialog.h"
#include "tests/platform/qt/QtTestSupport.h"
#include "tests/support/AllKindsTemplate.h"
#include "tests/support/WaitSupport.h"

using namespace plat;
using namespace test;
using guitest::Click;
using test::PumpQtUntil;

namespace {

// The mirror as the owner saw it when it handled "Apply".
struct Seen {
    std::wstring edit;
    std::wstring combo;
    int dropList = -2;
    int check = -1;
    int radioA1 = -1;
    int radioA2 = -1;
    int list = -2;
    uint32_t address = 0;
    int addressMask = -1;
};

class AllKindsDialog : public Dialog {
public:
    AllKindsDialog() : Dialog(AllKindsTemplate()) {}
    // Written by the owner thread in OnInitDialog and polled by the GUI thread to find the
    // dialog's widget, so it must be atomic.
    std::atomic<HWND> shown{0};
    // Set last in OnCommand, after every request the owner makes on Apply, so once the test sees
    // it true those requests have all been issued. They may still be on their way to the widgets.
    std::atomic<bool> applied{false};
    // Plain fields written on the owner thread. The test reads them only after joining that
    // thread.
    Seen atApply;
    std::vector<std::pair<int, int>> commands;  // (id, notification)
    std::vector<Msg> received;

protected:
    // The lists are filled before the handle is published. Their items still reach the widgets
    // later, which is why the test also waits for the drop list to hold three entries.
    void OnInitDialog() override {
        SetListItems(kAllList, {L"one", L"two", L"three"});
        SetListItems(kAllCombo, {L"alpha", L"beta"});
        SetListItems(kAllDropList, {L"red", L"green", L"blue"});
        SetItemText(kAllUnits, L"kHz");
        shown = GetHwnd();
    }
    // Records every message before the base class handles it, so the test can check the order and
    // that no echoes arrive after Apply.
    LRESULT WindowProc(const Msg& msg) override {
        received.push_back(msg);
        return Dialog::WindowProc(msg);
    }
    // Only kAllButton is handled here. Every other id, IDOK among them, goes on to
    // Dialog::OnCommand.
    void OnCommand(int id, int code) override {
        commands.emplace_back(id, code);
        // Snapshot first, then change. The snapshot shows exactly what the user's actions told the
        // owner, before any of the owner's own changes.
        if (id == kAllButton) {
            atApply.edit = GetItemText(kAllEdit);
            atApply.combo = GetItemText(kAllCombo);
            atApply.dropList = GetCurSel(kAllDropList);
            atApply.check = GetCheck(kAllCheck);
            atApply.radioA1 = GetCheck(kAllRadioA1);
            atApply.radioA2 = GetCheck(kAllRadioA2);
            atApply.list = GetCurSel(kAllList);
            // GetAddress fills the value through the pointer. The mask is read separately on the
            // next line.
            GetAddress(kAllAddress, &atApply.address);
            atApply.addressMask = GetAddressMask(kAllAddress);
            // The owner's own changes: shown by the GUI, never told back.
            SetCheck(kAllCheck, 0);
            // B2 sits in a different radio group from A2, so checking it must leave the user's A2
            // choice in place.
            SetCheck(kAllRadioB2, 1);
            SetCurSel(kAllDropList, 2);
            // Mask 0xF marks all four fields as filled. Compare 0xC after the user fills only
            // fields 0 and 1.
            SetAddress(kAllAddress, 0xC0A80001u, 0xF);
            ShowItem(kAllIcon, false);
            EnableItem(kAllReadOnlyEdit, false);
            applied = true;
            return;
        }
        Dialog::OnCommand(id, code);
    }
};

using QtDialogTest = guitest::QtDisplayFixture;

// DoModal blocks, so it runs on a separate owner thread while the test's main thread is the GUI
// thread and pumps Qt.
TEST_F(QtDialogTest, EveryControlKindReachesTheOwnersMirror) {
    AllKindsDialog dialog;
    int result = 0;
    std::atomic<bool> done{false};
    std::thread owner([&] {
        result = dialog.DoModal();
        done = true;
    });
    QtDialog* d = nullptr;
    // The dynamic_cast yields null until the handle names a real QtDialog. The item count confirms
    // that the owner's list items have arrived as well.
    ASSERT_TRUE(PumpQtUntil([&] {
        d = dynamic_cast<QtDialog*>(display->WidgetOf(dialog.shown));
        return d && d->isVisible() && static_cast<QComboBox*>(d->Item(kAllDropList))->count() == 3;
    }));

    // The kinds the template adds, as built.
    auto* units = qobject_cast<QPushButton*>(d->Item(kAllUnits));
    ASSERT_NE(units, nullptr);
    // The label comes from the owner's SetItemText in OnInitDialog and arrives asynchronously,
    // hence the pump rather than a direct check.
    ASSERT_TRUE(PumpQtUntil([&] { return units->text() == "kHz"; }));
    EXPECT_EQ(units->font(), d->font());
    auto* icon = qobject_cast<QLabel*>(d->Item(kAllIcon));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
    // Masking with 0xFFFFFF drops the alpha byte, so only the centre pixel's colour is compared.
    EXPECT_EQ(icon->pixmap().toImage().pixel(16, 16) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_TRUE(qobject_cast<QLabel*>(d->Item(kAllCentred))->alignment() & Qt::AlignHCenter);
    EXPECT_FALSE(static_cast<QComboBox*>(d->Item(kAllDropList))->isEditable());
    EXPECT_TRUE(static_cast<QComboBox*>(d->Item(kAllCombo))->isEditable());
    auto* radioA1 = static_cast<QRadioButton*>(d->Item(kAllRadioA1));
    auto* radioB1 = static_cast<QRadioButton*>(d->Item(kAllRadioB1));
    // A1 and A2 share one group and B1 has another, so a check in one group cannot clear the other
    // group.
    ASSERT_NE(radioA1->group(), nullptr);
    EXPECT_NE(radioA1->group(), radioB1->group());
    EXPECT_EQ(radioA1->group(), static_cast<QRadioButton*>(d->Item(kAllRadioA2))->group());

    // A user at work on every kind.
    QTest::keyClicks(d->Item(kAllEdit), "xy");
    QTest::keyClicks(static_cast<QComboBox*>(d->Item(kAllCombo))->lineEdit(), "abc");
    // The drop list starts with nothing selected, so one Down moves it to index 0, as checked at
    // Apply.
    QTest::keyClick(d->Item(kAllDropList), Qt::Key_Down);
    // x = 6 lands on the indicator box at mid-height rather than on the label text.
    Click(d->Item(kAllCheck), QPoint(6, d->Item(kAllCheck)->height() / 2));  // on the box itself
    Click(d->Item(kAllRadioA2), QPoint(6, d->Item(kAllRadioA2)->height() / 2));
    auto* list = static_cast<QListWidget*>(d->Item(kAllList));
    // Clicking the centre of row 1 inside the viewport selects index 1.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    auto* address = dynamic_cast<QtAddressEdit*>(d->Item(kAllAddress));
    ASSERT_NE(address, nullptr);
    // Field 0 is the high byte and field 1 the next one: "10" and "200" give 0x0A and 0xC8, so
    // 0x0AC80000. Their mask bits are 8 and 4, so 0xC.
    QTest::keyClicks(address->Field(0), "10");
    QTest::keyClicks(address->Field(1), "200");
    Click(d->Item(kAllButton));
    ASSERT_TRUE(PumpQtUntil([&] { return dialog.applied.load(); }));

    // The owner's changes show, and the GUI tells nothing back.
    auto* drop = static_cast<QComboBox*>(d->Item(kAllDropList));
    // The owner's requests are applied asynchronously. Waiting for the last one, the drop list
    // index, lets the checks below run directly.
    ASSERT_TRUE(PumpQtUntil([&] { return drop->currentIndex() == 2; }));
    EXPECT_FALSE(static_cast<QCheckBox*>(d->Item(kAllCheck))->isChecked());
    EXPECT_TRUE(static_cast<QRadioButton*>(d->Item(kAllRadioB2))->isChecked());
    // A2 stays checked because B2 belongs to the other group.
    EXPECT_TRUE(static_cast<QRadioButton*>(d->Item(kAllRadioA2))->isChecked());
    EXPECT_EQ(address->Address(), 0xC0A80001u);
    EXPECT_EQ(address->Mask(), 0xF);
    EXPECT_FALSE(d->Item(kAllIcon)->isVisible());
    EXPECT_FALSE(d->Item(kAllReadOnlyEdit)->isEnabled());

    // Buttons carry their id as object name, so the OK button is found by the number IDOK.
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    ASSERT_TRUE(PumpQtUntil([&] { return done.load(); }));
    test::JoinWithin(owner, "the dialog's owner thread after its OK");
    EXPECT_EQ(result, IDOK);

    const Seen& seen = dialog.atApply;
    EXPECT_EQ(seen.edit, L"firstxy");
    EXPECT_EQ(seen.combo, L"abc");
    EXPECT_EQ(seen.dropList, 0);  // from none to the first line
    EXPECT_EQ(seen.check, 1);
    EXPECT_EQ(seen.radioA1, 0);
    EXPECT_EQ(seen.radioA2, 1);
    EXPECT_EQ(seen.list, 1);
    EXPECT_EQ(seen.address, 0x0AC80000u);
    EXPECT_EQ(seen.addressMask, 0xC);
    // Any value or text notification that follows the Apply command counts as an echo of the
    // owner's own changes. None may appear.
    bool afterApply = false;
    int echoes = 0;
    for (const Msg& m : dialog.received) {
        if (m.message == WM_COMMAND && LowWord(m.wParam) == kAllButton)
            afterApply = true;
        else if (afterApply && (m.message == kWmControlValue || m.message == kWmControlText))
            ++echoes;
    }
    EXPECT_EQ(echoes, 0);
    // Every keystroke was told: "x", "y" at the edit.
    int edits = 0;
    for (const Msg& m : dialog.received)
        edits += m.message == kWmControlText && m.wParam == static_cast<WPARAM>(kAllEdit);
    EXPECT_EQ(edits, 2);
}

TEST_F(QtDialogTest, UnitsPopupOpensAtTheButtonsLowerLeftCorner) {
    // Here the display is driven directly with an Inbox as the owner, without a Dialog object.
    guitest::Inbox owner;
    display->CreateDialog(500, owner.queue, AllKindsTemplate(), 0, false);
    display->ShowWindow(500, true);
    ASSERT_TRUE(PumpQtUntil([&] { return display->WidgetOf(500) && display->WidgetOf(500)->isVisible(); }));
    QWidget* button = static_cast<QtDialog*>(display->WidgetOf(500))->Item(kAllUnits);
    // Request 9 asks for a popup at the units button, with the kHz entry marked checked by its
    // last field.
    display->TrackItemPopupMenu(9, owner.queue, 500, kAllUnits,
                                {{36206, L"Hz", {}}, {36207, L"kHz", {}, true}, {36208, L"MHz", {}}});
    QMenu* menu = nullptr;
    ASSERT_TRUE(
        PumpQtUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    // The lower-left corner in global coordinates is the button's local point (0, height) mapped
    // to screen.
    EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(0, button->height())));
    EXPECT_TRUE(menu->actions().at(1)->isChecked());
    menu->actions().at(1)->trigger();
    menu->hide();
    // The reply carries the request id, which WaitFor matches, and the chosen entry's id in
    // lParam.
    const plat::Msg* reply = owner.WaitFor(kWmModalReply, 9);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->lParam, 36207);
    // A control the dialog lacks has no popup: answered "none" at once.
    display->TrackItemPopupMenu(10, owner.queue, 500, 4242, {{1, L"X", {}}});
    reply = owner.WaitFor(kWmModalReply, 10);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->lParam, 0);
}

TEST_F(QtDialogTest, ModelessDialogIsOwnedByItsWindowAndCentredOverIt) {
    guitest::Inbox owner;
    FrameDesc main;
    main.title = L"Main";
    main.rect = RECT{100, 50, 900, 650};
    display->CreateFrame(600, owner.queue, main);
    // The frame 600 is passed as the owner, and false requests a modeless dialog.
    display->CreateDialog(601, owner.queue, AllKindsTemplate(), 600, false);
    // Centring is requested before the dialog is shown. It must still hold once it becomes
    // visible.
    display->CenterWindow(601, 600);
    ASSERT_TRUE(PumpQtUntil([&] { return display->WidgetOf(601) != nullptr; }));
    QWidget* dialog = display->WidgetOf(601);
    QWidget* frame = display->WidgetOf(600);
    // Parented to the frame but still a top-level window of its own.
    EXPECT_EQ(dialog->parentWidget(), frame);
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_FALSE(dialog->isVisible());
    display->ShowWindow(601, true);
    display->RaiseWindow(601);
    display->SetForegroundWindow(601);
    ASSERT_TRUE(PumpQtUntil([&] { return dialog->isVisible(); }));
    QPoint centre = dialog->frameGeometry().center();
    // A tolerance of 2 pixels allows for two roundings in the centring.
    EXPECT_LE(std::abs(centre.x() - frame->frameGeometry().center().x()), 2);  // rounded twice
    EXPECT_LE(std::abs(centre.y() - frame->frameGeometry().center().y()), 2);
    // Showing the dialog tells the owner with WM_SHOWWINDOW and wParam 1.
    EXPECT_NE(owner.WaitFor(WM_SHOWWINDOW, 1), nullptr);
}

}  // namespace
