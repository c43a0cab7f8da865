/*
 * Test doubles of the long-lived threads that count and record each queue message as a line of
 * text, then hand it to the common dispatch, which reaches the get, set and settings handlers
 * below. Waiting sets are stored per parameter id and index so a later get returns them, and save
 * or recall can be held and made to fail from the test. The window doubles also keep a log of
 * message ids with their parameter ids, and copy the input data handed to them under their own
 * lock. Two mutexes split the state: one guards counts and record, the other the window log and
 * input copies.
 */
#include "tests/support/app/CWStandInThreads.h"

#include "app/CWVexoMessageIds.h"
#include "tests/support/WaitSupport.h"
#include "ui/CWSettingsDoneGuard.h"

namespace {

// Renders a request's value for the record: a bool as "1" or "0", an int in decimal, a wide string
// narrowed one character at a time, a rectangle as "left,top,right,bottom".
std::string ValueText(const CWGetSetData& request) {
    switch (request.dataType) {
        case kDataTypeBool:
            return std::to_string(request.boolValue ? 1 : 0);
        case kDataTypeInt:
            return std::to_string(request.intValue);
        case kDataTypeWideString: {
            std::string text;
            // A null string pointer stops the loop at once and gives an empty text.
            for (const wchar_t* c = request.stringValue; c && *c; ++c)
                text += static_cast<char>(*c);  // the texts sent here are plain ASCII
            return text;
        }
        case kDataTypeRect: {
            const RECT& r = request.rectValue;
            return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                   "," + std::to_string(r.bottom);
        }
        // Any other data type, pointers and floating values included, is shown only as "ptr".
        default:
            return "ptr";
    }
}

}  // namespace

void CWStandInThread::Record(std::string entry) {
    std::lock_guard<std::mutex> lock(m_countMutex);
    m_record.push_back(std::move(entry));
}

std::vector<std::string> CWStandInThread::GetRecord() const {
    std::lock_guard<std::mutex> lock(m_countMutex);
    return m_record;
}

void CWStandInThread::ClearRecord() {
    std::lock_guard<std::mutex> lock(m_countMutex);
    m_record.clear();
}

// The count is taken under the lock before anything else, so a message is counted even if
// recording or dispatch throws.
void CWStandInThread::OnQueueMessage(const CWQueueMessage& message) {
    {
        std::lock_guard<std::mutex> lock(m_countMutex);
        ++m_messageCounts[message.id];
    }
    // The param is read as a get/set request for every id, but it is dereferenced only in the
    // three get and set cases.
    const auto* request = reinterpret_cast<const CWGetSetData*>(message.param);
    switch (message.id) {
        case kMsgGetParam:
            Record("get " + std::to_string(request->paramId));
            break;
        case kMsgSetParam:
            Record("set " + std::to_string(request->paramId) + " " + ValueText(*request));
            break;
        case kMsgSetParamNoWait:
            Record("nowait " + std::to_string(request->paramId) + " " + ValueText(*request));
            break;
        case kMsgSaveSettings:
        case kMsgRecallSettings:
            break;  // recorded by their handlers
        default:
            Record("msg " + std::to_string(message.id) + " " + std::to_string(message.param));
            break;
    }
    // Dispatch comes after recording, so each record entry precedes whatever its handler does,
    // including the settings handlers' own "save" or "recall" entries.
    DispatchCommonMessage(message);
}

// Holding resets the release event, so each following save or recall blocks in SettingsRequest
// until HoldSettings(false) sets it again.
void CWStandInThread::HoldSettings(bool hold) {
    if (hold)
        m_settingsReleased.Reset();
    else
        m_settingsReleased.Set();
}

void CWStandInThread::SettingsRequest(uint32_t doneMessage, const char* entry) {
    // Created before anything here can throw, so the guard is in scope on every exit, including
    // the wait's failure and the thrown settings error.
    CWSettingsDoneGuard done(this, doneMessage);
    Record(entry);
    test::WaitForEvent(m_settingsReleased,
                       std::string("the test's release of the held ") + entry + " in " + m_className);
    // Checked only after the release, so a held request that is set to fail still waits for the
    // test first.
    if (m_failSettings)
        throw new CKError(kErrorFileWrite, (std::string(m_className) + "::" + entry).c_str());
}

void CWStandInThread::OnMsgSaveSettings(CKAppSettings*) {
    SettingsRequest(kWmSaveSettingsDone, "save");
}

void CWStandInThread::OnMsgRecallSettings(CKAppSettings*) {
    SettingsRequest(kWmRecallSettingsDone, "recall");
}

int CWStandInThread::GetMessageCount(int id) const {
    std::lock_guard<std::mutex> lock(m_countMutex);
    // Uses find rather than operator[], so an id never taken gives 0 without adding an entry.
    auto it = m_messageCounts.find(id);
    return it == m_messageCounts.end() ? 0 : it->second;
}

