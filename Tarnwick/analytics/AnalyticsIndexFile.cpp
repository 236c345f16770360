#include "analytics/AnalyticsIndexFile.h"

#include "analytics/OnDemandReaders.h"
#include "analytics/UsageRecordJson.h"
#include "platform/files/FileIO.h"
#include "platform/json/JsonWriter.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <optional>
#include <simdjson.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace tarnwick::analytics {
namespace {

namespace od = simdjson::ondemand;
using platform::Error;
using platform::json::JsonStreamWriter;
using simdjson::SUCCESS;

std::optional<AnalyticsIndex> decode(const simdjson::padded_string& json)
{
    od::parser parser;
    od::document document;
    od::object object;
    if (!ondemand::rootObject(parser, json, document, object))
        return std::nullopt;
    AnalyticsIndex index;
    static constexpr std::array<std::string_view, 7> keys{"version",         "codexFiles",   "claudeFiles",
                                                          "codexSignatures", "codexRecords", "codexSessionKeys",
                                                          "codexRawEvents"};
    if (!ondemand::readObject(object, keys,
                              std::tie(index.version, index.codexFiles, index.claudeFiles, index.codexSignatures,
                                       index.codexRecords, index.codexSessionKeys, index.codexRawEvents)))
        return std::nullopt;
    if (index.version != AnalyticsIndex::currentVersion)
        return std::nullopt;
    return index;
}

// Reads `count` bytes at `offset` of `fd` into `out`; false when the file ends before or a read fails.
bool readAt(int fd, std::uint64_t offset, std::size_t count, char* out)
{
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = ::pread(fd, out + filled, count - filled, static_cast<off_t>(offset + filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

// The bytes at [begin, end) of `fd` as a document: `open`, the bytes, `close` (either may be
// empty), in `buffer` (reused across calls, with simdjson's padding).
bool readPiece(int fd, std::uint64_t begin, std::uint64_t end, std::string_view open, std::string_view close,
               std::vector<char>& buffer, simdjson::padded_string_view& piece)
{
    if (end < begin || end - begin > maxAnalyticsIndexBytes)
        return false;
    const std::size_t length = open.size() + static_cast<std::size_t>(end - begin) + close.size();
    if (buffer.size() < length + simdjson::SIMDJSON_PADDING)
        buffer.resize(length + simdjson::SIMDJSON_PADDING);
    std::copy(open.begin(), open.end(), buffer.data());
    if (!readAt(fd, begin, static_cast<std::size_t>(end - begin), buffer.data() + open.size()))
        return false;
    std::copy(close.begin(), close.end(), buffer.data() + length - close.size());
    piece = simdjson::padded_string_view(buffer.data(), length, buffer.size());
    return true;
}

// The messages of one entry as views: their texts copied into `texts`, since the parser's own
// copies last only until its next document.
struct MessageViews
{
    std::vector<ClaudeMessageView>& out;
    std::pmr::memory_resource& texts;
};

std::string_view kept(std::pmr::memory_resource& texts, std::string_view text)
{
    if (text.empty())
        return {};
    auto* at = static_cast<char*>(texts.allocate(text.size(), 1));
    std::copy(text.begin(), text.end(), at);
    return {at, text.size()};
}

// Only what this program writes is taken: messages in ascending identifier order, each under its
// own identifier. Anything else reads as no layout, and the index is then read whole.
bool read(od::value& value, MessageViews& views)
{
    od::object object;
    std::size_t count = 0;
    if (value.get_object().get(object) != SUCCESS || object.count_fields().get(count) != SUCCESS)
        return false;
    views.out.reserve(count);
    static constexpr std::array<std::string_view, 11> keys{ // in the order written
        "costs",         "counters", "day",            "identifier",       "isFast",   "isLongContext",
        "isUSInference", "model",    "pricingQuality", "pricingReference", "timestamp"};
    std::string_view last;
    for (auto field : object) {
        std::string_view key;
        od::value member;
        ClaudeMessageView view;
        if (field.unescaped_key().get(key) != SUCCESS || field.value().get(member) != SUCCESS ||
            !ondemand::readObject(member, keys,
                                  std::tie(view.costs, view.counters, view.day, view.identifier, view.isFast,
                                           view.isLongContext, view.isUSInference, view.model, view.pricingQuality,
                                           view.pricingReference, view.timestamp)) ||
            view.identifier != key || (!views.out.empty() && !(last < view.identifier)))
            return false;
        for (std::string_view* text : {&view.identifier, &view.timestamp, &view.day, &view.model, &view.pricingReference})
            *text = kept(views.texts, *text);
        last = view.identifier;
        views.out.push_back(view);
    }
    return true;
}

// Writers, members in sorted key order.

void put(JsonStreamWriter& writer, const std::optional<LogIdentity>& identity)
{
    if (!identity)
        return;
    writer.key("identity");
    writer.beginObject();
    writer.key("changeTime");
    writer.number(identity->changeTime);
    writer.key("device");
    writer.unsignedInteger(identity->device);
    writer.key("fingerprint");
    writer.unsignedInteger(identity->fingerprint);
    writer.key("inode");
    writer.unsignedInteger(identity->inode);
    writer.endObject();
}

void put(JsonStreamWriter& writer, const CodexFileState& state)
{
    writer.beginObject();
    writer.key("currentModel");
    writer.string(state.currentModel);
    writer.key("fileSize");
    writer.unsignedInteger(state.fileSize);
    put(writer, state.identity);
    writer.key("modificationTime");
    writer.number(state.modificationTime);
    writer.key("offset");
    writer.unsignedInteger(state.offset);
    writer.endObject();
}

void put(JsonStreamWriter& writer, const ClaudeMessageUsage& message)
{
    writer.beginObject();
    writer.key("costs");
    encode(writer, message.costs);
    writer.key("counters");
    encode(writer, message.counters);
    writer.key("day");
    writer.string(message.day);
    writer.key("identifier");
    writer.string(message.identifier);
    writer.key("isFast");
    writer.boolean(message.isFast);
    writer.key("isLongContext");
    writer.boolean(message.isLongContext);
    writer.key("isUSInference");
    writer.boolean(message.isUSInference);
    writer.key("model");
    writer.string(message.model);
    writer.key("pricingQuality");
    writer.string(rawValue(message.pricingQuality));
    writer.key("pricingReference");
    writer.string(message.pricingReference);
    writer.key("timestamp");
    writer.string(message.timestamp);
    writer.endObject();
}

void put(JsonStreamWriter& writer, const ClaudeFileState& state)
{
    writer.beginObject();
    writer.key("fileSize");
    writer.unsignedInteger(state.fileSize);
    put(writer, state.identity);
    writer.key("messages");
    writer.beginObject();
    for (const auto& [identifier, message] : state.messages) {
        writer.key(identifier);
        put(writer, message);
    }
    writer.endObject();
    writer.key("modificationTime");
    writer.number(state.modificationTime);
    writer.key("offset");
    writer.unsignedInteger(state.offset);
    writer.key("rawEvents");
    writer.integer(state.rawEvents);
    writer.endObject();
}

void put(JsonStreamWriter& writer, const UsageRecord& record)
{
    encode(writer, record);
}

// Where an encoded index goes: kept whole in `out`, or, given a descriptor, written out in chunks
// as it grows, so that a large index never sits in memory twice.
class Sink
{
public:
    Sink(std::string& out, int fd) : m_out(out), m_fd(fd) {}

    // Called between members; writes out what has gathered once it is large enough.
    void pause()
    {
        if (m_fd >= 0 && m_out.size() >= chunkSize)
            flush();
    }

    // Bytes of the document so far, written out or gathered.
    std::uint64_t position() const { return m_written + m_out.size(); }

    // Writes out everything gathered; false once a write failed (errno tells why).
    bool flush()
    {
        m_written += m_out.size();
        std::string_view rest = m_out;
        while (m_ok && !rest.empty()) {
            const ssize_t written = ::write(m_fd, rest.data(), rest.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0) {
                m_ok = false;
                m_errno = errno;
                break;
            }
            rest.remove_prefix(static_cast<std::size_t>(written));
        }
        m_out.clear();
        return m_ok;
    }

    // Writes out what has gathered, then `length` bytes at `offset` of `from`, straight from
    // file to file; false when either fails (errno tells why, EIO when `from` ends early).
    bool copy(int from, std::uint64_t offset, std::uint64_t length)
    {
        if (!flush())
            return false;
        auto at = static_cast<loff_t>(offset);
        while (length > 0) {
            const ssize_t copied = ::copy_file_range(from, &at, m_fd, nullptr, length, 0);
            if (copied < 0 && errno == EINTR)
                continue;
            if (copied < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL))
                return copyThroughMemory(from, static_cast<std::uint64_t>(at), length);
            if (copied <= 0)
                return fail(copied < 0 ? errno : EIO);
            length -= static_cast<std::uint64_t>(copied);
            m_written += static_cast<std::uint64_t>(copied);
        }
        return true;
    }

    int error() const { return m_errno; }

private:
    static constexpr std::size_t chunkSize = 1 << 20;

    // Where the file systems cannot copy between them.
    bool copyThroughMemory(int from, std::uint64_t offset, std::uint64_t length)
    {
        while (length > 0) {
            const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(length, chunkSize));
            m_out.resize(count);
            errno = 0;
            if (!readAt(from, offset, count, m_out.data())) {
                const int code = errno != 0 ? errno : EIO;
                m_out.clear();
                return fail(code);
            }
            if (!flush())
                return false;
            offset += count;
            length -= count;
        }
        return true;
    }

    bool fail(int code)
    {
        m_ok = false;
        m_errno = code;
        return false;
    }

    std::string& m_out;
    int m_fd;
    std::uint64_t m_written = 0;
    bool m_ok = true;
    int m_errno = 0;
};


// The "claudeFiles" member: entries of `unchanged` are copied from its file as they stand, the
// others encoded. Notes where each entry went; false when a copy fails (the sink tells why).
bool putClaudeFiles(JsonStreamWriter& writer, const AnalyticsIndex::Map<ClaudeFileState>& files, Sink& sink,
                    const LaidOutIndex* unchanged, AnalyticsIndexLayout& layout)
{
    writer.beginObject();
    for (const auto& [path, state] : files) {
        AnalyticsIndexLayout::Entry& entry = layout.claudeFiles.emplace_back();
        entry.key = sink.position() + (layout.claudeFiles.size() > 1 ? 1 : 0); // after the comma
        writer.key(path);
        entry.value = sink.position();
        if (const auto* from = unchanged ? unchanged->entryOf(path) : nullptr) {
            writer.rawValue({});
            if (!sink.copy(unchanged->file.get(), from->value, from->end - from->value))
                return false;
        } else {
            put(writer, state);
        }
        entry.end = sink.position();
        sink.pause();
    }
    writer.endObject();
    return true;
}

// std::map iterates in byte order of its keys, which is the sorted key order of the document.
template <class T> void put(JsonStreamWriter& writer, const AnalyticsIndex::Map<T>& map, Sink& sink)
{
    writer.beginObject();
    for (const auto& [key, value] : map) {
        writer.key(key);
        put(writer, value);
        sink.pause();
    }
    writer.endObject();
}

void put(JsonStreamWriter& writer, const AnalyticsIndex::StringSet& set, Sink& sink)
{
    writer.beginArray();
    for (const auto& member : set) {
        writer.string(member);
        sink.pause();
    }
    writer.endArray();
}

enum class Encoded
{
    done,
    nonFinite,  // the index holds a non-finite number
    copyFailed, // an entry could not be copied from the old file
};

// Encodes the whole document through `sink`, noting its layout.
Encoded encode(const AnalyticsIndex& index, std::string& out, Sink& sink, const LaidOutIndex* unchanged,
               AnalyticsIndexLayout& layout)
{
    JsonStreamWriter writer(out);
    writer.beginObject();
    writer.key("claudeFiles");
    if (!putClaudeFiles(writer, index.claudeFiles, sink, unchanged, layout))
        return Encoded::copyFailed;
    layout.codexFiles = sink.position() + 1; // after the comma
    writer.key("codexFiles");
    put(writer, index.codexFiles, sink);
    writer.key("codexRawEvents");
    writer.integer(index.codexRawEvents);
    writer.key("codexRecords");
    put(writer, index.codexRecords, sink);
    writer.key("codexSessionKeys");
    put(writer, index.codexSessionKeys, sink);
    writer.key("codexSignatures");
    put(writer, index.codexSignatures, sink);
    writer.key("version");
    writer.integer(index.version);
    writer.endObject();
    return writer.ok() ? Encoded::done : Encoded::nonFinite;
}

Error nonFiniteError()
{
    return Error{"json", 1, "The analytics index holds a cost or time that is not a finite number"};
}

Error posixError(int code, const std::filesystem::path& file)
{
    return Error{"posix", code, "Could not write " + file.string() + ": " + std::strerror(code)};
}

} // namespace

std::optional<AnalyticsIndex> decodeAnalyticsIndex(std::string_view json)
{
    return decode(simdjson::padded_string(json));
}

AnalyticsIndex readAnalyticsIndex(const std::filesystem::path& file)
{
    // Straight into the parser's padded buffer: the file can be tens of megabytes. It is only
    // ever replaced whole, so the size it has when opened is the size to read. Opened without
    // blocking, so that something other than a regular file in its place cannot stall the scan.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    struct stat info = {};
    std::optional<simdjson::padded_string> json;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) <= maxAnalyticsIndexBytes) {
        json.emplace(static_cast<std::size_t>(info.st_size));
        std::size_t filled = 0;
        while (filled < json->size()) {
            const ssize_t count = ::read(fd, json->data() + filled, json->size() - filled);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            filled += static_cast<std::size_t>(count);
        }
        if (filled != json->size())
            json.reset();
    }
    ::close(fd);
    if (!json)
        return {};
    return decode(*json).value_or(AnalyticsIndex{});
}

