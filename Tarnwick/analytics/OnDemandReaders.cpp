#include "analytics/OnDemandReaders.h"

#include <cmath>

namespace tarnwick::analytics::ondemand {

using simdjson::SUCCESS;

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

bool rootObject(od::parser& parser, simdjson::padded_string_view json, od::document& document, od::object& object)
{
    if (json.data() == nullptr || parser.iterate(json).get(document) != SUCCESS)
        return false;
    // The on-demand parser stops after the root value: make sure nothing but white space follows.
    std::string_view root;
    if (document.raw_json().get(root) != SUCCESS || root.data() + root.size() != json.data() + json.size())
        return false;
    document.rewind();
    return document.get_object().get(object) == SUCCESS;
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

bool read(od::value& value, std::string_view& out)
{
    return value.get_string().get(out) == SUCCESS;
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
    // In the order written.
    static constexpr std::array<std::string_view, 6> keys{"cacheWrite1h", "cacheWrite5m", "cached",
                                                          "input",        "output",       "total"};
    return readObject(value, keys,
                      std::tie(out.cacheWrite1h, out.cacheWrite5m, out.cached, out.input, out.output, out.total));
}

bool read(od::value& value, CostBreakdown& out)
{
    static constexpr std::array<std::string_view, 4> keys{"cacheWrite", "cached", "input", "output"};
    return readObject(value, keys, std::tie(out.cacheWrite, out.cached, out.input, out.output));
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

bool read(od::value& value, std::optional<LogIdentity>& out)
{
    static constexpr std::array<std::string_view, 4> keys{"device", "inode", "changeTime", "fingerprint"};
    LogIdentity identity;
    if (!readObject(value, keys, std::tie(identity.device, identity.inode, identity.changeTime, identity.fingerprint)))
        return false;
    out = identity;
    return true;
}

// A log's identity is optional: an index written before it was kept lacks it, and its logs are
// then read again once.
bool read(od::value& value, CodexFileState& out)
{
    static constexpr std::array<std::string_view, 5> keys{"offset", "fileSize", "modificationTime", "currentModel",
                                                          "identity"};
    return readObject(value, keys,
                      std::tie(out.offset, out.fileSize, out.modificationTime, out.currentModel, out.identity),
                      1u << 4);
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
    static constexpr std::array<std::string_view, 6> keys{"offset",    "fileSize", "modificationTime",
                                                          "rawEvents", "messages", "identity"};
    return readObject(value, keys,
                      std::tie(out.offset, out.fileSize, out.modificationTime, out.rawEvents, out.messages,
                               out.identity),
                      1u << 5);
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

bool read(od::value& value, std::optional<std::string>& out)
{
    bool isNull = false;
    if (value.is_null().get(isNull) != SUCCESS)
        return false;
    if (isNull) {
        out.reset();
        return true;
    }
    return read(value, out.emplace());
}

bool read(od::value& value, platform::Date& out)
{
    double seconds = 0;
    if (value.get_double().get(seconds) != SUCCESS)
        return false;
    out = platform::Date::fromSinceReference(seconds);
    return true;
}

bool read(od::value& value, std::vector<UsageRecord>& out)
{
    od::array array;
    if (value.get_array().get(array) != SUCCESS)
        return false;
    out.clear(); // a repeated member keeps the last value
    std::size_t count = 0;
    if (array.count_elements().get(count) != SUCCESS)
        return false;
    out.reserve(count);
    for (auto element : array) {
        od::value member;
        if (element.get(member) != SUCCESS || !read(member, out.emplace_back()))
            return false;
    }
    return true;
}

} // namespace tarnwick::analytics::ondemand
