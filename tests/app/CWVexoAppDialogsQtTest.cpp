// The UI manager's dialogs on the Qt display server, offscreen: every control built from its template
// with its text (read from the widgets), typing into the calibration field ticks its box, the address
// typed into the connection dialog reaches the instrument manager, and the About box's text. Pictures of
// two dialogs are written into the build folder to look at.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>
#include <atomic>
#include <filesystem>
#include <thread>

#include "app/CKAppType.h"
#include "app/CWVexoAboutDlg.h"
#include "platform/qt/QtAddressEdit.h"
#include "platform/qt/QtDialog.h"
#include "resources/AppDialogs.h"
#include "resources/InstrDialogs.h"
#include "tests/app/UIMgrTestSupport.h"
#include "tests/platform/qt/QtTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"
#include "transceiver/CWInstrMessageIds.h"

using namespace plat;

namespace {

// Runs a real UI manager thread on the Qt display fixture, with a fake instrument manager in front
// of it. The fake answers reads of the settings parameter with a pointer to `stored` and records
// the address from any write. Tests can therefore seed what the connection dialog reads and see
// what it sends.
struct AppDialogsQt : guitest::QtDisplayFixture {
    void SetUp() override {
        guitest::QtDisplayFixture::SetUp();
        instr = std::make_unique<uimgrtest::FakeServer>("FakeInstrMgr");
        // The read hands out a pointer to the fixture's own record, so the UI manager reads
        // whatever a test puts into `stored` before it shows the dialog.
        instr->gets[kInstrParamSettings] = [this](CWGetSetData* r) {
            r->dataType = kDataTypeVoidPtr;
            r->pointerValue = &stored;
        };
        instr->sets[kInstrParamSettings] = [this](CWGetSetData* r) {
            // The tests poll `applied` from the Qt thread, hence the atomic. `sentAddress` is only
            // read after `applied` has been seen true.
            sentAddress = static_cast<const CKInstrIIOMultiXcvrSettings*>(r->pointerValue)->ipAddress;
            applied = true;
        };
        ASSERT_TRUE(instr->Start());
        // The global is set before the UI manager starts, so its thread can reach the fake from
        // its first message.
        g_pInstrMgrThread = instr.get();
        uiMgr = std::make_unique<CWVexoUIMgrThread>(4, 4);
        ASSERT_TRUE(uiMgr->Start());
        // Waiting by pumping Qt events lets the UI manager's calls into the display complete.
        // Setup fails if the manager never announces itself.
        ASSERT_TRUE(test::PumpQtUntil([&] { return uiMgr->HasAnnounced(); }));
    }
    void TearDown() override {
        // Quit first and wait for the thread to end before destroying it and the fake. If it
        // hangs, the process is ended rather than blocking the remaining tests.
        uiMgr->PutMessage(kMsgQuit);
        if (!test::PumpQtUntil([&] { return uiMgr->HasEnded(); }))
            test::EndProcess("waited 20 s for the end of the UI manager thread after its quit");
        uiMgr.reset();
        // The global is cleared before the fake it points to is destroyed.
        g_pInstrMgrThread = nullptr;
        instr.reset();
        guitest::QtDisplayFixture::TearDown();
    }
    // Gives null both when the manager has no dialog of that type and when its window is not a
    // QtDialog widget.
    QtDialog* DialogOf(int type) {
        CWVexoModelessDlg* dialog = uiMgr->GetUIMgr()->GetDialog(type);
        return dialog ? dynamic_cast<QtDialog*>(display->WidgetOf(dialog->GetHwnd())) : nullptr;
    }
    // Shows the dialog of a type and waits until it is on the screen.
    QtDialog* Show(int type) {
        uiMgr->PutMessage(kMsgShowDialog, type);
        QtDialog* d = nullptr;
        // The wait's result is not checked: on time-out the last lookup is returned, possibly null
        // or still hidden, and every caller asserts on it.
        test::PumpQtUntil([&] { return (d = DialogOf(type)) && d->isVisible(); });
        return d;
    }

