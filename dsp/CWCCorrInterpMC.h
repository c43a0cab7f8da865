// The worker pool whose jobs are correlations with interpolation: the range processing correlates the
// transmit monitor capture (job 0) and the return capture (job 1) with the transmitted chirp at once.
#pragma once

#include <memory>
#include <vector>

#include "dsp/CKCorrelate.h"
#include "dsp/CWMultiCore.h"

class CKCArrayTD;
class CKCCorrInterp;

class CWCCorrInterpMC : public CWMultiCore {
public:
    CWCCorrInterpMC();
    ~CWCCorrInterpMC() override;

    // n at or below 0 selects CWMultiCore::Initialize(allProcessors); otherwise (n, affinityMode,
    // processors). Renews the jobs: one per worker.
    void Initialize(bool allProcessors, int n, int affinityMode, const int* processors);

    // Stored; they reach the jobs at the next SetInputData.
    void SetNormalizationType(int type) { m_normType = type; }
    void SetInterpolationRate(int rate) { m_rate = rate; }
    int GetNormalizationType() const { return m_normType; }

    // Threads per job, each job spreading its work over them: 0 (the default) gives each job an equal
    // share of the processors this process may use, at least 1. Reaches the jobs at the next
    // SetInputData.
    void SetThreadsPerJob(int threads) { m_threadsPerJob = threads; }
    // The threads each job uses (after the automatic choice).
    int GetThreadsPerJob() const;
    // With seconds > 0, job index also finds the largest magnitude over that time of its output, clear of
    // the interpolation's edges where the output allows (CKCCorrInterp::SetPeakSearchDuration).
    void SetPeakSearchDuration(double seconds, int index);
    int GetPeakIndex(int index) const;
    float GetPeakMagnitude(int index) const;
    // Job index's CKCCorrInterp::IsPeakSearchClear, GetPeakSearchEnd and GetEdgePoints.
    bool IsPeakSearchClear(int index) const;
    int GetPeakSearchEnd(int index) const;
    int GetEdgePoints(int index) const;

    // The caller's arrays, which must stay untouched until Compute returns.
    void SetInputData(CKCArrayTD* signal, CKCArrayTD* reference, int index);
    void Compute();
    // Job index's output, owned by the job and valid until its next computation.
    CKCArrayTD* GetCorrCoeffPtr(int index) const;
    // A second pass on the workers after Compute: every output multiplied by scale; job magnitudeJob also
    // writes the magnitudes of its scaled points from magnitudeFrom on into magnitudes (none for -1).
    void ScaleOutputs(float scale, int magnitudeJob, int magnitudeFrom, float* magnitudes);

protected:
    void DoPreProcessing() override;
    void DoWorkerProcessing(CWMultiCoreInfo* info) override;
    void DoPostProcessing() override {}

private:
    CKCCorrInterp* Job(int index, const char* name) const;

    enum Pass { kPassCompute, kPassScale };
    Pass m_pass = kPassCompute;
    float m_scale = 1.0f;
    int m_magnitudeJob = -1;
    int m_magnitudeFrom = 0;
    float* m_magnitudes = nullptr;
    int m_threadsPerJob = 0;
    int m_rate = 0;
    int m_normType = kNormRefEnergy;
    std::vector<std::unique_ptr<CKCCorrInterp>> m_jobs;
};