std::optional<LaidOutIndex> readAnalyticsIndex(const std::filesystem::path& file, const AnalyticsIndexLayout& layout)
{
    LaidOutIndex laidOut{.file = platform::FileDescriptor(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)),
                         .texts = std::make_unique<std::pmr::monotonic_buffer_resource>(std::size_t{1} << 20)};
    struct stat info = {};
    if (!laidOut.file.isOpen() || ::fstat(laidOut.file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const int fd = laidOut.file.get();
    std::vector<char> buffer;
    simdjson::padded_string_view piece;
    od::parser parser;
    od::document document;
    od::object object;
    AnalyticsIndex& index = laidOut.index;
    // The entries follow the document's start one after another, a comma apart, and the Codex
    // part follows the last; each is read as the one member of an object, its messages as views.
    static constexpr std::string_view start = R"({"claudeFiles":{)";
    std::array<char, start.size()> head{};
    if (!readAt(fd, 0, head.size(), head.data()) || std::string_view(head.data(), head.size()) != start)
        return std::nullopt;
    static constexpr std::array<std::string_view, 6> stateKeys{"fileSize", "identity", "messages",
                                                               "modificationTime", "offset", "rawEvents"};
    std::uint64_t next = start.size();
    for (const auto& entry : layout.claudeFiles) {
        if (entry.key != next || entry.key >= entry.value || entry.value >= entry.end || entry.end > size ||
            !readPiece(fd, entry.key, entry.end, "{", "}", buffer, piece) ||
            !ondemand::rootObject(parser, piece, document, object))
            return std::nullopt;
        std::size_t members = 0;
        for (auto field : object) {
            std::string_view key;
            od::value value;
            ClaudeFileState state;
            std::vector<ClaudeMessageView> messages;
            MessageViews views{messages, *laidOut.texts};
            if (++members > 1 || field.unescaped_key().get(key) != SUCCESS || field.value().get(value) != SUCCESS ||
                !ondemand::readObject(value, stateKeys,
                                      std::tie(state.fileSize, state.identity, views, state.modificationTime,
                                               state.offset, state.rawEvents),
                                      1u << 1))
                return std::nullopt;
            const auto at = index.claudeFiles.end();
            if (at != index.claudeFiles.begin() && !(std::prev(at)->first < key))
                return std::nullopt; // as written: in ascending path order
            laidOut.claudeEntries.emplace_hint(laidOut.claudeEntries.end(), key, entry);
            laidOut.claudeMessages.emplace_hint(laidOut.claudeMessages.end(), key, std::move(messages));
            index.claudeFiles.emplace_hint(at, key, std::move(state));
        }
        if (members != 1)
            return std::nullopt;
        next = entry.end + 1;
    }
    // The other members, "codexFiles" to the end of the document.
    const std::uint64_t claudeEnd = layout.claudeFiles.empty() ? start.size() : layout.claudeFiles.back().end;
    if (layout.codexFiles != claudeEnd + 2 || layout.codexFiles >= size ||
        !readPiece(fd, layout.codexFiles, size, "{", "", buffer, piece) ||
        !ondemand::rootObject(parser, piece, document, object))
        return std::nullopt;
    static constexpr std::array<std::string_view, 6> keys{"version",          "codexFiles",      "codexSignatures",
                                                          "codexRecords",     "codexSessionKeys", "codexRawEvents"};
    if (!ondemand::readObject(object, keys,
                              std::tie(index.version, index.codexFiles, index.codexSignatures, index.codexRecords,
                                       index.codexSessionKeys, index.codexRawEvents)) ||
        index.version != AnalyticsIndex::currentVersion)
        return std::nullopt;
    return laidOut;
}

decltype(ClaudeFileState::messages) LaidOutIndex::release(std::string_view path)
{
    if (const auto entry = claudeEntries.find(path); entry != claudeEntries.end())
        claudeEntries.erase(entry);
    decltype(ClaudeFileState::messages) decoded;
    if (const auto views = claudeMessages.find(path); views != claudeMessages.end()) {
        for (const ClaudeMessageView& message : views->second)
            decoded.emplace_hint(decoded.end(), message.identifier, message.usage());
        claudeMessages.erase(views);
    }
    return decoded;
}

platform::Result<std::string> encodeAnalyticsIndex(const AnalyticsIndex& index)
{
    std::string out;
    Sink whole(out, -1);
    AnalyticsIndexLayout layout;
    if (encode(index, out, whole, nullptr, layout) != Encoded::done)
        return nonFiniteError();
    return out;
}

platform::Result<AnalyticsIndexLayout> writeAnalyticsIndex(const std::filesystem::path& file,
                                                           const AnalyticsIndex& index, const LaidOutIndex* unchanged)
{
    // Into a temporary file beside it, which then replaces it.
    std::string temp = platform::temporaryFileTemplate(file);
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return posixError(errno, file);
    std::string out;
    Sink sink(out, fd);
    AnalyticsIndexLayout layout;
    const Encoded outcome = encode(index, out, sink, unchanged, layout);
    const bool encoded = outcome != Encoded::nonFinite;
    int failure = 0;
    if (outcome == Encoded::copyFailed || !sink.flush())
        failure = sink.error() != 0 ? sink.error() : EIO;
    else if (::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (encoded && failure == 0 && ::rename(temp.c_str(), file.c_str()) != 0)
        failure = errno;
    if (!encoded || failure != 0) {
        ::unlink(temp.c_str());
        return encoded ? posixError(failure, file) : nonFiniteError();
    }
    return layout;
}

} // namespace tarnwick::analytics
