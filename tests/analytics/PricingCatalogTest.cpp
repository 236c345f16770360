#include "analytics/PricingCatalog.h"

#include "analytics/AnalyticsVerifier.h"
#include "analytics/PlanMath.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnwick::analytics {
namespace {

using limits::ProviderKind;

struct Rates
{
    double input;
    double cached;
    double cacheWrite5m;
    double cacheWrite1h;
    double output;
};

struct QuoteCase
{
    ProviderKind provider;
    std::string model;
    std::string day;
    const char* reference;
    PricingQuality quality;
    Rates rates;
};

void expectQuote(const QuoteCase& c)
{
    SCOPED_TRACE(std::string(limits::rawValue(c.provider)) + " " + c.model + " " + c.day);
    const PricingQuote quote = PricingCatalog::quote(c.provider, c.model, c.day, false, false, false);
    EXPECT_EQ(quote.reference, c.reference);
    EXPECT_EQ(quote.quality, c.quality);
    EXPECT_EQ(quote.inputRate, c.rates.input);
    EXPECT_EQ(quote.cachedRate, c.rates.cached);
    EXPECT_EQ(quote.cacheWrite5mRate, c.rates.cacheWrite5m);
    EXPECT_EQ(quote.cacheWrite1hRate, c.rates.cacheWrite1h);
    EXPECT_EQ(quote.outputRate, c.rates.output);
    EXPECT_EQ(quote.inputIncludesCached, c.provider == ProviderKind::codex);
    EXPECT_EQ(quote.inputMultiplier, 1);
    EXPECT_EQ(quote.outputMultiplier, 1);
    EXPECT_EQ(quote.speedMultiplier, 1);
}

constexpr auto exact = PricingQuality::exact;
constexpr auto proxy = PricingQuality::proxy;
constexpr Rates opus{5, 0.5, 6.25, 10, 25};
constexpr Rates sonnet4{3, 0.3, 3.75, 6, 15};
constexpr Rates haiku35{0.8, 0.08, 1, 1.6, 4};
constexpr Rates codex53{1.75, 0.175, 0, 0, 14};
constexpr Rates gpt51{1.25, 0.125, 0, 0, 10};
constexpr Rates sol{5, 0.5, 6.25, 0, 30};

TEST(PricingCatalog, ClaudeRows)
{
    const QuoteCase cases[] = {
        {ProviderKind::claude, "claude-fable-5", "2026-08-20", "Claude Fable 5", exact, {10, 1, 12.5, 20, 50}},
        {ProviderKind::claude, "claude-opus-4-5", "2026-08-20", "Claude Opus 5 / 4.5+", exact, opus},
        {ProviderKind::claude, "claude-opus-4-5-20251101", "2026-08-20", "Claude Opus 5 / 4.5+", exact, opus},
        {ProviderKind::claude, "CLAUDE-OPUS-4-5", "2026-08-20", "Claude Opus 5 / 4.5+", exact, opus},
        {ProviderKind::claude, "claude-opus-4-8", "2026-08-20", "Claude Opus 5 / 4.5+", exact, opus},
        {ProviderKind::claude, "claude-opus-5", "2026-08-20", "Claude Opus 5 / 4.5+", exact, opus},
        {ProviderKind::claude, "claude-opus-4-1", "2026-08-20", "Claude Opus 5 proxy", proxy, opus},
        {ProviderKind::claude,
         "claude-sonnet-5",
         "2026-08-31",
         "Claude Sonnet 5 (intro pricing)",
         exact,
         {2, 0.2, 2.5, 4, 10}},
        {ProviderKind::claude, "claude-sonnet-5", "2026-09-01", "Claude Sonnet 5", exact, sonnet4},
        {ProviderKind::claude, "claude-sonnet-5", "", "Claude Sonnet 5 (intro pricing)", exact, {2, 0.2, 2.5, 4, 10}},
        {ProviderKind::claude, "claude-sonnet-4", "2026-08-20", "Claude Sonnet 4.x", exact, sonnet4},
        {ProviderKind::claude, "claude-sonnet-4-5-20250929", "2026-08-20", "Claude Sonnet 4.x", exact, sonnet4},
        {ProviderKind::claude, "claude-haiku-4-5", "2026-08-20", "Claude Haiku 4.5", exact, {1, 0.1, 1.25, 2, 5}},
        {ProviderKind::claude, "claude-3-5-haiku", "2026-08-20", "Claude Haiku 3.5", exact, haiku35},
        {ProviderKind::claude, "claude-3-haiku", "2026-08-20", "Claude Haiku 3.5", proxy, haiku35},
        {ProviderKind::claude, "", "2026-08-20", "Claude Opus 5 proxy", proxy, opus},
        {ProviderKind::claude, "<synthetic>", "2026-08-20", "Claude Opus 5 proxy", proxy, opus},
        // Case folding is Unicode's: the Kelvin sign folds to "k", and non-ASCII letters do not
        // hide the rest of the name.
        {ProviderKind::claude, "CLAUDE-HAI\u212AU-4-5", "2026-08-20", "Claude Haiku 4.5", exact, {1, 0.1, 1.25, 2, 5}},
        {ProviderKind::claude, "Ünïcode-OPUS-4-6", "2026-08-20", "Claude Opus 5 / 4.5+", exact, opus},
        // Bytes that are not UTF-8 read as U+FFFD and leave the rest of the name as it is.
        {ProviderKind::claude, "claude-haiku-4-5\xff", "2026-08-20", "Claude Haiku 4.5", exact, {1, 0.1, 1.25, 2, 5}},
    };
    for (const QuoteCase& c : cases)
        expectQuote(c);
}

TEST(PricingCatalog, CodexRows)
{
    const QuoteCase cases[] = {
        {ProviderKind::codex, "gpt-5.6-sol", "2026-08-20", "GPT-5.6 Sol", exact, sol},
        {ProviderKind::codex,
         "gpt-5.6-terra",
         "2026-07-29",
         "GPT-5.6 Terra (launch pricing)",
         exact,
         {2.5, 0.25, 3.125, 0, 15}},
        {ProviderKind::codex,
         "gpt-5.6-terra",
         "2026-07-30",
         "GPT-5.6 Terra (Jul 30 pricing)",
         exact,
         {2, 0.2, 2.5, 0, 12}},
        {ProviderKind::codex,
         "gpt-5.6-luna",
         "2026-07-29",
         "GPT-5.6 Luna (launch pricing)",
         exact,
         {1, 0.1, 1.25, 0, 6}},
        {ProviderKind::codex,
         "GPT-5.6-Luna",
         "2026-07-30",
         "GPT-5.6 Luna (Jul 30 pricing)",
         exact,
         {0.2, 0.02, 0.25, 0, 1.2}},
        {ProviderKind::codex, "gpt-5.4-mini", "2026-08-20", "GPT-5.4 mini", exact, {0.75, 0.075, 0, 0, 4.5}},
        {ProviderKind::codex, "gpt-5.4", "2026-08-20", "GPT-5.4", exact, {2.5, 0.25, 0, 0, 15}},
        {ProviderKind::codex, "gpt-5.3-codex", "2026-08-20", "GPT-5.3-Codex", exact, codex53},
        {ProviderKind::codex, "gpt-5.3-codex-spark", "2026-08-20", "GPT-5.3-Codex proxy", proxy, codex53},
        {ProviderKind::codex, "gpt-5.2", "2026-08-20", "GPT-5.2", exact, codex53},
        {ProviderKind::codex, "gpt-5.1-codex-mini", "2026-08-20", "GPT-5.1-Codex mini", exact, {0.25, 0.025, 0, 0, 2}},
        {ProviderKind::codex, "gpt-5.1-codex-max", "2026-08-20", "GPT-5.1 / GPT-5", exact, gpt51},
        {ProviderKind::codex, "gpt-5", "2026-08-20", "GPT-5.1 / GPT-5", exact, gpt51},
        {ProviderKind::codex, "GPT-5", "2026-08-20", "GPT-5.1 / GPT-5", exact, gpt51},
        {ProviderKind::codex, "gpt-5-pro", "2026-08-20", "GPT-5.3-Codex proxy", proxy, codex53},
        {ProviderKind::codex, "gpt-5.5-codex", "2026-08-20", "GPT-5.1 / GPT-5", exact, gpt51},
        {ProviderKind::codex, "gpt-5.5", "2026-08-20", "GPT-5.6 Sol proxy", proxy, sol},
        {ProviderKind::codex, "gpt-5.6-turbo", "2026-08-20", "GPT-5.6 Sol proxy", proxy, sol},
        {ProviderKind::codex, "", "2026-08-20", "GPT-5.3-Codex proxy", proxy, codex53},
        // Codex names keep their hyphens: 5-4 is not 5.4.
        {ProviderKind::codex, "gpt-5-4", "2026-08-20", "GPT-5.3-Codex proxy", proxy, codex53},
        // A name longer than any logged so far is matched the same way.
        {ProviderKind::codex,
         std::string(300, 'x') + "-GPT-5.4",
         "2026-08-20",
         "GPT-5.4",
         exact,
         {2.5, 0.25, 0, 0, 15}},
    };
    for (const QuoteCase& c : cases)
        expectQuote(c);
}

TEST(PricingCatalog, SurchargeMultipliers)
{
    struct Case
    {
        ProviderKind provider;
        const char* model;
        bool longContext;
        bool fast;
        bool usInference;
        double input;
        double output;
        double speed;
    };
    const Case cases[] = {
        {ProviderKind::claude, "claude-sonnet-4-5", true, true, true, 2, 1.5, 2.2},
        {ProviderKind::claude, "claude-sonnet-4-5", true, false, false, 2, 1.5, 1},
        {ProviderKind::claude, "claude-opus-4-5", true, true, true, 1, 1, 2.2},
        {ProviderKind::claude, "claude-opus-4-5", false, true, false, 1, 1, 2},
        {ProviderKind::claude, "claude-opus-4-5", false, false, true, 1, 1, 1.1},
        {ProviderKind::claude, "claude-sonnet-5", true, false, false, 1, 1, 1},
        {ProviderKind::codex, "gpt-5.4", true, true, true, 2, 1.5, 1},
        {ProviderKind::codex, "gpt-5.6-sol", true, false, false, 2, 1.5, 1},
        {ProviderKind::codex, "gpt-5.5", true, false, false, 2, 1.5, 1},
        {ProviderKind::codex, "gpt-5.4-mini", true, false, false, 1, 1, 1},
        {ProviderKind::codex, "gpt-5.3-codex", true, true, true, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.longContext ? " long" : "") + (c.fast ? " fast" : "") +
                     (c.usInference ? " us" : ""));
        const PricingQuote quote =
            PricingCatalog::quote(c.provider, c.model, "2026-08-20", c.longContext, c.fast, c.usInference);
        EXPECT_EQ(quote.inputMultiplier, c.input);
        EXPECT_EQ(quote.outputMultiplier, c.output);
        EXPECT_EQ(quote.speedMultiplier, c.speed);
    }
}

