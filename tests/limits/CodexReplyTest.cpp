// Reading the Codex app-server's rate-limit result and errors.
#include "limits/CodexReply.h"

#include <gtest/gtest.h>

namespace tarnwick::limits {
namespace {

using platform::Date;

const Date now = Date::fromSince1970(1'766'000'000);

// Parses `json` (an object) and reads it as a result.
LimitsResult<ProviderSnapshot> snapshotOf(const std::string& json)
{
    simdjson::dom::parser parser;
    simdjson::dom::object object;
    EXPECT_EQ(parser.parse(json).get_object().get(object), simdjson::SUCCESS) << json;
    return codexSnapshot(object, now);
}

std::vector<std::pair<std::string, double>> titledPercents(const ProviderSnapshot& snapshot)
{
    std::vector<std::pair<std::string, double>> result;
    for (const auto& window : snapshot.windows)
        result.emplace_back(window.title, window.usedPercent);
    return result;
}

TEST(CodexReply, limitEntriesByIdTakeTheirLabelsAndRateLimitsIsIgnored)
{
    const auto snapshot = snapshotOf(R"({
        "rateLimits": {"primary": {"usedPercent": 99, "windowDurationMins": 300}},
        "rateLimitsByLimitId": {
            "zz_other": {"primary": {"usedPercent": 30, "windowDurationMins": 480}},
            "codex": {"planType": "pro",
                      "primary": {"usedPercent": 20, "windowDurationMins": 300, "resetsAt": 1767225600},
                      "secondary": {"usedPercent": 50, "windowDurationMins": 10080}},
            "codex_bengalfox": {"limitName": "GPT-5.3-Codex-Spark",
                                "primary": {"usedPercent": 50, "windowDurationMins": 300},
                                "secondary": {"usedPercent": 5}},
            "broken": 7
        }})");
    ASSERT_TRUE(snapshot.ok()) << snapshot.error().description();
    EXPECT_EQ(snapshot->plan, "Pro");
    // Highest first; equal percentages keep the order they were added in (codex, then by key).
    EXPECT_EQ(titledPercents(*snapshot), (std::vector<std::pair<std::string, double>>{
                                             {"All models · week", 50},
                                             {"Spark · session", 50},
                                             {"Zz Other · 8h", 30},
                                             {"All models · session", 20},
                                             {"Spark · ongoing", 5},
                                         }));
    EXPECT_EQ(snapshot->windows[3].resetsAt, Date::fromSince1970(1767225600));
    EXPECT_EQ(snapshot->generalUsedPercent, 50);
    EXPECT_EQ(snapshot->provider, ProviderIdentity::codex());
    EXPECT_EQ(snapshot->updatedAt, now);
    EXPECT_TRUE(snapshot->isLive);
}

TEST(CodexReply, rateLimitsAloneGiveAllModelsWindows)
{
    const auto snapshot = snapshotOf(R"({"rateLimits": {
        "primary": {"usedPercent": 12.5, "windowDurationMins": 300, "resetsAt": 0},
        "secondary": {"usedPercent": 140, "windowDurationMins": 10080, "resetsAt": -5}}})");
    ASSERT_TRUE(snapshot.ok());
    EXPECT_EQ(snapshot->plan, "Subscription");
    EXPECT_EQ(snapshot->windows, (std::vector<UsageWindow>{{"All models · week", 140, std::nullopt},
                                                           {"All models · session", 12.5, std::nullopt}}));
    EXPECT_EQ(snapshot->generalUsedPercent, 140) << "used percentages are kept as received";
}

TEST(CodexReply, windowsWithoutUsedPercentAreLeftOut)
{
    const auto snapshot = snapshotOf(R"({"rateLimits": {
        "primary": {"usedPercent": "40", "windowDurationMins": 300},
        "secondary": {"usedPercent": true},
        "planType": "plus"}})");
    ASSERT_TRUE(snapshot.ok());
    EXPECT_TRUE(snapshot->windows.empty());
    EXPECT_EQ(snapshot->generalUsedPercent, std::nullopt);
    EXPECT_EQ(snapshot->plan, "Plus");
}

