/*
 * Gives the image faces the same waiting set as other faces: apply, signal the sender, and only
 * then draw. An error before the signal is recorded on the request; an error after it is shown in
 * this thread. Call stacks name the face through FaceName.
 */
#include "app/CWUIImageFace.h"

#include "core/CKError.h"
#include "core/CWGetSetData.h"

std::string CWUIImageFace::MethodName(const char* method) const {
    return std::string(FaceName()) + "::" + method;
}

void CWUIImageFace::SetParam(CWGetSetData* request) {
    const std::string name = MethodName("SetParam");
    if (!request)
        throw new CKError("Null pointer to input data.", name.c_str());
    bool draw = false;
    try {
        draw = ApplySet(request);
    } catch (CKError* e) {
        e->AddToCallStack(name.c_str());
        request->SetError(e);
        draw = false;
    }
    // From here on the request and whatever it points to are the sender's again.
    request->SignalDone();
    if (!draw)
        return;
    try {
        DrawAfterSignal();
    } catch (CKError* e) {
        e->AddToCallStack(name.c_str());
        CKError::ShowError(e);
    }
}
