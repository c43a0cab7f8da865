// A small pool of worker threads that run one job each, all at once, while the calling thread waits in
// Process. The workers live from Initialize to the destruction of the pool and idle on their start events
// between passes. An error raised in a job never leaves its worker: it is kept in the worker's record and
// thrown in the calling thread once every worker of the pass has finished.
#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "core/CKError.h"
#include "platform/Sync.h"

class CWMultiCore;

// Processor affinity of the workers.
enum CWMultiCoreAffinity {
    kAffinityNone = 0,         // free to run on any processor
    kAffinityConsecutive = 1,  // 1, 2, 3 ... wrapping
    kAffinityEveryOther = 2,   // 1, 3, 5 ... then 2, 4, 6 ...
    kAffinityList = 3,         // the caller's list of processor numbers
};

// One worker's record. The flags and the error are written by the worker before it signals its done event
// and read by the calling thread after the wait; the calling thread sets them before the start event.
class CWMultiCoreInfo {
public:
    CWMultiCoreInfo() = default;
    CWMultiCoreInfo(const CWMultiCoreInfo&) = delete;
    CWMultiCoreInfo& operator=(const CWMultiCoreInfo&) = delete;

    void SetStartEvent() { m_start.Set(); }
    void ResetStartEvent() { m_start.Reset(); }
    void SetDoneEvent() { m_done.Set(); }
    void ResetDoneEvent() { m_done.Reset(); }
    plat::Event& GetStartEvent() { return m_start; }
    plat::Event& GetDoneEvent() { return m_done; }

    void SetQuit(bool quit) { m_quit = quit; }
    bool GetQuit() const { return m_quit; }
    void SetErrorFlag(bool error) { m_errorFlag = error; }
    bool GetErrorFlag() const { return m_errorFlag; }
    void SetAllowProcessing(bool allow) { m_allowProcessing = allow; }
    bool GetAllowProcessing() const { return m_allowProcessing; }

    // Takes ownership; an error still held is deleted.
    void SetError(CKError* error) { m_error.reset(error); }
    CKError* GetError() const { return m_error.get(); }
    // Hands the held error to the caller; the record no longer holds it.
    CKError* ReleaseError() { return m_error.release(); }

    void SetProcessingParamsPtr(void* params) { m_params = params; }
    void* GetProcessingParamsPtr() const { return m_params; }
    void SetOwner(CWMultiCore* owner) { m_owner = owner; }
    CWMultiCore* GetOwner() const { return m_owner; }

private:
    bool m_quit = false;
    bool m_errorFlag = false;
    bool m_allowProcessing = true;
    plat::Event m_start;
    plat::Event m_done;
    std::unique_ptr<CKError> m_error;
    void* m_params = nullptr;
    CWMultiCore* m_owner = nullptr;
};

class CWMultiCore {
public:
    CWMultiCore();
    // Ends and joins every worker. A derived pool deletes its jobs first, which is safe because no pass
    // runs outside Process.
    virtual ~CWMultiCore();
    CWMultiCore(const CWMultiCore&) = delete;
    CWMultiCore& operator=(const CWMultiCore&) = delete;

    // Starts n workers (at least 1) with the affinity mode; processors is the 1-based list of mode 3.
    // Does nothing when the pool already has workers.
    void Initialize(int n, int affinityMode, const int* processors);
    // All processors with mode 1, or half of them (at least 1) with mode 2.
    void Initialize(bool allProcessors);

    // One pass: every worker runs its job once; returns when all have finished, or throws the first
    // worker's error (in worker order). Errors of further workers in the pass are dropped.
    void Process();

    void SetAllowProcessing(bool allow, int index);
    void SetProcessingParamsPtr(void* params, int index);
    int GetNumWorkers() const { return m_numWorkers; }

    // The 1-based processors that the workers of a mode are bound to, on a machine of processorCount
    // processors (empty for mode 0).
    static std::vector<int> ComputeProcessorAssignment(int n, int affinityMode, const int* processors,
                                                       int processorCount);

    // The workers' thread procedure: 8 after a normal end, -1 without a record.
    static int WorkerThreadHandler(CWMultiCoreInfo* info);

protected:
    virtual void DoPreProcessing() = 0;
    virtual void DoWorkerProcessing(CWMultiCoreInfo* info) = 0;
    virtual void DoPostProcessing() = 0;

private:
    void StopWorkers();

    int m_numWorkers = 0;
    std::vector<std::unique_ptr<CWMultiCoreInfo>> m_infos;
    std::vector<std::thread> m_threads;
};
