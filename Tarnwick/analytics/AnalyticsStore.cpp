#include "analytics/AnalyticsStore.h"

#include "analytics/AnalyticsIndexFile.h"
#include "analytics/AnalyticsReportFile.h"
#include "analytics/BoundedLineScanner.h"
#include "analytics/ClaudeLineHandler.h"
#include "analytics/CodexLineHandler.h"
#include "analytics/LogFolderListing.h"
#include "analytics/LogIdentity.h"
#include "analytics/ReportSummary.h"
#include "analytics/ScanCheckpoint.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/FileIO.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <utility>

namespace tarnwick::analytics {
namespace {

using platform::Date;
using platform::Error;
using platform::Result;

// The advisory lock that serialises scans across processes. The lock file is never written to
// and never removed; closing the descriptor releases the lock too.
class ScanLock
{
public:
    explicit ScanLock(const std::filesystem::path& file)
        : m_fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600))
    {
    }
    ~ScanLock()
    {
        if (m_fd < 0)
            return;
        if (m_locked)
            ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
    ScanLock(const ScanLock&) = delete;
    ScanLock& operator=(const ScanLock&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    bool isLocked() const { return m_locked; }

    bool tryLock() { return m_locked = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0; }

    // Blocks until the lock is free. A failure other than an interruption leaves it untaken.
    void lockWaiting()
    {
        int result = 0;
        do {
            result = ::flock(m_fd, LOCK_EX);
        } while (result != 0 && errno == EINTR);
        m_locked = result == 0;
    }

private:
    int m_fd;
    bool m_locked = false;
};

// What a file's stored reading state says to do with it now.
enum class ReadPlan
{
    unchanged, // skip without opening
    fromStart, // cut, replaced or rewritten: read everything again with a fresh state
    resume,    // grown, or the last line was incomplete: go on from the stored offset
};

// Decides from the listing alone when it can, else from the bytes before the stored offset: a log
// rewritten in place (whatever its size and times) or replaced by another file is read again from
// its start, as a shrunken one is. Fails only when the log cannot be read for a reason other than
// its being gone.
template <class State> Result<ReadPlan> planRead(const State& state, const FileMetadata& file)
{
    if (!state.identity)
        return ReadPlan::fromStart; // never read, or read before identities were kept
    const LogIdentity& identity = *state.identity;
    if (identity.device != file.device || identity.inode != file.inode || file.size < state.offset)
        return ReadPlan::fromStart;
    if (state.fileSize == file.size && state.modificationTime != file.modificationTime)
        return ReadPlan::fromStart;
    if (state.offset == file.size && state.fileSize == file.size && state.modificationTime == file.modificationTime &&
        identity.changeTime == file.changeTime)
        return ReadPlan::unchanged;
    const auto fingerprint = LogIdentity::fingerprintOf(file.path, state.offset);
    if (!fingerprint) {
        const auto code = fingerprint.error().code;
        if (code == ENODATA || code == ENOENT || code == ENOTDIR)
            return ReadPlan::fromStart; // cut or gone since it was listed: reading tells which
        return fingerprint.error();
    }
    return *fingerprint == identity.fingerprint ? ReadPlan::resume : ReadPlan::fromStart;
}

// The plan for every listed log, by its stored state (a fresh one when it has none).
template <class State>
Result<std::vector<ReadPlan>> planReads(const AnalyticsIndex::Map<State>& stored, std::span<const FileMetadata> files)
{
    std::vector<ReadPlan> plans;
    plans.reserve(files.size());
    for (const auto& file : files) {
        const auto found = stored.find(file.path);
        auto plan = found != stored.end() ? planRead(found->second, file) : Result<ReadPlan>(ReadPlan::fromStart);
        if (!plan)
            return plan.error();
        plans.push_back(*plan);
    }
    return plans;
}

std::uint64_t totalSize(std::span<const FileMetadata> files)
{
    std::uint64_t sum = 0;
    for (const auto& file : files)
        sum += file.size;
    return sum;
}

// Drops the entries of `files` whose log is no longer listed.
template <class State> void dropVanished(AnalyticsIndex::Map<State>& files, std::span<const FileMetadata> listed)
{
    std::unordered_set<std::string_view> present;
    present.reserve(listed.size());
    for (const auto& file : listed)
        present.insert(file.path);
    std::erase_if(files, [&](const auto& entry) { return !present.contains(entry.first); });
}

std::string joined(const std::vector<std::string>& texts, std::string_view separator)
{
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i)
        out.append(i == 0 ? "" : separator).append(texts[i]);
    return out;
}

// Counts files and bytes through a scan and sends the progress reports.
class ScanProgress
{
public:
    ScanProgress(const AnalyticsStore::ProgressHandler& handler, std::span<const FileMetadata> codexFiles,
                 std::span<const FileMetadata> claudeFiles)
        : m_handler(handler), m_allFiles(static_cast<std::int64_t>(codexFiles.size() + claudeFiles.size())),
          m_totalBytes(totalSize(codexFiles) + totalSize(claudeFiles))
    {
    }

