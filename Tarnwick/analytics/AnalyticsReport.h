#pragma once

// The result of one history scan: every priced usage record of the local Codex and Claude Code
// logs, sorted, with the counts that let the report check itself. An immutable value once made;
// saved as "analytics-report-v3.json" (see AnalyticsReportFile.h).
#include "analytics/AnalyticsIndex.h"
#include "analytics/FileMetadata.h"
#include "analytics/UsageRecord.h"
#include "platform/clock/Date.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::analytics {

struct AnalyticsReport
{
    static constexpr std::int64_t currentVersion = 5;
    static constexpr std::string_view fileName = "analytics-report-v3.json";
    static constexpr std::string_view standardNote =
        "Local token history with current public retail API pricing. Proxies are disclosed; this is not an invoice "
        "or provider infrastructure cost.";

    std::int64_t version = currentVersion;
    std::vector<UsageRecord> records; // by day, provider raw value, then model in localizedStandardLess order
    platform::Date scannedAt;
    std::optional<std::string> earliestDay; // smallest record day; absent without records
    std::optional<std::string> latestDay;   // largest record day; absent without records
    std::int64_t codexFiles = 0;            // Codex log files the scan found
    std::int64_t claudeFiles = 0;           // Claude Code log files the scan found
    std::uint64_t sourceBytes = 0;          // their total size
    std::int64_t codexRawEvents = 0;        // Codex usage events read, duplicates included
    std::int64_t codexUniqueRequests = 0;
    std::int64_t codexDuplicatesRemoved = 0; // max(0, raw - unique)
    std::int64_t claudeRawEvents = 0;        // Claude assistant usage lines read, duplicates included
    std::int64_t claudeUniqueMessages = 0;
    std::int64_t claudeDuplicatesRemoved = 0; // max(0, raw - unique)
    std::string note{standardNote};

    // The records' tokens summed; saturates at the largest 64-bit count instead of wrapping.
    std::uint64_t totalTokens() const;
    // The records' apiEquivalent() summed in record order, in US dollars.
    double totalAPIEquivalent() const;
    // The distinct models of proxy-priced records, in plain text order.
    std::vector<std::string> proxyModels() const;
    // The messages of the consistency checks that fail, in a fixed order, each at most once;
    // empty when the report is consistent. The scan saves no report that has any.
    std::vector<std::string> reconciliationIssues() const;

    bool operator==(const AnalyticsReport&) const = default;
};

// The messages of Claude logs whose index entries were left undecoded, by log path, each log's in
// identifier order.
using ClaudeMessageViews = AnalyticsIndex::Map<std::vector<ClaudeMessageView>>;

// Builds the report from an up-to-date index: merges the Claude messages of all files by
// identifier (the copy with the most tokens wins, then the later timestamp text), turns them into
// daily records beside the index's Codex records, sorts and counts. Only the lengths of the two
// file lists are used. A log that `undecoded` lists has its messages there; its state's are then
// not looked at. Never fails; inconsistent input shows up as reconciliation issues.
AnalyticsReport makeReport(const AnalyticsIndex& index, std::span<const FileMetadata> codexFiles,
                           std::span<const FileMetadata> claudeFiles, std::uint64_t sourceBytes, platform::Date now,
                           const ClaudeMessageViews& undecoded = {});

} // namespace tarnwick::analytics
