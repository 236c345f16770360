#include "limits/GenericLimitClient.h"

#include "limits/HttpReplies.h"
#include "platform/json/JsonReader.h"

#include <charconv>
#include <cmath>
#include <simdjson.h>

namespace tarnwick::limits {
namespace {

// The transport's name for these requests in failure texts ("Provider sync timed out").
constexpr std::string_view transportName = "Provider";

// A scheme, "://" and a host, without spaces or control characters: what can be asked at all.
bool isURL(std::string_view url)
{
    const auto colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!(letter || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))))
            return false;
    }
    const auto rest = url.substr(colon + 3);
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#')
        return false;
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

// The value at a dotted path ("data.usage"); empty pieces are dropped and arrays never indexed.
// A path without pieces names the whole object, which is neither a number nor text and so reads
// as nothing here; a reply that is not a JSON object has no values.
std::optional<simdjson::dom::element> valueAt(const std::optional<std::string>& path,
                                              const std::optional<simdjson::dom::object>& object)
{
    if (!path || !object)
        return std::nullopt;
    std::optional<simdjson::dom::element> current;
    simdjson::dom::object level = *object;
    std::string_view rest = *path;
    while (!rest.empty()) {
        const auto dot = std::min(rest.find('.'), rest.size());
        const auto piece = rest.substr(0, dot);
        rest.remove_prefix(std::min(dot + 1, rest.size()));
        if (piece.empty())
            continue;
        if (current && current->get_object().get(level) != simdjson::SUCCESS)
            return std::nullopt;
        simdjson::dom::element member;
        if (level.at_key(piece).get(member) != simdjson::SUCCESS)
            return std::nullopt;
        current = member;
    }
    return current;
}

// A decimal number written as text, the whole text and nothing else: an optional sign, digits
// with an optional fraction and exponent. No spaces, hexadecimal, infinity or NaN.
std::optional<double> decimalNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (digits.empty() || !((digits.front() >= '0' && digits.front() <= '9') || digits.front() == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> numberAt(const std::optional<std::string>& path,
                               const std::optional<simdjson::dom::object>& object)
{
    const auto value = valueAt(path, object);
    if (!value)
        return std::nullopt;
    if (const auto number = platform::json::asNumber(*value))
        return number;
    std::string_view text;
    if (value->get_string().get(text) == simdjson::SUCCESS)
        return decimalNumber(text);
    return std::nullopt;
}

} // namespace

GenericLimitClient::GenericLimitClient(platform::HttpTransport& transport, ConnectedProvidersStore& providers,
                                       const platform::Clock& clock)
    : GenericLimitClient(transport, providers, clock, Timeouts{})
{
}

GenericLimitClient::GenericLimitClient(platform::HttpTransport& transport, ConnectedProvidersStore& providers,
                                       const platform::Clock& clock, Timeouts timeouts)
    : m_transport(transport), m_providers(providers), m_clock(clock), m_timeouts(timeouts)
{
}

LimitsResult<ProviderSnapshot> GenericLimitClient::fetch(const ProviderDescriptor& descriptor) const
{
    const std::string& name = descriptor.identity.name;
    if (!descriptor.apiUsage)
        return LimitsError::missingClient(name);
    const APIUsageSpec& spec = *descriptor.apiUsage;
    // Asked once per fetch; a keyring that cannot be asked is this provider's status, not "sign in".
    const auto stored = m_providers.storedKey(descriptor.identity.id);
    if (!stored)
        return LimitsError::process(
            name + " API key could not be read: " + ConnectedProvidersStore::keyringReason(stored.error()));
    const auto& key = *stored;
    if (!key || key->empty())
        return LimitsError::notSignedIn(name);
    if (!isURL(spec.url))
        return LimitsError::invalidResponse(name);
    // A header cannot carry a line break; sending the key cut short or split would be wrong.
    if (key->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return LimitsError::process(name + " API key contains a line break — save the key again without it");

    platform::HttpRequest request;
    request.url = spec.url;
    request.method = "GET";
    request.headers = {{"Authorization", "Bearer " + *key}, {"User-Agent", std::string(userAgent)}};
    request.idleTimeout = m_timeouts.request;
    request.deadline = m_timeouts.wait;
    request.maximumBodyBytes = maximumResponseBytes;
    request.bodyCap = platform::HttpRequest::BodyCap::keepPrefix;
    const auto reply = m_transport.send(request);
    if (!reply)
        return failureFromTransport(reply.error(), transportName);

    simdjson::dom::parser parser;
    const auto object = replyObject(parser, reply->body);
    if (reply->status != 200)
        return LimitsError::http(reply->status, replyErrorMessage(object));

    // A body that is not a JSON object, or was cut at the cap, holds no numbers.
    const auto used = numberAt(spec.usedPath, object);
    const auto limit = numberAt(spec.limitPath, object);
    const auto remaining = numberAt(spec.remainingPath, object);

    double percent = 0;
    if (remaining) {
        if (limit) {
            if (!(*limit > 0))
                return LimitsError::invalidResponse(name + " usage");
            percent = (1 - *remaining / *limit) * 100;
        }
    } else {
        if (!used || !limit || !(*limit > 0))
            return LimitsError::invalidResponse(name + " usage");
        percent = *used / *limit * 100;
    }
    if (!(percent < 100))
        percent = 100; // also for a result that is not a number
    else if (percent < 0)
        percent = 0;

    std::string plan = "Connected";
    std::string_view planText;
    if (const auto value = valueAt(spec.planPath, object);
        value && value->get_string().get(planText) == simdjson::SUCCESS)
        plan = std::string(planText);

    return ProviderSnapshot{
        descriptor.identity,
        std::move(plan),
        percent,
        {UsageWindow{spec.windowTitle, percent, std::nullopt}},
        m_clock.now(),
        true,
        std::nullopt,
    };
}

} // namespace tarnwick::limits
