#include "limits/DealsEngine.h"

#include "analytics/TarnwickFormat.h"
#include "fakes/FakeClock.h"
#include "fakes/TempHome.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <simdjson.h>

namespace tarnwick::limits {
namespace {

using platform::Date;
namespace Format = analytics::TarnwickFormat;

// 2025-03-14 12:00 in New York (the tests' pinned zone).
const Date noonMarch14 = Date::fromSince1970(1741968000);

DateTexts realTexts()
{
    return {[](Date date) { return Format::dayKey(date); },
            [](std::optional<Date> reset, Date now) { return Format::resetPhrase(reset, now); }};
}

ProviderSnapshot live(ProviderIdentity identity, std::vector<UsageWindow> windows)
{
    return ProviderSnapshot{std::move(identity), "Pro", 10, std::move(windows), noonMarch14, true, std::nullopt};
}

class DealsEngineTest : public ::testing::Test
{
protected:
    DealsEngineTest() { std::filesystem::create_directories(home.paths().supportDir); }

    DealsEngine makeEngine() { return DealsEngine(home.paths(), clock, realTexts()); }
    std::filesystem::path journalFile() const { return home.paths().supportDir / "deals-journal-v1.json"; }

    // How many observations the journal file holds for `key`; -1 when the key is missing.
    long storedObservations(const std::string& key) const
    {
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        const auto text = home.read(std::filesystem::relative(journalFile(), home.path()));
        EXPECT_EQ(parser.parse(text).get(root), simdjson::SUCCESS);
        simdjson::dom::array list;
        if (root["observations"][key].get_array().get(list) != simdjson::SUCCESS)
            return -1;
        return static_cast<long>(list.size());
    }

    // Two readings of Codex's Weekly window 60 s apart; the events of the second.
    std::vector<DealEvent> twoReadings(DealsEngine& engine, UsageWindow first, UsageWindow second)
    {
        EXPECT_TRUE(engine.ingest({live(ProviderIdentity::codex(), {first})}).empty());
        clock.advance(60);
        return engine.ingest({live(ProviderIdentity::codex(), {second})});
    }

    testing::TempHome home;
    testing::FakeClock clock{noonMarch14};
};

TEST_F(DealsEngineTest, earlyResetBoundaries)
{
    struct Case
    {
        const char* name;
        double previous, current;
        std::optional<double> previousResetAhead; // seconds after the second reading
        bool fires;
    } cases[] = {
        {"qualifies", 40, 10, 3601, true},
        {"previous below 40", 39.9, 5, 3601, false},
        {"drop of 29.9", 40, 10.1, 3601, false},
        {"reset exactly 3600 s ahead", 40, 10, 3600, false},
        {"no previous reset time", 40, 10, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(journalFile());
        clock = testing::FakeClock(noonMarch14);
        auto engine = makeEngine();
        std::optional<Date> previousReset;
        if (c.previousResetAhead)
            previousReset = noonMarch14.adding(60 + *c.previousResetAhead);
        const auto newReset = noonMarch14.adding(7 * 86400);
        const auto found = twoReadings(engine, {"Weekly", c.previous, previousReset}, {"Weekly", c.current, newReset});
        ASSERT_EQ(found.size(), c.fires ? 1u : 0u);
        if (!c.fires)
            continue;
        EXPECT_EQ(found[0],
                  (DealEvent{"reset|codex|Weekly|2025-03-14", DealKind::reset, ProviderKind::codex,
                             "Codex: limits reset early",
                             "Weekly went from 40% used to 10% ahead of the scheduled reset. "
                             "Free tank \u2014 use it.",
                             "Detected: usage dropped before the scheduled reset", noonMarch14.adding(60), newReset}));
        EXPECT_EQ(engine.events(), found);
    }
}

TEST_F(DealsEngineTest, percentagesRoundHalvesAwayFromZero)
{
    auto engine = makeEngine();
    const auto reset = noonMarch14.adding(86400);
    const auto found = twoReadings(engine, {"5h", 67.5, reset}, {"5h", 12.5, std::nullopt});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].detail, "5h went from 68% used to 13% ahead of the scheduled reset. Free tank \u2014 use it.");
    EXPECT_EQ(found[0].expiresAt, std::nullopt);
}

TEST_F(DealsEngineTest, aChangedWindowIsNamedLowerCasedByUnicodeRules)
{
    for (const auto& [title, lowered] : {std::pair{"Ünlimited · week", "ünlimited · week"}, {"ΣΟΦΙΑ", "σοφια"}}) {
        SCOPED_TRACE(title);
        std::filesystem::remove(journalFile());
        clock = testing::FakeClock(noonMarch14);
        auto engine = makeEngine();
        const auto oldReset = noonMarch14.adding(3 * 3600);
        ASSERT_TRUE(engine.ingest({live(ProviderIdentity::claude(), {{title, 50, oldReset}})}).empty());
        clock.advance(60);
        const auto found =
            engine.ingest({live(ProviderIdentity::claude(), {{title, 50, oldReset.adding(172801)}})});
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].title, "Claude: " + std::string(lowered) + " window changed");
    }
}

