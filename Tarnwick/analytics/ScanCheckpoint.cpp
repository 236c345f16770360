#include "analytics/ScanCheckpoint.h"

#include "analytics/AnalyticsReportFile.h"
#include "analytics/ReportSummary.h"
#include "platform/files/FileIO.h"

#include <charconv>
#include <sys/stat.h>

namespace tarnwick::analytics {
namespace {

// Text, one field per space, so that reading it is cheap:
//   tarnwick-scan-checkpoint 2 <index version> <report version>
//   index <device> <inode> <size> <mtime s> <mtime ns> <ctime s> <ctime ns>
//   report <digest> <codex files> <claude files> <source bytes>
//   summary <length> <bytes>
//   codex <count>
//   <offset> <fileSize> <modificationTime> <path length> <path bytes>     (count lines)
//   claude <count>
//   ...
// A program that writes another version of the index or report has other files: its own
// checkpoints only.
std::string header()
{
    return "tarnwick-scan-checkpoint 2 " + std::to_string(AnalyticsIndex::currentVersion) + " " +
           std::to_string(AnalyticsReport::currentVersion) + "\n";
}
// Larger files are not checkpoints this program wrote.
constexpr std::uint64_t maxCheckpointBytes = std::uint64_t{64} << 20;

template <class Number> void appendNumber(std::string& out, Number value)
{
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void appendStates(std::string& out, std::string_view kind, const ScanCheckpoint::LogStates& states)
{
    out.append(kind).append(" ");
    appendNumber(out, states.size());
    out.append("\n");
    for (const auto& [path, state] : states) {
        appendNumber(out, state.offset);
        out.append(" ");
        appendNumber(out, state.fileSize);
        out.append(" ");
        appendNumber(out, state.modificationTime);
        out.append(" ");
        appendNumber(out, path.size());
        out.append(" ").append(path).append("\n");
    }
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

    bool bytes(std::size_t count, std::string_view& value)
    {
        if (m_text.size() <= count || m_text[count] != '\n')
            return false;
        value = m_text.substr(0, count);
        m_text.remove_prefix(count + 1);
        return true;
    }

    bool states(std::string_view kind, ScanCheckpoint::LogStates& states)
    {
        std::size_t count = 0;
        if (!literal(kind) || !literal(" ") || !number(count, '\n'))
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            ScanCheckpoint::LogState state;
            std::size_t length = 0;
            std::string_view path;
            if (!number(state.offset) || !number(state.fileSize) || !number(state.modificationTime) ||
                !number(length) || !bytes(length, path))
                return false;
            states.emplace_hint(states.end(), path, state);
        }
        return true;
    }

    bool atEnd() const { return m_text.empty(); }

private:
    std::string_view m_text;
};

template <class T> ScanCheckpoint::LogStates statesOf(const AnalyticsIndex::Map<T>& files)
{
    ScanCheckpoint::LogStates states;
    for (const auto& [path, file] : files)
        states.emplace_hint(states.end(), path,
                            ScanCheckpoint::LogState{file.offset, file.fileSize, file.modificationTime});
    return states;
}

// 64-bit FNV-1a.
std::uint64_t fnv1a(std::uint64_t hash, std::string_view bytes)
{
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3;
    }
    return hash;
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

std::uint64_t ScanCheckpoint::digestOfReport(std::string_view json)
{
    constexpr std::uint64_t basis = 0xcbf29ce484222325;
    const auto scanTime = scanTimeRange(json);
    if (!scanTime)
        return fnv1a(basis, json);
    return fnv1a(fnv1a(basis, json.substr(0, scanTime->first)), json.substr(scanTime->second));
}

ScanCheckpoint ScanCheckpoint::of(const AnalyticsIndex& scanIndex, const FileIdentity& indexFile,
                                  const AnalyticsReport& report, std::string_view reportJson)
{
    return ScanCheckpoint{
        .index = indexFile,
        .reportDigest = digestOfReport(reportJson),
        .reportCodexFiles = report.codexFiles,
        .reportClaudeFiles = report.claudeFiles,
        .reportSourceBytes = report.sourceBytes,
        .reportSummary = summaryText(report),
        .codexFiles = statesOf(scanIndex.codexFiles),
        .claudeFiles = statesOf(scanIndex.claudeFiles),
    };
}

std::optional<ScanCheckpoint> ScanCheckpoint::read(const std::filesystem::path& file)
{
    const auto bytes = platform::readBoundedFile(file, maxCheckpointBytes);
    if (!bytes)
        return std::nullopt;
    Reader reader(*bytes);
    ScanCheckpoint checkpoint;
    FileIdentity& index = checkpoint.index;
    std::size_t summaryLength = 0;
    std::string_view summary;
    if (!reader.literal(header()) || !reader.literal("index ") || !reader.number(index.device) ||
        !reader.number(index.inode) || !reader.number(index.size) || !reader.number(index.modifiedSeconds) ||
        !reader.number(index.modifiedNanoseconds) || !reader.number(index.changedSeconds) ||
        !reader.number(index.changedNanoseconds, '\n') || !reader.literal("report ") ||
        !reader.number(checkpoint.reportDigest) || !reader.number(checkpoint.reportCodexFiles) ||
        !reader.number(checkpoint.reportClaudeFiles) || !reader.number(checkpoint.reportSourceBytes, '\n') ||
        !reader.literal("summary ") || !reader.number(summaryLength) || !reader.bytes(summaryLength, summary) ||
        !reader.states("codex", checkpoint.codexFiles) ||
        !reader.states("claude", checkpoint.claudeFiles) || !reader.atEnd())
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
    out.append("\nreport ");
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
    appendStates(out, "codex", codexFiles);
    appendStates(out, "claude", claudeFiles);
    return platform::writeFileAtomically(file, out);
}

} // namespace tarnwick::analytics
