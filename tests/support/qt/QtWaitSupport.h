// The wait of a test whose thread is the Qt GUI thread: the bounded waits of tests/support/WaitSupport.h,
// running Qt's events (and the thread's own window messages) between their looks.
#pragma once

#include <QCoreApplication>
#include <QEvent>

#include "tests/support/WaitSupport.h"

namespace test {

inline void ServeQt() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DispatchWindowMessages(1);
}

inline bool PumpQtUntil(const std::function<bool()>& done, int milliseconds = kWaitMilliseconds) {
    return WaitUntil(done, milliseconds, ServeQt);
}

// On time-out also fails the test naming what it waited for.
inline bool PumpQtUntil(const std::string& what, const std::function<bool()>& done,
                        int milliseconds = kWaitMilliseconds) {
    return WaitUntil(what, done, milliseconds, ServeQt);
}

}  // namespace test
