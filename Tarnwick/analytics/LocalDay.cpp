#include "analytics/LocalDay.h"

#include "platform/clock/CivilDate.h"
#include "platform/clock/InternetDateTime.h"

#include "analytics/DateLimits.h"
#include "analytics/TarnwickFormat.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

namespace tarnwick::analytics {
namespace {

using platform::CivilDate;
using platform::civilFromDays;
using platform::Date;
using platform::daysFromCivil;
using platform::floorDivide;

constexpr std::int64_t secondsPerDay = 86400;
constexpr std::int64_t secondsPerHour = 3600;
constexpr std::int64_t referenceSince1970 = 978307200;

// Instants between 1000-01-01 and 9000-01-01 UTC use the offset cache; the rare others ask
// TarnwickFormat::dayKey directly.
constexpr std::int64_t cachedFrom = -30610224000;
constexpr std::int64_t cachedUntil = 221845392000;
// Packing of a cache slot: (hour + hourBias) << 20 | (offset + offsetBias).
constexpr std::int64_t hourBias = std::int64_t{1} << 30;
constexpr std::int64_t offsetBias = std::int64_t{1} << 19;
constexpr std::uint64_t offsetMask = (std::uint64_t{1} << 20) - 1;

// Formatted dates are kept within 0001-01-01T00:00:00Z ... 9999-12-31T23:59:59Z.
constexpr std::int64_t earliestFormatted = -62135596800;
constexpr std::int64_t latestFormatted = 253402300799;

// "yyyy-MM-dd" of the civil day `days` after 1970-01-01; years 1...9999 only.
std::string civilDayKey(std::int64_t days)
{
    // Consecutive log lines mostly fall on one day; the conversion costs more than the lookup.
    thread_local std::int64_t lastDays = std::numeric_limits<std::int64_t>::min();
    thread_local char lastKey[10];
    if (days != lastDays) {
        platform::putDayKey(lastKey, civilFromDays(days));
        lastDays = days;
    }
    return std::string(lastKey, sizeof lastKey);
}

// Local wall time minus UTC at `seconds`, as the C library's local time shows it.
std::optional<std::int64_t> localOffset(std::int64_t seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (::localtime_r(&time, &parts) == nullptr)
        return std::nullopt;
    const std::int64_t local =
        daysFromCivil(std::int64_t{parts.tm_year} + 1900, static_cast<unsigned>(parts.tm_mon + 1),
                      static_cast<unsigned>(parts.tm_mday)) *
            secondsPerDay +
        parts.tm_hour * secondsPerHour + parts.tm_min * 60 + parts.tm_sec;
    return local - seconds;
}

// An instant read from an internet date-time: whole seconds since 1970 and the fraction.
struct Instant
{
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    bool hasFraction = false;

