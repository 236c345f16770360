#include "analytics/AnalyticsStore.h"

#include "analytics/AnalyticsIndexFile.h"
#include "analytics/AnalyticsReportFile.h"
#include "analytics/BoundedLineScanner.h"
#include "analytics/ClaudeLineHandler.h"
#include "analytics/CodexLineHandler.h"
#include "analytics/ScanCheckpoint.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/files/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <optional>
#include <simdjson.h>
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

ReadPlan planRead(std::uint64_t offset, std::uint64_t storedSize, double storedTime, const FileMetadata& file)
{
    if (offset == file.size && storedSize == file.size && storedTime == file.modificationTime)
        return ReadPlan::unchanged;
    if (file.size < offset)
        return ReadPlan::fromStart;
    if (storedSize != file.size)
        return ReadPlan::resume;
    if (storedTime == file.modificationTime)
        return ReadPlan::resume;
    return ReadPlan::fromStart;
}

template <class State> ReadPlan planRead(const State& state, const FileMetadata& file)
{
    return planRead(state.offset, state.fileSize, state.modificationTime, file);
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

bool isJsonlName(std::string_view name)
{
    constexpr std::string_view extension = ".jsonl";
    return name.size() > extension.size() && name.ends_with(extension);
}

double modificationTime(const struct stat& info)
{
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
}

// Folders nested deeper below a log root are not searched: the logs sit a few levels down, and
// a deeper tree would only cost descriptors and stack.
constexpr int maxFolderDepth = 64;

// Walks a log root depth first, each level keeping its folder open while its subfolders are
// listed, so that names are looked up relative to it rather than from the root.
class FolderWalk
{
public:
    explicit FolderWalk(std::string root) : m_path(std::move(root)), m_entries(32768) {}

    std::vector<FileMetadata> take() { return std::move(m_files); }

    // Adds the logs below the folder open at `fd`, whose path is m_path. Hidden names are skipped
    // and symbolic links are not followed.
    void list(int fd, int depth)
    {
        const std::vector<std::string> folders = listEntries(fd);
        if (depth >= maxFolderDepth)
            return;
        for (std::size_t i = 0; i < folders.size(); ++i)
            enter(fd, folders[i], depth + 1);
    }

    // Adds the logs right in the folder open at `fd` and returns the names of its subfolders.
    std::vector<std::string> listEntries(int fd)
    {
        std::vector<std::string> folders;
        while (true) {
            const ssize_t count = ::getdents64(fd, m_entries.data(), m_entries.size());
            if (count <= 0) // the end, or an error that ends this folder
                break;
            for (ssize_t at = 0; at < count;) {
                const auto* entry = reinterpret_cast<const dirent64*>(m_entries.data() + at);
                at += entry->d_reclen;
                visit(fd, *entry, folders);
            }
        }
        return folders;
    }

    // Adds the logs below the subfolder `name` of the folder open at `fd` (whose path is m_path),
    // which lies `depth` levels below the root.
    void enter(int fd, const std::string& name, int depth)
    {
        const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (child < 0)
            return;
        const std::size_t length = m_path.size();
        m_path.append("/").append(name);
        list(child, depth);
        m_path.resize(length);
        ::close(child);
    }

private:
    void visit(int fd, const dirent64& entry, std::vector<std::string>& folders)
    {
        const std::string_view name = entry.d_name;
        if (name.empty() || name.front() == '.')
            return;
        if (entry.d_type == DT_DIR) {
            folders.emplace_back(name);
            return;
        }
        const bool log = isJsonlName(name);
        if (entry.d_type != DT_UNKNOWN && (entry.d_type != DT_REG || !log))
            return;
        struct stat info = {};
        if (::fstatat(fd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return;
        if (S_ISDIR(info.st_mode)) {
            folders.emplace_back(name);
        } else if (S_ISREG(info.st_mode) && log) {
            std::string path = m_path + "/" + std::string(name);
            // A path that is not UTF-8 could not be a key of the index.
            if (simdjson::validate_utf8(path.data(), path.size()))
                m_files.push_back(
                    FileMetadata{std::move(path), static_cast<std::uint64_t>(info.st_size), modificationTime(info)});
        }
    }

    std::string m_path;
    std::vector<char> m_entries; // one buffer for every level: a folder is read in full before its subfolders
    std::vector<FileMetadata> m_files;
};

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
    template <class State> void countIfUnchanged(const State& state, const FileMetadata& file)
    {
        if (planRead(state, file) == ReadPlan::unchanged)
            countUnchanged(file);
    }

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
    CodexFileState state;
    std::vector<ParsedCodexUsage> events; // in file order, those before a read failure included
    Result<std::uint64_t> offset = std::uint64_t{0};
};

struct ClaudeRead
{
    ClaudeFileState state;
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

// How many logs reading may run ahead of the one being folded into the index.
constexpr std::size_t readAhead = AnalyticsStore::maxReadAhead;

} // namespace

AnalyticsStore::AnalyticsStore(platform::Paths paths, const platform::Clock& clock)
    : m_paths(std::move(paths)), m_clock(clock), m_indexFile(m_paths.supportDir / AnalyticsIndex::fileName),
      m_reportFile(m_paths.supportDir / AnalyticsReport::fileName),
      m_checkpointFile(m_paths.supportDir / ScanCheckpoint::fileName)
{
}

std::vector<FileMetadata> AnalyticsStore::enumerateJSONLFiles(const std::filesystem::path& root)
{
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    std::string path = root.native();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // The root's subfolders are shared out between this thread and a helper (alternately, as
    // their sizes differ), each walking its own below them.
    FolderWalk walk(path);
    FolderWalk helperWalk(path);
    const std::vector<std::string> folders = walk.listEntries(fd);
    const auto walkEvery = [&](FolderWalk& walker, std::size_t first, std::size_t step) {
        for (std::size_t i = first; i < folders.size(); i += step)
            walker.enter(fd, folders[i], 1);
    };
    std::future<void> helper;
    if (folders.size() > 1)
        helper = inBackground([&] { walkEvery(helperWalk, 1, 2); });
    walkEvery(walk, 0, helper.valid() ? 2 : 1);
    if (helper.valid())
        helper.get();
    ::close(fd);
    std::vector<FileMetadata> files = walk.take();
    std::vector<FileMetadata> helperFiles = helperWalk.take();
    files.insert(files.end(), std::make_move_iterator(helperFiles.begin()), std::make_move_iterator(helperFiles.end()));
    std::stable_sort(files.begin(), files.end(),
                     [](const FileMetadata& a, const FileMetadata& b) { return a.path < b.path; });
    return files;
}

bool AnalyticsStore::requiresCodexRebuild(const AnalyticsIndex& index, std::span<const FileMetadata> codexFiles)
{
    for (const auto& [path, state] : index.codexFiles) {
        const auto file = std::lower_bound(codexFiles.begin(), codexFiles.end(), path,
                                           [](const FileMetadata& f, const std::string& p) { return f.path < p; });
        if (file == codexFiles.end() || file->path != path)
            return true;
        if (file->size < state.offset)
            return true;
        if (file->size == state.fileSize && file->modificationTime != state.modificationTime)
            return true;
    }
    return false;
}

Result<AnalyticsReport> AnalyticsStore::scan(bool forceRebuild, const ProgressHandler& progress)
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
    return scanLocked(forceRebuild, progress);
}

Result<AnalyticsReport> AnalyticsStore::scanLocked(bool forceRebuild, const ProgressHandler& progress)
{
    // What the last scan saved is read while the logs are listed, and the two log roots are
    // listed side by side: when no log changed, the saved report is the answer.
    std::future<std::optional<SavedScan>> lastScan;
    if (!forceRebuild)
        lastScan = inBackground([this] { return readSavedScan(); });
    auto codexListing = inBackground([this] { return enumerateJSONLFiles(m_paths.home / codexRoot); });
    const std::vector<FileMetadata> claudeFiles = enumerateJSONLFiles(m_paths.home / claudeRoot);
    const std::vector<FileMetadata> codexFiles = codexListing.get();
    if (!forceRebuild) {
        if (auto reused = reuseSavedReport(lastScan.get(), codexFiles, claudeFiles, progress))
            return std::move(*reused);
    }

    AnalyticsIndex index = forceRebuild ? AnalyticsIndex{} : readAnalyticsIndex(m_indexFile);
    // Codex events are deduplicated across files, so a Codex log that vanished or changed
    // behind the stored offset can only be taken out by starting over.
    if (!forceRebuild && requiresCodexRebuild(index, codexFiles))
        index = AnalyticsIndex{};

    ScanProgress scanProgress(progress, codexFiles, claudeFiles);
    for (const auto& file : codexFiles) {
        const auto stored = index.codexFiles.find(file.path);
        scanProgress.countIfUnchanged(stored != index.codexFiles.end() ? stored->second : CodexFileState{}, file);
    }
    for (const auto& file : claudeFiles) {
        const auto stored = index.claudeFiles.find(file.path);
        scanProgress.countIfUnchanged(stored != index.claudeFiles.end() ? stored->second : ClaudeFileState{}, file);
    }
    dropVanished(index.codexFiles, codexFiles);
    dropVanished(index.claudeFiles, claudeFiles);

    // Which logs to read, from where: the reading itself is started below.
    std::vector<std::optional<std::size_t>> codexSlots(codexFiles.size());
    std::vector<std::optional<std::size_t>> claudeSlots(claudeFiles.size());
    std::vector<std::pair<std::size_t, CodexFileState>> codexToRead;
    std::vector<std::pair<std::size_t, ClaudeFileState>> claudeToRead;
    for (std::size_t i = 0; i < codexFiles.size(); ++i) {
        const auto stored = index.codexFiles.find(codexFiles[i].path);
        CodexFileState state = stored != index.codexFiles.end() ? stored->second : CodexFileState{};
        const ReadPlan plan = planRead(state, codexFiles[i]);
        if (plan == ReadPlan::unchanged)
            continue;
        codexSlots[i] = codexToRead.size();
        codexToRead.emplace_back(i, plan == ReadPlan::fromStart ? CodexFileState{} : std::move(state));
    }
    for (std::size_t i = 0; i < claudeFiles.size(); ++i) {
        const auto stored = index.claudeFiles.find(claudeFiles[i].path);
        const ReadPlan plan =
            planRead(stored != index.claudeFiles.end() ? stored->second : ClaudeFileState{}, claudeFiles[i]);
        if (plan == ReadPlan::unchanged)
            continue;
        claudeSlots[i] = claudeToRead.size();
        ClaudeFileState state;
        if (plan == ReadPlan::resume && stored != index.claudeFiles.end())
            state = std::move(stored->second);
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
    std::size_t started = 0;
    const auto startNextRead = [&] {
        const std::size_t slot = started;
        if (slot == codexToRead.size() + claudeToRead.size())
            return;
        ++started;
        platform::Executor::Job job;
        if (slot < codexToRead.size()) {
            job = [&, slot, state = std::move(codexToRead[slot].second)]() mutable {
                codexReads.put(slot, readCodex(codexFiles[codexToRead[slot].first], std::move(state)));
            };
        } else {
            const std::size_t claudeSlot = slot - codexToRead.size();
            job = [&, claudeSlot, state = std::move(claudeToRead[claudeSlot].second)]() mutable {
                claudeReads.put(claudeSlot, readClaude(claudeFiles[claudeToRead[claudeSlot].first], std::move(state)));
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
    std::future<Result<void>> staging;
    try {
        staging = std::async(std::launch::async, [&] { return writeAnalyticsIndex(stagedIndex, index); });
    } catch (const std::system_error&) {
        // Without a thread to spare the index is written below.
    }
    AnalyticsReport report = makeReport(index, codexFiles, claudeFiles, scanProgress.totalBytes(), m_clock.now());
    const auto issues = report.reconciliationIssues();
    const Result<void> staged = staging.valid() ? staging.get() : writeAnalyticsIndex(stagedIndex, index);
    if (!issues.empty()) {
        ::unlink(stagedIndex.c_str());
        return Error{std::string(errorDomain), reconciliationErrorCode, joined(issues, "; ")};
    }
    const auto saved = persist(staged, stagedIndex, report);
    if (!saved)
        return saved.error();

    // Only a shortcut for the next scan: without it, that scan does the full work.
    if (const auto indexIdentity = ScanCheckpoint::FileIdentity::of(m_indexFile))
        (void)ScanCheckpoint::of(index, *indexIdentity, *saved).write(m_checkpointFile);
    return report;
}

std::optional<AnalyticsStore::SavedScan> AnalyticsStore::readSavedScan() const
{
    // The two files are read side by side. The checkpoint must describe the index on disk now,
    // and the report must be the one saved with it, whatever its scan time.
    auto checkpointRead = inBackground([this] { return ScanCheckpoint::read(m_checkpointFile); });
    auto json = platform::readBoundedFile(m_reportFile, maxAnalyticsReportBytes);
    auto report = json ? decodeAnalyticsReport(*json) : std::nullopt;
    auto checkpoint = checkpointRead.get();
    if (!checkpoint || ScanCheckpoint::FileIdentity::of(m_indexFile) != checkpoint->index)
        return std::nullopt;
    if (!json || ScanCheckpoint::digestOfReport(*json) != checkpoint->reportDigest)
        return std::nullopt;
    if (!report || !report->reconciliationIssues().empty())
        return std::nullopt;
    return SavedScan{std::move(*checkpoint), std::move(*json), std::move(*report)};
}

std::optional<Result<AnalyticsReport>> AnalyticsStore::reuseSavedReport(std::optional<SavedScan> saved,
                                                                        std::span<const FileMetadata> codexFiles,
                                                                        std::span<const FileMetadata> claudeFiles,
                                                                        const ProgressHandler& progress)
{
    if (!saved)
        return std::nullopt;
    const ScanCheckpoint& checkpoint = saved->checkpoint;

    // Every log must be as the checkpoint has it, apart from a last line that is still being
    // written: the full scan would then change nothing in the index. Offsets of logs whose tail
    // is read again, in list order, or none for the logs that would not be opened.
    std::vector<std::optional<std::uint64_t>> resumed;
    const auto unchanged = [&](const ScanCheckpoint::LogStates& states, std::span<const FileMetadata> files) {
        std::size_t known = 0;
        for (const auto& file : files) {
            const auto stored = states.find(file.path);
            const ScanCheckpoint::LogState state = stored != states.end() ? stored->second : ScanCheckpoint::LogState{};
            known += stored != states.end() ? 1 : 0;
            const ReadPlan plan = planRead(state, file);
            if (plan == ReadPlan::unchanged) {
                resumed.emplace_back();
                continue;
            }
            if (plan != ReadPlan::resume || stored == states.end() || state.fileSize != file.size)
                return false;
            bool anyLine = false;
            const auto read =
                BoundedLineScanner::scan(file.path, state.offset, [&](std::string_view) { anyLine = true; });
            if (!read || anyLine)
                return false;
            resumed.emplace_back(state.offset);
        }
        return known == states.size();
    };
    if (!unchanged(checkpoint.codexFiles, codexFiles) || !unchanged(checkpoint.claudeFiles, claudeFiles))
        return std::nullopt;

    AnalyticsReport& report = saved->report;
    ScanProgress scanProgress(progress, codexFiles, claudeFiles);
    if (report.codexFiles != static_cast<std::int64_t>(codexFiles.size()) ||
        report.claudeFiles != static_cast<std::int64_t>(claudeFiles.size()) ||
        report.sourceBytes != scanProgress.totalBytes())
        return std::nullopt;

    // The progress the full scan would have sent.
    const auto allFiles = [&] {
        std::vector<std::pair<const FileMetadata*, std::string_view>> all;
        for (const auto& file : codexFiles)
            all.emplace_back(&file, codexPhase);
        for (const auto& file : claudeFiles)
            all.emplace_back(&file, claudePhase);
        return all;
    }();
    for (std::size_t i = 0; i < allFiles.size(); ++i) {
        if (!resumed[i])
            scanProgress.countUnchanged(*allFiles[i].first);
    }
    for (std::size_t i = 0; i < allFiles.size(); ++i) {
        scanProgress.startFile();
        if (resumed[i])
            scanProgress.addRead(*allFiles[i].first, *resumed[i]);
        scanProgress.fileDone(allFiles[i].second);
    }
    scanProgress.reconciling();

    // Re-dated, the report keeps its digest, and so the checkpoint stays valid. It is not synced
    // to disk: a crash leaves the previous copy, still valid, or a damaged one that fails the
    // digest, and the next scan makes it again from the index.
    report.scannedAt = m_clock.now();
    std::string& json = saved->reportJson;
    if (auto redated = redateAnalyticsReport(json, report.scannedAt); !redated)
        return Result<AnalyticsReport>(redated.error());
    if (auto written = platform::writeFileAtomically(m_reportFile, json, 0600, platform::Durability::unsynced);
        !written)
        return Result<AnalyticsReport>(written.error());
    return Result<AnalyticsReport>(std::move(report));
}

Result<std::string> AnalyticsStore::persist(const Result<void>& staged, const std::filesystem::path& stagedIndex,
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
