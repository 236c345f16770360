#pragma once

// What the app model uses of the local history: the scan store. `scan` runs on the model's
// analytics queue, the rest on the main thread.
#include "analytics/AnalyticsProgress.h"
#include "analytics/AnalyticsReport.h"
#include "platform/core/Result.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace tarnwick::app {

class HistoryService
{
public:
    using ProgressHandler = std::function<void(const analytics::AnalyticsProgress&)>;

    virtual ~HistoryService() = default;

    virtual platform::Result<analytics::AnalyticsReport> scan(bool forceRebuild, const ProgressHandler& progress) = 0;
    // The saved report; none when it is missing, unreadable or of another version.
    virtual std::optional<analytics::AnalyticsReport> cachedReport() const = 0;
    virtual std::filesystem::path reportFile() const = 0;
};

} // namespace tarnwick::app
