/*
 * Creates and frees the two sample arrays a capture record owns.
 */
#include "iqfiles/CKCaptureRecord.h"

#include <new>

#include "core/CKError.h"

CKCaptureRecord::CKCaptureRecord() {
    try {
        data = new CKCArrayTD();
        data->SetComplexFlag(true);
        intData = new CKCIArrayTD();
        intData->SetScale(1.0f);
    } catch (CKError* e) {
        // A failure while creating intData leaves data allocated, and no destructor runs for a
        // throwing constructor, so data is freed here.
        delete data;
        data = nullptr;
        e->AddToCallStack("CKCaptureRecord::CKCaptureRecord");
        throw;
    } catch (const std::bad_alloc&) {
        delete data;
        data = nullptr;
        throw new CKError(kErrorAllocation, "CKCaptureRecord::CKCaptureRecord");
    }
}

CKCaptureRecord::~CKCaptureRecord() {
    delete data;
    delete intData;
}
