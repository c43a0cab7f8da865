// The steps of a run: initialise, run set-up, the iteration's sub-steps, the end of the run, and the
// error path that ends a run whichever step failed.
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <limits>
#include <new>

#include "app/CWVexoEngine.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoMessageIds.h"
#include "app/CWVexoWindowTable.h"
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "core/CKFArrayLD.h"
#include "dsp/CWLFMRcvrMgr.h"
#include "iqfiles/CKCaptureRecord.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKFileUtils.h"
#include "iqfiles/CKModFileInfo.h"
#include "iqfiles/CWDataMgrThread.h"
#include "platform/Time.h"
#include "transceiver/CKInstrModelList.h"
#include "transceiver/CWInstrMessageIds.h"
#include "ui/CKMessage.h"
#include "ui/CWThreadMessages.h"
#include "ui/CWUIThread.h"

namespace {

constexpr int kTextBufferSize = 260;

CWUIThread* Required(CWUIThread* thread, const char* what) {
    if (!thread)
        throw new CKError((std::string("The ") + what + " thread does not exist.").c_str());
    return thread;
}

// A message that nobody waits for: a thread that has ended already cannot take it, and that is no
// reason to stop the caller.
void PutQuietly(CWUIThread* thread, int id) {
    if (!thread)
        return;
    try {
        thread->PutMessage(id);
    } catch (CKError* e) {
        delete e;
    }
}

void HandOut(CWUIThread* thread, void* data, int paramId) {
    if (thread)
        thread->SetParam(data, paramId, 0);
}

template <typename T>
void MakeOrEmpty(std::unique_ptr<T>* array) {
    if (*array)
        (*array)->FreeData();
    else
        *array = std::make_unique<T>();
}

}  // namespace

bool CWVexoEngine::Execute() {
    // Only a start begins a run: a change that finds the engine idle, or a run already ending, is kept
    // for the next start and begins nothing, whatever message brought the engine here (a resume too).
    if (m_settingsChanged) {
        m_settingsChanged = false;
        if (m_step != kStepIdle && m_step != kStepEndOfRun) {
            m_step = kStepInitialize;
            return true;
        }
    }
    try {
        try {
            switch (m_step) {
                case kStepInitialize:
                    // A run restarted by a settings change while paused waits here, before anything
                    // reaches the board, until it is resumed; it then starts on the changed settings.
                    if (m_paused)
                        return false;
                    Initialize();
                    return true;
                case kStepRunSetUp:
                    RunSetUp();
                    return true;
                case kStepIterate:
                    switch (m_subStep) {
                        case kSubStepTransmitSetUp:
                            TransmitSetUp();
                            return true;
                        case kSubStepAcquire:
                            Acquire();
                            return true;
                        case kSubStepHandOutCaptures:
                            HandOutCaptures();
                            return true;
                        case kSubStepEndOfSpectrum:
                            m_subStep = kSubStepEndOfIteration;
                            return true;
                        case kSubStepRangeComputation:
                            ComputeRange();
                            return true;
                        case kSubStepHandOutRange:
                            HandOutRange();
                            return true;
                        case kSubStepEndOfIteration:
                            return EndOfIteration();
                        default:
                            return true;
                    }
                case kStepEndOfRun:
                    EndOfRun();
                    return true;
                default:
                    return false;
            }
        } catch (const std::bad_alloc&) {
            throw new CKError(kErrorAllocation);
        }
    } catch (CKError* e) {
        EndAfterError();
        e->AddToCallStack("CWVexoEngine::Execute");
        throw;
    }
}

void CWVexoEngine::Initialize() {
    // A stop that came after the start or the settings change that begins this run ends it before
    // anything is sent to the board: the user's last word was stop. (A stop before the start was cleared
    // by the start itself.)
    if (m_stopRequest) {
        m_stopRequest = false;
        m_step = kStepEndOfRun;
        return;
    }
    m_settingsChanged = false;
    m_iterationCount = 0;
    m_timingText.clear();
    if (!m_textBuffer) {
        m_textBuffer.reset(new wchar_t[kTextBufferSize]);
        m_textBuffer[0] = L'\0';
    }
    if (!m_modFileInfo)
        m_modFileInfo = std::make_unique<CKModFileInfo>();
    m_modFileInfo->Reset();
    if (!m_captureRecord)
        m_captureRecord = std::make_unique<CKCaptureRecord>();
    m_captureRecord->data->FreeData();
    if (!m_results)
        m_results = std::make_unique<CWVexoResultsData>();
    *m_results = CWVexoResultsData();
    MakeOrEmpty(&m_chirp);
    MakeOrEmpty(&m_rcvr1Data);
    MakeOrEmpty(&m_rcvr2Data);
    MakeOrEmpty(&m_xmtrCorr);
    MakeOrEmpty(&m_rcvrCorr);
    MakeOrEmpty(&m_rangeProfile);

    for (const CWVexoWindow& window : CWVexoWindowTable::Windows())
        PutQuietly(*window.thread, window.clearMessage);
    if (g_pRcvrSpectrumThread)
        g_pRcvrSpectrumThread->SetParam(true, kSpectrumParamFullSpan);
    ClearStatus();
    if (m_rcvrType != kRcvrTypeSpectrumAnalyzer && m_rcvrType != kRcvrTypeLFM)
        throw new CKError("Invalid receiver type.");
    m_firstAcquisitionTick = 0;
    m_step = kStepRunSetUp;
}

