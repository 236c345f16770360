#include "limits/LimitsError.h"
#include "limits/LimitsJson.h"
#include "limits/LimitsState.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>
#include <unordered_set>

namespace tarnwick::limits {
namespace {

using platform::Date;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

ProviderIdentity identity(std::string id, std::optional<ProviderKind> kind = std::nullopt)
{
    return {id, id + " name", "123ABC", ProviderGlyph::letter, kind};
}

ProviderSnapshot reading(ProviderIdentity provider, std::optional<double> used)
{
    return {std::move(provider), "Pro", used, {}, Date::fromSinceReference(700'000'000), true, std::nullopt};
}

std::vector<std::string> ids(const std::vector<ProviderSnapshot>& snapshots)
{
    std::vector<std::string> result;
    for (const auto& s : snapshots)
        result.push_back(s.provider.id);
    return result;
}

TEST(ProviderKind, rawValuesNamesAndParsing)
{
    EXPECT_EQ(allProviderKinds, (std::array{ProviderKind::codex, ProviderKind::claude}));
    EXPECT_EQ(rawValue(ProviderKind::codex), "codex");
    EXPECT_EQ(rawValue(ProviderKind::claude), "claude");
    EXPECT_EQ(displayName(ProviderKind::claude), "Claude");
    EXPECT_EQ(harnessName(ProviderKind::codex), "Codex");
    EXPECT_EQ(harnessName(ProviderKind::claude), "Claude Code");
    for (const auto kind : allProviderKinds)
        EXPECT_EQ(providerKindFromRaw(rawValue(kind)), kind);
    for (const char* raw : {"", "Codex", "claude ", "openrouter"})
        EXPECT_EQ(providerKindFromRaw(raw), std::nullopt) << raw;

    for (const auto glyph :
         {ProviderGlyph::ring, ProviderGlyph::asterisk, ProviderGlyph::cursor, ProviderGlyph::letter})
        EXPECT_EQ(providerGlyphFromRaw(rawValue(glyph)), glyph);
    EXPECT_EQ(rawValue(ProviderGlyph::asterisk), "asterisk");
    EXPECT_EQ(providerGlyphFromRaw("star"), std::nullopt);
}

TEST(ProviderIdentity, builtInsAndHashing)
{
    EXPECT_EQ(ProviderIdentity::codex(),
              (ProviderIdentity{"codex", "Codex", "4C8DFF", ProviderGlyph::ring, ProviderKind::codex}));
    EXPECT_EQ(ProviderIdentity::claude(),
              (ProviderIdentity{"claude", "Claude", "FF7A50", ProviderGlyph::asterisk, ProviderKind::claude}));

    // An identity without an analytics kind is a different identity.
    auto unlinked = ProviderIdentity::claude();
    unlinked.analyticsKind.reset();
    EXPECT_NE(unlinked, ProviderIdentity::claude());
    std::unordered_set<ProviderIdentity> set{ProviderIdentity::codex(), ProviderIdentity::claude(), unlinked,
                                             ProviderIdentity::claude()};
    EXPECT_EQ(set.size(), 3u);
    EXPECT_EQ(std::hash<ProviderIdentity>{}(ProviderIdentity::codex()),
              std::hash<ProviderIdentity>{}(ProviderIdentity::codex()));
}

TEST(UsageWindow, remainingPercentIsClamped)
{
    const struct
    {
        double used;
        double remaining;
    } cases[] = {{40, 60}, {120, 0}, {-5, 100}, {0, 100}, {100, 0}, {nan, 100}, {inf, 0}, {-inf, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.used);
        EXPECT_EQ((UsageWindow{"5h", c.used, std::nullopt}.remainingPercent()), c.remaining);
        EXPECT_EQ(reading(identity("x"), c.used).remainingPercent(), c.remaining);
    }
}

TEST(UsageWindow, idWritesResetSecondsSince1970WithAFraction)
{
    const struct
    {
        std::optional<double> resetSince1970;
        const char* id;
    } cases[] = {
        {std::nullopt, "Weekly|0.0"},
        {1.5, "Weekly|1.5"},
        {0, "Weekly|0.0"},
        {1767225600, "Weekly|1767225600.0"},
        {1800000000, "Weekly|1800000000.0"}, // round values stay plain decimals
        {1767225600.25, "Weekly|1767225600.25"},
        {-86400, "Weekly|-86400.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        UsageWindow window{"Weekly", 10, std::nullopt};
        if (c.resetSince1970)
            window.resetsAt = Date::fromSince1970(*c.resetSince1970);
        EXPECT_EQ(window.id(), c.id);
    }
    // Same title and reset: same id, whatever the usage.
    EXPECT_EQ((UsageWindow{"A|B", 1, Date::fromSince1970(2)}.id()),
              (UsageWindow{"A|B", 99, Date::fromSince1970(2)}.id()));
}

TEST(ProviderSnapshot, readingAndBindingWindow)
{
    auto snapshot = reading(identity("x"), std::nullopt);
    EXPECT_FALSE(snapshot.hasReading());
    EXPECT_EQ(snapshot.remainingPercent(), std::nullopt);
    EXPECT_EQ(snapshot.bindingWindow(), std::nullopt);

    snapshot.windows = {{"5h", 30, std::nullopt},
                        {"Weekly", 70, std::nullopt},
                        {"Opus", 70, std::nullopt},
                        {"Sonnet", 20, std::nullopt}};
    EXPECT_EQ(snapshot.bindingWindow()->title, "Weekly");
    snapshot.windows = {{"only", -3, std::nullopt}};
    EXPECT_EQ(snapshot.bindingWindow()->title, "only");
}

TEST(ProviderSnapshot, staleness)
{
    const Date now = Date::fromSinceReference(800'000'000);
    auto at = [&](double secondsAgo, bool live, std::optional<double> used = 50.0) {
        auto s = reading(identity("x"), used);
        s.updatedAt = now.adding(-secondsAgo);
        s.isLive = live;
        return s;
    };
    EXPECT_FALSE(at(1200, true).isStale(now));
    EXPECT_TRUE(at(1201, true).isStale(now));
    EXPECT_FALSE(at(-60, true).isStale(now)); // a reading from the future (clock moved back)
    EXPECT_TRUE(at(0, false).isStale(now));
    EXPECT_FALSE(at(99999, false, std::nullopt).isStale(now));

    auto neverRead = at(0, false);
    neverRead.updatedAt = Date::distantPast();
    EXPECT_FALSE(neverRead.isStale(now));
    EXPECT_FALSE(ProviderSnapshot::placeholder(ProviderIdentity::codex(), "Waiting").isStale(now));
}

TEST(ProviderSnapshot, expiredWindows)
{
    const Date now = Date::fromSinceReference(800'000'000);
    auto snapshot = reading(identity("x"), 10);
    EXPECT_FALSE(snapshot.hasExpiredWindow(now));
    snapshot.windows = {{"5h", 10, std::nullopt}};
    EXPECT_FALSE(snapshot.hasExpiredWindow(now));
    snapshot.windows.push_back({"Weekly", 10, now});
    EXPECT_FALSE(snapshot.hasExpiredWindow(now)); // resetting right now is not yet expired
    snapshot.windows.push_back({"Opus", 10, now.adding(-1)});
    EXPECT_TRUE(snapshot.hasExpiredWindow(now));
}

TEST(ProviderSnapshot, placeholderRetainingAndWithPlan)
{
    const auto placeholder = ProviderSnapshot::placeholder(ProviderIdentity::claude(), "Waiting for Claude");
    EXPECT_EQ(placeholder, (ProviderSnapshot{ProviderIdentity::claude(),
                                             "Detecting\u2026",
                                             std::nullopt,
                                             {},
                                             Date::distantPast(),
                                             false,
                                             "Waiting for Claude"}));

    auto live = reading(ProviderIdentity::codex(), 42);
    live.windows = {{"5h", 42, Date::fromSinceReference(1)}};
    const auto kept = live.retainingData("Codex sync timed out");
    auto expected = live;
    expected.isLive = false;
    expected.statusMessage = "Codex sync timed out";
    EXPECT_EQ(kept, expected);

    const auto replanned = kept.withPlan("Max 20x");
    expected.plan = "Max 20x";
    EXPECT_EQ(replanned, expected);
}

TEST(LimitsState, byUrgencyPutsTightestReadingsFirst)
{
    const LimitsState state{{reading(identity("claude"), std::nullopt), reading(identity("openrouter"), 60),
                             reading(identity("codex"), 60), reading(identity("cursor"), std::nullopt),
                             reading(identity("zai"), 130), reading(identity("amp"), 10)}};
    EXPECT_EQ(ids(state.byUrgency()),
              (std::vector<std::string>{"zai", "openrouter", "codex", "amp", "claude", "cursor"}));
    EXPECT_EQ(ids(state.all()), ids(state.providers));
}

TEST(LimitsState, bindingSnapshotIsTheFirstTightestReading)
{
    EXPECT_EQ((LimitsState{{reading(identity("a"), std::nullopt)}}.bindingSnapshot()), std::nullopt);
    EXPECT_EQ(LimitsState{}.bindingSnapshot(), std::nullopt);

    const LimitsState state{{reading(identity("a"), std::nullopt), reading(identity("b"), 80),
                             reading(identity("c"), 150), reading(identity("d"), 100), reading(identity("e"), 90)}};
    // 150 % and 100 % used both leave 0 remaining: the earlier one binds.
    EXPECT_EQ(state.bindingSnapshot()->provider.id, "c");
}

TEST(LimitsState, subscriptMatchesTheAnalyticsKindNotTheId)
{
    const auto claudeWithoutKind = reading(identity("claude"), 20);
    const auto codex = reading(identity("my-codex", ProviderKind::codex), 30);
    const auto secondCodex = reading(identity("codex", ProviderKind::codex), 40);
    const LimitsState state{{claudeWithoutKind, codex, secondCodex}};

    EXPECT_EQ(state[ProviderKind::codex], codex);
    EXPECT_EQ(state[ProviderKind::claude], ProviderSnapshot::placeholder(ProviderIdentity::claude(), "Waiting"));
}

TEST(LimitsState, emptyHoldsTwoWaitingPlaceholdersBuiltOnce)
{
    std::vector<const LimitsState*> seen(4);
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = &LimitsState::empty(); });
    for (auto& t : threads)
        t.join();
    for (const auto* state : seen)
        EXPECT_EQ(state, &LimitsState::empty());

