#include "analytics/TarnwickFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace {

using tarnwick::platform::Date;
namespace Format = tarnwick::analytics::TarnwickFormat;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// ICU's time formats put a narrow no-break space before AM/PM; date intervals join with thin
// spaces around an en dash.
#define NNBSP "\u202F"
#define RANGE_DASH "\u2009\u2013\u2009"

// Makes another locale ICU's default for the lifetime of the object.
class ScopedIcuLocale
{
public:
    explicit ScopedIcuLocale(const char* id)
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(id), status);
    }
    ~ScopedIcuLocale()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_previous, status);
    }

private:
    icu::Locale m_previous = icu::Locale::getDefault();
};

// Makes another zone the C library's local time zone for the lifetime of the object.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* previous = std::getenv("TZ")) {
            m_previous = previous;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_previous) {
            ::setenv("TZ", m_previous->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::optional<std::string> m_previous;
};

// Makes another zone ICU's default for the lifetime of the object.
class ScopedIcuTimeZone
{
public:
    explicit ScopedIcuTimeZone(const char* zone)
    {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString(zone, -1, US_INV)));
    }
    ~ScopedIcuTimeZone() { icu::TimeZone::adoptDefault(m_previous.release()); }

private:
    std::unique_ptr<icu::TimeZone> m_previous{icu::TimeZone::createDefault()};
};

// Every case runs in English (United States) and New York time, for ICU and the C library alike,
// whatever the environment says.
class TarnwickFormat : public testing::Test
{
private:
    ScopedIcuLocale m_locale{"en_US"};
    ScopedIcuTimeZone m_icuZone{"America/New_York"};
    ScopedTimeZone m_zone{"America/New_York"};
};

