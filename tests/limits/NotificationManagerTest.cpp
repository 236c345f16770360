#include "limits/NotificationManager.h"

#include "analytics/TarnwickFormat.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"

#include <atomic>
#include <gtest/gtest.h>

namespace tarnwick::limits {
namespace {

using platform::Date;
using platform::Notification;
namespace Format = analytics::TarnwickFormat;

// 2025-03-14 12:00 in New York (the tests' pinned zone).
const Date noonMarch14 = Date::fromSince1970(1741968000);
const Date weeklyReset = Date::fromSince1970(1742000000);

struct Switches final : NotificationSwitches
{
    std::atomic<bool> thresholds = true, resets = true, deals = true;
    bool notifyThresholds() const override { return thresholds; }
    bool notifyResets() const override { return resets; }
    bool notifyDeals() const override { return deals; }
};

ProviderSnapshot reading(double used, std::optional<Date> reset = weeklyReset, bool isLive = true)
{
    return ProviderSnapshot{ProviderIdentity::claude(),
                            "Max",
                            used,
                            {{"5h", used / 2, std::nullopt}, {"Weekly", used, reset}},
                            noonMarch14,
                            isLive,
                            std::nullopt};
}

class NotificationManagerTest : public ::testing::Test
{
protected:
    void pass(std::vector<ProviderSnapshot> snapshots) { manager.handle(LimitsState{std::move(snapshots)}); }
    std::vector<std::string> identifiers() const
    {
        std::vector<std::string> ids;
        for (const auto& n : notifier.delivered())
            ids.push_back(n.identifier);
        return ids;
    }