    std::uint64_t totalBytes() const { return m_totalBytes; }

    // Before any file is read: a file that will not be opened counts as done in full.
    void countUnchanged(const FileMetadata& file) { m_processedBytes += file.size; }

    void startFile() { ++m_completedFiles; }
    // A file read from `start`: what lay before it was counted by an earlier scan.
    void addRead(const FileMetadata& file, std::uint64_t start)
    {
        m_processedBytes += file.size - std::min(start, file.size);
    }

    // After a file that was skipped or read without error.
    void fileDone(std::string_view phase)
    {
        if (m_completedFiles % AnalyticsStore::progressInterval == 0 || m_completedFiles == m_allFiles)
            send(phase, m_processedBytes);
    }

    void reconciling()
    {
        m_completedFiles = m_allFiles;
        send(AnalyticsStore::reconcilingPhase, m_totalBytes);
    }

private:
    void send(std::string_view phase, std::uint64_t processedBytes)
    {
        if (m_handler)
            m_handler(
                AnalyticsProgress{std::string(phase), m_completedFiles, m_allFiles, processedBytes, m_totalBytes});
    }

    const AnalyticsStore::ProgressHandler& m_handler;
    std::int64_t m_allFiles;
    std::uint64_t m_totalBytes;
    std::int64_t m_completedFiles = 0;
    std::uint64_t m_processedBytes = 0;
};

// The logs that must be read are read on worker threads, side by side, while the scan folds
// what each produced into the index in list order, so that the result is exactly the one of
// reading them one after another: Codex events are only parsed on the workers and counted,
// deduplicated and added up in order; a Claude log's messages depend on that log alone.
struct CodexRead
{
    CodexFileState state; // its identity's fingerprint at the new offset
    std::vector<ParsedCodexUsage> events; // in file order, those before a read failure included
    Result<std::uint64_t> offset = std::uint64_t{0};
};

struct ClaudeRead
{
    ClaudeFileState state; // its identity's fingerprint at the new offset
    Result<std::uint64_t> offset = std::uint64_t{0};
};

// Results that workers finish in any order and the scan takes in list order.
template <class Read> class ReadsInOrder
{
public:
    explicit ReadsInOrder(std::size_t count) : m_reads(count) {}

    void put(std::size_t slot, Read read)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_reads[slot] = std::move(read);
        }
        m_ready.notify_all();
    }

    Read take(std::size_t slot)
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return m_reads[slot].has_value(); });
        Read read = std::move(*m_reads[slot]);
        m_reads[slot].reset();
        return read;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::optional<Read>> m_reads;
};

// A worker that cannot finish a log (for want of memory) reports it as unreadable.
Error readFailure(const std::filesystem::path& file)
{
    return Error{"posix", ENOMEM, "Could not read " + file.string() + ": out of memory"};
}

// After a log was read to `offset`: its identity as listed, with the fingerprint there. A log cut
// short meanwhile keeps no identity, so the next scan reads it from its start; one that cannot be
// fingerprinted otherwise counts as not read.
template <class State> void identify(State& state, const FileMetadata& file, Result<std::uint64_t>& offset)
{
    if (!offset)
        return;
    auto fingerprint = LogIdentity::fingerprintOf(file.path, *offset);
    if (!fingerprint) {
        if (fingerprint.error().code == ENODATA)
            state.identity.reset();
        else
            offset = fingerprint.error();
        return;
    }
    state.identity = LogIdentity{
        .device = file.device, .inode = file.inode, .changeTime = file.changeTime, .fingerprint = *fingerprint};
}

