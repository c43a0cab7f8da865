// The done message of a save or recall goes to the main window however the handler's scope ends.
#include "ui/CWSettingsDoneGuard.h"

#include <gtest/gtest.h>

#include "core/CKError.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "ui/CWThreadMessages.h"

namespace {

// Stands for a thread's handler: it returns, or throws as a failing save does.
void Handler(const CWUIThread* thread, uint32_t doneMessage, bool fail) {
    CWSettingsDoneGuard done(thread, doneMessage);
    if (fail)
        throw new CKError("Error opening settings file.");
}

}  // namespace

TEST(CWSettingsDoneGuard, PostsTheDoneMessageOnReturnAndOnAnError) {
    test::RecordingWindow mainWindow;
    plat::SetMainWindow(mainWindow.GetHwnd());
    const auto* thread = reinterpret_cast<const CWUIThread*>(0x1234);
    Handler(thread, kWmSaveSettingsDone, false);
    try {
        Handler(thread, kWmRecallSettingsDone, true);
        ADD_FAILURE() << "the error was lost";
    } catch (CKError* e) {
        // The message is already on its way when the error reaches the thread's error dialog.
        EXPECT_TRUE(test::WaitUntil([&] { return mainWindow.messages.size() == 2u; }));
        delete e;
    }
    ASSERT_EQ(mainWindow.messages.size(), 2u);
    EXPECT_EQ(mainWindow.messages[0].message, kWmSaveSettingsDone);
    EXPECT_EQ(mainWindow.messages[1].message, kWmRecallSettingsDone);
    for (const plat::Msg& m : mainWindow.messages)
        EXPECT_EQ(m.wParam, reinterpret_cast<plat::WPARAM>(thread));
    plat::SetMainWindow(0);
}
