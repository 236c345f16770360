#pragma once

// Strict on-demand decoding of the analytics files (the scan index and the saved report): each
// reader takes one value into `out` and returns false on any fault, and the caller then abandons
// the whole document. Numbers must be integral and in range where an integer is wanted (an
// integral number in decimal form is accepted); provider and pricing quality must be known raw
// values.
#include "analytics/AnalyticsIndex.h"
#include "analytics/CostBreakdown.h"
#include "analytics/PricingQuality.h"
#include "analytics/TokenCounters.h"
#include "analytics/UsageRecord.h"
#include "limits/ProviderKind.h"
#include "platform/clock/Date.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <simdjson.h>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace tarnwick::analytics::ondemand {

namespace od = simdjson::ondemand;

bool read(od::value& value, std::uint64_t& out);
bool read(od::value& value, std::int64_t& out);
bool read(od::value& value, double& out);
bool read(od::value& value, bool& out);
bool read(od::value& value, std::string& out);
bool read(od::value& value, std::string_view& out); // in the parser's buffer: valid until its next document
bool read(od::value& value, std::optional<std::string>& out); // null reads as none
bool read(od::value& value, platform::Date& out);             // seconds since the reference date
bool read(od::value& value, limits::ProviderKind& out);
bool read(od::value& value, PricingQuality& out);
bool read(od::value& value, TokenCounters& out);
bool read(od::value& value, CostBreakdown& out);
bool read(od::value& value, UsageRecord& out);
bool read(od::value& value, std::vector<UsageRecord>& out);
bool read(od::value& value, std::optional<LogIdentity>& out);
bool read(od::value& value, CodexFileState& out);
bool read(od::value& value, ClaudeMessageUsage& out);
bool read(od::value& value, ClaudeFileState& out);
bool read(od::value& value, AnalyticsIndex::StringSet& out);
template <class T> bool read(od::value& value, AnalyticsIndex::Map<T>& out);

// Parses a member that no decoder uses, so that a damaged value there still fails the document
// (the on-demand parser would otherwise skip it unchecked).
bool validate(od::value& value);

// The root object of a document, when nothing but white space follows it. `json` must carry
// simdjson's padding; `document` must outlive `object`.
bool rootObject(od::parser& parser, simdjson::padded_string_view json, od::document& document, od::object& object);

template <class Fields, std::size_t... I>
inline bool readField(std::size_t at, od::value& value, Fields& fields, std::index_sequence<I...>)
{
    bool ok = false;
    (void)((at == I && (ok = read(value, std::get<I>(fields)), true)) || ...);
    return ok;
}

// Reads an object whose members are keys[i] -> std::get<i>(fields), every one required but those
// whose bit is set in `optional`; other members are ignored, but must still be JSON. Keys may
// come in any order; in the order of `keys` each is found at the first try.
template <std::size_t N, class... Fields>
bool readObject(od::object& object, const std::array<std::string_view, N>& keys, std::tuple<Fields&...> fields,
                std::uint32_t optional = 0)
{
    static_assert(N == sizeof...(Fields) && N < 32);
    std::uint32_t seen = 0;
    std::size_t next = 0; // where the key after the last one found is looked for first
    for (auto field : object) {
        // Keys are compared as written, which copies nothing; only a key that matches none is
        // unescaped, in case it spells one of them with escapes.
        od::raw_json_string rawKey;
        if (field.key().get(rawKey) != simdjson::SUCCESS)
            return false;
        std::size_t at = N;
        for (std::size_t tried = 0; tried < N; ++tried) {
            const std::size_t candidate = (next + tried) % N;
            if (rawKey.unsafe_is_equal(keys[candidate])) {
                at = candidate;
                break;
            }
        }
        if (at == N) {
            std::string_view key;
            if (field.unescaped_key().get(key) != simdjson::SUCCESS)
                return false;
            at = 0;
            while (at < N && keys[at] != key)
                ++at;
        }
        od::value value;
        if (field.value().get(value) != simdjson::SUCCESS)
            return false;
        if (at == N) {
            if (!validate(value)) // unknown members are ignored, but must still be JSON
                return false;
            continue;
        }
        if (!readField(at, value, fields, std::index_sequence_for<Fields...>{}))
            return false;
        seen |= std::uint32_t{1} << at;
        next = at + 1;
    }
    return (seen | optional) == (std::uint32_t{1} << N) - 1;
}

template <std::size_t N, class... Fields>
bool readObject(od::value& value, const std::array<std::string_view, N>& keys, std::tuple<Fields&...> fields,
                std::uint32_t optional = 0)
{
    od::object object;
    return value.get_object().get(object) == simdjson::SUCCESS && readObject(object, keys, fields, optional);
}

template <class T> bool read(od::value& value, AnalyticsIndex::Map<T>& out)
{
    od::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS)
        return false;
    for (auto field : object) {
        std::string_view rawKey;
        if (field.unescaped_key().get(rawKey) != simdjson::SUCCESS)
            return false;
        std::string key(rawKey);
        od::value member;
        T item;
        if (field.value().get(member) != simdjson::SUCCESS || !read(member, item))
            return false;
        // Written in key order, so the end is the right hint; a repeated key keeps the last value.
        out.insert_or_assign(out.end(), std::move(key), std::move(item));
    }
    return true;
}

} // namespace tarnwick::analytics::ondemand
