#pragma once

// Reading and writing the saved analytics report: one compact JSON object with sorted keys,
// replaced atomically. A file that is missing, unreadable, not JSON, lacks a required key, holds
// a value of the wrong type or another version counts as no saved report.
#include "analytics/AnalyticsReport.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::analytics {

// Larger report files are not read.
inline constexpr std::uint64_t maxAnalyticsReportBytes = std::uint64_t{256} << 20;

// The report in `json`, or nothing when it is not a complete, well-typed report of the current version.
std::optional<AnalyticsReport> decodeAnalyticsReport(std::string_view json);

// The report saved at `file`, or nothing (see above). Never fails otherwise.
std::optional<AnalyticsReport> readAnalyticsReport(const std::filesystem::path& file);

// The compact, key-sorted document; "earliestDay" and "latestDay" are left out when absent.
// Fails (domain "json") when the report holds a non-finite number.
platform::Result<std::string> encodeAnalyticsReport(const AnalyticsReport& report);

// Encodes and atomically replaces `file`; the folder must exist.
platform::Result<void> writeAnalyticsReport(const std::filesystem::path& file, const AnalyticsReport& report);

} // namespace tarnwick::analytics
