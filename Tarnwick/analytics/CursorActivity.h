#pragma once

// A small summary of the Cursor editor's AI activity: requests this week and the week before, the
// most used model this week, and the lines added by the AI and by the person over all scored
// commits. Made by CursorActivityReader; not stored anywhere.
#include "platform/clock/Date.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace tarnwick::analytics {

struct CursorActivity
{
    std::int64_t requestsThisWeek = 0;           // distinct AI request ids created in the 7 days before updatedAt
    std::int64_t requestsPreviousWeek = 0;       // the same for the 7 days before those
    std::optional<std::string> topModel;         // display name of the model with the most rows this week
    std::int64_t aiLinesAdded = 0;               // composer and tab lines over all scored commits
    std::int64_t humanLinesAdded = 0;            // the person's lines over all scored commits
    std::optional<std::string> authorshipPeriod; // localised range from the first to the last scored commit
    std::optional<platform::Date> lastActivity;  // time of the last scored commit
    platform::Date updatedAt;                    // when the summary was read

    // The AI's share of the added lines in whole percent, halves away from zero; none when fewer
    // than one line was added. Counted in doubles, so sums beyond the 64-bit range cannot wrap;
    // negative counts (a damaged database) cannot push the share outside 0...100.
    std::optional<std::int64_t> aiSharePercent() const
    {
        const double total = static_cast<double>(aiLinesAdded) + static_cast<double>(humanLinesAdded);
        if (!(total >= 1))
            return std::nullopt;
        const double percent = std::round(static_cast<double>(aiLinesAdded) / total * 100);
        return static_cast<std::int64_t>(std::clamp(percent, 0.0, 100.0));
    }

    bool operator==(const CursorActivity&) const = default;
};

} // namespace tarnwick::analytics
