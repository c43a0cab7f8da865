// Runs a call that is expected to raise a CKError and keeps what the error said (deleting the error).
#pragma once

#include <string>

#include "core/CKError.h"

struct CaughtError {
    bool thrown = false;
    int code = -1;
    std::wstring message;
    std::string stack;
};

template <typename Call>
CaughtError CatchError(Call&& call) {
    CaughtError caught;
    try {
        call();
    } catch (CKError* e) {
        caught.thrown = true;
        caught.code = e->GetCode();
        caught.message = e->GetMessage() ? e->GetMessage() : L"";
        caught.stack = e->GetCallStack() ? e->GetCallStack() : "";
        delete e;
    }
    return caught;
}
