#include "limits/SnapshotCache.h"

#include "fakes/FakeUserDefaults.h"
#include "fakes/TempHome.h"
#include "limits/LimitsJson.h"
#include "platform/defaults/JsonFileUserDefaults.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tarnwick::limits {
namespace {

using platform::Data;
using platform::Date;

constexpr const char* key = "com.quillmoor.tarnwick.snapshot.v3";

LimitsState sampleState()
{
    ProviderSnapshot claude{ProviderIdentity::claude(),
                            "Max 5x",
                            64,
                            {{"5h", 64, Date::fromSinceReference(790'000'000)}, {"Weekly", 21.25, std::nullopt}},
                            Date::fromSinceReference(789'990'000),
                            true,
                            std::nullopt};
    ProviderSnapshot codex =
        ProviderSnapshot{ProviderIdentity::codex(), "Pro", 12, {}, Date::fromSinceReference(1), true, std::nullopt}
            .retainingData("Codex sync timed out");
    return LimitsState{{claude, codex, ProviderSnapshot::placeholder(ProviderIdentity::claude(), "Waiting")}};
}

class SnapshotCacheTest : public ::testing::Test
{
protected:
    testing::FakeUserDefaults defaults;
    SnapshotCache cache{defaults};
};

TEST_F(SnapshotCacheTest, firstLaunchLoadsAbsentWithoutTouchingStorage)
{
    EXPECT_EQ(cache.key(), key);
    EXPECT_EQ(cache.load(), std::nullopt);
    EXPECT_EQ(defaults.writes, 0);
    EXPECT_TRUE(defaults.values.empty());
}

TEST_F(SnapshotCacheTest, saveThenLoadGivesTheSameStateAsData)
{
    const auto state = sampleState();
    cache.save(state);
    ASSERT_TRUE(defaults.data(key)) << "stored as data, not as a string";
    EXPECT_EQ(decodeLimitsState(defaults.data(key)->bytes), state);

    // A new cache over the same store (the next launch) reads it back unchanged, live flags,
    // status texts and order included.
    SnapshotCache nextLaunch(defaults);
    EXPECT_EQ(nextLaunch.load(), state);

    auto changed = state;
    changed.providers.erase(changed.providers.begin());
    cache.save(changed);
    EXPECT_EQ(nextLaunch.load(), changed);
}

TEST_F(SnapshotCacheTest, unreadableStoredValuesLoadAbsentAndStayInPlace)
{
    const std::string badGlyph = [] {
        std::string document = encodeLimitsState(sampleState()).value();
        const std::string from = R"("glyph":"ring")";
        return document.replace(document.find(from), from.size(), R"("glyph":"sparkle")");
    }();
    const std::string goodDocument = encodeLimitsState(sampleState()).value();
    const struct
    {
        const char* name;
        platform::DefaultsValue stored;
    } cases[] = {
        {"documentAsString", goodDocument},
        {"number", 3.5},
        {"integer", 7},
        {"unknownGlyph", Data{badGlyph}},
        {"notJson", Data{std::string("\x00\x01garbage", 9)}},
        {"emptyData", Data{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.values.insert_or_assign(key, c.stored);
        const int writesBefore = defaults.writes;
        EXPECT_EQ(cache.load(), std::nullopt);
        EXPECT_EQ(defaults.writes, writesBefore);
        EXPECT_EQ(defaults.value(key), c.stored);
    }
}

TEST_F(SnapshotCacheTest, aStateThatCannotBeEncodedKeepsThePreviousOne)
{
    const auto saved = sampleState();
    cache.save(saved);
    const int writes = defaults.writes;

    auto spoiled = saved;
    spoiled.providers[0].windows[0].usedPercent = std::nan("");
    cache.save(spoiled);
    EXPECT_EQ(defaults.writes, writes);
    EXPECT_EQ(cache.load(), saved);
}

TEST_F(SnapshotCacheTest, documentsUnderOtherKeysAreNeverRead)
{
    defaults.values.insert_or_assign("com.quillmoor.tarnwick.snapshot.v2",
                                     Data{encodeLimitsState(sampleState()).value()});
    EXPECT_EQ(cache.load(), std::nullopt);
}

TEST_F(SnapshotCacheTest, survivesARestartInTheDefaultsFile)
{
    const testing::TempHome home;
    const auto file = home.path() / ".config/tarnwick/defaults.json";
    {
        platform::JsonFileUserDefaults store(file);
        SnapshotCache(store).save(sampleState());
    }
    platform::JsonFileUserDefaults nextLaunch(file);
    EXPECT_TRUE(nextLaunch.data(key));
    EXPECT_EQ(SnapshotCache(nextLaunch).load(), sampleState());
}

} // namespace
} // namespace tarnwick::limits
