#include "dsp/CWLFMRcvrMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>

#include "core/CKArrayMath.h"
#include "core/CKArrayObject.h"
#include "core/CKCArrayTD.h"
#include "core/CKCNumericLocale.h"
#include "core/CKError.h"
#include "core/CKFArrayLD.h"
#include "core/CKScalar.h"
#include "dsp/CKCInterpolate.h"
#include "dsp/CKCorrelate.h"
#include "dsp/CKLinearInterp.h"
#include "dsp/CWCCorrInterpMC.h"

namespace {

// The resampler keeps its axis while a requested start or step lies this close (m) to it, so that its
// index table is rebuilt only when the axis really moves.
constexpr double kAxisTolerance = 0.001;
constexpr float kdBFloor = -200.0f;
constexpr int kMinRangePoints = 3;
constexpr float kDefaultRangeSpan = 200.0f;

// A capture too short for a reading ends the computation with one of these rather than give a wrong
// range: the monitor's capture holds no pulse whose peak can stand for range zero, or the return's
// capture does not hold the range window clear of the interpolation's edge.
constexpr const char* kNoPulseMessage = "The capture is too short to find the transmitter pulse.";
constexpr const char* kNoReturnMessage = "The capture is too short to find the return in the range window.";
// A range window that ends beyond what even a pulse at the capture's very start would let it cover.
constexpr const char* kBeyondCaptureFormat =
    "The capture is too short for the range window.\nThe window ends at %.1f m; the capture covers "
    "ranges up to %.1f m at most.";
// The least match of a whole pulse at the lag nearest its correlation peak: half a lag off the peak, a
// chirp sweeping the whole sample rate still matches to 0.64, while a chirp's sidelobes, or the part of
// one that a capture's start or end cuts, match far less.
constexpr double kWholePulseMatch = 0.5;

// How closely the signal under the reference at lag matches it: |sum of s conj(r)| / sqrt(Es Er), 1 for a
// scaled copy of the reference and less for a part of one or one shifted (Cauchy-Schwarz); 0 where the
// signal is silent or the reference does not fit.
double MatchAt(const CKCArrayTD& signal, const CKCArrayTD& reference, int lag) {
    const int m = reference.GetNumPoints();
    if (lag < 0 || m < 1 || lag > signal.GetNumPoints() - m)
        return 0.0;
    const CKComplex* x = signal.GetData() + lag;
    const CKComplex* r = reference.GetData();
    double re = 0.0, im = 0.0, es = 0.0, er = 0.0;
    for (int i = 0; i < m; ++i) {
        re += static_cast<double>(x[i].re) * r[i].re + static_cast<double>(x[i].im) * r[i].im;
        im += static_cast<double>(x[i].im) * r[i].re - static_cast<double>(x[i].re) * r[i].im;
        es += static_cast<double>(x[i].re) * x[i].re + static_cast<double>(x[i].im) * x[i].im;
        er += static_cast<double>(r[i].re) * r[i].re + static_cast<double>(r[i].im) * r[i].im;
    }
    if (!(es > 0.0 && er > 0.0))
        return 0.0;
    return std::hypot(re, im) / std::sqrt(es * er);
}

template <typename T>
T* NewObject() {
    try {
        return new T();
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation);
    }
}

}  // namespace

CWLFMRcvrMgr::CWLFMRcvrMgr() = default;

CWLFMRcvrMgr::~CWLFMRcvrMgr() {
    // The workers go first: nothing may still read the inputs while they are freed.
    delete m_correlator;
    delete m_resampler;
    delete m_chirp;
    delete m_xmtrData;
    delete m_rcvrData;
    delete m_results;
    delete m_rangeProfile;
    delete m_rangeProfiledB;
    delete m_rawProfile;
}

