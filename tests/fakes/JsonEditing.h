#pragma once

// Small edits of JSON documents for the tests of readers: a text replaced once, or one top-level
// member replaced or left out. A failed edit fails the test that asked for it.
#include <gtest/gtest.h>
#include <optional>
#include <simdjson.h>
#include <string>
#include <string_view>

namespace tarnwick::testing {

// `text` with the first `from` replaced by `to`.
inline std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The document with one top-level member's value replaced, or without that member.
inline std::string replacingMember(const std::string& json, std::string_view name, std::optional<std::string> value)
{
    simdjson::dom::parser parser;
    simdjson::dom::object object;
    EXPECT_EQ(parser.parse(json).get(object), simdjson::SUCCESS);
    std::string out = "{";
    for (const auto field : object) {
        const bool replacedHere = field.key == name;
        if (replacedHere && !value)
            continue;
        if (out.size() > 1)
            out += ",";
        out += "\"" + std::string(field.key) + "\":" + (replacedHere ? *value : simdjson::to_string(field.value));
    }
    return out + "}";
}

} // namespace tarnwick::testing