void CWVexoEngine::RunSetUp() {
    if (m_repeatType == kRepeatTypeTimedFixedNumber) {
        m_timingStartTick = plat::GetTickCount();
        m_timingEndTick = 0;
    }
    if ((m_repeatType == kRepeatTypeFixedNumber || m_repeatType == kRepeatTypeTimedFixedNumber) &&
        m_repeatNumber < 1)
        throw new CKError("Invalid number of repeats.");
    if (m_repeatType == kRepeatTypeContinuousPaced && m_repeatPace <= 0.0f)
        m_repeatPace = 1.0f;

    CWUIThread* dataMgr = Required(g_pDataMgrThread, "data manager");
    CWUIThread* instrMgr = Required(g_pInstrMgrThread, "instrument manager");
    m_fileInfo.reset();
    CKFileInfo* info = nullptr;
    dataMgr->GetParam(&info, kDataMgrParamFileInfo);
    m_fileInfo.reset(info);
    if (!m_fileInfo)
        throw new CKError("No input file selected.");
    m_numSamples = m_fileInfo->numSamples;
    m_sampleRate = m_fileInfo->sampleRate;

    m_pulseDuration = 0.0;
    m_pulseInterval = 0.0;
    void* received = nullptr;
    dataMgr->GetParam(&received, kDataMgrParamModFileInfo);
    if (received) {
        std::unique_ptr<CKModFileInfo> modInfo(static_cast<CKModFileInfo*>(received));
        m_modFileInfo->Set(modInfo.get());
    }
    if (m_modFileInfo->modKind == kModKindLfm) {
        m_pulseDuration = m_modFileInfo->GetPulseDuration();
        m_pulseInterval = m_modFileInfo->GetPulseInterval();
        m_results->valid = 1;
        m_results->chirpBandwidth = m_modFileInfo->GetStopFrequency() - m_modFileInfo->GetStartFrequency();
        m_results->chirpDuration = m_pulseDuration;
    }

    dataMgr->PutMessage(kMsgDataOpenDataFile);
    // The name comes as a copy of our own: the data manager may change its name at any time.
    std::wstring path = static_cast<CWDataMgrThread*>(dataMgr)->RequestFileName();
    if (!path.empty()) {
        std::wstring name;
        CKFileUtils::GetNameWithExtension(path.c_str(), &name);
        std::swprintf(m_textBuffer.get(), kTextBufferSize, L"%ls", name.c_str());
        ShowStatusText(m_textBuffer.get(), kStatusPaneInputFile);
    }

    int model = 0;
    instrMgr->GetParam(&model, kInstrParamModel);
    // No connect is queued here: the transmit set-up's request connects, and a board that cannot be
    // reached fails that request, whose error ends the run. A queued connect would fail first in the
    // instrument manager's own error dialog, and the request then again with the same error.
    CKInstrModelList::GetModelName(static_cast<CKInstrModel>(model), m_textBuffer.get(), kTextBufferSize);
    ShowStatusText(m_textBuffer.get(), kStatusPaneInstrModel);
    const wchar_t* description = nullptr;
    instrMgr->GetParam(&description, kInstrParamConnDescription);
    if (description)
        ShowStatusText(description, kStatusPaneConnection);

    m_step = kStepIterate;
    m_subStep = kSubStepTransmitSetUp;
}

