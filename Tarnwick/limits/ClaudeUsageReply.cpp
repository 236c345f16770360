#include "limits/ClaudeUsageReply.h"

#include "platform/clock/InternetDateTime.h"
#include "platform/json/JsonReader.h"
#include "platform/text/UnicodeText.h"

#include <algorithm>

namespace tarnwick::limits {

std::optional<platform::Date> parseInternetDateTime(std::string_view text)
{
    const auto parsed = platform::InternetDateTime::parse(text);
    if (!parsed)
        return std::nullopt;
    // Any number of fractional digits is read.
    double fraction = 0;
    double scale = 0.1;
    for (const char digit : parsed->fraction) {
        fraction += (digit - '0') * scale;
        scale /= 10;
    }
    return platform::Date::fromSince1970(static_cast<double>(parsed->seconds) + fraction);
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

// Underscores read as spaces between words.
std::string capitalizedWords(std::string_view key)
{
    std::string text(key);
    std::replace(text.begin(), text.end(), '_', ' ');
    return platform::capitalizedWords(text);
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