TEST(CodexReply, noLimitsObjectMeansNotSignedIn)
{
    for (const char* json : {R"({})", R"({"rateLimits": null})", R"({"rateLimitsByLimitId": {"other": {}}})",
                             R"({"rateLimitsByLimitId": {"codex": []}, "rateLimits": 3})"}) {
        SCOPED_TRACE(json);
        const auto snapshot = snapshotOf(json);
        ASSERT_FALSE(snapshot.ok());
        EXPECT_EQ(snapshot.error(), LimitsFailure(LimitsError::notSignedIn("Codex")));
    }
}

TEST(CodexReply, windowSuffixByDuration)
{
    const struct
    {
        std::optional<double> minutes;
        const char* suffix;
    } cases[] = {
        {std::nullopt, "ongoing"},
        {-20, "session"},
        {0, "session"},
        {300, "session"},
        {360.9, "session"},
        {361, "6h"},
        {480, "8h"},
        {1199, "19h"},
        {1200, "day"},
        {8999, "day"},
        {9000, "week"},
        {10080, "week"},
        {1e300, "ongoing"},
        {-1e300, "ongoing"},
        {9.3e18, "ongoing"},
        {9.2e18, "week"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes ? std::to_string(*c.minutes) : "absent");
        EXPECT_EQ(codexWindowSuffix(c.minutes), c.suffix);
    }
}

TEST(CodexReply, planTexts)
{
    const struct
    {
        std::optional<std::string_view> planType;
        const char* text;
    } cases[] = {
        {std::nullopt, "Subscription"},
        {"", "Subscription"},
        {"prolite", "Pro 5×"},
        {"pro", "Pro"},
        {"plus", "Plus"},
        {"Plus", "Plus"},
        {"self_serve_business_prolite", "Business"},
        {"self_serve_business", "Business"},
        {"business", "Business"},
        {"team_business_x", "Business"},
        {"enterprise_prolite", "Business"},
        {"edu_enterprise", "Business"},
        {"legacy_prolite", "Pro 5×"},
        {"free_WORKSPACE tier", "Free Workspace Tier"},
        {"ÜBER_élite", "Über Élite"},
        {"ГРУППА plan", "Группа Plan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.planType ? std::string(*c.planType) : "absent");
        EXPECT_EQ(codexPlanText(c.planType), c.text);
    }
}

TEST(CodexReply, limitLabels)
{
    EXPECT_EQ(codexLimitLabel("GPT-5.3-Codex-Spark"), "Spark");
    EXPECT_EQ(codexLimitLabel("codex_bengal_fox"), "Bengal Fox");
    EXPECT_EQ(codexLimitLabel("GPT-4O\tmini\nHIGH"), "Gpt-4o\tMini\nHigh");
    EXPECT_EQ(codexLimitLabel("codex_ÉCLAIR_ÅSA"), "Éclair Åsa");
}

TEST(CodexReply, errorsSpeakingOfSignInMeanNotSignedIn)
{
    const struct
    {
        const char* error;
        const char* text;
    } cases[] = {
        {R"({"message": "Please LogIn again"})", "Sign in to Codex"},
        {R"({"message": "codex account authentication required to read rate limits"})", "Sign in to Codex"},
        {R"({"message": "Unauthorized"})", "Sign in to Codex"},
        {R"({"message": "not SIGNED in"})", "Sign in to Codex"},
        {R"({"message": "Rate Limits are unavailable"})", "Codex: Rate Limits are unavailable"},
        {R"({"code": -32600})", "Codex: Codex returned an error"},
        {R"({"message": 42})", "Codex: Codex returned an error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        simdjson::dom::parser parser;
        simdjson::dom::object error;
        ASSERT_EQ(parser.parse(std::string(c.error)).get_object().get(error), simdjson::SUCCESS);
        EXPECT_EQ(codexRpcError(error).errorDescription(), c.text);
    }
}

} // namespace
} // namespace tarnwick::limits