    EXPECT_EQ(LimitsState::empty(),
              (LimitsState{{ProviderSnapshot::placeholder(ProviderIdentity::codex(), "Waiting for Codex"),
                            ProviderSnapshot::placeholder(ProviderIdentity::claude(), "Waiting for Claude")}}));
}

TEST(LimitsError, descriptions)
{
    const struct
    {
        LimitsError error;
        const char* text;
    } cases[] = {
        {LimitsError::missingClient("Codex"), "Codex is not installed"},
        {LimitsError::notSignedIn("Claude"), "Sign in to Claude"},
        {LimitsError::timedOut("Codex"), "Codex sync timed out"},
        {LimitsError::invalidResponse("OpenRouter"), "OpenRouter returned an unreadable response"},
        {LimitsError::http(429, "rate limited"), "Provider is busy \u2014 trying again soon"},
        {LimitsError::http(429, ""), "Provider is busy \u2014 trying again soon"},
        {LimitsError::http(500, ""), "Sync failed (HTTP 500)"},
        {LimitsError::http(500, "Overloaded, try later"), "Overloaded, try later"},
        {LimitsError::http(-1, ""), "Sync failed (HTTP -1)"},
        {LimitsError::keychain(-25300), "Keychain access failed (-25300)"},
        {LimitsError::keychain(-25293), "Keychain access was declined"},
        {LimitsError::keychain(-128), "Keychain access was declined"},
        {LimitsError::keychain(0), "Keychain access failed (0)"},
        {LimitsError::process("The codex app-server exited before answering."),
         "The codex app-server exited before answering."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.error.errorDescription(), c.text);
    }

    const auto error = LimitsError::http(503, "");
    EXPECT_EQ(error.kind(), LimitsError::Kind::http);
    ASSERT_NE(error.get<LimitsError::Http>(), nullptr);
    EXPECT_EQ(error.get<LimitsError::Http>()->status, 503);
    EXPECT_EQ(error.toError(), (platform::Error{"limits", 4, "Sync failed (HTTP 503)"}));
    EXPECT_EQ(LimitsError::notSignedIn("Claude").toError().code, 1);
    EXPECT_NE(LimitsError::timedOut("Codex"), LimitsError::timedOut("Claude"));
}

LimitsState fullState()
{
    ProviderSnapshot codex{ProviderIdentity::codex(),
                           "Plus",
                           37.5,
                           {{"5h", 37.5, Date::fromSinceReference(790'000'123.25)}, {"Weekly", 12, std::nullopt}},
                           Date::fromSinceReference(789'999'000.5),
                           true,
                           std::nullopt};
    ProviderSnapshot openrouter{{"openrouter", "OpenRouter \"beta\"", "6467F2", ProviderGlyph::cursor, std::nullopt},
                                "Credits",
                                std::nullopt,
                                {},
                                Date::distantPast(),
                                false,
                                "Invalid key \u2014 check settings"};
    return LimitsState{{codex, openrouter, ProviderSnapshot::placeholder(ProviderIdentity::claude(), "Waiting")}};
}

TEST(LimitsJson, roundTripsEveryField)
{
    const auto state = fullState();
    const auto encoded = encodeLimitsState(state);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ(encoded->find('\n'), std::string::npos);
    const auto decoded = decodeLimitsState(*encoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, state);
    EXPECT_EQ(decodeLimitsState(encodeLimitsState(LimitsState{}).value()), LimitsState{});
}

TEST(LimitsJson, writesDatesAsSecondsSince2001AndLeavesAbsentValuesOut)
{
    const ProviderSnapshot snapshot{{"zai", "Z", "000000", ProviderGlyph::letter, std::nullopt},
                                    "Lite",
                                    std::nullopt,
                                    {{"5h", 5, std::nullopt}},
                                    Date::fromSinceReference(1.5),
                                    false,
                                    std::nullopt};
    EXPECT_EQ(encodeLimitsState(LimitsState{{snapshot}}).value(),
              R"({"providers":[{"provider":{"id":"zai","name":"Z","colorHex":"000000","glyph":"letter"},)"
              R"("plan":"Lite","windows":[{"title":"5h","usedPercent":5}],"updatedAt":1.5,"isLive":false}]})");
}

TEST(LimitsJson, readsMissingOrNullOptionalsAsAbsentAndIgnoresUnknownKeys)
{
    const auto decoded = decodeLimitsState(R"({"providers":[{"provider":{"id":"claude","name":"Claude",)"
                                           R"("colorHex":"FF7A50","glyph":"asterisk","analyticsKind":null,"x":1},)"
                                           R"("plan":"Max","generalUsedPercent":null,"windows":[{"title":"5h",)"
                                           R"("usedPercent":80,"resetsAt":null}],"updatedAt":700000000,)"
                                           R"("isLive":true,"extra":{"a":[1]}}],"version":3})");
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->providers.size(), 1u);
    const auto& snapshot = decoded->providers[0];
    EXPECT_EQ(snapshot.provider.analyticsKind, std::nullopt);
    EXPECT_EQ(snapshot.generalUsedPercent, std::nullopt);
    EXPECT_EQ(snapshot.statusMessage, std::nullopt);
    EXPECT_EQ(snapshot.windows, (std::vector<UsageWindow>{{"5h", 80, std::nullopt}}));
    EXPECT_EQ(snapshot.updatedAt, Date::fromSinceReference(700'000'000));
}

