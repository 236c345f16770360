#include "limits/ClaudeUsageReply.h"

#include "platform/json/JsonReader.h"

#include <algorithm>
#include <cstdint>

namespace tarnwick::limits {
namespace {

// Reads `count` decimal digits at `position`.
std::optional<int> digits(std::string_view text, size_t position, size_t count)
{
    if (position + count > text.size())
        return std::nullopt;
    int value = 0;
    for (size_t i = position; i < position + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t year, int month, int day)
{
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

std::optional<platform::Date> parseInternetDateTime(std::string_view text)
{
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) || *hour > 23 || *minute > 59 ||
        *second > 59)
        return std::nullopt;

    size_t position = 19;
    double fraction = 0;
    if (position < text.size() && text[position] == '.') {
        ++position;
        double scale = 0.1;
        const size_t first = position;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
            fraction += (text[position] - '0') * scale;
            scale /= 10;
            ++position;
        }
        if (position == first)
            return std::nullopt;
    }
    if (position >= text.size())
        return std::nullopt;
    int offsetSeconds = 0;
    if (text[position] == 'Z') {
        ++position;
    } else if (text[position] == '+' || text[position] == '-') {
        const auto offsetHours = digits(text, position + 1, 2);
        const auto offsetMinutes = digits(text, position + 4, 2);
        if (!offsetHours || !offsetMinutes || text[position + 3] != ':' || *offsetHours > 23 || *offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (*offsetHours * 3600 + *offsetMinutes * 60) * (text[position] == '-' ? -1 : 1);
        position += 6;
    } else {
        return std::nullopt;
    }
    if (position != text.size())
        return std::nullopt;

    const std::int64_t seconds =
        daysFromCivil(*year, *month, *day) * 86400 + *hour * 3600 + *minute * 60 + *second - offsetSeconds;
    return platform::Date::fromSince1970(static_cast<double>(seconds) + fraction);
}

std::optional<platform::Date> claudeResetTime(simdjson::dom::element value)
{
    if (const auto number = platform::json::asNumber(value)) {
        if (!(*number > 0))
            return std::nullopt;
        return platform::Date::fromSince1970(*number > 10'000'000'000.0 ? *number / 1000 : *number);
    }
    std::string_view text;
    if (value.get_string().get(text) == simdjson::SUCCESS)
        return parseInternetDateTime(text);
    return std::nullopt;
}

std::string capitalizedWords(std::string_view text)
{
    std::string result(text);
    bool wordStart = true;
    for (char& c : result) {
        if (c == '_')
            c = ' ';
        if (c == ' ') {
            wordStart = true;
            continue;
        }
        if (c >= 'a' && c <= 'z' && wordStart)
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z' && !wordStart)
            c = static_cast<char>(c - 'A' + 'a');
        wordStart = false;
    }
    return result;
}

std::string claudeWindowTitle(std::string_view key)
{
    static constexpr std::pair<std::string_view, std::string_view> fixed[] = {
        {"five_hour", "Session"},          {"seven_day", "All models · week"},  {"seven_day_sonnet", "Sonnet · week"},
        {"seven_day_opus", "Opus · week"}, {"seven_day_fable", "Fable · week"},
    };
    for (const auto& [name, title] : fixed) {
        if (key == name)
            return std::string(title);
    }
    constexpr std::string_view week = "seven_day_";
    constexpr std::string_view session = "five_hour_";
    if (key.starts_with(week))
        return capitalizedWords(key.substr(week.size())) + " · week";
    if (key.starts_with(session))
        return capitalizedWords(key.substr(session.size())) + " · session";
    return capitalizedWords(key);
}

std::vector<UsageWindow> claudeUsageWindows(simdjson::dom::object reply)
{
    std::vector<UsageWindow> windows;
    for (auto [key, value] : reply) {
        simdjson::dom::object member;
        simdjson::dom::element utilization;
        if (value.get_object().get(member) != simdjson::SUCCESS ||
            member.at_key("utilization").get(utilization) != simdjson::SUCCESS)
            continue;
        const auto used = platform::json::asNumber(utilization);
        if (!used)
            continue;
        simdjson::dom::element resetsAt;
        const auto resets =
            member.at_key("resets_at").get(resetsAt) == simdjson::SUCCESS ? claudeResetTime(resetsAt) : std::nullopt;
        windows.push_back(UsageWindow{claudeWindowTitle(key), *used, resets});
    }
    std::stable_sort(windows.begin(), windows.end(),
                     [](const UsageWindow& a, const UsageWindow& b) { return a.usedPercent > b.usedPercent; });
    return windows;
}

} // namespace tarnwick::limits
