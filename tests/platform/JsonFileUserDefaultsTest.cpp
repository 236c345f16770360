#include "fakes/TempHome.h"
#include "platform/core/Base64.h"
#include "platform/defaults/JsonFileUserDefaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnwick::platform {
namespace {

using testing::TempHome;

class JsonFileUserDefaultsTest : public ::testing::Test
{
protected:
    TempHome home;
    std::filesystem::path file = home.paths().defaultsFile();
};

TEST_F(JsonFileUserDefaultsTest, keepsEveryTypeApartAcrossInstances)
{
    const DefaultsValue::Dictionary nested{{"n", DefaultsValue(std::int64_t{1})}, {"s", DefaultsValue("x")}};
    const std::pair<const char*, DefaultsValue> values[] = {
        {"bool", DefaultsValue(true)},
        {"int", DefaultsValue(std::int64_t{1})},
        {"double", DefaultsValue(1.0)},
        {"text", DefaultsValue("true")},
        {"data", DefaultsValue(Data{std::string("\0\xff{", 3)})},
        {"array", DefaultsValue(DefaultsValue::Array{DefaultsValue("a"), DefaultsValue(0.5)})},
        {"dict", DefaultsValue(nested)},
    };
    {
        JsonFileUserDefaults writer(file);
        for (const auto& [key, value] : values)
            ASSERT_TRUE(writer.set(key, value).ok()) << key;
    }
    JsonFileUserDefaults reader(file);
    for (const auto& [key, value] : values)
        EXPECT_EQ(reader.value(key), value) << key;

    // A value of another type reads as absent, never converted.
    EXPECT_EQ(reader.boolean("text"), std::nullopt);
    EXPECT_EQ(reader.boolean("int"), std::nullopt);
    EXPECT_EQ(reader.integer("double"), std::nullopt);
    EXPECT_EQ(reader.number("int"), std::nullopt);
    EXPECT_EQ(reader.string("data"), std::nullopt);
    EXPECT_EQ(reader.data("text"), std::nullopt);
    EXPECT_EQ(reader.boolean("bool"), true);
}

TEST_F(JsonFileUserDefaultsTest, setChangesOnlyItsKeyEvenWithAStaleCache)
{
    JsonFileUserDefaults first(file);
    JsonFileUserDefaults second(file);
    EXPECT_EQ(second.value("a"), std::nullopt); // fills its cache before the other copy's changes
    ASSERT_TRUE(first.set("a", DefaultsValue(std::int64_t{1})).ok());
    ASSERT_TRUE(first.set("b", DefaultsValue(std::int64_t{2})).ok());
    ASSERT_TRUE(second.set("c", DefaultsValue(std::int64_t{3})).ok());
    ASSERT_TRUE(second.remove("a").ok());

    JsonFileUserDefaults fresh(file);
    EXPECT_EQ(fresh.value("a"), std::nullopt);
    EXPECT_EQ(fresh.integer("b"), 2);
    EXPECT_EQ(fresh.integer("c"), 3);
}

TEST_F(JsonFileUserDefaultsTest, processesWritingAtOnceLoseNothing)
{
    constexpr int processes = 4;
    constexpr int rounds = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            JsonFileUserDefaults defaults(file);
            bool ok = true;
            for (int r = 0; r < rounds; ++r)
                ok &= defaults.set("p" + std::to_string(p) + "-" + std::to_string(r), DefaultsValue(r)).ok();
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    JsonFileUserDefaults defaults(file);
    for (int p = 0; p < processes; ++p)
        for (int r = 0; r < rounds; ++r)
            EXPECT_EQ(defaults.integer("p" + std::to_string(p) + "-" + std::to_string(r)), r);
}

TEST_F(JsonFileUserDefaultsTest, corruptFileReadsEmptyAndIsReplacedOnlyBySet)
{
    const std::string corrupt = "{\"a\": {\"bool\": tru";
    home.write(file.lexically_relative(home.path()), corrupt);
    JsonFileUserDefaults defaults(file);
    EXPECT_EQ(defaults.value("a"), std::nullopt);
    EXPECT_TRUE(defaults.remove("a").ok());
    EXPECT_EQ(home.read(file.lexically_relative(home.path())), corrupt);

    ASSERT_TRUE(defaults.set("b", DefaultsValue(false)).ok());
    EXPECT_EQ(JsonFileUserDefaults(file).boolean("b"), false);
}

TEST_F(JsonFileUserDefaultsTest, nonFiniteNumbersAreRefusedAndNothingIsWritten)
{
    JsonFileUserDefaults defaults(file);
    ASSERT_TRUE(defaults.set("x", DefaultsValue(1.5)).ok());
    const auto before = home.read(file.lexically_relative(home.path()));
    EXPECT_FALSE(defaults.set("x", DefaultsValue(std::nan(""))).ok());
    EXPECT_FALSE(defaults.set("y", DefaultsValue(DefaultsValue::Array{DefaultsValue(INFINITY)})).ok());
    EXPECT_EQ(home.read(file.lexically_relative(home.path())), before);
    EXPECT_EQ(defaults.number("x"), 1.5);
}

TEST(DefaultsFileFormat, entriesOfUnknownFormAreSkipped)
{
    const auto values = decodeDefaults(R"({"good": {"int": 3}, "twoTags": {"int": 1, "bool": true},
        "fraction": {"int": 1.5}, "badData": {"data": "@@@@"}, "unknown": {"date": 1}, "plain": 5})");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values.at("good"), DefaultsValue(std::int64_t{3}));
    EXPECT_TRUE(decodeDefaults("[1]").empty());
}

TEST(Base64, publishedVectorsAndRejects)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(plain), encoded);
        EXPECT_EQ(base64Decode(encoded), plain);
    }
    for (const char* bad : {"Zg=", "Zh==", "Z===", "Zm9v!A==", "=Zg="})
        EXPECT_EQ(base64Decode(bad), std::nullopt) << bad;
}

} // namespace
} // namespace tarnwick::platform
