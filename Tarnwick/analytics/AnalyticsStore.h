#pragma once

// The history scan: finds the Codex and Claude Code session logs under the home folder, reads
// what is new since the last scan, prices it, checks that the report reconciles, and saves the
// scan index and the report in the support folder (with a checkpoint that lets a scan which
// finds nothing changed skip the index). Owned by the app model (or a command-line mode); keeps
// nothing in memory between scans. A cross-process file lock keeps two scans, in this or
// another process, from running at once.
#include "analytics/AnalyticsIndex.h"
#include "analytics/AnalyticsIndexFile.h"
#include "analytics/AnalyticsProgress.h"
#include "analytics/AnalyticsReport.h"
#include "analytics/FileMetadata.h"
#include "analytics/ScanCheckpoint.h"
#include "platform/clock/Clock.h"
#include "platform/core/Result.h"
#include "platform/files/FileIO.h"
#include "platform/files/Paths.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::analytics {

class AnalyticsStore
{
public:
    static constexpr std::int64_t indexVersion = AnalyticsIndex::currentVersion;
    static constexpr std::int64_t reportVersion = AnalyticsReport::currentVersion;
    static constexpr std::string_view lockFileName = "analytics-scan.lock";
    // Log roots below the home folder.
    static constexpr std::string_view codexRoot = ".codex/sessions";
    static constexpr std::string_view claudeRoot = ".claude/projects";

    // The error of a report that does not reconcile: code 2, its message the issues joined by "; ".
    static constexpr std::string_view errorDomain = "com.quillmoor.tarnwick.analytics";
    static constexpr long reconciliationErrorCode = 2;

    // Progress phases, in the order a scan can send them.
    static constexpr std::string_view waitingPhase = "Waiting for another Tarnwick scan";
    static constexpr std::string_view codexPhase = "Reading Codex history";
    static constexpr std::string_view claudePhase = "Reading Claude history";
    static constexpr std::string_view reconcilingPhase = "Reconciling totals";
    // Reading progress is sent after every this many files, and after the last one.
    static constexpr std::int64_t progressInterval = 12;
    // Logs are read side by side on worker threads, at most this many ahead of the one whose
    // results are being added to the index; the results are added in list order, exactly as
    // reading one log after another would.
    static constexpr std::size_t maxReadAhead = 256;

    // Called synchronously on the scanning thread.
    using ProgressHandler = std::function<void(const AnalyticsProgress&)>;

    // Logs are looked for under paths.home, files kept in paths.supportDir; `clock` dates the
    // reports and must outlive the store. Touches no file.
    AnalyticsStore(platform::Paths paths, const platform::Clock& clock);

    // Runs one scan and returns the report it has just saved. `forceRebuild` ignores the saved
    // index and reads every log from its start. Waits without a deadline while another scan
    // holds the lock. Fails when the support folder cannot be made, when a log or log folder
    // cannot be listed or read for any reason but its being gone, when the report does not
    // reconcile (nothing is saved then in these cases) or when a file cannot be written.
    platform::Result<AnalyticsReport> scan(bool forceRebuild, const ProgressHandler& progress = {});
    // The same scan for the command line, which prints only summaryText() of the report: when no
    // log changed, the summary comes from the last scan's checkpoint and the report is not loaded.
    platform::Result<std::string> scanSummary(bool forceRebuild, const ProgressHandler& progress = {});

    // The saved report, or none when it is missing, unreadable or of another version.
    std::optional<AnalyticsReport> cachedReport() const;
    std::filesystem::path reportFileURL() const { return m_reportFile; }

    // The regular files named "*.jsonl" below `root`, hidden names skipped and symbolic links
    // not followed, in ascending path order. Paths that are not valid UTF-8 are left out: they
    // could not be index keys. A missing root gives an empty list, and folders nested more than
    // 64 levels below the root are passed over. A folder or log that is gone by the time it is
    // opened is passed over too; any other failure (no permission, no descriptors left, an I/O
    // error) fails the listing with a message naming the path, so that no log is silently lost.
    static platform::Result<std::vector<FileMetadata>> enumerateJSONLFiles(const std::filesystem::path& root);

    // Whether the Codex part of `index` must be rebuilt from scratch: an indexed Codex log
    // vanished, shrank below its read offset, is another file now, was rewritten in place (its
    // bytes before the read offset differ, or same size with a new time), or was read before
    // identities were kept. Fails when a log cannot be read for a reason other than its being gone.
    static platform::Result<bool> requiresCodexRebuild(const AnalyticsIndex& index,
                                                       std::span<const FileMetadata> codexFiles);

private:
    // What a scan gives: the report, unless only its summary text was wanted and no log changed.
    struct Scanned
    {
        std::optional<AnalyticsReport> report;
        std::string summary;
    };
    // The checkpoint and the report of the last scan, read together; the report decoded only
    // when it is wanted.
    struct SavedScan
    {
        ScanCheckpoint checkpoint;
        platform::MappedFile reportFile;
        std::optional<AnalyticsReport> report;
    };

    platform::Result<Scanned> scanOnce(bool forceRebuild, bool reportWanted, const ProgressHandler& progress);
    platform::Result<Scanned> scanLocked(bool forceRebuild, bool reportWanted, const ProgressHandler& progress);
    // The last scan's checkpoint and report, when the checkpoint describes the index on disk and
    // the report is the reconciled one saved with it; none otherwise.
    std::optional<SavedScan> readSavedScan(bool decodeReport) const;
    // The saved report, re-dated, when no log changed since the scan that saved it; none when
    // that cannot be shown and the full scan must run.
    std::optional<platform::Result<Scanned>> reuseSavedReport(std::optional<SavedScan> saved,
                                                              std::span<const FileMetadata> codexFiles,
                                                              std::span<const FileMetadata> claudeFiles,
                                                              const ProgressHandler& progress);
    // Puts the index written to `stagedIndex` (with the outcome `staged`) in place, then writes
    // the report; returns the report's bytes.
    platform::Result<std::string> persist(const platform::Result<AnalyticsIndexLayout>& staged,
                                          const std::filesystem::path& stagedIndex,
                                          const AnalyticsReport& report) const;

    platform::Paths m_paths;
    const platform::Clock& m_clock;
    std::filesystem::path m_indexFile;
    std::filesystem::path m_reportFile;
    std::filesystem::path m_checkpointFile;
};

} // namespace tarnwick::analytics