CodexRead readCodex(const FileMetadata& file, CodexFileState state)
{
    CodexRead read;
    try {
        const std::uint64_t start = state.offset;
        CodexLineHandler handler(state, file.path, Date::fromSince1970(file.modificationTime));
        read.offset = BoundedLineScanner::scan(file.path, start, [&](std::string_view line) {
            if (auto event = handler.parse(line))
                read.events.push_back(std::move(*event));
        });
        read.state = std::move(state);
        identify(read.state, file, read.offset);
    } catch (...) {
        read.offset = readFailure(file.path);
    }
    return read;
}

ClaudeRead readClaude(const FileMetadata& file, ClaudeFileState state)
{
    ClaudeRead read;
    try {
        const std::uint64_t start = state.offset;
        ClaudeLineHandler handler(state, file.path, Date::fromSince1970(file.modificationTime));
        read.offset = BoundedLineScanner::scan(file.path, start, [&](std::string_view line) { handler.handle(line); });
        read.state = std::move(state);
        identify(read.state, file, read.offset);
    } catch (...) {
        read.offset = readFailure(file.path);
    }
    return read;
}

// Workers for the logs to read: up to one per processor, at most 8 (each holds read buffers).
std::size_t readerCount(std::size_t logsToRead)
{
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    return std::min({processors, std::size_t{8}, logsToRead});
}

// Runs `work` on a thread of its own, or, when no thread can be had, where the result is taken.
template <class Work> auto inBackground(Work work) -> std::future<decltype(work())>
{
    try {
        return std::async(std::launch::async, std::move(work));
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, std::move(work));
    }
}

// Removes what a scan killed half-way left in the support folder: the staged index and the
// temporary files of the index, the report and the checkpoint. Only called under the scan lock,
// when no other scan can be writing them.
void removeLeftovers(const std::filesystem::path& folder)
{
    const std::string index(AnalyticsIndex::fileName);
    const std::string staged = "." + index + ".staged";
    const std::string owned[] = {index, staged, std::string(AnalyticsReport::fileName),
                                 std::string(ScanCheckpoint::fileName)};
    platform::FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    DIR* listing = fd.isOpen() ? ::fdopendir(fd.get()) : nullptr;
    if (listing == nullptr)
        return;
    (void)fd.release(); // closedir closes it
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        const bool leftover = name == staged || std::any_of(std::begin(owned), std::end(owned), [&](const auto& file) {
                                  return platform::isTemporaryFileOf(name, file);
                              });
        if (leftover && platform::isOwnRegularFile(::dirfd(listing), entry->d_name))
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
    ::closedir(listing);
}

// Threads that help list each log root: its folders are listed side by side.
constexpr std::size_t listingHelpers = 2;

// How many logs reading may run ahead of the one being folded into the index.
constexpr std::size_t readAhead = AnalyticsStore::maxReadAhead;

} // namespace

AnalyticsStore::AnalyticsStore(platform::Paths paths, const platform::Clock& clock)
    : m_paths(std::move(paths)), m_clock(clock), m_indexFile(m_paths.supportDir / AnalyticsIndex::fileName),
      m_reportFile(m_paths.supportDir / AnalyticsReport::fileName),
      m_checkpointFile(m_paths.supportDir / ScanCheckpoint::fileName)
{
}

Result<std::vector<FileMetadata>> AnalyticsStore::enumerateJSONLFiles(const std::filesystem::path& root)
{
    return listLogFolder(root, listingHelpers);
}

Result<bool> AnalyticsStore::requiresCodexRebuild(const AnalyticsIndex& index,
                                                  std::span<const FileMetadata> codexFiles)
{
    for (const auto& [path, state] : index.codexFiles) {
        const auto file = std::lower_bound(codexFiles.begin(), codexFiles.end(), path,
                                           [](const FileMetadata& f, const std::string& p) { return f.path < p; });
        if (file == codexFiles.end() || file->path != path)
            return true;
        const auto plan = planRead(state, *file);
        if (!plan)
            return plan.error();
        if (*plan == ReadPlan::fromStart)
            return true;
    }
    return false;
}