void CWVexoEngine::TransmitSetUp() {
    CWUIThread* dataMgr = Required(g_pDataMgrThread, "data manager");
    CWUIThread* instrMgr = Required(g_pInstrMgrThread, "instrument manager");
    m_captureRecord->windowed = false;
    m_captureRecord->start = 0;
    if (m_numSamples < 0 || m_numSamples > INT32_MAX)
        throw new CKError("Invalid number of input points.");
    m_captureRecord->count = static_cast<int32_t>(m_numSamples);
    dataMgr->SetParam(m_captureRecord.get(), kDataMgrParamReadFileData);
    dataMgr->PutMessage(kMsgDataCloseDataFile);
    instrMgr->SetParam(static_cast<void*>(m_captureRecord->data), kInstrParamXmtrData, m_xmtrIndex);
    bool transmitting = false;
    instrMgr->GetParam(&transmitting, kInstrParamTransmitNow);

    m_chirp->Set(m_captureRecord->data);
    if (m_pulseDuration > 0.0) {
        const double n = std::round(m_pulseDuration * m_chirp->GetSampleRate());
        if (n < m_chirp->GetNumPoints())
            m_chirp->LimitToNumPoints(static_cast<int>(n));
    }
    m_subStep = kSubStepAcquire;
}

void CWVexoEngine::CopyCapture(int rcvrIndex, CKCArrayTD* copy) {
    void* capture = nullptr;
    g_pInstrMgrThread->GetParam(&capture, kInstrParamRcvrData, rcvrIndex);
    if (capture)
        copy->Set(static_cast<const CKCArrayTD*>(capture));
}

void CWVexoEngine::Acquire() {
    CWUIThread* instrMgr = Required(g_pInstrMgrThread, "instrument manager");
    bool acquired = false;
    instrMgr->GetParam(&acquired, kInstrParamAcquireNow);
    CopyCapture(m_rcvr1Index, m_rcvr1Data.get());
    CopyCapture(m_rcvr2Index, m_rcvr2Data.get());
    const uint32_t now = plat::GetTickCount();
    if (m_repeatType == kRepeatTypeContinuousPaced)
        m_pacingTick = now;
    if (m_firstAcquisitionTick == 0)
        m_firstAcquisitionTick = now;
    m_acquisitionTick = now;
    m_subStep = kSubStepHandOutCaptures;
}

void CWVexoEngine::HandOutCaptures() {
    HandOut(g_pXmtrWaveformThread, m_rcvr1Data.get(), kPlotParamInputData);
    HandOut(g_pRcvrWaveformThread, m_rcvr2Data.get(), kPlotParamInputData);
    HandOut(g_pRcvrSpectrumThread, m_rcvr2Data.get(), kSpectrumParamInputData);
    HandOut(g_pRcvrSpgmThread, m_rcvr2Data.get(), kPlotParamInputData);
    m_subStep = m_rcvrType == kRcvrTypeSpectrumAnalyzer ? kSubStepEndOfSpectrum : kSubStepRangeComputation;
}

void CWVexoEngine::ComputeRange() {
    // The range processing does without the sweep, but the results show it and the resolution it gives.
    if (!std::isfinite(m_results->chirpBandwidth))
        throw new CKError("Invalid chirp bandwidth.");
    int numRangePoints = 0;
    Required(g_pScrlRadarRangeThread, "Scrolling Radar Range")
        ->GetParam(&numRangePoints, kScrlRangeParamNumRangePoints);
    m_rangeProcessor->SetPulseDuration(m_pulseDuration);
    m_rangeProcessor->SetPulseInterval(m_pulseInterval);
    m_rangeProcessor->SetChirpData(m_chirp.get());
    m_rangeProcessor->SetXmtrData(m_rcvr1Data.get());
    m_rangeProcessor->SetRcvrData(m_rcvr2Data.get());
    m_rangeProcessor->SetNumRangePoints(numRangePoints);
    m_rangeProcessor->ComputeAll();
    m_subStep = kSubStepHandOutRange;
}

void CWVexoEngine::HandOutRange() {
    m_xmtrCorr->Set(m_rangeProcessor->GetXmtrCorrPtr());
    m_rcvrCorr->Set(m_rangeProcessor->GetRcvrCorrPtr());
    HandOut(g_pXmtrCorrThread, m_xmtrCorr.get(), kPlotParamInputData);
    HandOut(g_pRcvrCorrThread, m_rcvrCorr.get(), kPlotParamInputData);
    if (m_rangeProcessor->IsRangeValid()) {
        m_rangeProfile->Set(m_rangeProcessor->GetRangeProfiledBPtr());
        m_rangeProfile->SetTimeValue(static_cast<uint32_t>(m_acquisitionTick - m_firstAcquisitionTick) *
                                     0.001);
        if (g_pRadarRangeThread)
            g_pRadarRangeThread->SetParam(static_cast<void*>(m_rangeProfile.get()), kPlotParamInputData);
        if (g_pScrlRadarRangeThread)
            g_pScrlRadarRangeThread->SetParam(static_cast<void*>(m_rangeProfile.get()),
                                              kScrlRangeParamInputData);
    }
    if (const CWVexoResultsData* results = m_rangeProcessor->GetResultsPtr()) {
        m_results->timeDelay = results->timeDelay;
        m_results->rangeAtPeak = results->rangeAtPeak;
        m_results->carrierFrequency = results->carrierFrequency;
        SetPathLimits();
        if (g_pResultsThread) {
            g_pResultsThread->SetParam(static_cast<void*>(m_results.get()), kResultsParamData);
            PutQuietly(g_pResultsThread, kMsgResultsRedraw);
        }
    }
    m_subStep = kSubStepEndOfIteration;
}