    testing::FakeNotifier notifier;
    Switches switches;
    std::atomic<bool> production = true;
    testing::FakeClock clock{noonMarch14};
    NotificationManager manager{notifier, switches, [this] { return production.load(); }, clock,
                                DateTexts{[](Date d) { return Format::dayKey(d); },
                                          [](std::optional<Date> r, Date now) { return Format::resetPhrase(r, now); }}};
};

TEST_F(NotificationManagerTest, thresholdTable)
{
    struct Case
    {
        const char* name;
        double used;
        std::vector<int> fired;
    } cases[] = {
        {"74.9 fires nothing", 74.9, {}},
        {"exactly 75", 75, {75}},
        {"between 90 and 95", 94.99, {75, 90}},
        {"96 fires all three in order", 96, {75, 90, 95}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notifier.clear();
        NotificationManager fresh(notifier, switches, [] { return true; }, clock, {});
        fresh.handle(LimitsState{{reading(c.used, std::nullopt)}});
        std::vector<std::string> expected;
        for (const int t : c.fired)
            expected.push_back("threshold|claude|" + std::to_string(t) + "|0.0");
        EXPECT_EQ(identifiers(), expected);
    }
}

TEST_F(NotificationManagerTest, thresholdTextsAndLevels)
{
    pass({reading(96)});
    const auto sent = notifier.delivered();
    ASSERT_EQ(sent.size(), 3u);
    const std::string body = "4% of weekly left. Back to full " + Format::resetPhrase(weeklyReset, noonMarch14) + ".";
    EXPECT_EQ(sent[0], (Notification{"threshold|claude|75|1742000000.0", "Claude is running low", body,
                                     Notification::Urgency::normal}));
    EXPECT_EQ(sent[1].title, "Claude is running low");
    EXPECT_EQ(sent[2], (Notification{"threshold|claude|95|1742000000.0", "Claude is almost out", body,
                                     Notification::Urgency::critical}));
}

TEST_F(NotificationManagerTest, oncePerWindowPeriod)
{
    pass({reading(80)});
    pass({reading(80)});
    EXPECT_EQ(notifier.delivered().size(), 1u) << "the same window again fires nothing";
    pass({reading(80, weeklyReset.adding(604800))});
    EXPECT_EQ(identifiers().back(), "threshold|claude|75|1742604800.0") << "a new reset time is a new period";
    EXPECT_EQ(notifier.delivered().size(), 2u);
}

TEST_F(NotificationManagerTest, switchingThresholdsOnFiresWhatWasMissed)
{
    switches.thresholds = false;
    pass({reading(92)});
    EXPECT_TRUE(notifier.delivered().empty());
    switches.thresholds = true;
    pass({reading(92)});
    EXPECT_EQ(identifiers(),
              (std::vector<std::string>{"threshold|claude|75|1742000000.0", "threshold|claude|90|1742000000.0"}));
}

TEST_F(NotificationManagerTest, refillTable)
{
    struct Case
    {
        const char* name;
        std::optional<double> previous;
        double now;
        bool fires;
    } cases[] = {
        {"80 to 30", 80, 30, true},
        {"74.9 to 0", 74.9, 0, false},
        {"80 to 30.1", 80, 30.1, false},
        {"no previous pass", std::nullopt, 0, false},
    };
    switches.thresholds = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notifier.clear();
        NotificationManager fresh(
            notifier, switches, [] { return true; }, clock, DateTexts{[](Date d) { return Format::dayKey(d); }, {}});
        if (c.previous)
            fresh.handle(LimitsState{{reading(*c.previous)}});
        fresh.handle(LimitsState{{reading(c.now)}});
        if (!c.fires) {
            EXPECT_TRUE(notifier.delivered().empty());
            continue;
        }
        EXPECT_EQ(notifier.delivered(), (std::vector<Notification>{{"reset|claude|2025-03-14", "Fresh tank",
                                                                    "Claude just reset \u2014 you're back to full.",
                                                                    Notification::Urgency::normal}}));
    }
}

TEST_F(NotificationManagerTest, refillIsRememberedWhileItsSwitchIsOff)
{
    switches.thresholds = false;
    switches.resets = false;
    pass({reading(90)});
    switches.resets = true;
    pass({reading(10)});
    EXPECT_EQ(identifiers(), (std::vector<std::string>{"reset|claude|2025-03-14"}));
}

TEST_F(NotificationManagerTest, onlyLiveReadingsWithAWindowCount)
{
    auto noWindows = reading(99);
    noWindows.windows.clear();
    pass({reading(99, weeklyReset, false), noWindows});
    EXPECT_TRUE(notifier.delivered().empty());
}

TEST_F(NotificationManagerTest, developmentCopyStaysQuietAndKeepsNoState)
{
    production = false;
    pass({reading(96)});
    manager.handle(std::vector<DealEvent>{{"reset|codex|Weekly|2025-03-14"}});
    EXPECT_TRUE(notifier.delivered().empty());
    production = true;
    pass({reading(10)});
    EXPECT_TRUE(notifier.delivered().empty()) << "no previous binding was kept, so no refill";
}

TEST_F(NotificationManagerTest, dealsNotifyInOrderUnlessSwitchedOff)
{
    const std::vector<DealEvent> deals{
        {"reset|codex|Weekly|2025-03-14", DealKind::reset, ProviderKind::codex, "Codex: limits reset early", "d1"},
        {"capchange|claude|Weekly|2025-03-14", DealKind::boost, ProviderKind::claude, "t2", "d2"},
    };
    switches.deals = false;
    manager.handle(deals);
    switches.deals = true;
    manager.handle(std::vector<DealEvent>{});
    EXPECT_TRUE(notifier.delivered().empty()) << "nothing queued while switched off";
    manager.handle(deals);
    EXPECT_EQ(
        notifier.delivered(),
        (std::vector<Notification>{
            {"deal|reset|codex|Weekly|2025-03-14", "Codex: limits reset early", "d1", Notification::Urgency::normal},
            {"deal|capchange|claude|Weekly|2025-03-14", "t2", "d2", Notification::Urgency::normal}}));
}

TEST_F(NotificationManagerTest, windowTitlesAreLowerCasedByUnicodeRules)
{
    const std::pair<const char*, const char*> titles[] = {
        {"Ünlimited · week", "ünlimited · week"},
        {"ÉLITE · Session", "élite · session"},
        {"ΔΕΛΤΑ", "δελτα"},
    };
    for (const auto& [title, lowered] : titles) {
        SCOPED_TRACE(title);
        notifier.clear();
        NotificationManager fresh(notifier, switches, [] { return true; }, clock, {});
        fresh.handle(LimitsState{{ProviderSnapshot{ProviderIdentity::claude(), "Max", 80, {{title, 80, std::nullopt}},
                                                   noonMarch14, true, std::nullopt}}});
        ASSERT_FALSE(notifier.delivered().empty());
        EXPECT_EQ(notifier.delivered().back().body, "20% of " + std::string(lowered) + " left.");
    }
}

TEST_F(NotificationManagerTest, unusualPercentagesStayReadable)
{
    // Over 100 % used gives a negative remainder (not clamped); a non-finite one no number at all.
    pass({reading(112.5, std::nullopt)});
    EXPECT_EQ(notifier.delivered().back().body, "-13% of weekly left.");
    notifier.clear();
    NotificationManager fresh(notifier, switches, [] { return true; }, clock, {});
    fresh.handle(LimitsState{{reading(std::numeric_limits<double>::infinity(), std::nullopt)}});
    ASSERT_EQ(notifier.delivered().size(), 3u);
    EXPECT_EQ(notifier.delivered().back().body, "\u2014% of 5h left.") << "both windows tie; the first binds";
}

TEST_F(NotificationManagerTest, firedThresholdsStayBounded)
{
    // 250 window periods at 80 %: the memory is cut, and the current window is not notified again.
    for (int i = 0; i < 250; ++i)
        pass({reading(80, weeklyReset.adding(i))});
    pass({reading(80, weeklyReset.adding(249))});
    EXPECT_EQ(notifier.delivered().size(), 250u);
}

} // namespace
} // namespace tarnwick::limits
