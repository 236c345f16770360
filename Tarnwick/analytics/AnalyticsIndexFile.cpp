#include "analytics/AnalyticsIndexFile.h"

#include "analytics/UsageRecordJson.h"
#include "platform/json/JsonWriter.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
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

// On-demand decoders. Each reads one value into `out` and returns false on any fault; the caller
// then abandons the whole document. They are declared first because the templates below call them.
bool read(od::value& value, std::uint64_t& out);
bool read(od::value& value, std::int64_t& out);
bool read(od::value& value, double& out);
bool read(od::value& value, bool& out);
bool read(od::value& value, std::string& out);
bool read(od::value& value, limits::ProviderKind& out);
bool read(od::value& value, PricingQuality& out);
bool read(od::value& value, TokenCounters& out);
bool read(od::value& value, CostBreakdown& out);
bool read(od::value& value, UsageRecord& out);
bool read(od::value& value, CodexFileState& out);
bool read(od::value& value, ClaudeMessageUsage& out);
bool read(od::value& value, ClaudeFileState& out);
bool read(od::value& value, AnalyticsIndex::StringSet& out);
template <class T> bool read(od::value& value, AnalyticsIndex::Map<T>& out);

// Parses a member the index does not use, so that a damaged value there still fails the
// document (the on-demand parser would otherwise skip it unchecked).
bool validate(od::value& value)
{
    od::json_type type{};
    if (value.type().get(type) != SUCCESS)
        return false;
    switch (type) {
    case od::json_type::object: {
        od::object object;
        if (value.get_object().get(object) != SUCCESS)
            return false;
        for (auto field : object) {
            std::string_view key;
            od::value member;
            if (field.unescaped_key().get(key) != SUCCESS || field.value().get(member) != SUCCESS || !validate(member))
                return false;
        }
        return true;
    }
    case od::json_type::array: {
        od::array array;
        if (value.get_array().get(array) != SUCCESS)
            return false;
        for (auto element : array) {
            od::value member;
            if (element.get(member) != SUCCESS || !validate(member))
                return false;
        }
        return true;
    }
    case od::json_type::string: {
        std::string_view text;
        return value.get_string().get(text) == SUCCESS;
    }
    case od::json_type::number: {
        double number = 0;
        return value.get_double().get(number) == SUCCESS;
    }
    case od::json_type::boolean: {
        bool flag = false;
        return value.get_bool().get(flag) == SUCCESS;
    }
    case od::json_type::null: {
        bool isNull = false;
        return value.is_null().get(isNull) == SUCCESS && isNull;
    }
    }
    return false;
}

template <class Fields, std::size_t... I>
bool readField(std::size_t at, od::value& value, Fields& fields, std::index_sequence<I...>)
{
    bool ok = false;
    (void)((at == I && (ok = read(value, std::get<I>(fields)), true)) || ...);
    return ok;
}

// Reads an object whose members are keys[i] -> std::get<i>(fields), every one required; other
// members are ignored. Keys may come in any order.
template <std::size_t N, class... Fields>
bool readObject(od::object& object, const std::array<std::string_view, N>& keys, std::tuple<Fields&...> fields)
{
    static_assert(N == sizeof...(Fields) && N < 32);
    std::uint32_t seen = 0;
    for (auto field : object) {
        std::string_view key;
        if (field.unescaped_key().get(key) != SUCCESS)
            return false;
        std::size_t at = 0;
        while (at < N && keys[at] != key)
            ++at;
        od::value value;
        if (field.value().get(value) != SUCCESS)
            return false;
        if (at == N) {
            if (!validate(value)) // unknown members are ignored, but must still be JSON
                return false;
            continue;
        }
        if (!readField(at, value, fields, std::index_sequence_for<Fields...>{}))
            return false;
        seen |= std::uint32_t{1} << at;
    }
    return seen == (std::uint32_t{1} << N) - 1;
}

template <std::size_t N, class... Fields>
bool readObject(od::value& value, const std::array<std::string_view, N>& keys, std::tuple<Fields&...> fields)
{
    od::object object;
    return value.get_object().get(object) == SUCCESS && readObject(object, keys, fields);
}

