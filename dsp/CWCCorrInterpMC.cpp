/*
 * Runs several CKCCorrInterp jobs in parallel, one per worker of the CWMultiCore base. Initialize
 * sizes the pool and creates the jobs, and SetInputData hands each job its arrays and the stored
 * settings. Compute runs each job's own Compute on the workers through Process. ScaleOutputs
 * reuses the same workers for a scaling pass, selected by m_pass. DoPreProcessing gives worker i
 * job i, and DoWorkerProcessing dispatches on m_pass.
 */
#include "dsp/CWCCorrInterpMC.h"

#include <new>

#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "dsp/CKCCorrInterp.h"
#include "dsp/CWHelperThreads.h"

CWCCorrInterpMC::CWCCorrInterpMC() = default;

// The jobs go first; the base then ends the idle workers.
CWCCorrInterpMC::~CWCCorrInterpMC() {
    m_jobs.clear();
}

void CWCCorrInterpMC::Initialize(bool allProcessors, int n, int affinityMode, const int* processors) {
    try {
        // The old jobs are dropped first; new ones are built below to match the new worker count.
        m_jobs.clear();
        if (n <= 0) {
            CWMultiCore::Initialize(allProcessors);
        } else {
            CWMultiCore::Initialize(n, affinityMode, processors);
        }
        try {
            // Jobs are matched to workers by index, so GetNumWorkers after initialization decides
            // how many jobs there are.
            for (int i = 0; i < GetNumWorkers(); ++i) {
                m_jobs.push_back(std::make_unique<CKCCorrInterp>());
            }
        } catch (const std::bad_alloc&) {
            // A partial set of jobs is dropped rather than kept.
            m_jobs.clear();
            throw new CKError(kErrorAllocation);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWCCorrInterpMC::Initialize");
        throw;
    }
}

void CWCCorrInterpMC::SetInputData(CKCArrayTD* signal, CKCArrayTD* reference, int index) {
    try {
        if (index < 0 || index >= static_cast<int>(m_jobs.size())) {
            throw new CKError("Invalid thread index");
        }
        CKCCorrInterp* job = m_jobs[index].get();
        job->SetSignal(signal);
        job->SetReference(reference);
        job->SetNormalizationType(m_normType);
        // A refused rate leaves the job's interpolator at its previous rate (a new job's Compute reports it
        // unset): its users check the rate against CKCInterpolate::IsValidInterpolationRate first.
        job->SetInterpolationRate(m_rate);
        // The thread count is worked out now, from the current worker count and processor
        // affinity.
        job->SetNumThreads(GetThreadsPerJob());
    } catch (CKError* e) {
        e->AddToCallStack("CWCCorrInterpMC::SetInputData");
        throw;
    }
}

int CWCCorrInterpMC::GetThreadsPerJob() const {
    // Example: 16 available processors and 2 workers give 8 threads per job; 1 processor and 2
    // workers give a share of 0, which is raised to 1.
    if (m_threadsPerJob > 0)
        return m_threadsPerJob;
    // A pool with no workers counts as one worker, which avoids a division by zero.
    const int workers = GetNumWorkers() > 0 ? GetNumWorkers() : 1;
    const int share = CWHelperThreads::GetAvailableProcessors() / workers;
    return share > 1 ? share : 1;
}

CKCCorrInterp* CWCCorrInterpMC::Job(int index, const char* name) const {
    if (index < 0 || index >= static_cast<int>(m_jobs.size())) {
        // The error is built by hand because the forwarders below have no try block; the caller's
        // name is added to it here.
        CKError* e = new CKError("Invalid thread index");
        e->AddToCallStack(name);
        throw e;
    }
    return m_jobs[index].get();
}

void CWCCorrInterpMC::SetPeakSearchDuration(double seconds, int index) {
    Job(index, "CWCCorrInterpMC::SetPeakSearchDuration")->SetPeakSearchDuration(seconds);
}

int CWCCorrInterpMC::GetPeakIndex(int index) const {
    return Job(index, "CWCCorrInterpMC::GetPeakIndex")->GetPeakIndex();
}

float CWCCorrInterpMC::GetPeakMagnitude(int index) const {
    return Job(index, "CWCCorrInterpMC::GetPeakMagnitude")->GetPeakMagnitude();
}

bool CWCCorrInterpMC::IsPeakSearchClear(int index) const {
    return Job(index, "CWCCorrInterpMC::IsPeakSearchClear")->IsPeakSearchClear();
}

int CWCCorrInterpMC::GetPeakSearchEnd(int index) const {
    return Job(index, "CWCCorrInterpMC::GetPeakSearchEnd")->GetPeakSearchEnd();
}

int CWCCorrInterpMC::GetEdgePoints(int index) const {
    return Job(index, "CWCCorrInterpMC::GetEdgePoints")->GetEdgePoints();
}

void CWCCorrInterpMC::ScaleOutputs(float scale, int magnitudeJob, int magnitudeFrom, float* magnitudes) {
    try {
        // Short outputs are scaled here: waking the workers would cost more than the pass.
        long long points = 0;
        // Example: two outputs of 100000 points sum to 200000, below kMinSplitPoints (262144), so
        // both are scaled on the calling thread.
        for (const auto& job : m_jobs)
            points += job->GetOutputPtr() ? job->GetOutputPtr()->GetNumPoints() : 0;
        if (points < CWHelperThreads::kMinSplitPoints) {
            // Only the job numbered magnitudeJob gets the magnitudes buffer; -1 matches none.
            for (size_t i = 0; i < m_jobs.size(); ++i)
                m_jobs[i]->ScaleOutput(scale, magnitudeFrom,
                                       static_cast<int>(i) == magnitudeJob ? magnitudes : nullptr);
            return;
        }
        // The pass parameters are members because the workers read them in DoWorkerProcessing, so
        // they must be set before Process.
        m_pass = kPassScale;
        m_scale = scale;
        m_magnitudeJob = magnitudeJob;
        m_magnitudeFrom = magnitudeFrom;
        m_magnitudes = magnitudes;
        Process();
        // The pool is returned to the compute pass whether scaling succeeds or throws.
        m_pass = kPassCompute;
    } catch (CKError* e) {
        m_pass = kPassCompute;
        e->AddToCallStack("CWCCorrInterpMC::ScaleOutputs");
        throw;
    }
}

void CWCCorrInterpMC::Compute() {
    try {
        // Set here so that the workers run the correlation whatever pass ran before.
        m_pass = kPassCompute;
        Process();
    } catch (CKError* e) {
        e->AddToCallStack("CWCCorrInterpMC::Compute");
        throw;
    }
}

CKCArrayTD* CWCCorrInterpMC::GetCorrCoeffPtr(int index) const {
    try {
        if (index < 0 || index >= static_cast<int>(m_jobs.size())) {
            throw new CKError("Invalid thread index");
        }
        return m_jobs[index]->GetOutputPtr();
    } catch (CKError* e) {
        e->AddToCallStack("CWCCorrInterpMC::GetCorrCoeffPtr");
        throw;
    }
}

void CWCCorrInterpMC::DoPreProcessing() {
    try {
        for (int i = 0; i < GetNumWorkers(); ++i) {
            // Every worker may run each pass. A worker beyond the job count gets a null job, which
            // DoWorkerProcessing reports as an error.
            SetAllowProcessing(true, i);
            SetProcessingParamsPtr(i < static_cast<int>(m_jobs.size()) ? m_jobs[i].get() : nullptr, i);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWCCorrInterpMC::DoPreProcessing");
        throw;
    }
}

void CWCCorrInterpMC::DoWorkerProcessing(CWMultiCoreInfo* info) {
    try {
        if (info == nullptr) {
            throw new CKError("Null pointer to input info.");
        }
        // This is the job that DoPreProcessing attached to this worker.
        auto* job = static_cast<CKCCorrInterp*>(info->GetProcessingParamsPtr());
        if (job == nullptr) {
            throw new CKError("Null pointer to correlation-interpolation object.");
        }
        if (m_pass == kPassScale) {
            // The magnitude job is found by comparing pointers, since the worker knows its job but
            // not its index. An out-of-range m_magnitudeJob matches no job.
            const bool magnitudes = m_magnitudeJob >= 0 && m_magnitudeJob < static_cast<int>(m_jobs.size()) &&
                                    job == m_jobs[static_cast<size_t>(m_magnitudeJob)].get();
            job->ScaleOutput(m_scale, m_magnitudeFrom, magnitudes ? m_magnitudes : nullptr);
        } else {
            job->Compute();
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWCCorrInterpMC::DoWorkerProcessing");
        throw;
    }
}
