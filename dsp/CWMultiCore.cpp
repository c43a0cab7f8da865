/*
 * Runs a fixed pool of workers, each parked on its record's start event and optionally bound to a
 * processor chosen by the affinity mode. Process calls the pre-processing hook, releases every
 * worker and waits for all their done events. It then rethrows the first error a worker recorded,
 * or calls the post-processing hook. Errors travel as CKError pointers that each level tags with
 * its name before rethrowing. StopWorkers ends a worker by setting its quit flag and then its
 * start event.
 */
#include "dsp/CWMultiCore.h"

#include <new>
#include <system_error>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include "platform/Time.h"

namespace {

// Affinity is a hint: a processor the machine lacks, or a refusal of the system, leaves the worker free.
void BindToProcessor(std::thread& thread, int processor) {
#if defined(__linux__)
    // Processor numbers are 1-based, so 0 or a negative number leaves the thread unbound.
    if (processor < 1) {
        return;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    // Converts to a 0-based processor index that wraps at 32, so processor 33 sets the same bit as
    // processor 1.
    CPU_SET((processor - 1) % 32, &set);
    pthread_setaffinity_np(thread.native_handle(), sizeof(set), &set);
#else
    (void)thread;
    (void)processor;
#endif
}

}  // namespace

CWMultiCore::CWMultiCore() = default;

CWMultiCore::~CWMultiCore() {
    StopWorkers();
}

void CWMultiCore::StopWorkers() {
    // Counts threads rather than records, because a failed thread creation can leave one record
    // without a thread. Quit is set before the start event so the woken worker stops instead of
    // running a job.
    for (std::size_t i = 0; i < m_threads.size(); ++i) {
        m_infos[i]->SetQuit(true);
        m_infos[i]->SetStartEvent();
    }
    for (std::thread& t : m_threads) {
        if (t.joinable()) {
            t.join();
        }
    }
    // Records are freed only after the joins, because each worker uses a raw pointer to its own
    // record.
    m_threads.clear();
    m_infos.clear();
    m_numWorkers = 0;
}

std::vector<int> CWMultiCore::ComputeProcessorAssignment(int n, int affinityMode, const int* processors,
                                                         int processorCount) {
    std::vector<int> result;
    if (affinityMode == kAffinityNone || n < 1) {
        return result;
    }
    // In every-other mode with P = 4 and n = 5, the loop yields 1, 3, then b = 5 exceeds P so it
    // switches to 2, 4, then back to 1. Consecutive mode with P = 3 and n = 4 yields 1, 2, 3, 1.
    const int P = processorCount < 1 ? 1 : processorCount;
    int b = affinityMode == kAffinityList ? processors[0] : 1;
    int c = b;
    for (int i = 0; i < n; ++i) {
        result.push_back(b);
        if (affinityMode == kAffinityConsecutive) {
            b = b + 1 > P ? c : b + 1;
        } else if (affinityMode == kAffinityEveryOther) {
            b += 2;
            if (b > P) {
                c = c == 1 ? 2 : 1;
                b = c;
            }
        } else if (affinityMode == kAffinityList && i + 1 < n) {
            // Only while the list has a next entry: the last worker must not read past it.
            b = processors[i + 1];
        }
    }
    return result;
}

void CWMultiCore::Initialize(int n, int affinityMode, const int* processors) {
    try {
        // A second call keeps the existing workers and ignores its arguments.
        if (m_numWorkers > 0) {
            return;
        }
        const int count = n < 1 ? 1 : n;
        if (affinityMode == kAffinityList && processors == nullptr) {
            throw new CKError("Null pointer to processor number array.");
        }
        const std::vector<int> binding =
            ComputeProcessorAssignment(count, affinityMode, processors, plat::GetProcessorCount());
        try {
            m_infos.reserve(count);
            m_threads.reserve(count);
            for (int i = 0; i < count; ++i) {
                m_infos.push_back(std::make_unique<CWMultiCoreInfo>());
                m_infos.back()->SetOwner(this);
                // The new thread blocks on its start event at once, so binding it after creation
                // is harmless.
                m_threads.emplace_back(&CWMultiCore::WorkerThreadHandler, m_infos.back().get());
                if (!binding.empty()) {
                    BindToProcessor(m_threads.back(), binding[i]);
                }
            }
        } catch (const std::bad_alloc&) {
            StopWorkers();
            throw new CKError(kErrorAllocation);
        } catch (const std::system_error&) {
            StopWorkers();
            throw new CKError("Error creating worker thread.");
        }
        // Set only after every thread exists; after a failure the count stays 0 and a later
        // Initialize can try again.
        m_numWorkers = count;
    } catch (CKError* e) {
        e->AddToCallStack("CWMultiCore::Initialize");
        throw;
    }
}

void CWMultiCore::Initialize(bool allProcessors) {
    const int P = plat::GetProcessorCount();
    if (allProcessors) {
        Initialize(P, kAffinityConsecutive, nullptr);
    } else {
        // For example, 8 processors give 4 workers on processors 1, 3, 5 and 7.
        Initialize(P / 2 < 1 ? 1 : P / 2, kAffinityEveryOther, nullptr);
    }
}

int CWMultiCore::WorkerThreadHandler(CWMultiCoreInfo* info) {
    if (info == nullptr) {
        return -1;
    }
    for (;;) {
        info->GetStartEvent().Wait();
        // Resetting before the quit check means the next pass needs a fresh start signal.
        info->ResetStartEvent();
        if (info->GetQuit()) {
            break;
        }
        info->SetErrorFlag(false);
        CKError* error = nullptr;
        bool caught = false;
        try {
            if (info->GetAllowProcessing()) {
                if (info->GetOwner() == nullptr) {
                    throw new CKError("Null pointer to the multi-processor object.");
                }
                info->GetOwner()->DoWorkerProcessing(info);
            }
        } catch (CKError* e) {
            error = e;
            caught = true;
        } catch (const std::bad_alloc&) {
            // With nothrow the error can end up null; caught still marks the failure, and Process
            // then reports it as an allocation error.
            error = new (std::nothrow) CKError(kErrorAllocation);
            caught = true;
        } catch (...) {
            error = new (std::nothrow) CKError("Unexpected failure in a worker thread.");
            caught = true;
        }
        if (error != nullptr) {
            error->AddToCallStack("CWMultiCore::WorkerThreadHandler");
            info->SetError(error);
        }
        info->SetErrorFlag(error != nullptr || caught);
        info->SetDoneEvent();
    }
    return 8;
}

void CWMultiCore::Process() {
    try {
        if (m_numWorkers < 1) {
            throw new CKError("Coding error: Initialize() must be called first.");
        }
        DoPreProcessing();
        for (auto& info : m_infos) {
            // The done event is reset before the start event, so a done event left over from the
            // previous pass cannot end this wait early.
            info->ResetDoneEvent();
            info->SetStartEvent();
        }
        for (auto& info : m_infos) {
            info->GetDoneEvent().Wait();
        }
        CKError* first = nullptr;
        // Clears every flag so no failure carries into the next pass, and keeps only the first
        // error in worker order.
        for (auto& info : m_infos) {
            if (!info->GetErrorFlag()) {
                continue;
            }
            info->SetErrorFlag(false);
            if (first == nullptr) {
                first = info->ReleaseError();
                if (first == nullptr) {
                    // The worker failed but had no memory left to describe it.
                    first = new CKError(kErrorAllocation);
                }
            } else {
                info->SetError(nullptr);  // not reported; dropped so it can not linger
            }
        }
        if (first != nullptr) {
            throw first;
        }
        // Runs only when no worker failed.
        DoPostProcessing();
    } catch (CKError* e) {
        e->AddToCallStack("CWMultiCore::Process");
        throw;
    }
}

void CWMultiCore::SetAllowProcessing(bool allow, int index) {
    try {
        if (index < 0 || index >= m_numWorkers) {
            throw new CKError("Invalid index.");
        }
        m_infos[index]->SetAllowProcessing(allow);
    } catch (CKError* e) {
        e->AddToCallStack("CWMultiCore::SetAllowProcessing");
        throw;
    }
}

void CWMultiCore::SetProcessingParamsPtr(void* params, int index) {
    try {
        if (index < 0 || index >= m_numWorkers) {
            throw new CKError("Invalid index.");
        }
        m_infos[index]->SetProcessingParamsPtr(params);
    } catch (CKError* e) {
        e->AddToCallStack("CWMultiCore::SetProcessingParamsPtr");
        throw;
    }
}
