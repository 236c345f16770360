#include "shell/StatusItemText.h"

#include <gtest/gtest.h>

namespace tarnwick::app {
namespace {

using limits::LimitsState;
using limits::ProviderIdentity;
using limits::ProviderSnapshot;
using limits::UsageWindow;

const platform::Date now = platform::Date::fromSinceReference(800'000'000);

ProviderSnapshot reading(ProviderIdentity provider, double used, std::optional<double> resetIn,
                         std::string title = "Weekly")
{
    ProviderSnapshot snapshot;
    snapshot.provider = std::move(provider);
    snapshot.plan = "Pro";
    snapshot.generalUsedPercent = used;
    snapshot.windows = {
        {std::move(title), used, resetIn ? std::optional(now.adding(*resetIn)) : std::nullopt}};
    snapshot.updatedAt = now;
    snapshot.isLive = true;
    return snapshot;
}

TEST(StatusItemText, runwayTextCountsDaysHoursOrPercent)
{
    const struct
    {
        const char* name;
        std::optional<double> resetIn;
        double used;
        std::string text;
    } cases[] = {
        {"30 minutes", 1800, 80, "1h"},
        {"90 minutes", 5400, 80, "1h"},
        {"exactly a day", 86'400, 80, "24h"},
        {"25 hours", 90'000, 80, "1d"},
        {"36 hours", 129'600, 80, "2d"},
        {"no reset", std::nullopt, 87.5, "13%"},
        {"reset passed", -60, 87.5, "13%"},
        {"reset now", 0, 90, "10%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runwayText(reading(ProviderIdentity::codex(), c.used, c.resetIn), now), c.text);
    }
    EXPECT_EQ(runwayText(ProviderSnapshot::placeholder(ProviderIdentity::claude(), "Waiting"), now), "0%");
}

TEST(StatusItemText, runwayTitleOnlyWhileTheBindingLimitRunsLow)
{
    const struct
    {
        const char* name;
        double used;
        bool setting;
        MenuBarStyle style;
        std::optional<std::string> title;
    } cases[] = {
        {"exactly 25 left", 75, true, MenuBarStyle::stack, "5h"},
        {"25.1 left", 74.9, true, MenuBarStyle::stack, std::nullopt},
        {"runway style", 95, true, MenuBarStyle::runway, std::nullopt},
        {"setting off", 95, false, MenuBarStyle::ring, std::nullopt},
        {"quiet style", 95, true, MenuBarStyle::quiet, "5h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LimitsState state{{reading(ProviderIdentity::codex(), c.used, 5 * 3600 + 60),
                                 reading(ProviderIdentity::claude(), 10, 3600)}};
        EXPECT_EQ(runwayTitle(state, c.setting, c.style, now), c.title);
    }
    EXPECT_EQ(runwayTitle(LimitsState::empty(), true, MenuBarStyle::stack, now), std::nullopt);
}

TEST(StatusItemText, tooltipListsProvidersMostUrgentFirst)
{
    auto stale = reading(ProviderIdentity::claude(), 42, 3600, "5-hour");
    stale.updatedAt = now.adding(-3 * 3600);
    stale.isLive = false;
    auto waiting = ProviderSnapshot::placeholder(ProviderIdentity{"openrouter", "OpenRouter", "8888FF"}, "");
    waiting.statusMessage.reset();
    const LimitsState state{{reading(ProviderIdentity::codex(), 20, 86'400 * 3), stale,
                             ProviderSnapshot::placeholder(ProviderIdentity{"zai", "Z.ai", "00AA00"}, "Sign in"),
                             waiting}};
    EXPECT_EQ(statusTooltip(state, now), "Claude Pro: 58% left (5-hour) — as of 3 hr ago\n"
                                         "Codex Pro: 80% left (Weekly)\n"
                                         "OpenRouter: waiting\n"
                                         "Z.ai: Sign in");
    // The heading names the limit that runs out first, and carries the runway title for trays that
    // draw none beside the icon.
    EXPECT_EQ(statusTooltipTitle(state, std::nullopt), "Tarnwick — Claude 58% left");
    EXPECT_EQ(statusTooltipTitle(state, "5h"), "Tarnwick — Claude 58% left · 5h");
    EXPECT_EQ(statusTooltipTitle(state, "58%"), "Tarnwick — Claude 58% left");
    EXPECT_EQ(statusTooltipTitle(LimitsState::empty(), std::nullopt), "Tarnwick");
}

TEST(StatusItemText, accessibleNameSaysWhatTheMeterShowsMostUrgentFirst)
{
    EXPECT_EQ(statusAccessibleName(LimitsState{}), "Tarnwick");
    EXPECT_EQ(statusAccessibleName(LimitsState::empty()), "Tarnwick: Claude no reading, Codex no reading");
    const LimitsState state{{reading(ProviderIdentity::codex(), 37.5, 3600),
                             reading(ProviderIdentity::claude(), 90.4, 3600),
                             ProviderSnapshot::placeholder(ProviderIdentity{"zai", "Z.ai", "00AA00"}, "Sign in"),
                             reading(ProviderIdentity{"openrouter", "OpenRouter", "8888FF"}, 75, std::nullopt)}};
    EXPECT_EQ(statusAccessibleName(state),
              "Tarnwick: Claude 10% left (critical), OpenRouter 25% left (low), Codex 62% left, Z.ai no reading");
}

} // namespace
} // namespace tarnwick::app
