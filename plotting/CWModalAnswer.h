// The modal wait for a request whose whole answer matters (a file dialog's path in its text and filter
// number in its aux, a print dialog's payload), where the answer alone is not enough.
#pragma once

#include <cstdint>

#include "platform/Messages.h"

// Handles the calling thread's window messages until the display server answers the request; returns
// the answer (IDCANCEL when the loop ends first) and the whole reply.
int WaitForModalAnswer(uint64_t requestId, plat::Msg* reply);
