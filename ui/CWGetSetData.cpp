#include "ui/CWGetSetData.h"

void CWGetSetData::SetError(CKError* newError) {
    if (newError == error)
        return;
    delete error;
    error = newError;
}

void CWGetSetData::WaitForDone() {
    // A wait on a condition variable cannot fail, so the request is always answered before it is freed.
    event.Wait(plat::kInfinite);
}