Result<AnalyticsReport> AnalyticsStore::scan(bool forceRebuild, const ProgressHandler& progress)
{
    auto scanned = scanOnce(forceRebuild, true, progress);
    if (!scanned)
        return scanned.error();
    return std::move(*scanned->report);
}

Result<std::string> AnalyticsStore::scanSummary(bool forceRebuild, const ProgressHandler& progress)
{
    auto scanned = scanOnce(forceRebuild, false, progress);
    if (!scanned)
        return scanned.error();
    return std::move(scanned->summary);
}

Result<AnalyticsStore::Scanned> AnalyticsStore::scanOnce(bool forceRebuild, bool reportWanted,
                                                         const ProgressHandler& progress)
{
    if (auto created = platform::createDirectories(m_paths.supportDir); !created)
        return created.error();

    // Without a lock file the scan runs unlocked; the lock is released when `lock` goes.
    ScanLock lock(m_paths.supportDir / lockFileName);
    if (lock.isOpen() && !lock.tryLock()) {
        if (progress)
            progress(AnalyticsProgress{.phase = std::string(waitingPhase)});
        lock.lockWaiting();
    }
    if (lock.isLocked())
        removeLeftovers(m_paths.supportDir);
    return scanLocked(forceRebuild, reportWanted, progress);
}

