#pragma once

// Reading and writing the analytics index. The file can be large, so it is read with simdjson's
// on-demand parser straight into the index and written with the streaming writer: compact, keys
// sorted at every level, replaced atomically. Reading is strict: every key is required, counts
// must be integers in range (unsigned ones not negative), unknown keys are ignored, and anything
// else, including another version, reads as no index: the scan then starts afresh.
#include "analytics/AnalyticsIndex.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::analytics {

// Larger index files are not read (the scan then starts afresh).
inline constexpr std::uint64_t maxAnalyticsIndexBytes = std::uint64_t{1} << 30;

// The index in `json`, or nothing when it is not a complete, well-typed index of the current version.
std::optional<AnalyticsIndex> decodeAnalyticsIndex(std::string_view json);

// The index saved at `file`, or a fresh one when the file is missing, unreadable, larger than
// maxAnalyticsIndexBytes, undecodable or of another version. Never fails.
AnalyticsIndex readAnalyticsIndex(const std::filesystem::path& file);

// The compact, key-sorted document; fails (domain "json") when the index holds a non-finite number.
platform::Result<std::string> encodeAnalyticsIndex(const AnalyticsIndex& index);

// Encodes and atomically replaces `file`; the folder must exist.
platform::Result<void> writeAnalyticsIndex(const std::filesystem::path& file, const AnalyticsIndex& index);

} // namespace tarnwick::analytics
