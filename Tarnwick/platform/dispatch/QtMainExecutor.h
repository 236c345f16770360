#pragma once

// The app's main executor: jobs run on the thread of the QCoreApplication's event loop.
// Create it after the application object; jobs posted when there is none are dropped.
#include "platform/dispatch/MainExecutor.h"

namespace tarnwick::platform {

class QtMainExecutor final : public MainExecutor
{
public:
    void post(Job job) override;
    void postAfter(std::chrono::milliseconds delay, Job job) override;
};

} // namespace tarnwick::platform