    CKInstrIIOMultiXcvrSettings stored{4, 4};
    std::wstring sentAddress;
    std::atomic<bool> applied{false};
    std::unique_ptr<uimgrtest::FakeServer> instr;
    std::unique_ptr<CWVexoUIMgrThread> uiMgr;
};

// The text a control shows, by its kind.
QString Shown(QWidget* w) {
    // Check boxes are QAbstractButtons too, so they give their label. Any other kind, such as a
    // combo box, gives an empty string.
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->title();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    return QString();
}

}  // namespace

TEST_F(AppDialogsQt, EveryDialogShowsItsTemplatesControlsAndTexts) {
    // Each dialog type paired with the template it must have been built from.
    const std::pair<int, const DialogTemplate*> dialogs[] = {
        {kDlgActiveWindows, &res::ActiveWindowsTemplate()},
        {kDlgInputFile, &res::InputFileTemplate()},
        {kDlgRepeat, &res::RepeatTemplate()},
        {kDlgLFMControl, &res::LFMControlTemplate()},
        {kDlgAD936X, &res::AD936XTemplate()},
        {kDlgADRV9009, &res::ADRV9009Template()},
        {kDlgADRV9026, &res::ADRV9026Template()},
        {kDlgAD9081, &res::AD9081Template()},
        {kDlgInstrConnection, &res::InstrMultiConnTemplate()},
    };
    // Dialogs stay created after being shown, so the DialogOf lookups after this loop still find
    // them.
    for (const auto& [type, tmpl] : dialogs) {
        QtDialog* d = Show(type);
        ASSERT_NE(d, nullptr) << tmpl->name;
        EXPECT_EQ(d->windowTitle().toStdWString(), tmpl->caption);
        for (const DialogItem& item : tmpl->items) {
            QWidget* w = d->Item(item.id);
            ASSERT_NE(w, nullptr) << tmpl->name << " " << item.id;
            // Edit fields and unit buttons are skipped, because their text comes from the owner at
            // run time, as checked below. Items without text have nothing to compare.
            if (item.kind != ItemKind::Edit && item.kind != ItemKind::UnitsButton && !item.text.empty()) {
                EXPECT_EQ(Shown(w).toStdWString(), item.text) << tmpl->name << " " << item.id;
            }
        }
    }
    // The owner's texts reach the widgets: the drop lists and the default fields.
    QtDialog* lfm = DialogOf(kDlgLFMControl);
    EXPECT_EQ(static_cast<QComboBox*>(lfm->Item(res::kLFMEquipment))->itemText(1), "Splitter and cables");
    QtDialog* ad936x = DialogOf(kDlgAD936X);
    EXPECT_EQ(static_cast<QComboBox*>(ad936x->Item(res::kAD936XIds.configuration))->count(), 17);
    EXPECT_EQ(Shown(ad936x->Item(res::kAD936XIds.acqTimeUnits)), "msec");

    // Pictures to look at.
    const QString folder = QString::fromStdString(std::filesystem::current_path().string());
    // Each save must succeed, so a working folder that cannot be written to fails the test.
    EXPECT_TRUE(lfm->grab().save(folder + "/dialog-lfm-control.png"));
    EXPECT_TRUE(ad936x->grab().save(folder + "/dialog-ad936x-control.png"));
    EXPECT_TRUE(DialogOf(kDlgInputFile)->grab().save(folder + "/dialog-input-file.png"));
}