template <class T> bool read(od::value& value, AnalyticsIndex::Map<T>& out)
{
    od::object object;
    if (value.get_object().get(object) != SUCCESS)
        return false;
    for (auto field : object) {
        std::string_view rawKey;
        if (field.unescaped_key().get(rawKey) != SUCCESS)
            return false;
        std::string key(rawKey);
        od::value member;
        T item;
        if (field.value().get(member) != SUCCESS || !read(member, item))
            return false;
        // Written in key order, so the end is the right hint; a repeated key keeps the last value.
        out.insert_or_assign(out.end(), std::move(key), std::move(item));
    }
    return true;
}

bool read(od::value& value, std::uint64_t& out)
{
    if (value.get_uint64().get(out) == SUCCESS)
        return true;
    // An integral number written in decimal form, as other writers may do.
    double real = 0;
    if (value.get_double().get(real) != SUCCESS || !std::isfinite(real) || real != std::trunc(real) || real < 0 ||
        real >= 18446744073709551616.0)
        return false;
    out = static_cast<std::uint64_t>(real);
    return true;
}

bool read(od::value& value, std::int64_t& out)
{
    if (value.get_int64().get(out) == SUCCESS)
        return true;
    double real = 0;
    if (value.get_double().get(real) != SUCCESS || !std::isfinite(real) || real != std::trunc(real) ||
        real < -9223372036854775808.0 || real >= 9223372036854775808.0)
        return false;
    out = static_cast<std::int64_t>(real);
    return true;
}

bool read(od::value& value, double& out)
{
    return value.get_double().get(out) == SUCCESS;
}

bool read(od::value& value, bool& out)
{
    return value.get_bool().get(out) == SUCCESS;
}

bool read(od::value& value, std::string& out)
{
    std::string_view text;
    if (value.get_string().get(text) != SUCCESS)
        return false;
    out.assign(text);
    return true;
}

bool read(od::value& value, limits::ProviderKind& out)
{
    std::string_view text;
    if (value.get_string().get(text) != SUCCESS)
        return false;
    const auto kind = limits::providerKindFromRaw(text);
    if (kind)
        out = *kind;
    return kind.has_value();
}

bool read(od::value& value, PricingQuality& out)
{
    std::string_view text;
    if (value.get_string().get(text) != SUCCESS)
        return false;
    const auto quality = pricingQualityFromRaw(text);
    if (quality)
        out = *quality;
    return quality.has_value();
}

bool read(od::value& value, TokenCounters& out)
{
    static constexpr std::array<std::string_view, 6> keys{"input",        "cached", "cacheWrite5m",
                                                          "cacheWrite1h", "output", "total"};
    return readObject(value, keys,
                      std::tie(out.input, out.cached, out.cacheWrite5m, out.cacheWrite1h, out.output, out.total));
}

bool read(od::value& value, CostBreakdown& out)
{
    static constexpr std::array<std::string_view, 4> keys{"input", "cached", "cacheWrite", "output"};
    return readObject(value, keys, std::tie(out.input, out.cached, out.cacheWrite, out.output));
}

bool read(od::value& value, UsageRecord& out)
{
    static constexpr std::array<std::string_view, 18> keys{"day",
                                                           "provider",
                                                           "harness",
                                                           "model",
                                                           "input",
                                                           "cached",
                                                           "cacheWrite5m",
                                                           "cacheWrite1h",
                                                           "output",
                                                           "tokens",
                                                           "costs",
                                                           "events",
                                                           "sessions",
                                                           "pricingQuality",
                                                           "pricingReference",
                                                           "longContextEvents",
                                                           "fastEvents",
                                                           "usInferenceEvents"};
    return readObject(value, keys,
                      std::tie(out.day, out.provider, out.harness, out.model, out.input, out.cached, out.cacheWrite5m,
                               out.cacheWrite1h, out.output, out.tokens, out.costs, out.events, out.sessions,
                               out.pricingQuality, out.pricingReference, out.longContextEvents, out.fastEvents,
                               out.usInferenceEvents));
}

bool read(od::value& value, CodexFileState& out)
{
    static constexpr std::array<std::string_view, 4> keys{"offset", "fileSize", "modificationTime", "currentModel"};
    return readObject(value, keys, std::tie(out.offset, out.fileSize, out.modificationTime, out.currentModel));
}

