// Test doubles of the long-lived threads, for tests that drive one thread or window against the others:
// each serves quit, waiting gets and sets of any parameter (a get returns what the last set stored), sets
// without waiting, and save and recall (with their done messages to the main window, whatever happens). Each
// keeps a record of what it was sent, in order, so that the senders can be checked against it. Messages of
// their own kinds are counted and otherwise ignored. The window doubles also keep a copy of the last input
// that a run hands them, taken while serving the waiting set as the real windows do.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/CKCArrayTD.h"
#include "core/CKFArrayLD.h"
#include "dsp/CWVexoResultsData.h"
#include "platform/Sync.h"
#include "ui/CWUIThread.h"

class CWStandInThread : public CWUIThread {
public:
    explicit CWStandInThread(const char* className) : m_className(className) {}

    // How many queue messages of this id the thread has taken (any thread may ask).
    int GetMessageCount(int id) const;
    // What the thread was sent, in order: "msg <id> <param>", "get <param id>", "set <param id> <value>"
    // (waiting), "nowait <param id> <value>", "save", "recall". Values: numbers, texts as they are,
    // rectangles "left,top,right,bottom", pointers "ptr".
    std::vector<std::string> GetRecord() const;
    void ClearRecord();
    // From now on a save or recall fails with an error of the settings file (the done message still goes).
    void FailSettings(bool fail) { m_failSettings = fail; }
    // While held, a save or recall waits in the thread until released (a thread busy with its turn).
    void HoldSettings(bool hold);

protected:
    const char* GetThreadName() const override { return m_className; }
    void OnQueueMessage(const CWQueueMessage& message) override;
    void ServeGetParam(CWGetSetData* request) override;
    void ServeSetParam(CWGetSetData* request) override;
    // Sets without waiting are only recorded (in OnQueueMessage).
    void ServeSetParamNoWait(CWGetSetData*) override {}
    void OnMsgSaveSettings(CKAppSettings* settings) override;
    void OnMsgRecallSettings(CKAppSettings* settings) override;
    // A parameter that reads false until it is set (a window's visibility); 0: none.
    void SetVisibleParam(int paramId) { m_visibleParam = paramId; }

private:
    struct Value {
        int dataType = 0;
        bool boolValue = false;
        int intValue = 0;
        float floatValue = 0;
        double doubleValue = 0;
        void* pointerValue = nullptr;
        std::wstring text;
        RECT rectValue{0, 0, 0, 0};
    };
    void Record(std::string entry);
    void SettingsRequest(uint32_t doneMessage, const char* entry);

    const char* m_className;
    std::map<std::pair<int, int>, Value> m_values;  // by parameter id and index
    int m_visibleParam = 0;
    std::atomic<bool> m_failSettings{false};
    plat::Event m_settingsReleased{true};
    mutable std::mutex m_countMutex;
    std::map<int, int> m_messageCounts;
    std::vector<std::string> m_record;
};

// A stand-in for a window thread: it carries its window title as the full thread will, and records the
// input data (parameter 1 of every window) that it is handed, whether its window would be visible or not.
// The engine tests use it as their recorder of every window. A visibility get answers false until a
// visibility is set.
class CWStandInWindowThread : public CWStandInThread {
public:
    // What a window is handed as its input.
    enum InputKind { kInputNone, kInputCArrayTD, kInputFArrayLD, kInputResults };
    // One queue message taken, with the parameter id of a get or set (0 for other messages).
    struct LogEntry {
        int message;
        int paramId;
    };

    CWStandInWindowThread(const char* className, const wchar_t* title, InputKind kind = kInputNone);
    const std::wstring& GetWindowTitle() const { return m_title; }

    // The number of inputs received and copies of the last one (empty or zero before the first).
    int GetInputCount() const;
    void GetLastInput(CKCArrayTD* copy) const;
    void GetLastInput(CKFArrayLD* copy) const;  // with its time value
    CWVexoResultsData GetLastResults() const;
    // The queue messages taken, in order.
    std::vector<LogEntry> GetLog() const;

protected:
    void OnQueueMessage(const CWQueueMessage& message) override;
    void ServeGetParam(CWGetSetData* request) override;
    void ServeSetParam(CWGetSetData* request) override;

private:
    std::wstring m_title;
    InputKind m_kind;
    mutable std::mutex m_inputMutex;
    int m_inputCount = 0;
    CKCArrayTD m_lastCArray;
    CKFArrayLD m_lastFArray;
    CWVexoResultsData m_lastResults;
    bool m_visibilitySet = false;
    std::vector<LogEntry> m_log;
};

// The UI manager for tests that need its place filled without its dialogs.
class CWStandInUIMgrThread : public CWStandInThread {
public:
    CWStandInUIMgrThread(int maxXmtrs, int maxRcvrs)
        : CWStandInThread("CWVexoUIMgrThread"), maxXmtrs(maxXmtrs), maxRcvrs(maxRcvrs) {}
    const int maxXmtrs;
    const int maxRcvrs;
};

// The engine tests' recorder of "Scrolling Radar Range": it answers a fixed number of range points, a
// guess of the real window's image height.
struct CWScrlRangeRecorderThread : CWStandInWindowThread {
    static constexpr int kDefaultNumRangePoints = 350;
    explicit CWScrlRangeRecorderThread(const wchar_t* title)
        : CWStandInWindowThread("CWUIPlotScrlRadarRangeThread", title, kInputFArrayLD) {}

protected:
    void ServeGetParam(CWGetSetData* request) override;
};
