#pragma once

// A small record of the last successful scan, kept beside the index: the identity of the index
// file, a digest of the logs as the index has them, a digest of the report it saved and what the
// command line prints of that report. A scan that finds the logs as recorded and both files
// untouched can return the saved report without loading the index, which for a large history is
// most of the work, and the command line need not load the report either; one that finds new
// lines reads the index through the layout kept here. Only the history scan
// uses it; a missing, unreadable or stale checkpoint just means the full scan runs.
#include "analytics/AnalyticsIndex.h"
#include "analytics/AnalyticsIndexFile.h"
#include "analytics/AnalyticsReport.h"
#include "analytics/FileMetadata.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::analytics {

struct ScanCheckpoint
{
    static constexpr std::string_view fileName = "analytics-scan-checkpoint";

    // What tells one version of a file from another without reading it: replacing a file
    // atomically gives it a new inode, writing it in place new times.
    struct FileIdentity
    {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modifiedSeconds = 0;
        std::int64_t modifiedNanoseconds = 0;
        std::int64_t changedSeconds = 0;
        std::int64_t changedNanoseconds = 0;

        // None when the file cannot be inspected.
        static std::optional<FileIdentity> of(const std::filesystem::path& file);
        bool operator==(const FileIdentity&) const = default;
    };

    // A log read up to a last line that was still being written.
    struct PartialLog
    {
        std::string path;
        std::uint64_t offset = 0; // where reading stopped, before the file's end

        bool operator==(const PartialLog&) const = default;
    };

    FileIdentity index;
    AnalyticsIndexLayout indexLayout; // of the index file, as written
    std::uint64_t logsDigest = 0;        // see digestOfLogs()
    std::vector<PartialLog> partialLogs; // in path order
    std::uint64_t reportDigest = 0;      // see digestOfReport()
    // The report's counts of logs and bytes, and its summaryText().
    std::int64_t reportCodexFiles = 0;
    std::int64_t reportClaudeFiles = 0;
    std::uint64_t reportSourceBytes = 0;
    std::string reportSummary;

    // A digest of the paths, sizes, modification times and identities (device, inode, status
    // change time) of listed logs, each list in path order: equal digests mean the same logs,
    // unchanged.
    static std::uint64_t digestOfLogs(std::span<const FileMetadata> codexFiles,
                                      std::span<const FileMetadata> claudeFiles);
    // A digest of a saved report's bytes that leaves out its scan time, so that re-dating the
    // report keeps it.
    static std::uint64_t digestOfReport(std::string_view json);

    // The logs as `scanIndex` has them, the index file written from it with `layout`, and the
    // report saved with it as `reportJson`.
    static ScanCheckpoint of(const AnalyticsIndex& scanIndex, const FileIdentity& indexFile,
                             AnalyticsIndexLayout layout, const AnalyticsReport& report, std::string_view reportJson);

    // None when the file is missing, unreadable or not a checkpoint of this format.
    static std::optional<ScanCheckpoint> read(const std::filesystem::path& file);
    // Replaces `file` atomically.
    platform::Result<void> write(const std::filesystem::path& file) const;

    bool operator==(const ScanCheckpoint&) const = default;
};

} // namespace tarnwick::analytics
