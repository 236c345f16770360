#pragma once

// Runs the Qt event loop until a condition holds, for tests that wait on bus or socket traffic.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

namespace tarnwick::testing {

// False when `milliseconds` pass first.
inline bool spinUntil(const std::function<bool()>& done, int milliseconds = 20000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Lets queued traffic arrive, for checks that something did not happen.
inline void settle()
{
    spinUntil([] { return false; }, 300);
}

} // namespace tarnwick::testing