void CWLFMRcvrMgr::SetParams(const CKLFMRcvrMgrSettings* settings) {
    if (!settings)
        return;
    const float tolerance = CKLFMRcvrMgrSettings::kRangeTolerance;
    m_oversampleRate = settings->oversampleRate;
    m_useRangeCal = settings->useRangeCal;
    m_equipmentType = settings->equipmentType;
    if (!IsApproxEqual(settings->rangeMin, m_rangeMin, tolerance))
        m_rangeMin = settings->rangeMin;
    if (!IsApproxEqual(settings->rangeMax, m_rangeMax, tolerance))
        m_rangeMax = settings->rangeMax;
    if (!IsApproxEqual(settings->rangeCal, m_rangeCal, tolerance))
        m_rangeCal = settings->rangeCal;
}

CKLFMRcvrMgrSettings CWLFMRcvrMgr::GetParams() const {
    CKLFMRcvrMgrSettings settings;
    settings.oversampleRate = m_oversampleRate;
    settings.rangeMin = m_rangeMin;
    settings.rangeMax = m_rangeMax;
    settings.useRangeCal = m_useRangeCal;
    settings.rangeCal = m_rangeCal;
    settings.equipmentType = m_equipmentType;
    return settings;
}

void CWLFMRcvrMgr::SetCopy(CKCArrayTD** copy, const CKCArrayTD* data) {
    if (!*copy)
        *copy = CKNewArray<CKCArrayTD>();
    (*copy)->FreeData();
    if (!data)
        return;
    try {
        (*copy)->Set(data);
    } catch (CKError*) {
        (*copy)->FreeData();
        throw;
    }
}

void CWLFMRcvrMgr::SetChirpData(const CKCArrayTD* data) {
    try {
        SetCopy(&m_chirp, data);
    } catch (CKError* e) {
        e->AddToCallStack("CWLFMRcvrMgr::SetChirpData");
        throw;
    }
}

void CWLFMRcvrMgr::SetXmtrData(const CKCArrayTD* data) {
    try {
        SetCopy(&m_xmtrData, data);
    } catch (CKError* e) {
        e->AddToCallStack("CWLFMRcvrMgr::SetXmtrData");
        throw;
    }
}

void CWLFMRcvrMgr::SetRcvrData(const CKCArrayTD* data) {
    try {
        SetCopy(&m_rcvrData, data);
    } catch (CKError* e) {
        e->AddToCallStack("CWLFMRcvrMgr::SetRcvrData");
        throw;
    }
}

