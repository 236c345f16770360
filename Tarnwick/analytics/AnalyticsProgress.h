#pragma once

// The progress of a running history scan, reported to the app model and the command line.
#include <algorithm>
#include <cstdint>
#include <string>

namespace tarnwick::analytics {

struct AnalyticsProgress
{
    std::string phase; // shown to the user
    std::int64_t completedFiles = 0;
    std::int64_t totalFiles = 0;
    std::uint64_t processedBytes = 0;
    std::uint64_t totalBytes = 0;

    // The share done: by bytes when their total is known (capped at 1), else by files, else 0.
    double fraction() const
    {
        if (totalBytes > 0)
            return std::min(static_cast<double>(processedBytes) / static_cast<double>(totalBytes), 1.0);
        if (totalFiles >= 1)
            return static_cast<double>(completedFiles) / static_cast<double>(totalFiles);
        return 0;
    }

    bool operator==(const AnalyticsProgress&) const = default;
};

} // namespace tarnwick::analytics