TEST_F(TarnwickFormat, moneyPlainAndCompact)
{
    struct Case
    {
        double amount;
        bool compact;
        const char* expected;
    };
    const Case cases[] = {
        {12.5, false, "$12.5"}, // no trailing zero
        {12.34, false, "$12.34"},
        {12.004, false, "$12"},
        {1234.56, false, "$1,235"}, // no decimals from 100 up
        {1234567.891, false, "$1,234,568"},
        {99.999, false, "$100"}, // within half a cent of a whole number
        {3.994, false, "$3.99"},
        {0.125, false, "$0.12"}, // half-even
        {2.675, false, "$2.68"}, // the decimal value is rounded, not its binary neighbour
        {0, false, "$0"},
        {-12.5, false, "$-12.5"},
        {-0.001, false, "$0"}, // never "$-0"
        {-nan, false, "$NaN"}, // never "$-NaN"
        {999.7, true, "$1,000"}, // below the compact threshold
        {12.5, true, "$12.5"},
        {1000, true, "$1.0K"},
        {9999, true, "$10.0K"},
        {10000, true, "$10K"},
        {999999, true, "$1000K"},
        {1500000, true, "$1.5M"},
        {9999999, true, "$10.0M"},
        {12000000, true, "$12M"},
        {-1500, true, "$-1.5K"},
        {-12000000, true, "$-12M"},
        {infinity, true, "$\u221E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << (c.compact ? " compact" : ""));
        EXPECT_EQ(Format::money(c.amount, c.compact), c.expected);
    }
    EXPECT_EQ(Format::money(1234.56), "$1,235");
}

TEST_F(TarnwickFormat, moneyIgnoresTheLocale)
{
    ScopedIcuLocale german("de_DE");
    EXPECT_EQ(Format::money(1234.56), "$1,235");
    EXPECT_EQ(Format::money(12.34), "$12.34");
    EXPECT_EQ(Format::money(1500000, true), "$1.5M");
}

TEST_F(TarnwickFormat, tokensMoveUpAUnitBeforePrinting1000)
{
    struct Case
    {
        std::uint64_t count;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1'000, "1.0K"},
        {999'949, "999.9K"},
        {999'950, "1.00M"},
        {9'994'999, "9.99M"},
        {9'995'000, "10.0M"},
        {999'949'999, "999.9M"},
        {999'950'000, "1.00B"},
        {9'994'999'999, "9.99B"},
        {9'995'000'000, "10.0B"},
        {UINT64_MAX, "18446744073.7B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Format::tokens(c.count), c.expected);
    }
}

TEST_F(TarnwickFormat, percentageWritesOneDecimalUnlessDigitsIsZero)
{
    struct Case
    {
        double fraction;
        int digits;
        const char* expected;
    };
    const Case cases[] = {
        {0.4235, 1, "42.4%"}, {0.4235, 0, "42%"},   {1.5, 3, "150.0%"},
        {0, 1, "0.0%"},       {0.125, 0, "12%"}, // half-even, as printf rounds
        {0.015, 0, "2%"},     {-0.25, 1, "-25.0%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fraction << " digits " << c.digits);
        EXPECT_EQ(Format::percentage(c.fraction, c.digits), c.expected);
    }
    EXPECT_EQ(Format::percentage(0.4235), "42.4%");
}

TEST_F(TarnwickFormat, leftTextRoundsHalvesAwayFromZeroWithoutClamping)
{
    struct Case
    {
        double used;
        const char* expected;
    };
    const Case cases[] = {
        {37.5, "62% left"}, {62.5, "37% left"}, {0, "100% left"},     {-0.4, "100% left"},
        {99.5, "0% left"},  {104, "-4% left"},  {nan, "\u2014 left"}, {infinity, "\u2014 left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.used);
        EXPECT_EQ(Format::leftText(c.used), c.expected);
    }
}

TEST_F(TarnwickFormat, agePhraseTruncatesEachUnit)
{
    const Date now = Date::fromSince1970(1773504000);
    struct Case
    {
        double age;
        const char* expected;
    };
    const Case cases[] = {
        {-3600, "just now"}, // a reading dated in the future
        {0, "just now"},
        {89.9, "just now"},
        {90, "1 min ago"},
        {119.9, "1 min ago"},
        {3599, "59 min ago"},
        {3600, "1 hr ago"},
        {47 * 3600, "47 hr ago"},
        {48 * 3600 - 1, "47 hr ago"},
        {48 * 3600, "2 days ago"}, // never "1 days ago"
        {30 * 86400 + 5, "30 days ago"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        EXPECT_EQ(Format::agePhrase(now.adding(-c.age), now), c.expected);
    }
}

TEST_F(TarnwickFormat, resetPhraseByDistance)
{
    // Saturday 14 March 2026, 12:00 in New York.
    const Date now = Date::fromSince1970(1773504000);
    struct Case
    {
        double ahead;
        const char* expected;
    };
    const Case cases[] = {
        {-1, "any moment"},
        {0, "any moment"},
        {1, "12:00" NNBSP "PM"},
        {3 * 3600, "3:00" NNBSP "PM"},
        {79'199, "9:59" NNBSP "AM"},
        {79'200, "Sun 10:00" NNBSP "AM \u00B7 1d"},
        {30 * 3600, "Sun 6:00" NNBSP "PM \u00B7 1d"},
        {2.5 * 86400, "Tue 12:00" NNBSP "AM \u00B7 3d"}, // halves away from zero
        {6 * 86400, "Fri 12:00" NNBSP "PM \u00B7 6d"},
        {561'599, "Fri 11:59" NNBSP "PM \u00B7 6d"},
        {561'600, "Mar 21"},
        {40 * 86400, "Apr 23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ahead);
        EXPECT_EQ(Format::resetPhrase(now.adding(c.ahead), now), c.expected);
    }
    EXPECT_EQ(Format::resetPhrase(std::nullopt, now), "refills continuously");
    EXPECT_EQ(Format::resetPhrase(Date::fromSince1970(nan), now), "any moment");
}

TEST_F(TarnwickFormat, resetPhraseFollowsTheLocalesClock)
{
    ScopedIcuLocale german("de_DE");
    const Date now = Date::fromSince1970(1773504000);
    EXPECT_EQ(Format::resetPhrase(now.adding(3 * 3600), now), "15:00");
    EXPECT_EQ(Format::resetPhrase(now.adding(7 * 86400), now), "21. M\u00E4rz");
}

TEST_F(TarnwickFormat, bytesInKilobytesOrMegabytes)
{
    struct Case
    {
        std::uint64_t count;
        const char* expected;
    };
    const Case cases[] = {
        {0, "Zero KB"},
        {1, "0 KB"}, // never bytes
        {499, "0 KB"},
        {550, "1 KB"},
        {2'500, "2 KB"}, // half-even
        {5'500, "6 KB"},
        {999'499, "999 KB"},
        {999'999, "1,000 KB"},
        {1'000'000, "1 MB"},
        {5'500'000, "5.5 MB"},
        {55'000'000, "55 MB"},
        {123'456'789, "123.5 MB"},
        {5'500'000'000, "5,500 MB"}, // never gigabytes
        {static_cast<std::uint64_t>(INT64_MAX), "9,223,372,036,854.8 MB"},
        {UINT64_MAX, "9,223,372,036,854.8 MB"}, // clamped to the largest signed count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Format::bytes(c.count), c.expected);
    }
}

TEST_F(TarnwickFormat, bytesUseTheLocalesNumberMarks)
{
    ScopedIcuLocale german("de_DE");
    EXPECT_EQ(Format::bytes(5'500'000), "5,5 MB");
    EXPECT_EQ(Format::bytes(999'999), "1.000 KB");
}

TEST_F(TarnwickFormat, integerGroupsDigitsInTheLocale)
{
    EXPECT_EQ(Format::integer(0), "0");
    EXPECT_EQ(Format::integer(999), "999");
    EXPECT_EQ(Format::integer(12345), "12,345");
    EXPECT_EQ(Format::integer(-2500000), "-2,500,000");
    ScopedIcuLocale german("de_DE");
    EXPECT_EQ(Format::integer(12345), "12.345");
}

TEST_F(TarnwickFormat, withTemplateOrdersTheFieldsForTheLocale)
{
    const Date march3 = Date::fromSince1970(1772514000); // Tuesday 3 March 2026, 00:00 local
    EXPECT_EQ(Format::withTemplate(march3, "EEEMMMd"), "Tue, Mar 3");
    ScopedIcuLocale german("de_DE");
    EXPECT_EQ(Format::withTemplate(march3, "EEEMMMd"), "Di., 3. M\u00E4rz");
}

TEST_F(TarnwickFormat, dateRangeWritesSharedPartsOnceInLocalTime)
{
    const Date march3 = Date::fromSince1970(1772514000); // 3 March 2026, 00:00 local
    struct Case
    {
        Date start;
        Date end;
        const char* expected;
    };
    const Case cases[] = {
        {march3, march3, "Mar 3, 2026"},
        // 23:30 local on 14 March is already 15 March in UTC.
        {march3, Date::fromSince1970(1773545400), "Mar 3" RANGE_DASH "14, 2026"},
        {march3, march3.adding(41 * 86400), "Mar 3" RANGE_DASH "Apr 13, 2026"},
        {Date::fromSince1970(1766250000), Date::fromSince1970(1767632400), "Dec 20, 2025" RANGE_DASH "Jan 5, 2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Format::dateRange(c.start, c.end), c.expected);
    }
}

TEST_F(TarnwickFormat, datesFollowTheDefaultZoneWhenItChanges)
{
    // 3 March 2026, 00:00 in New York is 14:00 in Tokyo; formatted once in each zone and again in the first.
    const Date march3 = Date::fromSince1970(1772514000);
    const auto texts = [&] {
        return std::pair{Format::withTemplate(march3, "MMMdj"), Format::dateRange(march3, march3.adding(3600))};
    };
    const auto newYork = texts();
    std::pair<std::string, std::string> tokyo;
    {
        ScopedIcuTimeZone zone("Asia/Tokyo");
        tokyo = texts();
    }
    EXPECT_EQ(newYork.first, "Mar 3, 12" NNBSP "AM");
    EXPECT_EQ(tokyo.first, "Mar 3, 2" NNBSP "PM");
    EXPECT_EQ(newYork.second, "Mar 3, 2026");
    EXPECT_EQ(texts(), newYork);
}

TEST_F(TarnwickFormat, modelDisplayNames)
{
    struct Case
    {
        const char* model;
        const char* expected;
    };
    const Case cases[] = {
        {"gpt-5.3-codex", "GPT-5.3 Codex"},
        {"claude-sonnet-4-5-20250929", "Claude Sonnet 4 5"},
        {"gpt-4o-2024-08-06", "GPT-4o"},
        {"claude-3-5-haiku-latest", "Claude 3 5 Haiku"},
        {"gpt-oss-120b", "GPT Oss 120b"},
        {"", ""},
        {"GPT", "GPT"},
        {"gpt", "GPT"},
        {"Other (3 models)", "Other (3 models)"},
        {"Claude-Opus-4", "Claude Opus 4"},
        {"claude--opus-", "Claude Opus"},         // empty parts dropped
        {"claude-latest-opus", "Claude Opus"},    // "-latest" anywhere
        {"model-20250101-x", "Model 20250101 X"}, // only a trailing date goes
        {"model-123456789", "Model 123456789"},   // nine digits are no date
        {"gpt-4o-2024-08-06-20250101", "GPT-4o"}, // each suffix removed once, eight digits first
        {"model-2025-1-01", "Model 2025 1 01"},
        {"x-\u0662\u0660\u0662\u0665\u0660\u0661\u0660\u0661", "X"}, // any decimal digits form a date
        {"gpt-\u00BD", "GPT-\u00BD"},                                // numeric, not a digit
        {"\u00C9clair-\u00DFeta", "\u00C9clair SSeta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(Format::modelDisplayName(c.model), c.expected);
    }
}

TEST_F(TarnwickFormat, dayKeyIsTheLocalDay)
{
    const Date march8 = Date::fromSince1970(1772946000); // 2026-03-08 00:00 EST
    struct Case
    {
        Date date;
        const char* expected;
    };
    const Case cases[] = {
        {march8, "2026-03-08"},
        {march8.adding(-0.5), "2026-03-07"},
        {march8.adding(23 * 3600 - 1), "2026-03-08"}, // a 23-hour day
        {march8.adding(23 * 3600), "2026-03-09"},
        {Date::distantPast(), "0001-01-01"},
        {Date::fromSince1970(nan), "0001-01-01"},
        {Date::fromSince1970(1e18), "9999-12-31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Format::dayKey(c.date), c.expected);
    }
}

TEST_F(TarnwickFormat, dayDateIsTheStartOfTheLocalDayAndRoundTrips)
{
    struct Case
    {
        const char* key;
        double start; // seconds since 1970
        double hours; // length of the day
    };
    const Case cases[] = {
        {"2026-03-08", 1772946000, 23}, // clocks go forward
        {"2026-11-01", 1793505600, 25}, // clocks go back
        {"2026-03-14", 1773460800, 24},
        {"2024-02-29", 1709182800, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto start = Format::dayDate(c.key);
        ASSERT_TRUE(start.has_value());
        EXPECT_EQ(start->since1970(), c.start);
        EXPECT_EQ(Format::dayKey(*start), c.key);
        EXPECT_EQ(Format::dayKey(start->adding(-1)) < c.key, true);
        EXPECT_EQ(Format::dayKey(start->adding(c.hours * 3600 - 1)), c.key);
        EXPECT_NE(Format::dayKey(start->adding(c.hours * 3600)), c.key);
    }
}

TEST_F(TarnwickFormat, dayDateStartsASkippedMidnightAtTheFirstInstant)
{
    // São Paulo moved its clocks from 00:00 to 01:00 on 4 November 2018.
    ScopedTimeZone saoPaulo("America/Sao_Paulo");
    const auto start = Format::dayDate("2018-11-04");
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->since1970(), 1541300400); // 01:00 local, 03:00 UTC
    EXPECT_EQ(Format::dayKey(*start), "2018-11-04");
    EXPECT_EQ(Format::dayKey(start->adding(-1)), "2018-11-03");
}

TEST_F(TarnwickFormat, dayDateRefusesAnythingButARealDay)
{
    const char* invalid[] = {
        "",
        "2026-02-30",
        "2025-02-29",
        "2026-13-01",
        "2026-00-10",
        "2026-01-00",
        "0000-01-01",
        "2026-1-05",
        "2026-01-5",
        "26-01-05",
        "2026-01-05x",
        " 2026-01-05",
        "2026/01/05",
        "+026-01-05",
        "2026-01-05\n",
        "\uFF12\uFF10\uFF12\uFF16-01-05", // full-width digits
    };
    for (const char* key : invalid) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(Format::dayDate(key).has_value());
    }
    EXPECT_TRUE(Format::dayDate("2000-02-29").has_value());
    EXPECT_EQ(Format::dayKey(*Format::dayDate("0001-01-01")), "0001-01-01");
    EXPECT_EQ(Format::dayKey(*Format::dayDate("9999-12-31")), "9999-12-31");
}

} // namespace