Result<AnalyticsStore::Scanned> AnalyticsStore::scanLocked(bool forceRebuild, bool reportWanted,
                                                           const ProgressHandler& progress)
{
    // What the last scan saved is read while the logs are listed, and the two log roots are
    // listed side by side: when no log changed, the saved report is the answer.
    std::future<std::optional<SavedScan>> lastScan;
    if (!forceRebuild)
        lastScan = inBackground([this, reportWanted] { return readSavedScan(reportWanted); });
    auto codexListing = inBackground([this] { return enumerateJSONLFiles(m_paths.home / codexRoot); });
    auto claudeListing = enumerateJSONLFiles(m_paths.home / claudeRoot);
    auto codexListed = codexListing.get();
    if (!codexListed)
        return codexListed.error();
    if (!claudeListing)
        return claudeListing.error();
    const std::vector<FileMetadata> codexFiles = std::move(*codexListed);
    const std::vector<FileMetadata> claudeFiles = std::move(*claudeListing);
    // The index as the last scan left it: read entry by entry through the layout it noted when
    // its checkpoint vouches for the file, else whole.
    std::optional<LaidOutIndex> laidOut;
    AnalyticsIndex index;
    if (!forceRebuild) {
        auto saved = lastScan.get();
        std::optional<AnalyticsIndexLayout> layout;
        if (saved)
            layout = std::move(saved->checkpoint.indexLayout);
        if (auto reused = reuseSavedReport(std::move(saved), codexFiles, claudeFiles, progress))
            return std::move(*reused);
        if (layout)
            laidOut = readAnalyticsIndex(m_indexFile, *layout);
        index = laidOut ? std::move(laidOut->index) : readAnalyticsIndex(m_indexFile);
    }
    // Codex events are deduplicated across files, so a Codex log that vanished or changed
    // behind the stored offset can only be taken out by starting over.
    if (!forceRebuild) {
        const auto rebuild = requiresCodexRebuild(index, codexFiles);
        if (!rebuild)
            return rebuild.error();
        if (*rebuild) {
            index = AnalyticsIndex{};
            laidOut.reset();
        }
    }
    auto codexPlans = planReads(index.codexFiles, codexFiles);
    if (!codexPlans)
        return codexPlans.error();
    auto claudePlans = planReads(index.claudeFiles, claudeFiles);
    if (!claudePlans)
        return claudePlans.error();

    ScanProgress scanProgress(progress, codexFiles, claudeFiles);
    for (std::size_t i = 0; i < codexFiles.size(); ++i) {
        if ((*codexPlans)[i] == ReadPlan::unchanged)
            scanProgress.countUnchanged(codexFiles[i]);
    }
    for (std::size_t i = 0; i < claudeFiles.size(); ++i) {
        if ((*claudePlans)[i] == ReadPlan::unchanged)
            scanProgress.countUnchanged(claudeFiles[i]);
    }
    dropVanished(index.codexFiles, codexFiles);
    dropVanished(index.claudeFiles, claudeFiles);

    // Which logs to read, from where: the reading itself is started below.
    std::vector<std::optional<std::size_t>> codexSlots(codexFiles.size());
    std::vector<std::optional<std::size_t>> claudeSlots(claudeFiles.size());
    std::vector<std::pair<std::size_t, CodexFileState>> codexToRead;
    std::vector<std::pair<std::size_t, ClaudeFileState>> claudeToRead;
    for (std::size_t i = 0; i < codexFiles.size(); ++i) {
        const ReadPlan plan = (*codexPlans)[i];
        if (plan == ReadPlan::unchanged)
            continue;
        const auto stored = index.codexFiles.find(codexFiles[i].path);
        codexSlots[i] = codexToRead.size();
        codexToRead.emplace_back(i, plan == ReadPlan::resume ? stored->second : CodexFileState{});
    }
    for (std::size_t i = 0; i < claudeFiles.size(); ++i) {
        const ReadPlan plan = (*claudePlans)[i];
        if (plan == ReadPlan::unchanged)
            continue;
        claudeSlots[i] = claudeToRead.size();
        ClaudeFileState state;
        if (plan == ReadPlan::resume)
            state = std::move(index.claudeFiles.find(claudeFiles[i].path)->second);
        if (laidOut) { // its entry changes: it is encoded anew, its messages taken from their views
            auto messages = laidOut->release(claudeFiles[i].path);
            if (plan == ReadPlan::resume)
                state.messages = std::move(messages);
        }
        claudeToRead.emplace_back(i, std::move(state));
    }

    ReadsInOrder<CodexRead> codexReads(codexToRead.size());
    ReadsInOrder<ClaudeRead> claudeReads(claudeToRead.size());
    // Reading runs a bounded number of logs ahead of the folding, which keeps the workers busy
    // without holding more than that many finished reads.
    const std::size_t readerThreads = readerCount(codexToRead.size() + claudeToRead.size());
    std::optional<platform::ThreadPool> readers;
    if (readerThreads > 1) {
        try {
            readers.emplace("com.quillmoor.tarnwick.analytics.read", readerThreads);
        } catch (const std::system_error&) {
            // No threads to be had: the logs are read here, one after another.
        }
    }
    // Set when the scan fails: reads still queued are then skipped.
    std::atomic<bool> abandoned = false;
    std::size_t started = 0;
    const auto startNextRead = [&] {
        const std::size_t slot = started;
        if (slot == codexToRead.size() + claudeToRead.size())
            return;
        ++started;
        platform::Executor::Job job;
        if (slot < codexToRead.size()) {
            job = [&, slot, state = std::move(codexToRead[slot].second)]() mutable {
                if (!abandoned)
                    codexReads.put(slot, readCodex(codexFiles[codexToRead[slot].first], std::move(state)));
            };
        } else {
            const std::size_t claudeSlot = slot - codexToRead.size();
            job = [&, claudeSlot, state = std::move(claudeToRead[claudeSlot].second)]() mutable {
                if (!abandoned)
                    claudeReads.put(claudeSlot,
                                    readClaude(claudeFiles[claudeToRead[claudeSlot].first], std::move(state)));
            };
        }
        if (readers)
            readers->post(std::move(job));
        else
            job();
    };
    for (std::size_t i = 0; i < readAhead; ++i)
        startNextRead();

    for (std::size_t i = 0; i < codexFiles.size(); ++i) {
        scanProgress.startFile();
        if (!codexSlots[i]) {
            scanProgress.fileDone(codexPhase);
            continue;
        }
        const FileMetadata& file = codexFiles[i];
        const std::string& path = file.path;
        startNextRead();
        CodexRead read = codexReads.take(*codexSlots[i]);
        if (!read.offset && !isGone(static_cast<int>(read.offset.error().code))) {
            abandoned = true;
            return read.offset.error();
        }
        for (const auto& event : read.events)
            CodexLineHandler::fold(index, path, event);
        if (!read.offset) {
            // Events already counted stay; their signatures mark them as seen when the file is read again.
            index.codexFiles.erase(path);
            continue;
        }
        scanProgress.addRead(file, read.state.offset); // still where reading began
        read.state.offset = *read.offset;
        read.state.fileSize = file.size;
        read.state.modificationTime = file.modificationTime;
        index.codexFiles.insert_or_assign(path, std::move(read.state));
        scanProgress.fileDone(codexPhase);
    }

    for (std::size_t i = 0; i < claudeFiles.size(); ++i) {
        scanProgress.startFile();
        if (!claudeSlots[i]) {
            scanProgress.fileDone(claudePhase);
            continue;
        }
        const FileMetadata& file = claudeFiles[i];
        const std::string& path = file.path;
        startNextRead();
        ClaudeRead read = claudeReads.take(*claudeSlots[i]);
        if (!read.offset && !isGone(static_cast<int>(read.offset.error().code))) {
            abandoned = true;
            return read.offset.error();
        }
        if (!read.offset) {
            index.claudeFiles.erase(path);
            continue;
        }
        scanProgress.addRead(file, read.state.offset); // still where reading began
        read.state.offset = *read.offset;
        read.state.fileSize = file.size;
        read.state.modificationTime = file.modificationTime;
        index.claudeFiles.insert_or_assign(path, std::move(read.state));
        scanProgress.fileDone(claudePhase);
    }
    readers.reset();
    scanProgress.reconciling();

    // The index is final: it is written beside its place while the report is made and checked,
    // and put in place only when the report reconciles.
    const std::filesystem::path stagedIndex =
        m_indexFile.parent_path() / ("." + m_indexFile.filename().string() + ".staged");
    const LaidOutIndex* unchanged = laidOut ? &*laidOut : nullptr;
    std::future<Result<AnalyticsIndexLayout>> staging;
    try {
        staging =
            std::async(std::launch::async, [&] { return writeAnalyticsIndex(stagedIndex, index, unchanged); });
    } catch (const std::system_error&) {
        // Without a thread to spare the index is written below.
    }
    const ClaudeMessageViews noViews;
    AnalyticsReport report = makeReport(index, codexFiles, claudeFiles, scanProgress.totalBytes(), m_clock.now(),
                                        laidOut ? laidOut->claudeMessages : noViews);
    const auto issues = report.reconciliationIssues();
    Result<AnalyticsIndexLayout> staged =
        staging.valid() ? staging.get() : writeAnalyticsIndex(stagedIndex, index, unchanged);
    laidOut.reset();
    if (!issues.empty()) {
        ::unlink(stagedIndex.c_str());
        return Error{std::string(errorDomain), reconciliationErrorCode, joined(issues, "; ")};
    }
    const auto saved = persist(staged, stagedIndex, report);
    if (!saved)
        return saved.error();

    // Only a shortcut for the next scan: without it, that scan does the full work.
    const auto indexIdentity = ScanCheckpoint::FileIdentity::of(m_indexFile);
    if (!indexIdentity) {
        std::string summary = summaryText(report);
        return Scanned{.report = std::move(report), .summary = std::move(summary)};
    }
    ScanCheckpoint checkpoint = ScanCheckpoint::of(index, *indexIdentity, std::move(*staged), report, *saved);
    (void)checkpoint.write(m_checkpointFile);
    return Scanned{.report = std::move(report), .summary = std::move(checkpoint.reportSummary)};
}

