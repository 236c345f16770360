#include "platform/json/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tarnwick::platform::json {

void appendQuoted(std::string& out, std::string_view value, bool escapeSlash)
{
    static constexpr char hex[] = "0123456789abcdef";
    const auto needsEscape = [escapeSlash](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\' || (escapeSlash && c == '/');
    };
    out.push_back('"');
    std::size_t at = 0;
    while (at < value.size()) {
        // Most texts have nothing to escape: copy runs, not bytes.
        std::size_t run = at;
        while (run < value.size() && !needsEscape(value[run]))
            ++run;
        out.append(value.data() + at, run - at);
        if (run == value.size())
            break;
        const char c = value[run];
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '/': out += "\\/"; break;
        default:
            out += "\\u00";
            out.push_back(hex[byte >> 4]);
            out.push_back(hex[byte & 0xF]);
        }
        at = run + 1;
    }
    out.push_back('"');
}

void appendDouble(std::string& out, double value)
{
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

void JsonStreamWriter::newline()
{
    m_out.push_back('\n');
    m_out.append(m_levels.size() * 2, ' ');
}

void JsonStreamWriter::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_levels.empty())
        return;
    Level& level = m_levels.back();
    if (!level.empty)
        m_out.push_back(',');
    level.empty = false;
    if (m_options.pretty)
        newline();
}

void JsonStreamWriter::rawValue(std::string_view json)
{
    beforeValue();
    m_out.append(json);
}

void JsonStreamWriter::beginObject()
{
    beforeValue();
    m_out.push_back('{');
    m_levels.push_back({true});
}

void JsonStreamWriter::endObject()
{
    const bool empty = m_levels.back().empty;
    m_levels.pop_back();
    if (m_options.pretty && !empty)
        newline();
    m_out.push_back('}');
}

void JsonStreamWriter::beginArray()
{
    beforeValue();
    m_out.push_back('[');
    m_levels.push_back({false});
}

void JsonStreamWriter::endArray()
{
    const bool empty = m_levels.back().empty;
    m_levels.pop_back();
    if (m_options.pretty && !empty)
        newline();
    m_out.push_back(']');
}

void JsonStreamWriter::key(std::string_view name)
{
    beforeValue();
    appendQuoted(m_out, name, m_options.escapeSlash);
    m_out += m_options.pretty ? ": " : ":";
    m_afterKey = true;
}

void JsonStreamWriter::null()
{
    beforeValue();
    m_out += "null";
}

void JsonStreamWriter::boolean(bool value)
{
    beforeValue();
    m_out += value ? "true" : "false";
}

void JsonStreamWriter::integer(std::int64_t value)
{
    beforeValue();
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, end);
}

void JsonStreamWriter::unsignedInteger(std::uint64_t value)
{
    beforeValue();
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, end);
}

void JsonStreamWriter::number(double value)
{
    beforeValue();
    if (!std::isfinite(value)) {
        m_ok = false;
        m_out += "null";
        return;
    }
    appendDouble(m_out, value);
}

void JsonStreamWriter::string(std::string_view value)
{
    beforeValue();
    appendQuoted(m_out, value, m_options.escapeSlash);
}

void JsonStreamWriter::stringField(std::string_view key, std::string_view value)
{
    this->key(key);
    string(value);
}

void JsonStreamWriter::numberField(std::string_view key, double value)
{
    this->key(key);
    number(value);
}

void JsonStreamWriter::integerField(std::string_view key, std::int64_t value)
{
    this->key(key);
    integer(value);
}

void JsonStreamWriter::booleanField(std::string_view key, bool value)
{
    this->key(key);
    boolean(value);
}

void JsonStreamWriter::optionalStringField(std::string_view key, const std::optional<std::string>& value)
{
    if (value)
        stringField(key, *value);
}

void JsonStreamWriter::optionalNumberField(std::string_view key, std::optional<double> value)
{
    if (value)
        numberField(key, *value);
}

JsonValue& JsonValue::set(std::string key, JsonValue value)
{
    auto& members = std::get<Object>(m_value);
    for (auto& [name, existing] : members) {
        if (name == key) {
            existing = std::move(value);
            return *this;
        }
    }
    members.emplace_back(std::move(key), std::move(value));
    return *this;
}

JsonValue& JsonValue::push(JsonValue value)
{
    std::get<Array>(m_value).push_back(std::move(value));
    return *this;
}

void JsonValue::write(JsonStreamWriter& writer, bool sortKeys) const
{
    struct Visitor
    {
        JsonStreamWriter& writer;
        bool sortKeys;
        void operator()(std::nullptr_t) const { writer.null(); }
        void operator()(bool v) const { writer.boolean(v); }
        void operator()(std::int64_t v) const { writer.integer(v); }
        void operator()(std::uint64_t v) const { writer.unsignedInteger(v); }
        void operator()(double v) const { writer.number(v); }
        void operator()(const std::string& v) const { writer.string(v); }
        void operator()(const Array& items) const
        {
            writer.beginArray();
            for (const auto& item : items)
                item.write(writer, sortKeys);
            writer.endArray();
        }
        void operator()(const Object& members) const
        {
            std::vector<const std::pair<std::string, JsonValue>*> order;
            order.reserve(members.size());
            for (const auto& member : members)
                order.push_back(&member);
            if (sortKeys)
                std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->first < b->first; });
            writer.beginObject();
            for (const auto* member : order) {
                writer.key(member->first);
                member->second.write(writer, sortKeys);
            }
            writer.endObject();
        }
    };
    std::visit(Visitor{writer, sortKeys}, m_value);
}

Result<std::string> serialize(const JsonValue& value, WriteOptions options)
{
    std::string out;
    JsonStreamWriter writer(out, options);
    value.write(writer, options.sortKeys);
    if (!writer.ok())
        return Error{"json", 1, "A number to be written is not finite"};
    return out;
}

} // namespace tarnwick::platform::json
