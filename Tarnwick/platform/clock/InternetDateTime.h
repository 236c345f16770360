#pragma once

// Reading internet date-times such as "2025-03-01T09:15:02Z" or "2025-03-01T09:15:02.123-05:00".
// The fraction of a second is left as its digits, so that each reader decides how many it takes
// and how it turns them into a number.
#include "platform/clock/CivilDate.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnwick::platform {

struct InternetDateTime
{
    std::int64_t seconds = 0;  // whole seconds since 1970-01-01 00:00:00 UTC
    std::string_view fraction; // the digits after ".", empty when there is none; a view into the text read

    // yyyy-MM-ddTHH:mm:ss[.f+](Z|±HH:mm) with nothing before or after: a full date, "T", a full
    // time, an optional fraction of at least one digit, then "Z" or an offset with a colon. No
    // space for "T", no lower case, no zone-less or colon-less forms.
    static std::optional<InternetDateTime> parse(std::string_view text);
};

inline std::optional<InternetDateTime> InternetDateTime::parse(std::string_view text)
{
    // `count` decimal digits at `at`.
    const auto number = [text](std::size_t at, std::size_t count) -> std::optional<int> {
        if (at + count > text.size())
            return std::nullopt;
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };

    if (text.size() < 20) // the shortest form, "yyyy-MM-ddTHH:mm:ssZ"
        return std::nullopt;
    const auto year = number(0, 4);
    const auto month = number(5, 2);
    const auto day = number(8, 2);
    const auto hour = number(11, 2);
    const auto minute = number(14, 2);
    const auto second = number(17, 2);
    if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 ||
        static_cast<unsigned>(*day) > daysInMonth(*year, static_cast<unsigned>(*month)) || *hour > 23 || *minute > 59 ||
        *second > 59)
        return std::nullopt;

    InternetDateTime parsed;
    std::size_t at = 19;
    if (text[at] == '.') {
        const std::size_t first = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == first)
            return std::nullopt;
        parsed.fraction = text.substr(first, at - first);
    }

    std::int64_t offset = 0;
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const auto offsetHours = number(at + 1, 2);
        const auto offsetMinutes = number(at + 4, 2);
        if (!offsetHours || !offsetMinutes || text[at + 3] != ':' || *offsetHours > 23 || *offsetMinutes > 59)
            return std::nullopt;
        offset = (text[at] == '-' ? -1 : 1) * (*offsetHours * 3600 + *offsetMinutes * 60);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;

    parsed.seconds = daysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)) * 86400 +
                     *hour * 3600 + *minute * 60 + *second - offset;
    return parsed;
}

} // namespace tarnwick::platform
