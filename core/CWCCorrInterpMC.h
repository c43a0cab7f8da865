// The worker pool whose jobs are correlations with interpolation: the range processing correlates the
// transmit monitor capture (job 0) and the return capture (job 1) with the transmitted chirp at once.
#pragma once

#include <memory>
#include <vector>

#include "core/CKCorrelate.h"
#include "core/CWMultiCore.h"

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
    int GetInterpolationRate() const { return m_rate; }

    // The caller's arrays, which must stay untouched until Compute returns.
    void SetInputData(CKCArrayTD* signal, CKCArrayTD* reference, int index);
    void Compute();
    // Job index's output, owned by the job and valid until its next computation.
    CKCArrayTD* GetCorrCoeffPtr(int index) const;

protected:
    void DoPreProcessing() override;
    void DoWorkerProcessing(CWMultiCoreInfo* info) override;
    void DoPostProcessing() override {}

private:
    int m_rate = 0;
    int m_normType = kNormRefEnergy;
    std::vector<std::unique_ptr<CKCCorrInterp>> m_jobs;
};
