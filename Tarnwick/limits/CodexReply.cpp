#include "limits/CodexReply.h"

#include "platform/core/AsciiText.h"
#include "platform/json/JsonReader.h"
#include "platform/text/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tarnwick::limits {
namespace {

constexpr std::string_view name = "Codex";

// A JSON number, integer or floating point; any other value, or none, is absent.
std::optional<double> number(simdjson::dom::object object, std::string_view key)
{
    simdjson::dom::element value;
    if (object.at_key(key).get(value) != simdjson::SUCCESS)
        return std::nullopt;
    return platform::json::asNumber(value);
}

std::optional<simdjson::dom::object> objectMember(simdjson::dom::object object, std::string_view key)
{
    simdjson::dom::object member;
    if (object.at_key(key).get_object().get(member) != simdjson::SUCCESS)
        return std::nullopt;
    return member;
}

std::optional<std::string_view> textMember(simdjson::dom::object object, std::string_view key)
{
    std::string_view text;
    if (object.at_key(key).get_string().get(text) != simdjson::SUCCESS)
        return std::nullopt;
    return text;
}

std::string replacingAll(std::string_view text, std::string_view target, std::string_view replacement)
{
    std::string result;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(target, start)) != std::string_view::npos;
         start = found + target.size()) {
        result.append(text.substr(start, found - start));
        result.append(replacement);
    }
    result.append(text.substr(start));
    return result;
}

// The "usedPercent" numbers of "primary" and "secondary", leaving out those that are missing.
std::vector<double> usedValues(simdjson::dom::object limits)
{
    std::vector<double> values;
    for (const std::string_view key : {"primary", "secondary"}) {
        if (const auto window = objectMember(limits, key))
            if (const auto used = number(*window, "usedPercent"))
                values.push_back(*used);
    }
    return values;
}

void appendWindows(simdjson::dom::object limits, std::string_view prefix, std::vector<UsageWindow>& windows)
{
    for (const std::string_view key : {"primary", "secondary"}) {
        const auto window = objectMember(limits, key);
        if (!window)
            continue;
        const auto used = number(*window, "usedPercent");
        if (!used)
            continue;
        std::optional<platform::Date> resetsAt;
        if (const auto reset = number(*window, "resetsAt"); reset && *reset > 0)
            resetsAt = platform::Date::fromSince1970(*reset);
        windows.push_back(UsageWindow{
            std::string(prefix) + " · " + codexWindowSuffix(number(*window, "windowDurationMins")),
            *used,
            resetsAt,
        });
    }
}

} // namespace

LimitsError codexRpcError(simdjson::dom::object error)
{
    const std::string message(textMember(error, "message").value_or("Codex returned an error"));
    const std::string lower = platform::asciiLowercased(message);
    for (const std::string_view word : {"auth", "login", "sign", "unauthorized"}) {
        if (lower.find(word) != std::string::npos)
            return LimitsError::notSignedIn(std::string(name));
    }
    return LimitsError::process("Codex: " + message);
}

LimitsResult<ProviderSnapshot> codexSnapshot(simdjson::dom::object result, platform::Date now)
{
    const auto byId = objectMember(result, "rateLimitsByLimitId");
    std::optional<simdjson::dom::object> limits;
    if (byId)
        limits = objectMember(*byId, "codex");
    if (!limits)
        limits = objectMember(result, "rateLimits");
    if (!limits)
        return LimitsError::notSignedIn(std::string(name));

    std::vector<UsageWindow> windows;
    appendWindows(*limits, "All models", windows);
    if (byId) {
        // Sorted by key; of a repeated key the first counts, as a lookup would find it.
        std::map<std::string_view, simdjson::dom::element> others;
        for (const auto field : *byId) {
            if (field.key != "codex")
                others.emplace(field.key, field.value);
        }
        for (const auto& [key, value] : others) {
            simdjson::dom::object member;
            if (value.get_object().get(member) != simdjson::SUCCESS)
                continue;
            appendWindows(member, codexLimitLabel(textMember(member, "limitName").value_or(key)), windows);
        }
    }
    std::stable_sort(windows.begin(), windows.end(),
                     [](const UsageWindow& a, const UsageWindow& b) { return a.usedPercent > b.usedPercent; });

    std::optional<double> general;
    if (!windows.empty()) {
        general = windows.front().usedPercent;
    } else {
        const auto values = usedValues(*limits);
        if (!values.empty())
            general = *std::max_element(values.begin(), values.end());
    }
    return ProviderSnapshot{
        ProviderIdentity::codex(),
        codexPlanText(textMember(*limits, "planType")),
        general,
        std::move(windows),
        now,
        true,
        std::nullopt,
    };
}

std::string codexPlanText(std::optional<std::string_view> planType)
{
    if (!planType || planType->empty())
        return "Subscription";
    static constexpr std::pair<std::string_view, std::string_view> exact[] = {
        {"prolite", "Pro 5×"},
        {"pro", "Pro"},
        {"plus", "Plus"},
        {"self_serve_business_prolite", "Business"},
        {"self_serve_business", "Business"},
    };
    for (const auto& [type, text] : exact) {
        if (*planType == type)
            return std::string(text);
    }
    if (planType->find("business") != std::string_view::npos || planType->find("enterprise") != std::string_view::npos)
        return "Business";
    if (planType->find("prolite") != std::string_view::npos)
        return "Pro 5×";
    return platform::capitalizedWords(replacingAll(*planType, "_", " "));
}

std::string codexWindowSuffix(std::optional<double> windowDurationMins)
{
    // Truncated to whole minutes; a value that is not finite or does not fit counts as absent.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!windowDurationMins || !std::isfinite(*windowDurationMins))
        return "ongoing";
    const double truncated = std::trunc(*windowDurationMins);
    if (truncated < -limit || truncated >= limit)
        return "ongoing";
    const auto minutes = static_cast<std::int64_t>(truncated);
    if (minutes < 361)
        return "session";
    if (minutes < 1200)
        return std::to_string(minutes / 60) + "h";
    if (minutes < 9000)
        return "day";
    return "week";
}

std::string codexLimitLabel(std::string_view label)
{
    std::string text = replacingAll(label, "GPT-5.3-Codex-", "");
    text = replacingAll(text, "codex_", "");
    return platform::capitalizedWords(replacingAll(text, "_", " "));
}

} // namespace tarnwick::limits