TEST_F(DealsEngineTest, resetShiftBoundaries)
{
    struct Case
    {
        const char* name;
        double previous, current;
        double shift;
        bool bothResets;
        bool fires;
    } cases[] = {
        {"qualifies", 50, 54.9, 172801, true, true},
        {"shift of exactly two days", 50, 54.9, 172800, true, false},
        {"usage change of exactly 5", 50, 55, 172801, true, false},
        {"a reset time absent", 50, 50, 172801, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(journalFile());
        clock = testing::FakeClock(noonMarch14);
        auto engine = makeEngine();
        const auto oldReset = noonMarch14.adding(3 * 3600);
        const auto newReset = oldReset.adding(c.shift);
        ASSERT_TRUE(engine.ingest({live(ProviderIdentity::claude(), {{"Weekly", c.previous, oldReset}})}).empty());
        clock.advance(60);
        const auto found =
            engine.ingest({live(ProviderIdentity::claude(),
                                {{"Weekly", c.current, c.bothResets ? std::optional(newReset) : std::nullopt}})});
        ASSERT_EQ(found.size(), c.fires ? 1u : 0u);
        if (!c.fires)
            continue;
        const Date at = noonMarch14.adding(60);
        EXPECT_EQ(found[0], (DealEvent{"capchange|claude|Weekly|2025-03-14", DealKind::boost, ProviderKind::claude,
                                       "Claude: weekly window changed",
                                       "The reset moved from " + Format::resetPhrase(oldReset, at) + " to " +
                                           Format::resetPhrase(newReset, at) +
                                           " without usage falling \u2014 the provider changed how this limit works.",
                                       "Detected: reset schedule shifted", at, newReset}));
    }
}

TEST_F(DealsEngineTest, oneEventPerWindowRuleAndDay)
{
    auto engine = makeEngine();
    const auto reset = noonMarch14.adding(86400);
    ASSERT_EQ(twoReadings(engine, {"Weekly", 80, reset}, {"Weekly", 10, reset}).size(), 1u);
    clock.advance(60);
    ASSERT_TRUE(engine.ingest({live(ProviderIdentity::codex(), {{"Weekly", 90, reset}})}).empty());
    clock.advance(60);
    EXPECT_TRUE(engine.ingest({live(ProviderIdentity::codex(), {{"Weekly", 5, reset}})}).empty()) << "same day";
    EXPECT_EQ(engine.events().size(), 1u);

    clock.advance(86400);
    ASSERT_TRUE(engine.ingest({live(ProviderIdentity::codex(), {{"Weekly", 90, reset.adding(86400)}})}).empty());
    clock.advance(60);
    EXPECT_EQ(engine.ingest({live(ProviderIdentity::codex(), {{"Weekly", 5, reset.adding(86400)}})}).size(), 1u)
        << "next day";
}

TEST_F(DealsEngineTest, onlyLiveCodexAndClaudeReadingsAreRecorded)
{
    auto engine = makeEngine();
    auto stale = live(ProviderIdentity::codex(), {{"Weekly", 50, std::nullopt}});
    stale.isLive = false;
    auto apiKey = live(ProviderIdentity{"openrouter", "OpenRouter", "6467F2"}, {{"Credits", 50, std::nullopt}});
    EXPECT_TRUE(engine.ingest({stale, apiKey}).empty());
    ASSERT_TRUE(std::filesystem::exists(journalFile())) << "rewritten even when nothing changed";
    EXPECT_EQ(storedObservations("codex|Weekly"), -1);
    EXPECT_EQ(storedObservations("openrouter|Credits"), -1);

    // A steady window adds nothing; a first reading is recorded without an event.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(engine.ingest({live(ProviderIdentity::claude(), {{"5h", 20, std::nullopt}})}).empty());
        clock.advance(60);
    }
    EXPECT_EQ(storedObservations("claude|5h"), 1);
}

TEST_F(DealsEngineTest, observationAndEventCaps)
{
    auto engine = makeEngine();
    for (int i = 0; i < 401; ++i) {
        (void)engine.ingest({live(ProviderIdentity::codex(), {{"5h", i % 2 ? 1.0 : 2.0, std::nullopt}})});
        clock.advance(1);
    }
    EXPECT_EQ(storedObservations("codex|5h"), 400);

    // 61 windows reset early in one ingest: the first found (the oldest) is dropped.
    std::vector<UsageWindow> full, drained;
    const auto reset = clock.now().adding(86400);
    for (int i = 0; i < 61; ++i) {
        full.push_back({"W" + std::to_string(i), 90, reset});
        drained.push_back({"W" + std::to_string(i), 10, reset});
    }
    (void)engine.ingest({live(ProviderIdentity::claude(), full)});
    clock.advance(60);
    const auto found = engine.ingest({live(ProviderIdentity::claude(), drained)});
    EXPECT_EQ(found.size(), 61u) << "every event found is returned";
    const auto kept = engine.events();
    ASSERT_EQ(kept.size(), 60u);
    EXPECT_EQ(kept.front().id, "reset|claude|W1|2025-03-14") << "same detectedAt keeps the order found";
    EXPECT_EQ(kept.back().id, "reset|claude|W60|2025-03-14");
}