void CWStandInThread::ServeGetParam(CWGetSetData* request) {
    // Values are keyed by parameter id and index together, so a set of index 1 does not answer a
    // get of index 0.
    auto it = m_values.find({request->paramId, request->index});
    // A visibility parameter that was never set answers false for any index, e.g. with
    // m_visibleParam 2, a get of 2 before any set of 2 returns a bool false.
    if (it == m_values.end() && m_visibleParam != 0 && request->paramId == m_visibleParam) {
        request->dataType = kDataTypeBool;
        request->boolValue = false;
        return;
    }
    // Any other get of a parameter never set is a thrown error, so a test must set every parameter
    // that the code under test reads.
    if (it == m_values.end())
        throw new CKError("Unknown parameter type.");
    const Value& v = it->second;
    request->dataType = v.dataType;
    request->boolValue = v.boolValue;
    request->intValue = v.intValue;
    request->floatValue = v.floatValue;
    request->doubleValue = v.doubleValue;
    request->pointerValue = v.pointerValue;
    // The returned text points into the stored wide string, so it holds only until that same
    // parameter and index are set again.
    request->stringValue = v.text.c_str();
    request->rectValue = v.rectValue;
}

void CWStandInThread::ServeSetParam(CWGetSetData* request) {
    // operator[] adds the entry on the first set and overwrites it later, and every field is
    // copied whatever the data type.
    Value& v = m_values[{request->paramId, request->index}];
    v.dataType = request->dataType;
    v.boolValue = request->boolValue;
    v.intValue = request->intValue;
    v.floatValue = request->floatValue;
    v.doubleValue = request->doubleValue;
    v.pointerValue = request->pointerValue;
    v.text = request->stringValue ? request->stringValue : L"";  // the sender's text stays the sender's
    v.rectValue = request->rectValue;
}

CWStandInWindowThread::CWStandInWindowThread(const char* className, const wchar_t* title, InputKind kind)
    : CWStandInThread(className), m_title(title ? title : L""), m_kind(kind) {
    // The spectrum window's visibility is its parameter 4; every other window's is 2.
    SetVisibleParam(std::string(className) == "CWUIPlotSpectrumThread"
                        ? static_cast<int>(kSpectrumParamVisible)
                        : static_cast<int>(kPlotParamVisible));
}

void CWStandInWindowThread::OnQueueMessage(const CWQueueMessage& message) {
    const bool request =
        message.id == kMsgGetParam || message.id == kMsgSetParam || message.id == kMsgSetParamNoWait;
    const auto* data = reinterpret_cast<const CWGetSetData*>(message.param);
    {
        std::lock_guard<std::mutex> lock(m_inputMutex);
        // Logged before the base handling, so the log order matches the record order; the
        // parameter id is kept only for the three get and set ids with a non-null request.
        m_log.push_back({message.id, request && data ? data->paramId : 0});
    }
    CWStandInThread::OnQueueMessage(message);
}

std::vector<CWStandInWindowThread::LogEntry> CWStandInWindowThread::GetLog() const {
    std::lock_guard<std::mutex> lock(m_inputMutex);
    return m_log;
}

void CWStandInWindowThread::ServeGetParam(CWGetSetData* request) {
    // This id is forced to false until any set of it has been served, whatever the base store
    // holds; other visibility ids reach the base fallback.
    if (request->paramId == kPlotParamVisible && !m_visibilitySet) {
        request->boolValue = false;
        request->dataType = kDataTypeBool;
        return;
    }
    CWStandInThread::ServeGetParam(request);
}

// The input stays the sender's: it is copied before the signal, as the full windows do.
void CWStandInWindowThread::ServeSetParam(CWGetSetData* request) {
    if (request->paramId == kPlotParamVisible)
        m_visibilitySet = true;
    // Parameters other than the input, and the input of a kInputNone window, are stored as plain
    // values like any other set.
    if (request->paramId != kPlotParamInputData || m_kind == kInputNone) {
        CWStandInThread::ServeSetParam(request);
        return;
    }
    // A null input is ignored: nothing is copied and the input count stays the same.
    if (!request->pointerValue)
        return;
    std::lock_guard<std::mutex> lock(m_inputMutex);
    switch (m_kind) {
        case kInputCArrayTD:
            m_lastCArray.Set(static_cast<const CKCArrayTD*>(request->pointerValue));
            break;
        case kInputFArrayLD: {
            const auto* profile = static_cast<const CKFArrayLD*>(request->pointerValue);
            m_lastFArray.Set(profile);
            m_lastFArray.SetTimeValue(profile->GetTimeValue());
            break;
        }
        case kInputResults:
            m_lastResults = *static_cast<const CWVexoResultsData*>(request->pointerValue);
            break;
        default:
            break;
    }
    // Counted after the copy and under the same lock, so a reader that sees count n also gets the
    // n-th input.
    ++m_inputCount;
}

int CWStandInWindowThread::GetInputCount() const {
    std::lock_guard<std::mutex> lock(m_inputMutex);
    return m_inputCount;
}

void CWStandInWindowThread::GetLastInput(CKCArrayTD* copy) const {
    std::lock_guard<std::mutex> lock(m_inputMutex);
    copy->Set(&m_lastCArray);
}

void CWStandInWindowThread::GetLastInput(CKFArrayLD* copy) const {
    std::lock_guard<std::mutex> lock(m_inputMutex);
    copy->Set(&m_lastFArray);
    copy->SetTimeValue(m_lastFArray.GetTimeValue());
}

CWVexoResultsData CWStandInWindowThread::GetLastResults() const {
    std::lock_guard<std::mutex> lock(m_inputMutex);
    return m_lastResults;
}

// The range-point count is fixed: a set of it is stored by the base but never read back here.
void CWScrlRangeRecorderThread::ServeGetParam(CWGetSetData* request) {
    if (request->paramId == kScrlRangeParamNumRangePoints) {
        request->intValue = kDefaultNumRangePoints;
        request->dataType = kDataTypeInt;
        return;
    }
    CWStandInThread::ServeGetParam(request);
}
