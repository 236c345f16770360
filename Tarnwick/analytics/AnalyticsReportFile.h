#pragma once

// Reading and writing the saved analytics report: one compact JSON object with sorted keys,
// replaced atomically. A file that is missing, unreadable, not JSON, lacks a required key, holds
// a value of the wrong type or another version counts as no saved report.
#include "analytics/AnalyticsReport.h"
#include "platform/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarnwick::analytics {

// Larger report files are not read.
inline constexpr std::uint64_t maxAnalyticsReportBytes = std::uint64_t{256} << 20;

// The report in `json`, or nothing when it is not a complete, well-typed report of the current
// version. Text with simdjson's padding to spare (as readBoundedFile leaves it) is parsed where
// it is, other text from a copy.
std::optional<AnalyticsReport> decodeAnalyticsReport(const std::string& json);
// The same for bytes without simdjson's padding after them, which are copied first.
std::optional<AnalyticsReport> decodeAnalyticsReport(std::string_view json);

// The report saved at `file`, or nothing (see above). Never fails otherwise.
std::optional<AnalyticsReport> readAnalyticsReport(const std::filesystem::path& file);

// The compact, key-sorted document; "earliestDay" and "latestDay" are left out when absent.
// Fails (domain "json") when the report holds a non-finite number.
platform::Result<std::string> encodeAnalyticsReport(const AnalyticsReport& report);

// The byte range [first, second) of the "scannedAt" number in a document that
// encodeAnalyticsReport wrote; none when there is no such member.
std::optional<std::pair<std::size_t, std::size_t>> scanTimeRange(std::string_view json);

// Encodes and atomically replaces `file`; the folder must exist.
platform::Result<void> writeAnalyticsReport(const std::filesystem::path& file, const AnalyticsReport& report);

} // namespace tarnwick::analytics
