// The wait of a test whose thread is the Qt GUI thread: the one wait of tests/support/WaitSupport.h,
// running Qt's events (and the thread's own window messages) between its looks.
#pragma once

#include <QCoreApplication>
#include <QEvent>

#include "tests/support/WaitSupport.h"

namespace test {

inline bool PumpQtUntil(const std::function<bool()>& done, int milliseconds = kWaitMilliseconds) {
    return WaitUntil(done, milliseconds, [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DispatchWindowMessages(1);
    });
}

}  // namespace test