TEST(LimitsJson, anyFaultFailsTheWholeDocument)
{
    const std::string good = encodeLimitsState(fullState()).value();
    ASSERT_TRUE(decodeLimitsState(good));
    const auto replaced = [&](const std::string& from, const std::string& to) {
        const auto at = good.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return std::string(good).replace(at, from.size(), to);
    };
    const struct
    {
        const char* name;
        std::string document;
    } cases[] = {
        {"unknownGlyph", replaced(R"("glyph":"cursor")", R"("glyph":"star")")},
        {"unknownAnalyticsKind", replaced(R"("analyticsKind":"codex")", R"("analyticsKind":"cursor")")},
        {"missingPlan", replaced(R"("plan":"Credits",)", "")},
        {"missingWindows", replaced(R"("windows":[],)", "")},
        {"missingIsLive", replaced(R"(,"isLive":false,"statusMessage")", R"(,"statusMessage")")},
        {"missingColor", replaced(R"("colorHex":"6467F2",)", "")},
        {"missingTitle", replaced(R"("title":"Weekly",)", "")},
        {"nullRequired", replaced(R"("plan":"Plus")", R"("plan":null)")},
        {"stringForNumber", replaced(R"("usedPercent":12)", R"("usedPercent":"12")")},
        {"numberForBool", replaced(R"("isLive":true)", R"("isLive":1)")},
        {"stringForDate", replaced(R"("resetsAt":790000123.25)", R"("resetsAt":"2026-01-01")")},
        {"objectForWindows", replaced(R"("windows":[])", R"("windows":{})")},
        {"numberForStatus", replaced(R"("statusMessage":"Invalid)", R"("statusMessage":5,"x":"Invalid)")},
        {"identityNotObject", replaced(R"("provider":{"id":"codex")", R"("provider":"codex","y":{"id":"codex")")},
        {"truncated", good.substr(0, good.size() - 2)},
        {"topLevelArray", "[" + good + "]"},
        {"missingProviders", R"({"states":[]})"},
        {"empty", ""},
        {"invalidUtf8", replaced("OpenRouter", "Open\xffRouter")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeLimitsState(c.document), std::nullopt);
    }
}

TEST(LimitsJson, refusesWhatCannotBeReadBack)
{
    const struct
    {
        const char* name;
        void (*spoil)(LimitsState&);
    } cases[] = {
        {"nanWindow", [](LimitsState& s) { s.providers[0].windows[0].usedPercent = nan; }},
        {"infiniteGeneral", [](LimitsState& s) { s.providers[0].generalUsedPercent = inf; }},
        {"infiniteDate", [](LimitsState& s) { s.providers[1].updatedAt = Date::fromSinceReference(-inf); }},
        {"nanReset", [](LimitsState& s) { s.providers[0].windows[1].resetsAt = Date::fromSinceReference(nan); }},
        {"invalidUtf8", [](LimitsState& s) { s.providers[1].statusMessage = "bad \xc3("; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = fullState();
        c.spoil(state);
        const auto encoded = encodeLimitsState(state);
        ASSERT_FALSE(encoded.ok());
        EXPECT_EQ(encoded.error().domain, "json");
    }
}

} // namespace
} // namespace tarnwick::limits