bool read(od::value& value, ClaudeMessageUsage& out)
{
    static constexpr std::array<std::string_view, 11> keys{
        "identifier",     "timestamp",        "day",           "model",  "counters",     "costs",
        "pricingQuality", "pricingReference", "isLongContext", "isFast", "isUSInference"};
    return readObject(value, keys,
                      std::tie(out.identifier, out.timestamp, out.day, out.model, out.counters, out.costs,
                               out.pricingQuality, out.pricingReference, out.isLongContext, out.isFast,
                               out.isUSInference));
}

bool read(od::value& value, ClaudeFileState& out)
{
    static constexpr std::array<std::string_view, 5> keys{"offset", "fileSize", "modificationTime", "rawEvents",
                                                          "messages"};
    return readObject(value, keys,
                      std::tie(out.offset, out.fileSize, out.modificationTime, out.rawEvents, out.messages));
}

bool read(od::value& value, AnalyticsIndex::StringSet& out)
{
    od::array array;
    if (value.get_array().get(array) != SUCCESS)
        return false;
    for (auto element : array) {
        std::string_view text;
        if (element.get_string().get(text) != SUCCESS)
            return false;
        out.emplace(text); // a repeated member collapses
    }
    return true;
}

std::optional<AnalyticsIndex> decode(const simdjson::padded_string& json)
{
    od::parser parser;
    od::document document;
    if (json.data() == nullptr || parser.iterate(json).get(document) != SUCCESS)
        return std::nullopt;

    // The on-demand parser stops after the root value: make sure nothing but white space follows.
    std::string_view root;
    if (document.raw_json().get(root) != SUCCESS || root.data() + root.size() != json.data() + json.size())
        return std::nullopt;
    document.rewind();

    od::object object;
    if (document.get_object().get(object) != SUCCESS)
        return std::nullopt;
    AnalyticsIndex index;
    static constexpr std::array<std::string_view, 7> keys{"version",         "codexFiles",   "claudeFiles",
                                                          "codexSignatures", "codexRecords", "codexSessionKeys",
                                                          "codexRawEvents"};
    if (!readObject(object, keys,
                    std::tie(index.version, index.codexFiles, index.claudeFiles, index.codexSignatures,
                             index.codexRecords, index.codexSessionKeys, index.codexRawEvents)))
        return std::nullopt;
    if (index.version != AnalyticsIndex::currentVersion)
        return std::nullopt;
    return index;
}

// Writers, members in sorted key order.

void put(JsonStreamWriter& writer, const CodexFileState& state)
{
    writer.beginObject();
    writer.key("currentModel");
    writer.string(state.currentModel);
    writer.key("fileSize");
    writer.unsignedInteger(state.fileSize);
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

    // Writes out everything gathered; false once a write failed (errno tells why).
    bool flush()
    {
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

    int error() const { return m_errno; }

private:
    static constexpr std::size_t chunkSize = 1 << 20;
    std::string& m_out;
    int m_fd;
    bool m_ok = true;
    int m_errno = 0;
};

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

// Encodes the whole document through `sink`; false when it holds a non-finite number.
bool encode(const AnalyticsIndex& index, std::string& out, Sink& sink)
{
    JsonStreamWriter writer(out);
    writer.beginObject();
    writer.key("claudeFiles");
    put(writer, index.claudeFiles, sink);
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
    return writer.ok();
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

platform::Result<std::string> encodeAnalyticsIndex(const AnalyticsIndex& index)
{
    std::string out;
    Sink whole(out, -1);
    if (!encode(index, out, whole))
        return nonFiniteError();
    return out;
}

platform::Result<void> writeAnalyticsIndex(const std::filesystem::path& file, const AnalyticsIndex& index)
{
    // Into a temporary file beside it, which then replaces it.
    std::string temp = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return posixError(errno, file);
    std::string out;
    Sink sink(out, fd);
    const bool encoded = encode(index, out, sink);
    int failure = 0;
    if (!sink.flush())
        failure = sink.error();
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
    return {};
}

} // namespace tarnwick::analytics
