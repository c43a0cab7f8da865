// The long-lived threads in their first, minimal form: each serves quit, waiting gets and sets of any
// parameter (a get returns what the last set stored), sets without waiting, and save and recall (with
// their done messages to the main window). Messages of their own kinds are taken and ignored until the
// full threads replace these classes.
#pragma once

#include <map>
#include <string>

#include "core/CWUIThread.h"

class CWStandInThread : public CWUIThread {
public:
    explicit CWStandInThread(const char* className) : m_className(className) {}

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
};

// A stand-in for a window thread: it carries its window title as the full thread will.
class CWStandInWindowThread : public CWStandInThread {
public:
    CWStandInWindowThread(const char* className, const wchar_t* title);
    const std::wstring& GetWindowTitle() const { return m_title; }

private:
    std::wstring m_title;
};

class CWVexoUIMgrThread : public CWStandInThread {
public:
    CWVexoUIMgrThread(int maxXmtrs, int maxRcvrs)
        : CWStandInThread("CWVexoUIMgrThread"), maxXmtrs(maxXmtrs), maxRcvrs(maxRcvrs) {}
    const int maxXmtrs;
    const int maxRcvrs;
};

struct CWUIPlotIQThread : CWStandInWindowThread {
    explicit CWUIPlotIQThread(const wchar_t* title) : CWStandInWindowThread("CWUIPlotIQThread", title) {}
};
struct CWUIPlotSpectrumThread : CWStandInWindowThread {
    explicit CWUIPlotSpectrumThread(const wchar_t* title)
        : CWStandInWindowThread("CWUIPlotSpectrumThread", title) {}
};
struct CWUIPlotSpgmThread : CWStandInWindowThread {
    explicit CWUIPlotSpgmThread(const wchar_t* title) : CWStandInWindowThread("CWUIPlotSpgmThread", title) {}
};
struct CWUIPlotCorrThread : CWStandInWindowThread {
    explicit CWUIPlotCorrThread(const wchar_t* title) : CWStandInWindowThread("CWUIPlotCorrThread", title) {}
};
struct CWUIPlotRadarRangeThread : CWStandInWindowThread {
    explicit CWUIPlotRadarRangeThread(const wchar_t* title)
        : CWStandInWindowThread("CWUIPlotRadarRangeThread", title) {}
};
struct CWUIPlotScrlRadarRangeThread : CWStandInWindowThread {
    explicit CWUIPlotScrlRadarRangeThread(const wchar_t* title)
        : CWStandInWindowThread("CWUIPlotScrlRadarRangeThread", title) {}
};
struct CWVexoResultsThread : CWStandInWindowThread {
    explicit CWVexoResultsThread(const wchar_t* title)
        : CWStandInWindowThread("CWVexoResultsThread", title) {}
};
struct CWVexoEngineThread : CWStandInThread {
    CWVexoEngineThread() : CWStandInThread("CWVexoEngineThread") {}
};
