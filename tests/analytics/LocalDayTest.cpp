#include "analytics/LocalDay.h"

#include "analytics/TarnwickFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::analytics {
namespace {

using platform::Date;

// Makes another zone the C library's local time zone for the lifetime of the object.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* previous = std::getenv("TZ"))
            m_previous = previous;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_previous)
            ::setenv("TZ", m_previous->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_previous;
};

constexpr std::int64_t jan15At2330 = 1736983800; // 2025-01-15T23:30:00Z

TEST(LocalDay, ParsesTheInternetDateTimeForms)
{
    struct Case
    {
        const char* text;
        double since1970;
        bool fractional;
    };
    const Case cases[] = {
        {"2025-01-15T23:30:00Z", jan15At2330, false},
        {"2025-01-15T23:30:00.123Z", jan15At2330 + 0.123, true},
        {"2025-01-15T23:30:00.1Z", jan15At2330 + 0.1, true},
        {"2025-01-15T23:30:00.123456789Z", jan15At2330 + 0.123456789, true},
        {"2025-01-16T01:30:00+02:00", jan15At2330, false},
        {"2025-01-15T18:30:00.5-05:00", jan15At2330 + 0.5, true},
        {"2025-01-16T05:15:00+05:45", jan15At2330, false},
        {"2025-01-15T23:30:00-00:00", jan15At2330, false},
        {"2024-02-29T12:00:00Z", 1709208000, false},
        {"1969-12-31T23:59:59Z", -1, false},
        {"0001-01-01T00:00:00Z", -62135596800, false},
        {"9999-12-31T23:59:59Z", 253402300799, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = LocalDay::parse(c.text);
        ASSERT_TRUE(parsed);
        EXPECT_NEAR(parsed->since1970(), c.since1970, 1e-6);
        // Each formatter takes only its own form; parse takes either.
        EXPECT_EQ(LocalDay::fractionalFormatter().date(c.text).has_value(), c.fractional);
        EXPECT_EQ(LocalDay::plainFormatter().date(c.text).has_value(), !c.fractional);
    }
}

TEST(LocalDay, RejectsEverythingElse)
{
    const char* const texts[] = {
        "",
        "2025-01-15 23:30:00Z",    // space for T
        "2025-01-15T23:30:00",     // no zone
        "2025-01-15T23:30:00.123", // no zone
        "2025-01-15t23:30:00z",    // lower case
        "2025-01-15T23:30:00z",
        "2025-01-15T23:30:00+0200", // offset without colon
        "2025-01-15T23:30:00+02",
        "2025-01-15T23:30:00+2:00",
        "2025-01-15T23:30:00+24:00",
        "2025-01-15T23:30:00+02:60",
        "2025-01-15T23:30:00.Z",           // fraction without digits
        "2025-01-15T23:30:00.1234567890Z", // ten fractional digits
        "2025-01-15T23:30:00,123Z",
        "2025-01-15T23:30Z",
        "2025-01-15",
        "2025-1-15T23:30:00Z",
        "20250115T233000Z",
        "2025-02-29T00:00:00Z", // not a leap year
        "2025-13-01T00:00:00Z",
        "2025-00-01T00:00:00Z",
        "2025-04-31T00:00:00Z",
        "2025-01-00T00:00:00Z",
        "2025-01-15T24:00:00Z",
        "2025-01-15T23:60:00Z",
        "2025-01-15T23:59:60Z",
        " 2025-01-15T23:30:00Z",
        "2025-01-15T23:30:00Z ",
        "2025-01-15T23:30:00ZZ",
        "2025-01-15T23:30:00+02:00Z",
        "+2025-01-15T23:30:00Z",
        "2025-01-15T23:30:00\xEF\xBF\xBD",
        "2025-01-15T2\x00:30:00Z",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(LocalDay::parse(text));
        EXPECT_FALSE(LocalDay::fractionalFormatter().date(text));
        EXPECT_FALSE(LocalDay::plainFormatter().date(text));
    }
}

TEST(LocalDay, FormatsUtcTimestamps)
{
    struct Case
    {
        double since1970;
        const char* plain;
        const char* fractional;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {1740820502.75, "2025-03-01T09:15:02Z", "2025-03-01T09:15:02.750Z"},
        {-0.5, "1969-12-31T23:59:59Z", "1969-12-31T23:59:59.500Z"},
        {0, "1970-01-01T00:00:00Z", "1970-01-01T00:00:00.000Z"},
        {1e15, "9999-12-31T23:59:59Z", "9999-12-31T23:59:59.999Z"},
        {-1e15, "0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z"},
        {nan, "0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        const Date date = Date::fromSince1970(c.since1970);
        EXPECT_EQ(LocalDay::plainFormatter().string(date), c.plain);
        EXPECT_EQ(LocalDay::fractionalFormatter().string(date), c.fractional);
    }

    // What the plain formatter writes reads back as the same second and the same local day.
    const Date modified = Date::fromSince1970(1740820502.75);
    const std::string written = LocalDay::plainFormatter().string(modified);
    EXPECT_EQ(LocalDay::parse(written)->since1970(), 1740820502.0);
    EXPECT_EQ(LocalDay::from(written, Date::distantPast()), TarnwickFormat::dayKey(modified));
}

TEST(LocalDay, DayKeysInThePinnedZone)
{
    // The tests run in America/New_York.
    const Date fallback = Date::fromSince1970(1700000000); // 2023-11-14 in New York
    struct Case
    {
        std::optional<std::string> timestamp;
        const char* day;
    };
    const Case cases[] = {
        {"2025-01-15T23:30:00.123Z", "2025-01-15"},
        {"2025-01-16T03:30:00Z", "2025-01-15"},
        {"2025-01-16T05:00:00Z", "2025-01-16"},
        {"2025-01-16T01:30:00+02:00", "2025-01-15"},
        {"2025-01-16T04:59:59.999999999Z", "2025-01-15"}, // must not round into the next second
        {"2025-03-10T03:59:59Z", "2025-03-09"},           // EDT began that morning
        {"2025-03-10T04:00:00Z", "2025-03-10"},
        {"2025-11-02T04:59:59Z", "2025-11-02"}, // the repeated hour
        {"2025-11-03T04:59:59Z", "2025-11-02"},
        {"2025-11-03T05:00:00Z", "2025-11-03"},
        {"2025-01-15 23:30:00Z", "2023-11-14"}, // unreadable: the fallback's day
        {"2025-01-15T23:30:00", "2023-11-14"},
        {"", "2023-11-14"},
        {std::nullopt, "2023-11-14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timestamp.value_or("(none)"));
        const std::optional<std::string_view> timestamp = c.timestamp;
        EXPECT_EQ(LocalDay::from(timestamp, fallback), c.day);
    }
    // A far or invalid fallback date gets the day TarnwickFormat gives it.
    for (const double seconds : {-1e300, 1e300, std::numeric_limits<double>::quiet_NaN(), -62135596800.0 - 7200}) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(LocalDay::from(std::nullopt, Date::fromSince1970(seconds)),
                  TarnwickFormat::dayKey(Date::fromSince1970(seconds)));
    }
}

TEST(LocalDay, SameInstantFallsOnTheDayOfTheZone)
{
    const Date instant = *LocalDay::parse("2025-01-15T23:30:00.123Z");
    struct Case
    {
        const char* zone;
        const char* day;
    };
    const Case cases[] = {
        {"UTC", "2025-01-15"},
        {"Etc/GMT-2", "2025-01-16"}, // UTC+2
        {"Asia/Kathmandu", "2025-01-16"},
        {"America/Los_Angeles", "2025-01-15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const ScopedTimeZone zone(c.zone);
        const LocalDay::Calendar calendar;
        EXPECT_EQ(calendar.dayKey(instant), c.day);
    }
}

// The cached calendar must give TarnwickFormat::dayKey's day for every instant, including the
// seconds around each clock change, in zones whose changes and midnights fall off the hour.
TEST(LocalDay, CalendarAgreesWithDayKeyAcrossClockChanges)
{
    struct Case
    {
        const char* zone;
        std::int64_t from; // seconds since 1970
        std::int64_t until;
    };
    const Case cases[] = {
        {"America/New_York", 1735689600, 1767225600}, // 2025
        {"Europe/London", 1711843200 - 86400 * 200, 1711843200 + 86400 * 300},
        {"Australia/Lord_Howe", 1735689600, 1767225600},                    // half-hour changes at :30 UTC
        {"Pacific/Chatham", 1735689600, 1767225600},                        // +12:45 / +13:45
        {"America/St_Johns", 1735689600, 1767225600},                       // -03:30 / -02:30
        {"Asia/Kathmandu", 504921600 - 86400 * 30, 504921600 + 86400 * 30}, // +05:30 to +05:45 in 1986
        {"Pacific/Apia", 1293840000, 1341100800},                           // skipped 2011-12-30 entirely
        {"Asia/Tehran", 1609459200, 1640995200}, // 2021: changes at local midnight, at :30 UTC
        {"UTC", 1735689600, 1767225600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const ScopedTimeZone zone(c.zone);
        const auto check = [](const LocalDay::Calendar& calendar, std::int64_t seconds) {
            const Date date = Date::fromSince1970(static_cast<double>(seconds));
            const std::string expected = TarnwickFormat::dayKey(date);
            const std::string actual = calendar.dayKey(date);
            if (actual != expected)
                ADD_FAILURE() << "at " << seconds << ": " << actual << " instead of " << expected;
            return actual == expected;
        };

        // A sweep over more than a year, longer than the cache holds.
        const LocalDay::Calendar swept;
        std::vector<std::int64_t> changes;
        long previousOffset = 0;
        for (std::int64_t seconds = c.from; seconds < c.until; seconds += 613) {
            if (!check(swept, seconds))
                return;
            const auto time = static_cast<std::time_t>(seconds);
            std::tm parts{};
            ::localtime_r(&time, &parts);
            if (seconds != c.from && parts.tm_gmtoff != previousOffset)
                changes.push_back(seconds);
            previousOffset = parts.tm_gmtoff;
        }
        EXPECT_EQ(changes.empty(), std::string(c.zone) == "UTC");

        // The hours around each change, from a cold cache and then from a warm one.
        const LocalDay::Calendar aroundChanges;
        for (int pass = 0; pass < 2; ++pass) {
            for (const std::int64_t change : changes) {
                for (std::int64_t seconds = change - 3 * 3600; seconds < change + 3 * 3600; seconds += 7) {
                    if (!check(aroundChanges, seconds))
                        return;
                }
            }
        }
    }
}

} // namespace
} // namespace tarnwick::analytics