std::optional<AnalyticsStore::SavedScan> AnalyticsStore::readSavedScan(bool decodeReport) const
{
    // The checkpoint must describe the index on disk now, and the report must be the one saved
    // with it, whatever its scan time; it reconciled then. The report is mapped rather than
    // read: this program only ever replaces it whole.
    auto checkpoint = ScanCheckpoint::read(m_checkpointFile);
    if (!checkpoint || ScanCheckpoint::FileIdentity::of(m_indexFile) != checkpoint->index)
        return std::nullopt;
    auto reportFile = platform::MappedFile::open(m_reportFile, maxAnalyticsReportBytes);
    if (!reportFile || ScanCheckpoint::digestOfReport(reportFile->bytes()) != checkpoint->reportDigest)
        return std::nullopt;
    SavedScan saved{std::move(*checkpoint), std::move(*reportFile), std::nullopt};
    if (decodeReport) {
        saved.report = decodeAnalyticsReport(saved.reportFile.bytes());
        if (!saved.report || !saved.report->reconciliationIssues().empty())
            return std::nullopt;
    }
    return saved;
}

std::optional<Result<AnalyticsStore::Scanned>>
AnalyticsStore::reuseSavedReport(std::optional<SavedScan> saved, std::span<const FileMetadata> codexFiles,
                                 std::span<const FileMetadata> claudeFiles, const ProgressHandler& progress)
{
    if (!saved)
        return std::nullopt;
    ScanCheckpoint& checkpoint = saved->checkpoint;
    ScanProgress scanProgress(progress, codexFiles, claudeFiles);
    // Every log must be as the index has it, apart from last lines that are still being written:
    // the full scan would then change nothing in the index.
    if (ScanCheckpoint::digestOfLogs(codexFiles, claudeFiles) != checkpoint.logsDigest ||
        checkpoint.reportCodexFiles != static_cast<std::int64_t>(codexFiles.size()) ||
        checkpoint.reportClaudeFiles != static_cast<std::int64_t>(claudeFiles.size()) ||
        checkpoint.reportSourceBytes != scanProgress.totalBytes())
        return std::nullopt;

    // The logs in list order (Codex, then Claude), and where the full scan would read one again.
    const auto fileAt = [&](std::size_t i) -> const FileMetadata& {
        return i < codexFiles.size() ? codexFiles[i] : claudeFiles[i - codexFiles.size()];
    };
    const auto placeOf = [&](const std::string& path) -> std::optional<std::size_t> {
        std::size_t before = 0;
        for (const auto files : {codexFiles, claudeFiles}) {
            const auto found =
                std::lower_bound(files.begin(), files.end(), path,
                                 [](const FileMetadata& file, const std::string& p) { return file.path < p; });
            if (found != files.end() && found->path == path)
                return before + static_cast<std::size_t>(found - files.begin());
            before += files.size();
        }
        return std::nullopt;
    };
    std::vector<std::optional<std::uint64_t>> resumed(codexFiles.size() + claudeFiles.size());
    for (const auto& partial : checkpoint.partialLogs) {
        const auto at = placeOf(partial.path);
        if (!at || partial.offset >= fileAt(*at).size)
            return std::nullopt;
        bool anyLine = false;
        const auto read =
            BoundedLineScanner::scan(partial.path, partial.offset, [&](std::string_view) { anyLine = true; });
        if (!read || anyLine)
            return std::nullopt;
        resumed[*at] = partial.offset;
    }

    // The progress the full scan would have sent.
    for (std::size_t i = 0; i < resumed.size(); ++i) {
        if (!resumed[i])
            scanProgress.countUnchanged(fileAt(i));
    }
    for (std::size_t i = 0; i < resumed.size(); ++i) {
        scanProgress.startFile();
        if (resumed[i])
            scanProgress.addRead(fileAt(i), *resumed[i]);
        scanProgress.fileDone(i < codexFiles.size() ? codexPhase : claudePhase);
    }
    scanProgress.reconciling();

    // Nothing new: nothing is written. The report handed back carries this scan's time; the saved
    // copy keeps the time of the scan that last found something.
    const platform::Date scannedAt = m_clock.now();
    if (saved->report)
        saved->report->scannedAt = scannedAt;
    return Result<Scanned>(Scanned{.report = std::move(saved->report), .summary = std::move(checkpoint.reportSummary)});
}

Result<std::string> AnalyticsStore::persist(const Result<AnalyticsIndexLayout>& staged, const std::filesystem::path& stagedIndex,
                                            const AnalyticsReport& report) const
{
    // The index first: a report without its index is rebuilt by the next scan, never the reverse.
    if (!staged) {
        ::unlink(stagedIndex.c_str());
        return staged.error();
    }
    if (::rename(stagedIndex.c_str(), m_indexFile.c_str()) != 0) {
        const int code = errno;
        ::unlink(stagedIndex.c_str());
        return Error{"posix", code, "Could not write " + m_indexFile.string() + ": " + std::strerror(code)};
    }
    auto json = encodeAnalyticsReport(report);
    if (!json)
        return json.error();
    if (auto written = platform::writeFileAtomically(m_reportFile, *json); !written)
        return written.error();
    return json;
}

std::optional<AnalyticsReport> AnalyticsStore::cachedReport() const
{
    return readAnalyticsReport(m_reportFile);
}

} // namespace tarnwick::analytics
