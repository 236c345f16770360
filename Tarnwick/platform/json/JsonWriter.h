#pragma once

// The one JSON writer: a streaming writer (the caller gives keys in the order it wants) and a
// value tree that serialises through it, optionally with sorted keys. Non-finite numbers are
// refused: the writer fails instead of emitting an invalid document.
#include "platform/core/Result.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tarnwick::platform::json {

struct WriteOptions
{
    bool pretty = false;      // two-space indentation, one member per line
    bool sortKeys = false;    // only for JsonValue trees
    bool escapeSlash = false; // write "/" as "\/"
};

class JsonStreamWriter
{
public:
    explicit JsonStreamWriter(std::string& out, WriteOptions options = {}) : m_out(out), m_options(options) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);

    void null();
    void boolean(bool value);
    void integer(std::int64_t value);
    void unsignedInteger(std::uint64_t value);
    void number(double value); // marks the writer failed when not finite
    void string(std::string_view value);
    // A value already encoded as compact JSON, appended as it stands.
    void rawValue(std::string_view json);

    // A member of the object being written: its key, then its value. The optional forms leave an
    // absent value's member out.
    void stringField(std::string_view key, std::string_view value);
    void numberField(std::string_view key, double value);
    void integerField(std::string_view key, std::int64_t value);
    void booleanField(std::string_view key, bool value);
    void optionalStringField(std::string_view key, const std::optional<std::string>& value);
    void optionalNumberField(std::string_view key, std::optional<double> value);

    // False once a non-finite number was offered.
    bool ok() const { return m_ok; }

private:
    void beforeValue();
    void newline();

    struct Level
    {
        bool isObject;
        bool empty = true;
    };
    std::string& m_out;
    WriteOptions m_options;
    std::vector<Level> m_levels;
    bool m_afterKey = false;
    bool m_ok = true;
};

// Appends `value` as a JSON string literal with escapes.
void appendQuoted(std::string& out, std::string_view value, bool escapeSlash = false);
// Shortest round-trip decimal form; the value must be finite.
void appendDouble(std::string& out, double value);

class JsonValue
{
public:
    using Array = std::vector<JsonValue>;
    using Object = std::vector<std::pair<std::string, JsonValue>>; // insertion order

    JsonValue() : m_value(nullptr) {}
    JsonValue(std::nullptr_t) : m_value(nullptr) {}
    JsonValue(bool value) : m_value(value) {}
    JsonValue(int value) : m_value(std::int64_t{value}) {}
    JsonValue(long value) : m_value(std::int64_t{value}) {}
    JsonValue(long long value) : m_value(std::int64_t{value}) {}
    JsonValue(unsigned long value) : m_value(std::uint64_t{value}) {}
    JsonValue(unsigned long long value) : m_value(std::uint64_t{value}) {}
    JsonValue(double value) : m_value(value) {}
    JsonValue(const char* value) : m_value(std::string(value)) {}
    JsonValue(std::string value) : m_value(std::move(value)) {}
    JsonValue(std::string_view value) : m_value(std::string(value)) {}
    JsonValue(Array value) : m_value(std::move(value)) {}
    JsonValue(Object value) : m_value(std::move(value)) {}

    static JsonValue object() { return JsonValue(Object{}); }
    static JsonValue array() { return JsonValue(Array{}); }

    // Object building: sets or replaces a member. The value must be an object.
    JsonValue& set(std::string key, JsonValue value);
    // Array building. The value must be an array.
    JsonValue& push(JsonValue value);

    void write(JsonStreamWriter& writer, bool sortKeys) const;

private:
    std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object> m_value;
};

// Serialises a tree; fails (domain "json") when it holds a non-finite number.
Result<std::string> serialize(const JsonValue& value, WriteOptions options = {});

} // namespace tarnwick::platform::json
