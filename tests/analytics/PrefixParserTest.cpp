#include "analytics/PrefixParser.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tarnwick::analytics {
namespace {

using Position = PrefixParser::Position;

#define REPLACEMENT "\xEF\xBF\xBD"

TEST(PrefixParser, Find)
{
    struct Case
    {
        const char* name;
        std::string needle;
        std::string line;
        Position from;
        std::optional<Position> expected;
    };
    const Case cases[] = {
        {"first occurrence", "ab", "xxabab", 0, 2},
        {"at or after the start", "ab", "xxabab", 3, 4},
        {"starting on the match", "ab", "xxabab", 4, 4},
        {"needle at the very end", "ab", "xxab", 2, 2},
        {"too few bytes left", "ab", "xxab", 3, std::nullopt},
        {"start past the end", "ab", "xxab", 9, std::nullopt},
        {"negative start", "ab", "abab", -1, std::nullopt},
        {"empty needle", "", "abab", 0, std::nullopt},
        {"empty line", "a", "", 0, std::nullopt},
        {"bytes, not characters", std::string("\0b", 2), std::string("a\0b", 3), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrefixParser::find(c.needle, c.line, c.from), c.expected);
    }
    EXPECT_TRUE(PrefixParser::contains("\"type\":\"token_count\"", R"({"payload":{"type":"token_count"}})"));
    EXPECT_FALSE(PrefixParser::contains("\"type\":\"token_count\"", R"({"type": "token_count"})"));
    EXPECT_FALSE(PrefixParser::contains("", "anything"));
}

TEST(PrefixParser, StringValues)
{
    struct Case
    {
        const char* name;
        std::string line;
        Position after;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"plain", R"({"model":"gpt-5.4"})", 0, "gpt-5.4"},
        {"whitespace around the colon", "{\"model\" \t\r\n: \n\"a b\"}", 0, "a b"},
        {"empty value", R"({"model":""})", 0, ""},
        {"null", R"({"model":null})", 0, std::nullopt},
        {"number", R"({"model":5})", 0, std::nullopt},
        {"object", R"({"model":{"id":"x"}})", 0, std::nullopt},
        {"missing closing quote", R"({"model":"gpt-5)", 0, std::nullopt},
        {"line ends after the opening quote", R"({"model":")", 0, std::nullopt},
        {"line ends after the colon", R"({"model":)", 0, std::nullopt},
        {"no key", R"({"models":"x"})", 0, std::nullopt},
        {"escaped quote", R"({"model":"say \"hi\""})", 0, "say \"hi\""},
        {"escaped backslash before the closing quote", R"({"model":"a\\"})", 0, "a\\"},
        {"escapes are not translated", R"({"model":"a\nb\u0041"})", 0, "anbu0041"},
        {"escape at the end of the line", R"({"model":"a\)", 0, std::nullopt},
        {"only the first occurrence counts", R"({"keys":["model","id"],"model":"real"})", 0, std::nullopt},
        {"search begins at after", R"({"a":{"model":"one"},"b":{"model":"two"}})", 20, "two"},
        {"non-ASCII kept", "{\"model\":\"caf\xC3\xA9 \xF0\x9F\x98\x80\"}", 0, "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        // Each maximal ill-formed subpart becomes one replacement character.
        {"stray continuation byte", "{\"model\":\"a\x80z\"}", 0, "a" REPLACEMENT "z"},
        {"truncated sequence", "{\"model\":\"a\xE2\x82z\"}", 0, "a" REPLACEMENT "z"},
        {"overlong form", "{\"model\":\"\xC0\xAF\"}", 0, REPLACEMENT REPLACEMENT},
        {"surrogate", "{\"model\":\"\xED\xA0\x80\"}", 0, REPLACEMENT REPLACEMENT REPLACEMENT},
        {"above U+10FFFF", "{\"model\":\"\xF4\x90\x80\x80\"}", 0, REPLACEMENT REPLACEMENT REPLACEMENT REPLACEMENT},
        {"invalid byte after an escape", "{\"model\":\"\\\"\xFF\"}", 0, "\"" REPLACEMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrefixParser::string("model", c.line, c.after), c.expected);
        std::string scratch = "left over";
        EXPECT_EQ(PrefixParser::string("model", c.line, c.after, scratch), c.expected);
    }
}

TEST(PrefixParser, StringWithScratchViewsTheLineWhenItCan)
{
    const std::string clean = R"({"timestamp":"2025-01-15T23:30:00.123Z"})";
    std::string scratch;
    const auto view = PrefixParser::string("timestamp", clean, 0, scratch);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->data(), clean.data() + 14);

    const std::string escaped = R"({"timestamp":"a\"b"})";
    const auto copied = PrefixParser::string("timestamp", escaped, 0, scratch);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->data(), scratch.data());
    EXPECT_EQ(*copied, "a\"b");
}

TEST(PrefixParser, UnsignedValues)
{
    struct Case
    {
        const char* name;
        std::string line;
        Position after;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"plain", R"({"input_tokens":1234})", 0, 1234},
        {"whitespace after the colon", "{\"input_tokens\": \t\r\n56,", 0, 56},
        {"any bytes before the colon", R"({"input_tokens","other":7})", 0, 7},
        {"null", R"({"input_tokens":null})", 0, 0},
        {"quoted number", R"({"input_tokens":"12"})", 0, 0},
        {"negative", R"({"input_tokens":-3})", 0, 0},
        {"plus sign", R"({"input_tokens":+3})", 0, 0},
        {"fraction stops the digits", R"({"input_tokens":12.5})", 0, 12},
        {"digits up to the end of the line", R"({"input_tokens":99)", 0, 99},
        {"largest value", R"({"input_tokens":18446744073709551615})", 0, UINT64_MAX},
        {"one more overflows the addition", R"({"input_tokens":18446744073709551616})", 0, 0},
        {"a digit more overflows the multiplication", R"({"input_tokens":184467440737095516150})", 0, 0},
        {"25 digits", R"({"input_tokens":1234567890123456789012345})", 0, 0},
        {"leading zeros", R"({"input_tokens":007})", 0, 7},
        {"no colon", R"({"input_tokens")", 0, 0},
        {"no key", R"({"cached_input_tokens":5})", 0, 0},
        {"search begins at after", R"({"input_tokens":1,"last":{"input_tokens":2}})", 19, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrefixParser::unsignedValue("input_tokens", c.line, c.after), c.expected);
    }
}

TEST(PrefixParser, ObjectStart)
{
    struct Case
    {
        const char* name;
        std::string key;
        std::string line;
        std::optional<Position> expected;
    };
    const Case cases[] = {
        {"object value", "usage", R"({"usage":{"input_tokens":1}})", 9},
        {"null value finds a later object", "usage", R"({"usage":null,"message":{"id":"m"}})", 24},
        {"no brace after the key", "usage", R"({"usage":null})", std::nullopt},
        {"no key", "usage", R"({"usages":{}})", std::nullopt},
        {"the closing quote is part of the key", "cache_creation", R"({"cache_creation_input_tokens":{}})",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrefixParser::objectStart(c.key, c.line), c.expected);
    }

    // Reads from an object's start are not confined to it.
    const std::string line =
        R"({"total_token_usage":{"input_tokens":1},"last_token_usage":null,"x":{"output_tokens":4}})";
    const auto total = PrefixParser::objectStart("total_token_usage", line);
    ASSERT_TRUE(total);
    EXPECT_EQ(PrefixParser::unsignedValue("output_tokens", line, *total), 4u);
}

} // namespace
} // namespace tarnwick::analytics