    Date date() const
    {
        return Date::fromSinceReference(static_cast<double>(seconds - referenceSince1970) +
                                        static_cast<double>(nanoseconds) / 1e9);
    }
};

// An internet date-time with at most nine fractional digits.
std::optional<Instant> parseInternetDate(std::string_view text)
{
    const auto parsed = platform::InternetDateTime::parse(text);
    if (!parsed || parsed->fraction.size() > 9)
        return std::nullopt;
    Instant instant;
    instant.seconds = parsed->seconds;
    if (!parsed->fraction.empty()) {
        std::uint32_t nanoseconds = 0;
        for (const char digit : parsed->fraction)
            nanoseconds = nanoseconds * 10 + static_cast<std::uint32_t>(digit - '0');
        for (std::size_t scale = parsed->fraction.size(); scale < 9; ++scale)
            nanoseconds *= 10;
        instant.nanoseconds = nanoseconds;
        instant.hasFraction = true;
    }
    return instant;
}

} // namespace

std::optional<Date> LocalDay::InternetDateFormatter::date(std::string_view text) const
{
    const auto instant = parseInternetDate(text);
    if (!instant || instant->hasFraction != m_fractional)
        return std::nullopt;
    return instant->date();
}

std::string LocalDay::InternetDateFormatter::string(Date date) const
{
    double seconds = date.since1970();
    if (std::isnan(seconds))
        seconds = static_cast<double>(earliestFormatted);
    seconds = std::clamp(seconds, static_cast<double>(earliestFormatted), static_cast<double>(latestFormatted + 1));
    // Whole milliseconds (or seconds), rounded down and kept within the formatted years.
    const std::int64_t unitsPerSecond = m_fractional ? 1000 : 1;
    const auto units = std::clamp(static_cast<std::int64_t>(std::floor(seconds * static_cast<double>(unitsPerSecond))),
                                  earliestFormatted * unitsPerSecond, (latestFormatted + 1) * unitsPerSecond - 1);
    const std::int64_t wholeSeconds = floorDivide(units, unitsPerSecond);
    const std::int64_t days = floorDivide(wholeSeconds, secondsPerDay);
    const std::int64_t secondOfDay = wholeSeconds - days * secondsPerDay;

    std::string text = civilDayKey(days);
    text.resize(m_fractional ? 24 : 20);
    text[10] = 'T';
    platform::putDigits(text.data() + 11, secondOfDay / secondsPerHour, 2);
    text[13] = ':';
    platform::putDigits(text.data() + 14, secondOfDay / 60 % 60, 2);
    text[16] = ':';
    platform::putDigits(text.data() + 17, secondOfDay % 60, 2);
    if (m_fractional) {
        text[19] = '.';
        platform::putDigits(text.data() + 20, units - wholeSeconds * unitsPerSecond, 3);
    }
    text.back() = 'Z';
    return text;
}

std::string LocalDay::Calendar::dayKey(Date date) const
{
    // The same rounding as TarnwickFormat::dayKey: NaN is the earliest date, far dates are
    // clamped, and a fraction of a second belongs to the second it starts in.
    return dayKey(static_cast<std::int64_t>(std::floor(usableSince1970(date))));
}

std::string LocalDay::Calendar::dayKey(std::int64_t secondsSince1970) const
{
    const auto direct = [&] {
        return TarnwickFormat::dayKey(Date::fromSince1970(static_cast<double>(secondsSince1970)));
    };
    if (secondsSince1970 < cachedFrom || secondsSince1970 > cachedUntil)
        return direct();

    const std::int64_t hour = floorDivide(secondsSince1970, secondsPerHour);
    const auto tag = static_cast<std::uint64_t>(hour + hourBias);
    auto& slot = m_hourOffsets[static_cast<std::uint64_t>(hour) & (cacheSize - 1)];
    const std::uint64_t entry = slot.load(std::memory_order_relaxed);
    std::int64_t offset = 0;
    if (entry != 0 && entry >> 20 == tag) {
        offset = static_cast<std::int64_t>(entry & offsetMask) - offsetBias;
    } else {
        // An hour whose first and last second have the same offset has it throughout: zones
        // change their offset at most once an hour.
        const auto first = localOffset(hour * secondsPerHour);
        const auto last = localOffset(hour * secondsPerHour + secondsPerHour - 1);
        if (!first || !last || *first != *last || *first <= -offsetBias || *first >= offsetBias)
            return direct();
        offset = *first;
        slot.store(tag << 20 | static_cast<std::uint64_t>(offset + offsetBias), std::memory_order_relaxed);
    }
    return civilDayKey(floorDivide(secondsSince1970 + offset, secondsPerDay));
}

const LocalDay::Calendar& LocalDay::calendar()
{
    static const Calendar shared;
    return shared;
}

const LocalDay::InternetDateFormatter& LocalDay::fractionalFormatter()
{
    static constexpr InternetDateFormatter formatter(true);
    return formatter;
}

const LocalDay::InternetDateFormatter& LocalDay::plainFormatter()
{
    static constexpr InternetDateFormatter formatter(false);
    return formatter;
}

std::optional<Date> LocalDay::parse(std::string_view text)
{
    // One pass serves both formatters: together they accept an optional fraction.
    const auto instant = parseInternetDate(text);
    if (!instant)
        return std::nullopt;
    return instant->date();
}

std::string LocalDay::from(std::optional<std::string_view> timestamp, Date fallback)
{
    // Whole seconds straight from the text: a fraction just below the next second must not round
    // up into it (and perhaps into the next day) on the way through a double.
    if (timestamp) {
        if (const auto instant = parseInternetDate(*timestamp))
            return calendar().dayKey(instant->seconds);
    }
    return calendar().dayKey(fallback);
}

} // namespace tarnwick::analytics
