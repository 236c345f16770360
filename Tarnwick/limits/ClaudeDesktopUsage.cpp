#include "limits/ClaudeDesktopUsage.h"

#include "platform/files/FileIO.h"
#include "platform/json/JsonReader.h"

#include <simdjson.h>

namespace tarnwick::limits {
namespace {

std::optional<double> numberAt(simdjson::dom::object object, std::string_view key)
{
    simdjson::dom::element value;
    if (object.at_key(key).get(value) != simdjson::SUCCESS)
        return std::nullopt;
    return platform::json::asNumber(value);
}

} // namespace

std::optional<ProviderSnapshot> ClaudeDesktopUsage::read(const std::filesystem::path& file, platform::Date now)
{
    const auto bytes = platform::readBoundedFile(file, maximumFileBytes);
    if (!bytes)
        return std::nullopt;
    simdjson::dom::parser parser;
    simdjson::dom::object root;
    simdjson::dom::array samples;
    if (parser.parse(*bytes).get_object().get(root) != simdjson::SUCCESS ||
        root.at_key("samples").get_array().get(samples) != simdjson::SUCCESS)
        return std::nullopt;

    // The newest sample: the greatest "t", a missing one counting as 0, the first of equals.
    std::optional<simdjson::dom::object> newest;
    double newestTime = 0;
    for (auto element : samples) {
        simdjson::dom::object sample;
        if (element.get_object().get(sample) != simdjson::SUCCESS)
            return std::nullopt;
        const double time = numberAt(sample, "t").value_or(0);
        if (!newest || time > newestTime) {
            newest = sample;
            newestTime = time;
        }
    }
    if (!newest)
        return std::nullopt;
    simdjson::dom::object usage;
    const auto time = numberAt(*newest, "t");
    if (!time || newest->at_key("u").get_object().get(usage) != simdjson::SUCCESS)
        return std::nullopt;

    std::vector<UsageWindow> windows;
    if (const auto session = numberAt(usage, "fh"))
        windows.push_back({"Current session", *session, std::nullopt});
    if (const auto week = numberAt(usage, "sd"))
        windows.push_back({"All models · week", *week, std::nullopt});
    if (windows.empty())
        return std::nullopt;

    const auto sampledAt = platform::Date::fromSince1970(*time / 1000);
    const double offset = sampledAt.secondsSince(now);
    if (!(offset < 60 && offset > -21600))
        return std::nullopt;

    double general = windows.front().usedPercent;
    for (const auto& window : windows)
        general = std::max(general, window.usedPercent);
    return ProviderSnapshot{
        ProviderIdentity::claude(), "Subscription", general, std::move(windows), sampledAt, offset > -600,
        std::string(statusMessage),
    };
}

} // namespace tarnwick::limits