TEST_F(DealsEngineTest, eventsNewestFirstAndSevenDayCount)
{
    const double now = noonMarch14.sinceReference;
    auto event = [](const std::string& id, double at) {
        return R"({"id":")" + id + R"(","kind":"nerf","provider":"codex","title":"t","detail":"d","source":"s",)" +
               R"("detectedAt":)" + std::to_string(at) + R"(,"expiresAt":null})";
    };
    home.write(std::filesystem::relative(journalFile(), home.path()),
               R"({"observations":{"codex|5h":[{"at":1,"usedPercent":2}]},"events":[)" + event("old", now - 604800) +
                   "," + event("a", now - 10) + "," + event("b", now - 604799) + "," + event("c", now - 10) + "]}");
    auto engine = makeEngine();
    std::vector<std::string> ids;
    for (const auto& e : engine.events())
        ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "c", "b", "old"}));
    EXPECT_EQ(engine.events()[0].kind, DealKind::nerf);
    EXPECT_EQ(displayName(DealKind::nerf), "Cap watch");
    EXPECT_EQ(engine.recentEventCount(), 3u) << "exactly seven days old is not counted";
}

TEST_F(DealsEngineTest, journalSurvivesARelaunch)
{
    {
        auto engine = makeEngine();
        ASSERT_EQ(twoReadings(engine, {"Weekly", 80, noonMarch14.adding(86400)}, {"Weekly", 10, std::nullopt}).size(),
                  1u);
    }
    auto relaunched = makeEngine();
    ASSERT_EQ(relaunched.events().size(), 1u);
    EXPECT_EQ(relaunched.events()[0].expiresAt, std::nullopt);
    // The last reading was kept too: the same value again adds no observation.
    (void)relaunched.ingest({live(ProviderIdentity::codex(), {{"Weekly", 10, std::nullopt}})});
    EXPECT_EQ(storedObservations("codex|Weekly"), 2);
}

TEST_F(DealsEngineTest, unreadableJournalIsKeptAsideAndStartsEmpty)
{
    const std::string goodEvent =
        R"({"id":"x","kind":"reset","provider":"codex","title":"t","detail":"d","source":"s","detectedAt":1})";
    const std::pair<const char*, std::string> cases[] = {
        {"unknown kind", R"({"observations":{},"events":[{"id":"x","kind":"bonus","provider":"codex","title":"t",)"
                         R"("detail":"d","source":"s","detectedAt":1}]})"},
        {"unknown provider", R"({"observations":{},"events":[{"id":"x","kind":"reset","provider":"gemini",)"
                             R"("title":"t","detail":"d","source":"s","detectedAt":1}]})"},
        {"no events", R"({"observations":{}})"},
        {"no observations", R"({"events":[)" + goodEvent + "]}"},
        {"observation without a percentage", R"({"observations":{"k":[{"at":1}]},"events":[)" + goodEvent + "]}"},
        {"string date", R"({"observations":{},"events":[{"id":"x","kind":"reset","provider":"codex","title":"t",)"
                        R"("detail":"d","source":"s","detectedAt":"1"}]})"},
        {"not JSON", R"({"observations":)"},
    };
    const auto aside = std::filesystem::path(journalFile().string() + ".unreadable");
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        home.write(std::filesystem::relative(journalFile(), home.path()), text);
        EXPECT_TRUE(makeEngine().events().empty());
        EXPECT_EQ(home.read(std::filesystem::relative(aside, home.path())), text) << "kept aside";
        std::filesystem::remove(aside);
    }
    home.write(std::filesystem::relative(journalFile(), home.path()),
               R"({"observations":{},"events":[)" + goodEvent + "]}");
    EXPECT_EQ(makeEngine().events().size(), 1u) << "the same document with known values reads";
}

TEST_F(DealsEngineTest, missingSupportFolderStillReportsEvents)
{
    std::filesystem::remove_all(home.paths().supportDir);
    auto engine = makeEngine();
    EXPECT_EQ(twoReadings(engine, {"Weekly", 80, noonMarch14.adding(86400)}, {"Weekly", 10, std::nullopt}).size(), 1u);
    EXPECT_EQ(engine.events().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(home.paths().supportDir)) << "the engine creates no folder";
}

} // namespace
} // namespace tarnwick::limits