// The equipment may change during a run (LFM Control's Apply): the limits follow the path that the range
// processor worked the range at peak out for, so that one record never gives a one-way range beside
// two-way limits. A record without a sweep (stop = start) has no resolution to show: both stay 0 rather
// than infinite. So does either value beyond the record's single precision (a sweep of a tiny fraction of
// a hertz, an interval of ages): it would read as infinite.
void CWVexoEngine::SetPathLimits() {
    m_results->rangeResolution = 0.0f;
    m_results->maximumRange = 0.0f;
    if (m_results->valid != 1 || m_results->chirpBandwidth == 0.0)
        return;
    const double speed = CKLFMRcvrMgrSettings::kSpeedOfLight / m_rangeProcessor->GetPathFactor();
    const double resolution = speed / m_results->chirpBandwidth;
    const double maximumRange = m_pulseInterval * speed;
    constexpr double kLargestFloat = std::numeric_limits<float>::max();
    if (!(std::abs(resolution) <= kLargestFloat) || !(std::abs(maximumRange) <= kLargestFloat))
        return;
    m_results->rangeResolution = static_cast<float>(resolution);
    m_results->maximumRange = static_cast<float>(maximumRange);
}

bool CWVexoEngine::EndOfIteration() {
    if (m_paused)
        return false;
    if (m_stopRequest) {
        m_stopRequest = false;
        m_step = kStepEndOfRun;
        return true;
    }
    // The pace is waited out by the thread between calls, where a stop, pause or quit ends the wait;
    // this sub-step runs again once it is over.
    if (GetPaceLeft() > 0)
        return true;
    ++m_iterationCount;
    bool last = false;
    switch (m_repeatType) {
        case kRepeatTypeSingle:
            last = true;
            break;
        case kRepeatTypeFixedNumber:
            last = m_iterationCount == m_repeatNumber;
            break;
        case kRepeatTypeTimedFixedNumber:
            last = m_iterationCount == m_repeatNumber;
            if (last) {
                m_timingEndTick = plat::GetTickCount();
                const float seconds = static_cast<float>(m_timingEndTick - m_timingStartTick) / 1000.0f;
                char text[512];
                std::snprintf(text, sizeof(text), "Timing:\n%d iterations in %.3f seconds.", m_repeatNumber,
                              static_cast<double>(seconds));
                m_timingText = text;
            }
            break;
        default:
            break;
    }
    if (last)
        m_step = kStepEndOfRun;
    else
        m_subStep = kSubStepAcquire;
    return true;
}

uint32_t CWVexoEngine::GetPaceLeft() const {
    if (m_step != kStepIterate || m_subStep != kSubStepEndOfIteration ||
        m_repeatType != kRepeatTypeContinuousPaced || m_paused || m_stopRequest)
        return 0;
    const uint32_t elapsed = plat::GetTickCount() - m_pacingTick;
    if (!(m_repeatPace > static_cast<float>(elapsed) / 1000.0f))
        return 0;
    const double left = std::ceil(static_cast<double>(m_repeatPace) * 1000.0) - elapsed;
    if (left < 1.0)
        return 1;
    return left >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(left);
}

void CWVexoEngine::EndOfRun() {
    PutQuietly(g_pInstrMgrThread, kMsgInstrDisconnect);
    ClearStatus();
    m_step = kStepIdle;
    m_subStep = 0;
    // The box waits for the user: the board is told to disconnect, and the status cleared, before it.
    if (!m_timingText.empty()) {
        CKMessage message(kSeverityInformation, m_timingText.c_str());
        m_timingText.clear();
        message.Show(0);
    }
}

void CWVexoEngine::EndAfterError() {
    PutQuietly(g_pDataMgrThread, kMsgDataCloseDataFile);
    PutQuietly(g_pInstrMgrThread, kMsgInstrDisconnect);
    ClearStatus();
    m_step = kStepIdle;
    m_subStep = 0;
    m_timingText.clear();
}
