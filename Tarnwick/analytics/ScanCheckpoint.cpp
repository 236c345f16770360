#include "analytics/ScanCheckpoint.h"

#include "analytics/AnalyticsReportFile.h"
#include "analytics/ReportSummary.h"
#include "analytics/WordDigest.h"
#include "platform/files/FileIO.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <sys/stat.h>

namespace tarnwick::analytics {
namespace {

// Text, one field per space, so that reading it is cheap:
//   tarnwick-scan-checkpoint 4 <index version> <report version> <summary form>
//   index <device> <inode> <size> <mtime s> <mtime ns> <ctime s> <ctime ns>
//   layout <codexFiles offset> <entry count>
//   <key offset> <value offset> <end offset>     (one line per "claudeFiles" entry)
//   logs <digest> <partial count>
//   <offset> <path length> <path bytes>     (one line per partial log)
//   report <digest> <codex files> <claude files> <source bytes>
//   summary <length> <bytes>
// A program that writes another version of the index or report, or prints another form of
// summary, has other files: its own checkpoints only.
const std::string& header();

// Larger files are not checkpoints this program wrote.
constexpr std::uint64_t maxCheckpointBytes = std::uint64_t{1} << 26;

template <class Number> void appendNumber(std::string& out, Number value)
{
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// Reads the text front to back; any surprise fails the whole read.
class Reader
{
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool literal(std::string_view expected)
    {
        if (!m_text.starts_with(expected))
            return false;
        m_text.remove_prefix(expected.size());
        return true;
    }

    // A number followed by one separator byte.
    template <class Number> bool number(Number& value, char separator = ' ')
    {
        const auto [end, error] = std::from_chars(m_text.data(), m_text.data() + m_text.size(), value);
        if (error != std::errc() || end == m_text.data() + m_text.size() || *end != separator)
            return false;
        m_text.remove_prefix(static_cast<std::size_t>(end - m_text.data()) + 1);
        return true;
    }

    // `count` bytes followed by a line end.
    bool bytes(std::size_t count, std::string_view& value)
    {
        if (m_text.size() <= count || m_text[count] != '\n')
            return false;
        value = m_text.substr(0, count);
        m_text.remove_prefix(count + 1);
        return true;
    }

    bool atEnd() const { return m_text.empty(); }

private:
    std::string_view m_text;
};

const std::string& header()
{
    static const std::string text = [] {
        // The form of the summary: an empty report's, digested.
        WordDigest form;
        form.add(summaryText(AnalyticsReport{}));
        return "tarnwick-scan-checkpoint 4 " + std::to_string(AnalyticsIndex::currentVersion) + " " +
               std::to_string(AnalyticsReport::currentVersion) + " " + std::to_string(form.value()) + "\n";
    }();
    return text;
}

// A log as listed, or as the index has it: a log the index keeps no identity for never matches
// a listed one, whose inode is never 0.
void addLog(WordDigest& digest, std::string_view path, std::uint64_t size, double modificationTime,
            const LogIdentity& identity)
{
    digest.add(path);
    digest.add(size);
    digest.add(std::bit_cast<std::uint64_t>(modificationTime));
    digest.add(identity.device);
    digest.add(identity.inode);
    digest.add(std::bit_cast<std::uint64_t>(identity.changeTime));
}

template <class State>
void addLogs(WordDigest& digest, const AnalyticsIndex::Map<State>& files,
             std::vector<ScanCheckpoint::PartialLog>& partial)
{
    digest.add(files.size());
    for (const auto& [path, file] : files) {
        addLog(digest, path, file.fileSize, file.modificationTime, file.identity.value_or(LogIdentity{}));
        if (file.offset != file.fileSize)
            partial.push_back({path, file.offset});
    }
}

} // namespace

std::optional<ScanCheckpoint::FileIdentity> ScanCheckpoint::FileIdentity::of(const std::filesystem::path& file)
{
    struct stat info = {};
    if (::stat(file.c_str(), &info) != 0)
        return std::nullopt;
    return FileIdentity{
        .device = static_cast<std::uint64_t>(info.st_dev),
        .inode = static_cast<std::uint64_t>(info.st_ino),
        .size = static_cast<std::uint64_t>(info.st_size),
        .modifiedSeconds = info.st_mtim.tv_sec,
        .modifiedNanoseconds = info.st_mtim.tv_nsec,
        .changedSeconds = info.st_ctim.tv_sec,
        .changedNanoseconds = info.st_ctim.tv_nsec,
    };
}

std::uint64_t ScanCheckpoint::digestOfLogs(std::span<const FileMetadata> codexFiles,
                                           std::span<const FileMetadata> claudeFiles)
{
    WordDigest digest;
    for (const auto files : {codexFiles, claudeFiles}) {
        digest.add(files.size());
        for (const auto& file : files)
            addLog(digest, file.path, file.size, file.modificationTime,
                   LogIdentity{.device = file.device, .inode = file.inode, .changeTime = file.changeTime});
    }
    return digest.value();
}

std::uint64_t ScanCheckpoint::digestOfReport(std::string_view json)
{
    WordDigest digest;
    if (const auto scanTime = scanTimeRange(json)) {
        digest.add(json.substr(0, scanTime->first));
        json.remove_prefix(scanTime->second);
    }
    digest.add(json);
    return digest.value();
}

ScanCheckpoint ScanCheckpoint::of(const AnalyticsIndex& scanIndex, const FileIdentity& indexFile,
                                  AnalyticsIndexLayout layout, const AnalyticsReport& report, std::string_view reportJson)
{
    ScanCheckpoint checkpoint{
        .index = indexFile,
        .indexLayout = std::move(layout),
        .reportDigest = digestOfReport(reportJson),
        .reportCodexFiles = report.codexFiles,
        .reportClaudeFiles = report.claudeFiles,
        .reportSourceBytes = report.sourceBytes,
        .reportSummary = summaryText(report),
    };
    // Hashed as digestOfLogs() hashes the listing: a listed log's size and time are the ones the
    // index keeps for it.
    WordDigest digest;
    addLogs(digest, scanIndex.codexFiles, checkpoint.partialLogs);
    addLogs(digest, scanIndex.claudeFiles, checkpoint.partialLogs);
    checkpoint.logsDigest = digest.value();
    std::sort(checkpoint.partialLogs.begin(), checkpoint.partialLogs.end(),
              [](const PartialLog& a, const PartialLog& b) { return a.path < b.path; });
    return checkpoint;
}

std::optional<ScanCheckpoint> ScanCheckpoint::read(const std::filesystem::path& file)
{
    const auto bytes = platform::readBoundedFile(file, maxCheckpointBytes);
    if (!bytes)
        return std::nullopt;
    Reader reader(*bytes);
    ScanCheckpoint checkpoint;
    FileIdentity& index = checkpoint.index;
    std::size_t partialCount = 0;
    if (!reader.literal(header()) || !reader.literal("index ") || !reader.number(index.device) ||
        !reader.number(index.inode) || !reader.number(index.size) || !reader.number(index.modifiedSeconds) ||
        !reader.number(index.modifiedNanoseconds) || !reader.number(index.changedSeconds) ||
        !reader.number(index.changedNanoseconds, '\n'))
        return std::nullopt;
    AnalyticsIndexLayout& layout = checkpoint.indexLayout;
    std::size_t entryCount = 0;
    if (!reader.literal("layout ") || !reader.number(layout.codexFiles) || !reader.number(entryCount, '\n'))
        return std::nullopt;
    for (std::size_t i = 0; i < entryCount; ++i) {
        AnalyticsIndexLayout::Entry& entry = layout.claudeFiles.emplace_back();
        if (!reader.number(entry.key) || !reader.number(entry.value) || !reader.number(entry.end, '\n'))
            return std::nullopt;
    }
    if (!reader.literal("logs ") ||
        !reader.number(checkpoint.logsDigest) || !reader.number(partialCount, '\n'))
        return std::nullopt;
    for (std::size_t i = 0; i < partialCount; ++i) {
        PartialLog log;
        std::size_t length = 0;
        std::string_view path;
        if (!reader.number(log.offset) || !reader.number(length) || !reader.bytes(length, path))
            return std::nullopt;
        log.path = path;
        checkpoint.partialLogs.push_back(std::move(log));
    }
    std::size_t summaryLength = 0;
    std::string_view summary;
    if (!reader.literal("report ") || !reader.number(checkpoint.reportDigest) ||
        !reader.number(checkpoint.reportCodexFiles) || !reader.number(checkpoint.reportClaudeFiles) ||
        !reader.number(checkpoint.reportSourceBytes, '\n') || !reader.literal("summary ") ||
        !reader.number(summaryLength) || !reader.bytes(summaryLength, summary) || !reader.atEnd())
        return std::nullopt;
    checkpoint.reportSummary = summary;
    return checkpoint;
}

platform::Result<void> ScanCheckpoint::write(const std::filesystem::path& file) const
{
    std::string out = header();
    out.append("index ");
    appendNumber(out, index.device);
    out.append(" ");
    appendNumber(out, index.inode);
    out.append(" ");
    appendNumber(out, index.size);
    for (const std::int64_t part :
         {index.modifiedSeconds, index.modifiedNanoseconds, index.changedSeconds, index.changedNanoseconds}) {
        out.append(" ");
        appendNumber(out, part);
    }
    out.append("\nlayout ");
    appendNumber(out, indexLayout.codexFiles);
    out.append(" ");
    appendNumber(out, indexLayout.claudeFiles.size());
    out.append("\n");
    for (const auto& entry : indexLayout.claudeFiles) {
        appendNumber(out, entry.key);
        out.append(" ");
        appendNumber(out, entry.value);
        out.append(" ");
        appendNumber(out, entry.end);
        out.append("\n");
    }
    out.append("logs ");
    appendNumber(out, logsDigest);
    out.append(" ");
    appendNumber(out, partialLogs.size());
    out.append("\n");
    for (const auto& log : partialLogs) {
        appendNumber(out, log.offset);
        out.append(" ");
        appendNumber(out, log.path.size());
        out.append(" ").append(log.path).append("\n");
    }
    out.append("report ");
    appendNumber(out, reportDigest);
    for (const std::int64_t count : {reportCodexFiles, reportClaudeFiles}) {
        out.append(" ");
        appendNumber(out, count);
    }
    out.append(" ");
    appendNumber(out, reportSourceBytes);
    out.append("\nsummary ");
    appendNumber(out, reportSummary.size());
    out.append(" ").append(reportSummary).append("\n");
    return platform::writeFileAtomically(file, out);
}

} // namespace tarnwick::analytics