TEST(PricingQuote, Cost)
{
    const PricingQuote gpt54 = PricingCatalog::quote(ProviderKind::codex, "gpt-5.4", "2026-08-20", false, false, false);
    struct Case
    {
        const char* name;
        PricingQuote quote;
        TokenCounters counters;
        CostBreakdown expected;
    };
    const Case cases[] = {
        {"Codex input holds the cached tokens", gpt54, {.input = 1000, .cached = 400}, {0.0015, 0.0001, 0, 0}},
        {"more cached than input: all input priced", gpt54, {.input = 300, .cached = 400}, {0.00075, 0.0001, 0, 0}},
        {"Claude input does not hold them",
         PricingCatalog::quote(ProviderKind::claude, "claude-fable-5", "2026-08-20", false, false, false),
         {.input = 1'000'000,
          .cached = 1'000'000,
          .cacheWrite5m = 1'000'000,
          .cacheWrite1h = 1'000'000,
          .output = 1'000'000,
          .total = 123},
         {10, 1, 32.5, 50}},
        {"long context and both surcharges",
         PricingCatalog::quote(ProviderKind::claude, "claude-sonnet-4-5", "2026-08-20", true, true, true),
         {.input = 1'000'000,
          .cached = 1'000'000,
          .cacheWrite5m = 1'000'000,
          .cacheWrite1h = 1'000'000,
          .output = 1'000'000},
         {3.0 * 1'000'000 * 2 * 2.2 / 1'000'000, 2.2 * (2 * (0.3 * 1'000'000)) / 1'000'000,
          2.2 * (2 * (3.75 * 1'000'000 + 6 * 1'000'000.0)) / 1'000'000, 2.2 * (1.5 * (15 * 1'000'000.0)) / 1'000'000}},
        {"no tokens", gpt54, {}, {0, 0, 0, 0}},
        {"Codex cache writes at the five-minute rate",
         PricingCatalog::quote(ProviderKind::codex, "gpt-5.6-sol", "2026-08-20", false, false, false),
         {.cacheWrite5m = 2'000'000, .cacheWrite1h = 5'000'000},
         {0, 0, 12.5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CostBreakdown costs = c.quote.cost(c.counters);
        EXPECT_DOUBLE_EQ(costs.input, c.expected.input);
        EXPECT_DOUBLE_EQ(costs.cached, c.expected.cached);
        EXPECT_DOUBLE_EQ(costs.cacheWrite, c.expected.cacheWrite);
        EXPECT_DOUBLE_EQ(costs.output, c.expected.output);
    }

    // Counts near the top of the range stay finite.
    const CostBreakdown huge = gpt54.cost({.input = UINT64_MAX, .cached = 1, .output = UINT64_MAX});
    EXPECT_TRUE(std::isfinite(huge.input) && std::isfinite(huge.output));
    EXPECT_GT(huge.input, 0);
}

TEST(PlanMath, ProRatesOverAGregorianYear)
{
    EXPECT_EQ(PlanMath::cost(20, 0), 0);
    EXPECT_EQ(PlanMath::cost(20, -5), 0);
    EXPECT_EQ(PlanMath::cost(20, 30), 20.0 * 12 / 365.2425 * 30);
    EXPECT_NEAR(PlanMath::cost(20, 30), 19.713, 0.001);
    EXPECT_NEAR(PlanMath::cost(200, 365), 200.0 * 12 * 365 / 365.2425, 1e-9);
}

TEST(AnalyticsVerifier, BuiltInTablePassesItsChecks)
{
    EXPECT_EQ(AnalyticsVerifier::syntheticIssues(), std::vector<std::string>{});
}

} // namespace
} // namespace tarnwick::analytics
