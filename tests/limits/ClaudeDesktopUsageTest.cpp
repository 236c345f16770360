// The Claude desktop app's usage history as a fallback reading: which sample counts, how fresh it
// must be, and files that give nothing.
#include "limits/ClaudeDesktopUsage.h"

#include "fakes/TempHome.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tarnwick::limits {
namespace {

using platform::Date;
using testing::TempHome;

constexpr double nowSeconds = 1'750'000'000;
const Date now = Date::fromSince1970(nowSeconds);

std::string milliseconds(double seconds)
{
    return std::to_string(static_cast<long long>(seconds * 1000));
}

class ClaudeDesktopUsageTest : public ::testing::Test
{
protected:
    std::optional<ProviderSnapshot> readDocument(const std::string& document) const
    {
        return ClaudeDesktopUsage::read(home.write(".config/Claude/plan-usage-history.json", document), now);
    }

    TempHome home;
};

TEST_F(ClaudeDesktopUsageTest, newestSampleIsTheReadingWhileItIsRecent)
{
    EXPECT_EQ(ClaudeDesktopUsage::file(home.paths()), home.path() / ".config/Claude/plan-usage-history.json");
    const struct
    {
        double age;               // seconds before now; negative: ahead of the clock
        std::optional<bool> live; // absent: no reading
    } cases[] = {
        {-60, std::nullopt}, {-59, true}, {0, true}, {599, true}, {600, false}, {21599, false}, {21600, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        const auto reading =
            readDocument(R"({"samples":[{"t":)" + milliseconds(nowSeconds - c.age) + R"(,"u":{"fh":20,"sd":55.5}}]})");
        ASSERT_EQ(reading.has_value(), c.live.has_value());
        if (!reading)
            continue;
        EXPECT_EQ(*reading, (ProviderSnapshot{
                                ProviderIdentity::claude(),
                                "Subscription",
                                55.5,
                                {{"Current session", 20, std::nullopt}, {"All models · week", 55.5, std::nullopt}},
                                Date::fromSince1970(nowSeconds - c.age),
                                *c.live,
                                "Via Claude Desktop — run `claude` in a terminal to reconnect for per-model limits",
                            }));
    }
}

TEST_F(ClaudeDesktopUsageTest, whichSampleCountsAndWhatItMustHold)
{
    const std::string recent = milliseconds(nowSeconds - 30);
    const std::string older = milliseconds(nowSeconds - 90);
    const struct
    {
        const char* name;
        std::string document;
        std::vector<std::pair<std::string, double>> windows; // empty: no reading
    } cases[] = {
        {"greatest t wins, wherever it is",
         R"({"samples":[{"t":)" + older + R"(,"u":{"fh":1}},{"t":)" + recent + R"(,"u":{"fh":2}},{"t":)" + older +
             R"(,"u":{"fh":3}}]})",
         {{"Current session", 2}}},
        {"equal greatest t: the first",
         R"({"samples":[{"t":)" + recent + R"(,"u":{"sd":4}},{"t":)" + recent + R"(,"u":{"sd":5}}]})",
         {{"All models · week", 4}}},
        {"a sample without t counts as 0",
         R"({"samples":[{"u":{"fh":9}},{"t":)" + recent + R"(,"u":{"fh":6}}]})",
         {{"Current session", 6}}},
        {"session only", R"({"samples":[{"t":)" + recent + R"(,"u":{"fh":7,"sd":"55"}}]})", {{"Current session", 7}}},
        {"newest without u, older with",
         R"({"samples":[{"t":)" + older + R"(,"u":{"fh":1}},{"t":)" + recent + "}]}",
         {}},
        {"neither percentage", R"({"samples":[{"t":)" + recent + R"(,"u":{"x":1}}]})", {}},
        {"only sample's t is text", R"({"samples":[{"t":")" + recent + R"(","u":{"fh":1}}]})", {}},
        {"a sample that is not an object", R"({"samples":[{"t":)" + recent + R"(,"u":{"fh":1}},3]})", {}},
        {"no samples", R"({"samples":[]})", {}},
        {"samples not an array", R"({"samples":{}})", {}},
        {"not JSON", "{\"samples\":[", {}},
        {"array", "[]", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reading = readDocument(c.document);
        ASSERT_EQ(reading.has_value(), !c.windows.empty());
        if (!reading)
            continue;
        std::vector<std::pair<std::string, double>> windows;
        for (const auto& window : reading->windows)
            windows.emplace_back(window.title, window.usedPercent);
        EXPECT_EQ(windows, c.windows);
    }
}

TEST_F(ClaudeDesktopUsageTest, filesThatCannotBeReadGiveNothing)
{
    const auto folder = home.path() / ".config/Claude";
    std::filesystem::create_directories(folder);
    const std::string sample = R"({"samples":[{"t":)" + milliseconds(nowSeconds) + R"(,"u":{"fh":1}}]})";
    EXPECT_FALSE(ClaudeDesktopUsage::read(folder / "missing.json", now).has_value());

    ASSERT_EQ(::mkfifo((folder / "fifo.json").c_str(), 0600), 0);
    EXPECT_FALSE(ClaudeDesktopUsage::read(folder / "fifo.json", now).has_value());

    std::filesystem::create_directories(folder / "folder.json");
    EXPECT_FALSE(ClaudeDesktopUsage::read(folder / "folder.json", now).has_value());

    // Valid, but one byte past the cap; at the cap it is read.
    const std::string padded = sample.substr(0, sample.size() - 1) + R"(,"pad":")";
    const auto sized = [&](size_t total) { return padded + std::string(total - padded.size() - 2, 'x') + "\"}"; };
    EXPECT_FALSE(ClaudeDesktopUsage::read(home.write(".config/Claude/large.json", sized(1048577)), now).has_value());
    EXPECT_TRUE(ClaudeDesktopUsage::read(home.write(".config/Claude/large.json", sized(1048576)), now).has_value());
}

} // namespace
} // namespace tarnwick::limits
