#pragma once

// Which period the dashboard covers; the user's choice in its segmented selector.
#include <array>
#include <optional>
#include <string_view>

namespace tarnwick::analytics {

enum class HistoryRange
{
    sevenDays,
    thirtyDays,
    oneYear,
    all,
};

// Every range, in the selector's order.
inline constexpr std::array<HistoryRange, 4> allHistoryRanges{HistoryRange::sevenDays, HistoryRange::thirtyDays,
                                                              HistoryRange::oneYear, HistoryRange::all};

// The range's id and the selector's label: "7D", "30D", "1Y" or "All".
constexpr std::string_view rawValue(HistoryRange range)
{
    switch (range) {
    case HistoryRange::sevenDays:
        return "7D";
    case HistoryRange::thirtyDays:
        return "30D";
    case HistoryRange::oneYear:
        return "1Y";
    case HistoryRange::all:
        break;
    }
    return "All";
}

// Exact, case-sensitive match of a raw value.
constexpr std::optional<HistoryRange> historyRangeFromRaw(std::string_view raw)
{
    for (const HistoryRange range : allHistoryRanges)
        if (rawValue(range) == raw)
            return range;
    return std::nullopt;
}

// The calendar days a bounded period covers, both ends counted; absent for `all`, whose period
// runs from the first to the last day with records.
constexpr std::optional<int> dayCount(HistoryRange range)
{
    switch (range) {
    case HistoryRange::sevenDays:
        return 7;
    case HistoryRange::thirtyDays:
        return 30;
    case HistoryRange::oneYear:
        return 365;
    case HistoryRange::all:
        break;
    }
    return std::nullopt;
}

} // namespace tarnwick::analytics