// Escape does in every modeless dialog what its Close (or Cancel) button does: the dialog hides, stays in
// existence, and shows again on the next request.
TEST_F(AppDialogsQt, EscapeHidesEveryModelessDialog) {
    const int types[] = {kDlgActiveWindows, kDlgInputFile, kDlgRepeat, kDlgLFMControl,     kDlgAD936X,
                         kDlgADRV9009,      kDlgADRV9026,  kDlgAD9081, kDlgInstrConnection};
    for (int type : types) {
        QtDialog* d = Show(type);
        ASSERT_NE(d, nullptr) << type;
        // Pressed in a field where there is one: the field leaves the key to its dialog.
        QWidget* field = d->findChild<QLineEdit*>();
        // With no line edit in the dialog, the key goes to the dialog itself.
        QTest::keyClick(field ? field : d, Qt::Key_Escape);
        ASSERT_TRUE(test::PumpQtUntil("Escape to hide the dialog of type " + std::to_string(type),
                                      [&] { return !d->isVisible(); }));
        // The same pointer before and after shows the dialog was hidden, not destroyed and
        // rebuilt.
        EXPECT_EQ(DialogOf(type), d) << type;
        EXPECT_EQ(Show(type), d) << type;
    }
}

TEST_F(AppDialogsQt, TypingACalibrationTicksItsBox) {
    QtDialog* d = Show(kDlgLFMControl);
    ASSERT_NE(d, nullptr);
    auto* box = static_cast<QCheckBox*>(d->Item(res::kLFMUseRangeCal));
    EXPECT_FALSE(box->isChecked());
    // The tick arrives through event handling after the typing, hence the pumped wait rather than
    // an immediate check.
    QTest::keyClicks(d->Item(res::kLFMRangeCal), "2.5");
    EXPECT_TRUE(test::PumpQtUntil([&] { return box->isChecked(); }));
}

TEST_F(AppDialogsQt, TheAddressTypedReachesTheInstrumentManager) {
    stored.ipAddress = L"192.168.2.1";
    QtDialog* d = Show(kDlgInstrConnection);
    ASSERT_NE(d, nullptr);
    auto* address = dynamic_cast<QtAddressEdit*>(d->Item(res::kConnIPAddress));
    ASSERT_NE(address, nullptr);
    // Waits until the edit holds the address read from `stored`, so the typing below is not
    // overwritten by a late read.
    ASSERT_TRUE(test::PumpQtUntil([&] { return address->Address() == 0xC0A80201u; }));
    // Each of the four fields is selected first so the typed text replaces its contents rather
    // than adding to them.
    for (int field = 0; field < 4; ++field) {
        address->Field(field)->selectAll();
        QTest::keyClicks(address->Field(field), field == 0 ? "127" : field == 3 ? "1" : "0");
    }
    // Apply writes the settings through the fake's set handler, which fills `sentAddress` and then
    // sets `applied`.
    static_cast<QAbstractButton*>(d->Item(res::kConnApply))->click();
    ASSERT_TRUE(test::PumpQtUntil([&] { return applied.load(); }));
    EXPECT_EQ(sentAddress, L"127.0.0.1");
}

TEST_F(AppDialogsQt, TheAboutBoxNamesTheProductAndVersion) {
    CKAppType::Initialize();
    std::atomic<bool> done{false};
    // DoModal blocks until the box closes. It runs on its own thread, so this thread can pump Qt
    // events and find the box.
    std::thread owner([&] {
        CWVexoAboutDlg about;
        about.DoModal();
        done = true;
    });
    QDialog* box = nullptr;
    // The box is found among the visible top-level widgets by its title. The wait also holds out
    // while the text item still shows a single blank, before it is filled.
    ASSERT_TRUE(test::PumpQtUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "About Ambrel Vexo")
                box = qobject_cast<QDialog*>(w);
        return box && Shown(static_cast<QtDialog*>(box)->Item(res::kAboutText)) != " ";
    }));
    auto* about = static_cast<QtDialog*>(box);
    EXPECT_EQ(Shown(about->Item(res::kAboutText)), "Ambrel Vexo\nVersion 6.8.0");
    EXPECT_TRUE(about->grab().save(QString::fromStdString(std::filesystem::current_path().string()) +
                                   "/dialog-about.png"));
    // OK ends the modal loop. The owner thread then sets `done` and can be joined.
    static_cast<QAbstractButton*>(about->Item(IDOK))->click();
    ASSERT_TRUE(test::PumpQtUntil([&] { return done.load(); }));
    test::JoinWithin(owner, "the About box's owner thread after its OK");
}
