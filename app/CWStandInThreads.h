// The long-lived threads in their first, minimal form: each serves quit, waiting gets and sets of any
// parameter (a get returns what the last set stored), sets without waiting, and save and recall (with
// their done messages to the main window). Messages of their own kinds are counted and otherwise ignored
// until the full threads replace these classes. The window stand-ins also keep a copy of the last input
// that a run hands them, taken while serving the waiting set as the full windows do.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/CWVexoResultsData.h"
#include "core/CKCArrayTD.h"
#include "core/CKFArrayLD.h"
#include "core/CWUIThread.h"

class CWStandInThread : public CWUIThread {
public:
    explicit CWStandInThread(const char* className) : m_className(className) {}

    // How many queue messages of this id the thread has taken (any thread may ask).
    int GetMessageCount(int id) const;

protected:
    const char* GetThreadName() const override { return m_className; }
    void OnQueueMessage(const CWQueueMessage& message) override;
    void ServeGetParam(CWGetSetData* request) override;
    void ServeSetParam(CWGetSetData* request) override;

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
    const char* m_className;
    std::map<std::pair<int, int>, Value> m_values;  // by parameter id and index
    mutable std::mutex m_countMutex;
    std::map<int, int> m_messageCounts;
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

class CWVexoUIMgrThread : public CWStandInThread {
public:
    CWVexoUIMgrThread(int maxXmtrs, int maxRcvrs)
        : CWStandInThread("CWVexoUIMgrThread"), maxXmtrs(maxXmtrs), maxRcvrs(maxRcvrs) {}
    const int maxXmtrs;
    const int maxRcvrs;
};

struct CWUIPlotSpgmThread : CWStandInWindowThread {
    explicit CWUIPlotSpgmThread(const wchar_t* title)
        : CWStandInWindowThread("CWUIPlotSpgmThread", title, kInputCArrayTD) {}
};
// Answers the number of range points as the real window does before any resize: the image height of its
// creation rectangle (400 pixels high, less the 50 pixels above and below the image).
struct CWUIPlotScrlRadarRangeThread : CWStandInWindowThread {
    static constexpr int kDefaultNumRangePoints = 350;
    explicit CWUIPlotScrlRadarRangeThread(const wchar_t* title)
        : CWStandInWindowThread("CWUIPlotScrlRadarRangeThread", title, kInputFArrayLD) {}

protected:
    void ServeGetParam(CWGetSetData* request) override;
};
struct CWVexoResultsThread : CWStandInWindowThread {
    explicit CWVexoResultsThread(const wchar_t* title)
        : CWStandInWindowThread("CWVexoResultsThread", title, kInputResults) {}
};
