#include "tests/support/ThreadTestSupport.h"

namespace test {

int RecordingWindow::Count(uint32_t message) const {
    int n = 0;
    for (const plat::Msg& m : messages)
        if (m.message == message)
            ++n;
    return n;
}

}  // namespace test
