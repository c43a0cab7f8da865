#include "app/CWStandInThreads.h"

void CWStandInThread::OnQueueMessage(const CWQueueMessage& message) {
    DispatchCommonMessage(message);
}

void CWStandInThread::ServeGetParam(CWGetSetData* request) {
    // A get for a pair that has never been set raises instead of returning zeros.
    auto it = m_values.find({request->paramId, request->index});
    if (it == m_values.end())
        throw new CKError("Unknown parameter type.");
    const Value& v = it->second;
    request->dataType = v.dataType;
    request->boolValue = v.boolValue;
    request->intValue = v.intValue;
    request->floatValue = v.floatValue;
    request->doubleValue = v.doubleValue;
    request->pointerValue = v.pointerValue;
    // Points into the stored text, so it stays valid only until the next set of the same id and
    // index.
    request->stringValue = v.text.c_str();
    request->rectValue = v.rectValue;
}

void CWStandInThread::ServeSetParam(CWGetSetData* request) {
    // The first set of a pair creates its entry.
    Value& v = m_values[{request->paramId, request->index}];
    v.dataType = request->dataType;
    v.boolValue = request->boolValue;
    v.intValue = request->intValue;
    v.floatValue = request->floatValue;
    v.doubleValue = request->doubleValue;
    v.pointerValue = request->pointerValue;
    // A null string is stored as empty text, so a later get returns an empty string, not null.
    v.text = request->stringValue ? request->stringValue : L"";  // the sender's text stays the sender's
    v.rectValue = request->rectValue;
}

CWStandInWindowThread::CWStandInWindowThread(const char* className, const wchar_t* title)
    : CWStandInThread(className), m_title(title ? title : L"") {}
