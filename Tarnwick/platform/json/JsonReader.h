#pragma once

// Strict reading of small JSON documents on simdjson's DOM. An ObjectReader records the first
// fault (missing required key, wrong type, negative or fractional number where an unsigned
// integer is wanted) and every later read is a no-op, so a decoder reads all its fields and asks
// ok() once. Unknown keys are ignored; a null optional reads as absent.
#include <simdjson.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tarnwick::platform::json {

class ObjectReader
{
public:
    explicit ObjectReader(simdjson::dom::element element);

    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }

    std::string string(std::string_view key);
    std::optional<std::string> optionalString(std::string_view key);
    double number(std::string_view key);
    std::optional<double> optionalNumber(std::string_view key);
    bool boolean(std::string_view key);
    std::int64_t integer(std::string_view key);
    std::uint64_t unsignedInteger(std::string_view key);
    // Required array or element. After a fault the returned value is empty and must not be
    // used: check ok() before descending into it.
    simdjson::dom::array array(std::string_view key);
    simdjson::dom::element element(std::string_view key);

    // Maps a required string through `parse`, which returns an optional value; no value is a fault.
    template <class Parse>
    auto enumeration(std::string_view key, Parse parse) -> std::remove_cvref_t<decltype(*parse(std::string_view{}))>
    {
        const std::string raw = string(key);
        auto parsed = parse(std::string_view(raw));
        if (m_ok && parsed)
            return *parsed;
        m_ok = false;
        return {};
    }
    template <class Parse>
    auto optionalEnumeration(std::string_view key, Parse parse) -> decltype(parse(std::string_view{}))
    {
        const auto raw = optionalString(key);
        if (!raw)
            return std::nullopt;
        auto parsed = parse(std::string_view(*raw));
        if (!parsed)
            m_ok = false;
        return parsed;
    }

private:
    // The member, or nothing when the key is missing (a fault when `required`).
    std::optional<simdjson::dom::element> member(std::string_view key, bool required);

    simdjson::dom::object m_object;
    bool m_ok = true;
};

// Number readers shared with other decoders: integral doubles in range are accepted.
std::optional<double> asNumber(simdjson::dom::element element);
std::optional<std::int64_t> asInteger(simdjson::dom::element element);
std::optional<std::uint64_t> asUnsignedInteger(simdjson::dom::element element);

} // namespace tarnwick::platform::json
