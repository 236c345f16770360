#pragma once

// The typed user-defaults store: bool, integer, double, string, data, array and dictionary are
// kept apart, and a value read as the wrong type reads as absent, never coerced.
#include "platform/core/Result.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarnwick::platform {

// Raw bytes, distinct from text.
struct Data
{
    std::string bytes;
    bool operator==(const Data&) const = default;
};

class DefaultsValue
{
public:
    using Array = std::vector<DefaultsValue>;
    using Dictionary = std::map<std::string, DefaultsValue>;
    using Storage = std::variant<bool, std::int64_t, double, std::string, Data, Array, Dictionary>;

    DefaultsValue(bool value) : m_storage(value) {}
    DefaultsValue(int value) : m_storage(std::int64_t{value}) {}
    DefaultsValue(std::int64_t value) : m_storage(value) {}
    DefaultsValue(double value) : m_storage(value) {}
    DefaultsValue(const char* value) : m_storage(std::string(value)) {}
    DefaultsValue(std::string value) : m_storage(std::move(value)) {}
    DefaultsValue(Data value) : m_storage(std::move(value)) {}
    DefaultsValue(Array value) : m_storage(std::move(value)) {}
    DefaultsValue(Dictionary value) : m_storage(std::move(value)) {}

    const Storage& storage() const { return m_storage; }

    template <class T>
    const T* get() const
    {
        return std::get_if<T>(&m_storage);
    }

    bool operator==(const DefaultsValue&) const = default;

private:
    Storage m_storage;
};

// What the user reads when a change they made could not be written (the old value is kept).
inline std::string unsavedChangeText(const Error& error)
{
    return "Could not save the setting: " + error.message;
}

class UserDefaults
{
public:
    virtual ~UserDefaults() = default;

    virtual std::optional<DefaultsValue> value(std::string_view key) const = 0;
    // Changes one key; fails for a non-finite double (nothing is written then).
    virtual Result<void> set(std::string_view key, const DefaultsValue& value) = 0;
    virtual Result<void> remove(std::string_view key) = 0;
    // A sentence for the user when the store could not read what it holds (what failed, where,
    // and what was kept); absent while all is well.
    virtual std::optional<std::string> problem() const { return std::nullopt; }

    std::optional<bool> boolean(std::string_view key) const { return typed<bool>(key); }
    std::optional<std::int64_t> integer(std::string_view key) const { return typed<std::int64_t>(key); }
    std::optional<double> number(std::string_view key) const { return typed<double>(key); }
    std::optional<std::string> string(std::string_view key) const { return typed<std::string>(key); }
    std::optional<Data> data(std::string_view key) const { return typed<Data>(key); }
    std::optional<DefaultsValue::Array> array(std::string_view key) const { return typed<DefaultsValue::Array>(key); }
    std::optional<DefaultsValue::Dictionary> dictionary(std::string_view key) const
    {
        return typed<DefaultsValue::Dictionary>(key);
    }

private:
    template <class T>
    std::optional<T> typed(std::string_view key) const
    {
        const auto stored = value(key);
        if (const T* v = stored ? stored->get<T>() : nullptr)
            return *v;
        return std::nullopt;
    }
};

} // namespace tarnwick::platform
