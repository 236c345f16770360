#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarnwick::platform::json {
namespace {

TEST(JsonWriter, compactSortedAndEscaped)
{
    auto value = JsonValue::object();
    value.set("b", JsonValue::array().push(1).push(2.5).push(nullptr));
    value.set("a", "line\n\"quoted\" \x01 é/");
    value.set("c", JsonValue::object());
    value.set("d", std::numeric_limits<std::uint64_t>::max());

    EXPECT_EQ(serialize(value, {.sortKeys = true}).value(),
              R"({"a":"line\n\"quoted\" \u0001 é/","b":[1,2.5,null],"c":{},"d":18446744073709551615})");
    EXPECT_EQ(serialize(value).value().substr(0, 5), R"({"b":)");
    EXPECT_EQ(serialize(JsonValue("a/b"), {.escapeSlash = true}).value(), R"("a\/b")");
}

TEST(JsonWriter, prettyIndentsAndKeepsEmptyContainersShort)
{
    auto value = JsonValue::object();
    value.set("list", JsonValue::array().push(true));
    value.set("empty", JsonValue::array());
    EXPECT_EQ(serialize(value, {.pretty = true}).value(), "{\n  \"list\": [\n    true\n  ],\n  \"empty\": []\n}");
}

TEST(JsonWriter, doublesAreShortestRoundTrip)
{
    const double cases[] = {0.1, 1.0 / 3.0, 1e-300, 123456789.125, -0.0, 3.0};
    for (const double d : cases) {
        const std::string text = serialize(JsonValue(d)).value();
        simdjson::dom::parser parser;
        const auto parsed = asNumber(parser.parse(text).value());
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, d) << text;
    }
    EXPECT_EQ(serialize(JsonValue(0.1)).value(), "0.1");
}

TEST(JsonWriter, refusesNonFiniteNumbers)
{
    for (const double d : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        const auto result = serialize(JsonValue::array().push(d));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().domain, "json");
    }
}

struct ReadCase
{
    const char* name;
    const char* document;
    bool ok;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class ObjectReaderCases : public ::testing::TestWithParam<ReadCase>
{
};

// Reads {"s": string, "u": unsigned, "d": number, "b": bool, "o": optional string}.
TEST_P(ObjectReaderCases, strictness)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    ASSERT_EQ(parser.parse(std::string(GetParam().document)).get(root), simdjson::SUCCESS);
    ObjectReader reader(root);
    reader.string("s");
    reader.unsignedInteger("u");
    reader.number("d");
    reader.boolean("b");
    reader.optionalString("o");
    EXPECT_EQ(reader.ok(), GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(
    JsonReader, ObjectReaderCases,
    ::testing::Values(ReadCase{"complete", R"({"s":"x","u":3,"d":1,"b":true,"o":"y","extra":[1]})", true},
                      ReadCase{"optionalMissing", R"({"s":"x","u":3,"d":1.5,"b":false})", true},
                      ReadCase{"optionalNull", R"({"s":"x","u":3,"d":1.5,"b":false,"o":null})", true},
                      ReadCase{"integralDouble", R"({"s":"x","u":3.0,"d":1,"b":true})", true},
                      ReadCase{"requiredMissing", R"({"s":"x","d":1,"b":true})", false},
                      ReadCase{"negativeUnsigned", R"({"s":"x","u":-1,"d":1,"b":true})", false},
                      ReadCase{"fractionalUnsigned", R"({"s":"x","u":1.5,"d":1,"b":true})", false},
                      ReadCase{"stringForNumber", R"({"s":"x","u":1,"d":"1","b":true})", false},
                      ReadCase{"numberForBool", R"({"s":"x","u":1,"d":1,"b":1})", false},
                      ReadCase{"optionalWrongType", R"({"s":"x","u":1,"d":1,"b":true,"o":5})", false},
                      ReadCase{"nullRequired", R"({"s":null,"u":1,"d":1,"b":true})", false},
                      ReadCase{"notAnObject", R"([1,2])", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnwick::platform::json
