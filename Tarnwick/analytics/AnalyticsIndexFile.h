#pragma once

// Reading and writing the analytics index. The file can be large, so it is read with simdjson's
// on-demand parser straight into the index and written with the streaming writer: compact, keys
// sorted at every level, replaced atomically. Reading is strict: every key is required, counts
// must be integers in range (unsigned ones not negative), unknown keys are ignored, and anything
// else, including another version, reads as no index: the scan then starts afresh.
//
// The writer also tells where each Claude file's entry lies in the file it wrote. A later scan
// that knows the file is still that one reads it entry by entry through this layout, never
// holding the whole text, and copies the entries of the logs it did not read into the next index
// instead of encoding them again.
#include "analytics/AnalyticsIndex.h"
#include "analytics/AnalyticsReport.h"
#include "platform/core/Result.h"
#include "platform/files/FileDescriptor.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::analytics {

// Larger index files are not read (the scan then starts afresh).
inline constexpr std::uint64_t maxAnalyticsIndexBytes = std::uint64_t{1} << 30;

// The index in `json`, or nothing when it is not a complete, well-typed index of the current version.
std::optional<AnalyticsIndex> decodeAnalyticsIndex(std::string_view json);

// The index saved at `file`, or a fresh one when the file is missing, unreadable, larger than
// maxAnalyticsIndexBytes, undecodable or of another version. Never fails.
AnalyticsIndex readAnalyticsIndex(const std::filesystem::path& file);

// Where the parts of an index file lie, as byte offsets in it.
struct AnalyticsIndexLayout
{
    // One member of "claudeFiles": its key, its value and the end of the value.
    struct Entry
    {
        std::uint64_t key = 0;
        std::uint64_t value = 0;
        std::uint64_t end = 0;

        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> claudeFiles; // in file order
    std::uint64_t codexFiles = 0;   // the key of "codexFiles", which the other members follow to the end

    bool operator==(const AnalyticsIndexLayout&) const = default;
};

// An index read through its layout, with its file kept open for copying entries from it. Its
// Claude states hold no messages: each log's messages are in `claudeMessages` as views of texts
// this object keeps.
struct LaidOutIndex
{
    AnalyticsIndex index;
    platform::FileDescriptor file;
    AnalyticsIndex::Map<AnalyticsIndexLayout::Entry> claudeEntries; // by log path
    ClaudeMessageViews claudeMessages;                              // by log path
    std::unique_ptr<std::pmr::monotonic_buffer_resource> texts;     // of the views

    // Where the entry of `path` lies in the file, or none.
    const AnalyticsIndexLayout::Entry* entryOf(std::string_view path) const
    {
        const auto found = claudeEntries.find(path);
        return found != claudeEntries.end() ? &found->second : nullptr;
    }
    // Takes a log out of those copied into the next index and out of `claudeMessages`; gives its
    // messages, decoded.
    decltype(ClaudeFileState::messages) release(std::string_view path);
};

// The index saved at `file` with `layout`, or none when the file does not read as such an index
// (the caller then reads it whole).
std::optional<LaidOutIndex> readAnalyticsIndex(const std::filesystem::path& file, const AnalyticsIndexLayout& layout);

// The compact, key-sorted document; fails (domain "json") when the index holds a non-finite number.
platform::Result<std::string> encodeAnalyticsIndex(const AnalyticsIndex& index);

// Encodes and atomically replaces `file`; the folder must exist. The Claude entries listed in
// `unchanged` are copied from its file (their states in `index` are not looked at); a copy that
// fails fails the write. Gives the layout of the file written.
platform::Result<AnalyticsIndexLayout> writeAnalyticsIndex(const std::filesystem::path& file, const AnalyticsIndex& index,
                                                           const LaidOutIndex* unchanged = nullptr);

} // namespace tarnwick::analytics
