#include "platform/dispatch/QtMainExecutor.h"

#include "platform/dispatch/RunJob.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace tarnwick::platform {

void QtMainExecutor::post(Job job)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, [job = std::move(job)] { runJob(job); }, Qt::QueuedConnection);
}

void QtMainExecutor::postAfter(std::chrono::milliseconds delay, Job job)
{
    // Qt timers count milliseconds in an int.
    const auto clamped = std::clamp(delay, std::chrono::milliseconds::zero(),
                                    std::chrono::milliseconds(std::numeric_limits<int>::max()));
    // The timer is started from the main thread, whichever thread asked.
    post([clamped, job = std::move(job)] {
        QTimer::singleShot(clamped, Qt::PreciseTimer, QCoreApplication::instance(), [job] { runJob(job); });
    });
}

} // namespace tarnwick::platform