void CWLFMRcvrMgr::ComputeAll() {
    try {
        m_state = kStatePrepare;
        while (ComputeIncremental()) {
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWLFMRcvrMgr::ComputeAll");
        throw;
    }
}

bool CWLFMRcvrMgr::ComputeIncremental() {
    try {
        try {
            switch (m_state) {
                case kStatePrepare:
                    Prepare();
                    m_state = kStateCheckSettings;
                    m_subState = 0;
                    return true;
                case kStateCheckSettings:
                    CheckSettings();
                    m_state = kStateCompute;
                    m_subState = kSubStateCheckInputs;
                    return true;
                case kStateCompute:
                    switch (m_subState) {
                        case kSubStateCheckInputs:
                            CheckInputs();
                            m_subState = kSubStateCorrelate;
                            return true;
                        case kSubStateCorrelate:
                            Correlate();
                            m_subState = kSubStateNormalize;
                            return true;
                        case kSubStateNormalize:
                            Normalize();
                            m_subState = kSubStateRangeProfile;
                            return true;
                        case kSubStateRangeProfile:
                            MakeRangeProfile();
                            // Without a profile there is nothing further to finish.
                            if (m_rangeValid) {
                                m_subState = kSubStateDone;
                            } else {
                                m_state = kStateFinish;
                                m_subState = 0;
                            }
                            return true;
                        case kSubStateDone:
                            m_state = kStateFinish;
                            m_subState = 0;
                            return true;
                        default:
                            return true;
                    }
                case kStateFinish:
                    m_state = kStateIdle;
                    m_subState = 0;
                    return true;
                case kStateIdle:
                    return false;
                default:
                    return true;
            }
        } catch (const std::bad_alloc&) {
            throw new CKError(kErrorAllocation);
        }
    } catch (CKError* e) {
        m_state = kStateIdle;
        m_subState = 0;
        e->AddToCallStack("CWLFMRcvrMgr::ComputeIncremental");
        throw;
    }
}

void CWLFMRcvrMgr::Prepare() {
    // The raw profile keeps its buffer: at capture lengths of a million samples and more, a fresh
    // buffer per computation costs more in page faults than the arithmetic. It is overwritten whole at
    // its own step; the range profiles are emptied so that a computation without a profile shows none.
    if (!m_rawProfile)
        m_rawProfile = CKNewArray<CKFArrayLD>();
    if (!m_rangeProfile)
        m_rangeProfile = CKNewArray<CKFArrayLD>();
    m_rangeProfile->FreeData();
    if (!m_rangeProfiledB)
        m_rangeProfiledB = CKNewArray<CKFArrayLD>();
    m_rangeProfiledB->FreeData();
    if (!m_results)
        m_results = NewObject<CWVexoResultsData>();
    if (!m_correlator) {
        CWCCorrInterpMC* correlator = NewObject<CWCCorrInterpMC>();
        try {
            correlator->Initialize(false, 2, kAffinityNone, nullptr);
        } catch (CKError*) {
            delete correlator;
            throw;
        }
        m_correlator = correlator;
    }
    if (!m_resampler)
        m_resampler = NewObject<CKLinearInterp>();
}

void CWLFMRcvrMgr::CheckSettings() {
    if (m_oversampleRate < 1)
        m_oversampleRate = 1;
    // Asked of the interpolator itself: a rate it refuses would surface only at its first computation,
    // with a misleading message, or leave it at its previous rate on a later one. Any rate it takes
    // serves, not only those the LFM Control dialog offers, since a settings file may hold another.
    if (!CKCInterpolate::IsValidInterpolationRate(m_oversampleRate))
        throw new CKError("Invalid oversample rate.");
    m_correlator->SetNormalizationType(kNormRefEnergy);
    m_correlator->SetThreadsPerJob(
        m_numThreads > 0 ? std::max(1, m_numThreads / m_correlator->GetNumWorkers()) : 0);
    m_correlator->SetInterpolationRate(m_oversampleRate);

    if (m_rangeMin < 0.0f)
        m_rangeMin = 0.0f;
    if (!(m_rangeMax > m_rangeMin))
        m_rangeMax = m_rangeMin + kDefaultRangeSpan;
    if (m_numRangePoints < kMinRangePoints)
        m_numRangePoints = kMinRangePoints;
    m_rangeStep = (m_rangeMax - m_rangeMin) / static_cast<float>(m_numRangePoints - 1);
    m_rangeValid = false;

    // Finite ones only: the results show both, and an infinite one would fail later with a message that
    // does not name it.
    if (!(m_pulseDuration > 0.0) || !std::isfinite(m_pulseDuration))
        throw new CKError("Invalid chirp duration.");
    if (!(m_pulseInterval > 0.0) || !std::isfinite(m_pulseInterval))
        throw new CKError("Invalid chirp interval.");

    if (m_equipmentType == kLFMEquipmentSplitter) {
        m_pathFactor = 1.0f;
    } else {
        m_equipmentType = kLFMEquipmentAntennas;
        m_pathFactor = 2.0f;
    }
}

void CWLFMRcvrMgr::CheckInputs() {
    if (!m_chirp)
        throw new CKError("No chirp input data supplied.");
    if (m_chirp->GetNumPoints() < 1 || !m_chirp->GetData())
        throw new CKError("No chirp input data found.");
    if (!m_xmtrData)
        throw new CKError("No transmitter input data supplied.");
    if (m_xmtrData->GetNumPoints() < 1 || !m_xmtrData->GetData())
        throw new CKError("No transmitter input data found.");
    if (!m_rcvrData)
        throw new CKError("No receiver input data supplied.");
    if (m_rcvrData->GetNumPoints() < 1 || !m_rcvrData->GetData())
        throw new CKError("No receiver input data found.");
    m_results->carrierFrequency = m_rcvrData->GetCenterFrequency();
}

void CWLFMRcvrMgr::Correlate() {
    // The monitor's job finds its peak over one pulse interval itself, beside the other job; the interval
    // begins where the interpolation's edges no longer reach, so that a pulse at the very start of the
    // capture cannot set range zero from a misshapen peak.
    m_correlator->SetPeakSearchDuration(m_pulseInterval, 0);
    m_correlator->SetPeakSearchDuration(0.0, 1);
    m_correlator->SetInputData(m_xmtrData, m_chirp, 0);
    m_correlator->SetInputData(m_rcvrData, m_chirp, 1);
    m_correlator->Compute();
    // The jobs' own outputs, not copies: they stay untouched until the next computation, and a copy of
    // two captures interpolated eightfold would move hundreds of megabytes per iteration.
    m_xmtrCorr = m_correlator->GetCorrCoeffPtr(0);
    m_rcvrCorr = m_correlator->GetCorrCoeffPtr(1);
}

// On the pool's workers, each spreading over its threads: both correlations scaled to the monitor's peak,
// and the raw profile (the return's magnitudes from the monitor's peak on) taken in the same pass.
void CWLFMRcvrMgr::Normalize() {
    const float peak = m_correlator->GetPeakMagnitude(0);
    // A silent monitor capture (or one that overflowed to infinity) has no peak to scale to.
    if (!(peak > 0.0f) || !std::isfinite(peak))
        throw new CKError("Invalid peak of the transmitter correlation.");
    m_xmtrPeakIndex = m_correlator->GetPeakIndex(0);
    if (!m_correlator->IsPeakSearchClear(0) && !IsWholePulseAt(m_xmtrPeakIndex))
        throw new CKError(kNoPulseMessage);
    const float scale = 1.0f / peak;
    const int rawLength = m_rcvrCorr->GetNumPoints() - m_xmtrPeakIndex;
    if (rawLength < 1) {
        m_correlator->ScaleOutputs(scale, -1, 0, nullptr);
        return;
    }
    m_rawProfile->SetSize(rawLength);
    m_correlator->ScaleOutputs(scale, 1, m_xmtrPeakIndex, m_rawProfile->GetData());
}

bool CWLFMRcvrMgr::IsWholePulseAt(int index) const {
    // A largest magnitude on an end of the span searched clear of the edges may be the flank of a peak
    // beyond it; one inside the span tops its own lobe.
    const int edge = m_correlator->GetEdgePoints(0);
    const int end = std::min(m_correlator->GetPeakSearchEnd(0), m_xmtrCorr->GetNumPoints() - edge);
    if (index <= edge || index >= end - 1)
        return false;
    const int lag = static_cast<int>(std::lround(static_cast<double>(index) / m_oversampleRate));
    return MatchAt(*m_xmtrData, *m_chirp, lag) >= kWholePulseMatch;
}

bool CWLFMRcvrMgr::CaptureCouldHoldWindow() const {
    const double rangeLast = m_rangeMin + static_cast<double>(m_rangeStep) * (m_numRangePoints - 1);
    return rangeLast <= (m_rcvrCorr->GetNumPoints() - 1) * static_cast<double>(m_rawProfile->GetDelta());
}

void CWLFMRcvrMgr::ThrowWindowBeyondCapture() const {
    const double rangeLast = m_rangeMin + static_cast<double>(m_rangeStep) * (m_numRangePoints - 1);
    const double covered = (m_rcvrCorr->GetNumPoints() - 1) * static_cast<double>(m_rawProfile->GetDelta());
    char text[160];
    {
        CKCNumericLocale numeric;
        std::snprintf(text, sizeof(text), kBeyondCaptureFormat, rangeLast, covered);
    }
    throw new CKError(text);
}

void CWLFMRcvrMgr::MakeRangeProfile() {
    const float rawStep =
        static_cast<float>(CKLFMRcvrMgrSettings::kSpeedOfLight /
                           (static_cast<double>(m_pathFactor) * m_rcvrCorr->GetSampleRate()));
    const int rawLength = m_rcvrCorr->GetNumPoints() - m_xmtrPeakIndex;
    if (rawLength < 1)
        throw new CKError("Invalid number of input points.");
    m_rawProfile->SetDelta(rawStep);
    m_rawProfile->SetStart(0.0f);

    m_resampler->SetNumPoints(m_numRangePoints);
    m_resampler->SetStart(m_rangeMin, kAxisTolerance);
    m_resampler->SetDelta(m_rangeStep, kAxisTolerance);
    if (!m_resampler->Compute(m_rawProfile)) {
        // Either way this computation measures no range, and a range from an earlier one must not
        // stand for it. A window that the capture would hold had range zero come early enough in it
        // is missed for where the pulse fell; one beyond the whole capture needs a shorter range max.
        if (CaptureCouldHoldWindow())
            throw new CKError(kNoReturnMessage);
        ThrowWindowBeyondCapture();
    }
    const CKFArrayLD* resampled = m_resampler->GetOutput();
    int index = 0;
    CKArrayMath::FindMax(resampled->GetData(), resampled->GetNumPoints(), &index);
    // A return's peak within the interpolation's reach of the capture's end is drawn out of place by the
    // capture's start.
    const double rawAt = (resampled->GetStart() + index * resampled->GetDelta()) / rawStep;
    if (m_xmtrPeakIndex + std::ceil(rawAt) >= m_rcvrCorr->GetNumPoints() - m_correlator->GetEdgePoints(1))
        throw new CKError(kNoReturnMessage);

    m_rangeValid = true;
    const float calibration = m_useRangeCal ? m_rangeCal : 0.0f;
    m_rangeProfile->Set(m_resampler->GetOutput());
    m_rangeProfile->SetStart(m_rangeProfile->GetStart() - calibration);

    m_rangeProfiledB->SetSize(m_numRangePoints);
    CKArrayMath::LogMagdB20(m_rangeProfile->GetData(), m_rangeProfiledB->GetData(), m_numRangePoints,
                            kdBFloor);
    // The axis of the values themselves: the resampler keeps its axis through changes below its
    // tolerance, and the shown profile must put each value where it was computed.
    m_rangeProfiledB->SetDelta(m_rangeProfile->GetDelta());
    m_rangeProfiledB->SetStart(m_rangeProfile->GetStart());

    const float rangeAtPeak =
        static_cast<float>(index) * m_rangeProfile->GetDelta() + m_rangeProfile->GetStart();
    m_results->rangeAtPeak = rangeAtPeak;
    m_results->timeDelay = FindTimeDelay();
}

int CWLFMRcvrMgr::GetThreadsPerCorrelation() const {
    return m_correlator ? m_correlator->GetThreadsPerJob() : 0;
}

double CWLFMRcvrMgr::FindTimeDelay() const {
    const int length = m_rawProfile->GetNumPoints();
    const double rawStep = m_rawProfile->GetDelta();
    const double rangeLast = m_rangeMin + static_cast<double>(m_rangeStep) * (m_numRangePoints - 1);
    int first = static_cast<int>(std::ceil(m_rangeMin / rawStep));
    int last = static_cast<int>(std::floor(rangeLast / rawStep));
    if (last > length - 1)
        last = length - 1;
    if (first > last) {
        // A window narrower than one correlation sample: the sample nearest to it.
        first = RoundToInt(static_cast<float>(m_rangeMin / rawStep));
        if (first > length - 1)
            first = length - 1;
        last = first;
    }
    int index = 0;
    CKArrayMath::FindMax(m_rawProfile->GetData() + first, last - first + 1, &index);
    return (first + index) / m_rcvrCorr->GetSampleRate();
}
