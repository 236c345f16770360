#include "analytics/DashboardCalendar.h"

#include "DashboardFixtures.h"

#include <gtest/gtest.h>

namespace tarnwick::analytics {
namespace {

using namespace testing;
namespace Calendar = DashboardCalendar;

TEST(DashboardCalendar, dayStartsAgreeWithTheDayKeysInZonesWithClockChanges)
{
    // New York; São Paulo and Havana, which changed their clocks at midnight; Lord Howe, with a
    // half-hour change; Apia, which skipped 2011-12-30 altogether.
    for (const std::string zone :
         {"America/New_York", "America/Sao_Paulo", "America/Havana", "Australia/Lord_Howe", "Pacific/Apia"}) {
        SCOPED_TRACE(zone);
        const ScopedTimeZone scoped(zone.c_str());
        for (Calendar::DayNumber day = *Calendar::dayNumber("2010-01-01"); day <= *Calendar::dayNumber("2026-12-31");
             ++day) {
            const std::string key = Calendar::dayKey(day);
            ASSERT_EQ(Calendar::dayStart(day), TarnwickFormat::dayDate(key)) << key;
            const bool skipped = zone == "Pacific/Apia" && key == "2011-12-30";
            ASSERT_EQ(Calendar::dayNumber(Calendar::dayStart(day)), skipped ? day + 1 : day) << key;
        }
    }
}

TEST(DashboardCalendar, dayKeysAndNumbers)
{
    EXPECT_EQ(Calendar::dayNumber("1970-01-01"), 0);
    EXPECT_EQ(Calendar::dayNumber("2026-08-11"), 20676);
    EXPECT_EQ(Calendar::dayKey(20676), "2026-08-11");
    EXPECT_EQ(Calendar::dayNumber("0001-01-01"), Calendar::firstDay);
    EXPECT_EQ(Calendar::dayNumber("9999-12-31"), Calendar::lastDay);
    EXPECT_EQ(Calendar::dayKey(Calendar::lastDay + 5), "9999-12-31");
    for (const char* bad : {"2026-02-29", "2024-13-01", "0000-01-01", "2026-8-11", "2026-08-11 ", "2026/08/11", ""})
        EXPECT_EQ(Calendar::dayNumber(bad), std::nullopt) << bad;
    EXPECT_EQ(Calendar::dayNumber("2024-02-29"), *Calendar::dayNumber("2024-03-01") - 1);
    EXPECT_EQ(Calendar::dayNumber(Date{std::numeric_limits<double>::quiet_NaN()}), Calendar::firstDay);
    EXPECT_EQ(Calendar::dayNumber(at("2026-08-11", 23.99)), 20676);
}

TEST(DashboardCalendar, addingDaysKeepsTheTimeOfDay)
{
    struct Case
    {
        Date from;
        std::int64_t days;
        std::optional<Date> expected;
    };
    const Case cases[] = {
        // at() counts elapsed hours: noon on a 23-hour day is 11 hours after its start.
        {at("2026-03-07", 12), 1, at("2026-03-08", 11)},
        {at("2026-10-31", 12), 1, at("2026-11-01", 13)},
        {at("2026-03-07", 2.5), 1, at("2026-03-08", 2.5)}, // 02:30 does not exist: 03:30
        {at("2026-10-31", 1.5), 1, at("2026-11-01", 1.5)}, // 01:30 happens twice: the first
        {at("2026-11-08", 1.5), -7, at("2026-11-01", 1.5)},
        {at("2026-08-11"), -364, at("2025-08-12")},
        {at("9999-12-31", 5), 1, std::nullopt},
        {at("0001-01-02"), -2, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(TarnwickFormat::dayKey(test.from) + " + " + std::to_string(test.days));
        EXPECT_EQ(Calendar::addingDays(test.from, test.days), test.expected);
    }

    // A day's first instant moves to the target day's first instant, even when that is not midnight.
    const ScopedTimeZone saoPaulo("America/Sao_Paulo");
    EXPECT_EQ(Calendar::addingDays(at("2018-11-03"), 1), at("2018-11-04"));
    EXPECT_EQ(Calendar::addingDays(at("2018-11-04"), 1), at("2018-11-05"));
    EXPECT_EQ(Calendar::addingDays(at("2018-11-03", 0.5), 1), at("2018-11-04", 0.5)); // 00:30 was skipped: 01:30
}

TEST(DashboardCalendar, weeksAndWeekdayNames)
{
    const Calendar::DayNumber tuesday = *Calendar::dayNumber("2026-08-11");
    EXPECT_EQ(Calendar::weekday(tuesday), 3);
    EXPECT_EQ(Calendar::weekday(0), 5);                  // 1970-01-01, a Thursday
    EXPECT_EQ(Calendar::weekday(Calendar::firstDay), 2); // 0001-01-01, a Monday

    struct Case
    {
        const char* locale;
        int firstWeekday;
        const char* weekStart;
        const char* name;
    };
    const Case cases[] = {
        {"en_US", 1, "2026-08-09", "Tue"},
        {"de_DE", 2, "2026-08-10", "Di"},
        {"fr_FR", 2, "2026-08-10", "mar."},
        {"ar_EG", 7, "2026-08-08", "\u0627\u0644\u062B\u0644\u0627\u062B\u0627\u0621"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.locale);
        const ScopedIcuLocale locale(test.locale);
        EXPECT_EQ(Calendar::firstWeekday(), test.firstWeekday);
        EXPECT_EQ(Calendar::startOfWeek(tuesday), Calendar::dayNumber(test.weekStart));
        EXPECT_EQ(Calendar::startOfWeek(*Calendar::dayNumber(test.weekStart)), Calendar::dayNumber(test.weekStart));
        EXPECT_EQ(Calendar::shortWeekdayName(tuesday), test.name);
    }
    const ScopedIcuLocale american("en_US");
    EXPECT_EQ(Calendar::startOfWeek(Calendar::firstDay), std::nullopt); // the Sunday before does not exist
}

} // namespace
} // namespace tarnwick::analytics
