// Drives one thread's save or recall of settings as the main window's chain does: the message with a
// settings object on the file, then the main window's messages pumped until the thread reports it done.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/CKAppSettings.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/WaitSupport.h"
#include "ui/CWThreadMessages.h"
#include "ui/CWUIThread.h"

namespace test {

// A thread that keeps what leaves a queue message's handler for the test, where it would otherwise end
// the process; it quits and is awaited when the test's object goes.
template <typename Thread>
struct EscapeKeeping : Thread {
    using Thread::Thread;
    ~EscapeKeeping() override {
        test::QuitAndJoin(*this, std::string(this->GetThreadName()) + " after its quit");
    }
    void OnQueueMessage(const CWQueueMessage& message) override {
        try {
            Thread::OnQueueMessage(message);
        } catch (const std::exception& e) {
            std::lock_guard<std::mutex> lock(mutex);
            escaped.push_back(e.what());
        }
    }
    std::vector<std::string> Escaped() {
        std::lock_guard<std::mutex> lock(mutex);
        return escaped;
    }
    std::mutex mutex;
    std::vector<std::string> escaped;
};

// Saves the thread's keys into a fresh file and returns the file's text.
inline std::wstring SaveThreadSettings(CWUIThread& thread, const RecordingWindow& mainWindow,
                                       const std::filesystem::path& file) {
    CKAppSettings settings;
    settings.SetFileName(file.wstring().c_str());
    settings.ResetContents();
    const int before = mainWindow.Count(kWmSaveSettingsDone);
    thread.PutMessage(kMsgSaveSettings, reinterpret_cast<uint64_t>(&settings));
    EXPECT_TRUE(WaitUntil("the thread's save done message",
                          [&] { return mainWindow.Count(kWmSaveSettingsDone) > before; }));
    std::wifstream in(file.string());
    std::wstringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void RecallThreadSettings(CWUIThread& thread, const RecordingWindow& mainWindow,
                                 const std::filesystem::path& file) {
    CKAppSettings settings;
    settings.SetFileName(file.wstring().c_str());
    const int before = mainWindow.Count(kWmRecallSettingsDone);
    thread.PutMessage(kMsgRecallSettings, reinterpret_cast<uint64_t>(&settings));
    EXPECT_TRUE(WaitUntil("the thread's recall done message",
                          [&] { return mainWindow.Count(kWmRecallSettingsDone) > before; }));
}

}  // namespace test
