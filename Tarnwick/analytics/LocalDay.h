#pragma once

// Turns log timestamps into local calendar day keys "yyyy-MM-dd", falling back to a given date
// when a timestamp is missing or unreadable. The process-wide calendar and the two timestamp
// formatters are made once, on first use, and are safe to use from any thread.
#include "platform/clock/Date.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::analytics {

class LocalDay
{
public:
    // Internet date-times such as "2025-03-01T09:15:02Z" or "2025-03-01T09:15:02.123-05:00": a
    // full date, "T", a full time, then "Z" or a "+HH:MM"/"-HH:MM" offset. The fractional form
    // needs 1 to 9 fractional digits after the seconds, the plain form accepts none. Nothing else
    // is read: no space for "T", no lower case, no zone-less or colon-less forms.
    class InternetDateFormatter
    {
    public:
        explicit constexpr InternetDateFormatter(bool withFractionalSeconds) : m_fractional(withFractionalSeconds) {}

        std::optional<platform::Date> date(std::string_view text) const;

        // In UTC with "Z", rounded down to the second (to the millisecond in the fractional
        // form); dates outside the years 0001...9999 are written as the nearest of those.
        std::string string(platform::Date date) const;

    private:
        bool m_fractional;
    };

    // Local days of instants in the process's time zone, always the day TarnwickFormat::dayKey
    // gives. Each UTC hour's offset is asked of the C library once and cached; an hour in which
    // the offset changes is never cached, so clock changes at any minute stay exact.
    class Calendar
    {
    public:
        Calendar() = default;
        Calendar(const Calendar&) = delete;
        Calendar& operator=(const Calendar&) = delete;

        std::string dayKey(platform::Date date) const;
        std::string dayKey(std::int64_t secondsSince1970) const;

    private:
        static constexpr std::size_t cacheSize = 4096; // hours, a power of two
        // Per slot: 0, or the hour and its offset in seconds packed into one word, so that
        // concurrent readers and writers need no lock.
        mutable std::array<std::atomic<std::uint64_t>, cacheSize> m_hourOffsets{};
    };

    LocalDay() = delete;

    // The calendar of the process's local time zone: the C library's, which it settles once per
    // process unless TZ is changed, so later changes of the system zone are not seen.
    static const Calendar& calendar();
    static const InternetDateFormatter& fractionalFormatter();
    // Also writes the fallback timestamps of log lines that have none.
    static const InternetDateFormatter& plainFormatter();

    // The instant of a timestamp in either form.
    static std::optional<platform::Date> parse(std::string_view text);

    // The local day key of the timestamp, or of `fallback` when the timestamp is absent or does
    // not parse.
    static std::string from(std::optional<std::string_view> timestamp, platform::Date fallback);
};

} // namespace tarnwick::analytics
