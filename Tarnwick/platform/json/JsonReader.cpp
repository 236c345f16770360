#include "platform/json/JsonReader.h"

#include <cmath>

namespace tarnwick::platform::json {

ObjectReader::ObjectReader(simdjson::dom::element element)
{
    if (element.get_object().get(m_object) != simdjson::SUCCESS)
        m_ok = false;
}

std::optional<simdjson::dom::element> ObjectReader::member(std::string_view key, bool required)
{
    if (!m_ok)
        return std::nullopt;
    simdjson::dom::element value;
    if (m_object.at_key(key).get(value) != simdjson::SUCCESS) {
        if (required)
            m_ok = false;
        return std::nullopt;
    }
    if (!required && value.is_null())
        return std::nullopt;
    return value;
}

std::string ObjectReader::string(std::string_view key)
{
    const auto value = member(key, true);
    std::string_view text;
    if (!value || value->get_string().get(text) != simdjson::SUCCESS) {
        m_ok = false;
        return {};
    }
    return std::string(text);
}

std::optional<std::string> ObjectReader::optionalString(std::string_view key)
{
    const auto value = member(key, false);
    if (!value)
        return std::nullopt;
    std::string_view text;
    if (value->get_string().get(text) != simdjson::SUCCESS) {
        m_ok = false;
        return std::nullopt;
    }
    return std::string(text);
}

double ObjectReader::number(std::string_view key)
{
    const auto value = member(key, true);
    const auto result = value ? asNumber(*value) : std::nullopt;
    if (!result)
        m_ok = false;
    return result.value_or(0);
}

std::optional<double> ObjectReader::optionalNumber(std::string_view key)
{
    const auto value = member(key, false);
    if (!value)
        return std::nullopt;
    const auto result = asNumber(*value);
    if (!result)
        m_ok = false;
    return result;
}

bool ObjectReader::boolean(std::string_view key)
{
    const auto value = member(key, true);
    bool result = false;
    if (!value || value->get_bool().get(result) != simdjson::SUCCESS)
        m_ok = false;
    return result;
}

std::int64_t ObjectReader::integer(std::string_view key)
{
    const auto value = member(key, true);
    const auto result = value ? asInteger(*value) : std::nullopt;
    if (!result)
        m_ok = false;
    return result.value_or(0);
}

std::uint64_t ObjectReader::unsignedInteger(std::string_view key)
{
    const auto value = member(key, true);
    const auto result = value ? asUnsignedInteger(*value) : std::nullopt;
    if (!result)
        m_ok = false;
    return result.value_or(0);
}

simdjson::dom::array ObjectReader::array(std::string_view key)
{
    const auto value = member(key, true);
    simdjson::dom::array result;
    if (!value || value->get_array().get(result) != simdjson::SUCCESS) {
        m_ok = false;
        return {};
    }
    return result;
}

simdjson::dom::element ObjectReader::element(std::string_view key)
{
    const auto value = member(key, true);
    return value.value_or(simdjson::dom::element{});
}

std::optional<double> asNumber(simdjson::dom::element element)
{
    double value = 0;
    if (element.get_double().get(value) == simdjson::SUCCESS)
        return value;
    std::int64_t signedValue = 0;
    if (element.get_int64().get(signedValue) == simdjson::SUCCESS)
        return static_cast<double>(signedValue);
    std::uint64_t unsignedValue = 0;
    if (element.get_uint64().get(unsignedValue) == simdjson::SUCCESS)
        return static_cast<double>(unsignedValue);
    return std::nullopt;
}

std::optional<std::int64_t> asInteger(simdjson::dom::element element)
{
    std::int64_t value = 0;
    if (element.get_int64().get(value) == simdjson::SUCCESS)
        return value;
    double real = 0;
    if (element.is_double() && element.get_double().get(real) == simdjson::SUCCESS && std::isfinite(real) &&
        real == std::trunc(real) && real >= -9223372036854775808.0 && real < 9223372036854775808.0)
        return static_cast<std::int64_t>(real);
    return std::nullopt;
}

std::optional<std::uint64_t> asUnsignedInteger(simdjson::dom::element element)
{
    std::uint64_t value = 0;
    if (element.get_uint64().get(value) == simdjson::SUCCESS)
        return value;
    double real = 0;
    if (element.is_double() && element.get_double().get(real) == simdjson::SUCCESS && std::isfinite(real) &&
        real == std::trunc(real) && real >= 0 && real < 18446744073709551616.0)
        return static_cast<std::uint64_t>(real);
    return std::nullopt;
}

} // namespace tarnwick::platform::json
