#include "limits/ClaudeUsageClient.h"

#include "limits/ClaudeDesktopUsage.h"
#include "limits/ClaudeUsageReply.h"
#include "limits/HttpReplies.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"

#include <cmath>
#include <cstdio>
#include <simdjson.h>

namespace tarnwick::limits {
namespace {

using namespace std::chrono_literals;

// The transport's name for Claude requests in failure texts ("Claude sync timed out").
constexpr std::string_view transportName = "Claude";

// "scope": an array of strings as it is, or one text split at spaces; nothing for other values.
std::optional<std::vector<std::string>> parseScopes(simdjson::dom::object reply)
{
    simdjson::dom::element value;
    if (reply.at_key("scope").get(value) != simdjson::SUCCESS)
        return std::nullopt;
    std::string_view text;
    if (value.get_string().get(text) == simdjson::SUCCESS) {
        std::vector<std::string> scopes;
        size_t start = 0;
        while (start <= text.size()) {
            const size_t end = std::min(text.find(' ', start), text.size());
            if (end > start)
                scopes.emplace_back(text.substr(start, end - start));
            start = end + 1;
        }
        return scopes;
    }
    simdjson::dom::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS)
        return std::nullopt;
    std::vector<std::string> scopes;
    for (auto element : array) {
        if (element.get_string().get(text) != simdjson::SUCCESS)
            return std::nullopt;
        scopes.emplace_back(text);
    }
    return scopes;
}

// A date as diagnostic lines write it: UTC, "2025-01-01 05:00:00 +0000", whole seconds rounded
// down, years held to 0001...9999.
std::string describeDate(platform::Date date)
{
    constexpr double earliest = -62135596800.0; // 0001-01-01 00:00:00
    constexpr double latest = 253402300799.0;   // 9999-12-31 23:59:59
    double seconds = std::floor(date.since1970());
    if (!(seconds >= earliest))
        seconds = earliest;
    if (seconds > latest)
        seconds = latest;
    const auto total = static_cast<std::int64_t>(seconds);
    std::int64_t days = total / 86400;
    std::int64_t secondOfDay = total % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const std::int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2);
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld +0000", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day),
                  static_cast<long long>(secondOfDay / 3600), static_cast<long long>(secondOfDay / 60 % 60),
                  static_cast<long long>(secondOfDay % 60));
    return text;
}

// A server's error message, unless it echoes one of the credential's tokens: texts users see (and
// the diagnosis prints) never hold a token.
std::string withoutTokens(std::string message, const ClaudeOAuthCredential& oauth)
{
    for (const std::string* token : {&oauth.accessToken, &oauth.refreshToken}) {
        if (!token->empty() && message.find(*token) != std::string::npos)
            return {};
    }
    return message;
}

std::string titlesOf(const std::vector<UsageWindow>& windows)
{
    std::string titles;
    for (const auto& window : windows) {
        if (!titles.empty())
            titles += ", ";
        titles += window.title;
    }
    return titles;
}

} // namespace

ClaudeUsageClient::ClaudeUsageClient(platform::Secrets& secrets, platform::HttpTransport& transport,
                                     const platform::Paths& paths, const platform::Clock& clock,
                                     ClaudeEndpoints endpoints, std::string account)
    : m_transport(transport), m_clock(clock), m_paths(paths), m_endpoints(std::move(endpoints)),
      m_credentials(secrets, paths, clock, std::move(account))
{
}

LimitsResult<ProviderSnapshot> ClaudeUsageClient::fetch() const
{
    std::optional<LimitsFailure> failure;
    auto credentials = m_credentials.loadCredentials();
    if (!credentials) {
        failure = credentials.error();
    } else {
        auto usage = fetchUsage(credentials->oauth);
        if (usage)
            return usage;
        failure = usage.error();
        if (usage.error().isHttpStatus({401, 403})) {
            auto refreshed = refresh(*credentials);
            if (refreshed) {
                // There is no second refresh: a rejected retry goes to the fallback.
                auto retried = fetchUsage(*refreshed);
                if (retried)
                    return retried;
                failure = retried.error();
            } else if (refreshed.error().isHttpStatus({400, 401})) {
                if (credentials->service && credentials->modified)
                    m_credentials.deadItems().markDead(*credentials->service, *credentials->modified);
                failure = LimitsError::process(std::string(signInExpired));
            } else {
                failure = refreshed.error();
            }
        }
    }

    auto local = localUsageSnapshot();
    if (!local)
        return *failure;
    auto plan = detectedPlan();
    return local->withPlan(plan ? std::move(*plan) : local->plan);
}

std::map<std::string, std::string> ClaudeUsageClient::diagnose() const
{
    std::map<std::string, std::string> lines;
    for (const auto& candidate : m_credentials.credentialServiceCandidates()) {
        std::string& line = lines["candidate " + candidate.service];
        if (DeadKeychainItems::skips(m_credentials.deadItems().load(), candidate.service, candidate.modified)) {
            line = "skipped — marked dead or denied (delete claude-keychain-dead-v1.json in the app support folder "
                   "to re-probe)";
        } else if (const auto item = m_credentials.loadCredentials(candidate)) {
            line = "parses, expires " + describeDate(item->oauth.expiresAt);
        } else {
            line = "no primary credential";
        }
    }

    const auto credentials = m_credentials.loadCredentials();
    if (!credentials) {
        lines["credentials"] = "failed: " + credentials.error().description();
        return lines;
    }
    lines["credentials"] = "ok (expires " + describeDate(credentials->oauth.expiresAt) + ")";
    const auto usage = fetchUsage(credentials->oauth);
    if (usage) {
        lines["usage"] = "ok (" + std::to_string(usage->windows.size()) + " windows: " + titlesOf(usage->windows) + ")";
        return lines;
    }
    lines["usage"] = "failed: " + usage.error().description();
    if (!usage.error().isHttpStatus({401, 403}))
        return lines;
    // A rejected refresh marks nothing dead here.
    const auto refreshed = refresh(*credentials);
    if (!refreshed) {
        lines["refresh"] = "failed: " + refreshed.error().description();
        return lines;
    }
    lines["refresh"] = "ok";
    const auto retried = fetchUsage(*refreshed);
    if (retried)
        lines["usageAfterRefresh"] = "ok (" + std::to_string(retried->windows.size()) + " windows)";
    else
        lines["refresh"] = "failed: " + retried.error().description();
    return lines;
}

std::optional<ProviderSnapshot> ClaudeUsageClient::fileSnapshot() const
{
    return localUsageSnapshot();
}

std::string ClaudeUsageClient::displayPlan(const std::optional<std::string>& subscriptionType,
                                           const std::optional<std::string>& rateLimitTier)
{
    if (!subscriptionType)
        return "Subscription";
    if (*subscriptionType == "max") {
        if (rateLimitTier && rateLimitTier->find("20x") != std::string::npos)
            return "Max 20×";
        if (rateLimitTier && rateLimitTier->find("5x") != std::string::npos)
            return "Max 5×";
        return "Max";
    }
    if (*subscriptionType == "pro")
        return "Pro";
    return capitalizedWords(*subscriptionType);
}

LimitsResult<ProviderSnapshot> ClaudeUsageClient::fetchUsage(const ClaudeOAuthCredential& oauth) const
{
    platform::HttpRequest get;
    get.url = m_endpoints.usageURL();
    get.method = "GET";
    get.headers = {
        {"Authorization", "Bearer " + oauth.accessToken},
        {"anthropic-beta", std::string(oauthBeta)},
        {"Content-Type", "application/json"},
        {"User-Agent", std::string(userAgent)},
    };
    get.idleTimeout = m_endpoints.usageTimeout;
    auto reply = request(std::move(get));
    if (!reply)
        return reply.error();

    simdjson::dom::parser parser;
    const auto object = replyObject(parser, reply->body);
    if (reply->status != 200)
        return LimitsError::http(reply->status, withoutTokens(replyErrorMessage(object), oauth));
    auto windows = object ? claudeUsageWindows(*object) : std::vector<UsageWindow>{};
    if (windows.empty())
        return LimitsError::invalidResponse("Claude usage");
    const double general = windows.front().usedPercent; // sorted, highest first
    return ProviderSnapshot{
        ProviderIdentity::claude(),
        displayPlan(oauth.subscriptionType, oauth.rateLimitTier),
        general,
        std::move(windows),
        m_clock.now(),
        true,
        std::nullopt,
    };
}

LimitsResult<ClaudeOAuthCredential> ClaudeUsageClient::refresh(const ClaudeCredentials& credentials) const
{
    if (!credentials.isKeyringItem())
        return LimitsError::process(std::string(signInExpired));

    const ClaudeOAuthCredential& old = credentials.oauth;
    platform::json::JsonValue body = platform::json::JsonValue::object();
    body.set("grant_type", "refresh_token");
    body.set("refresh_token", old.refreshToken);
    body.set("client_id", clientID);
    auto bodyText = platform::json::serialize(body);
    if (!bodyText)
        return bodyText.error();

    platform::HttpRequest post;
    post.url = m_endpoints.tokenURL();
    post.method = "POST";
    post.headers = {{"Content-Type", "application/json"}, {"User-Agent", std::string(userAgent)}};
    post.body = std::move(*bodyText);
    post.idleTimeout = m_endpoints.refreshTimeout;
    auto reply = request(std::move(post));
    if (!reply)
        return reply.error();

    simdjson::dom::parser parser;
    const auto object = replyObject(parser, reply->body);
    if (reply->status != 200)
        return LimitsError::http(reply->status, withoutTokens(replyErrorMessage(object), old));
    std::string_view accessToken;
    simdjson::dom::element expiresInElement;
    if (!object || object->at_key("access_token").get_string().get(accessToken) != simdjson::SUCCESS ||
        object->at_key("expires_in").get(expiresInElement) != simdjson::SUCCESS)
        return LimitsError::invalidResponse("Claude OAuth");
    const auto expiresIn = platform::json::asNumber(expiresInElement);
    // The expiry is stored as whole milliseconds; one that cannot be is no answer to use.
    if (!expiresIn || std::fabs(*expiresIn) > 1e14)
        return LimitsError::invalidResponse("Claude OAuth");

    ClaudeOAuthCredential renewed = old;
    renewed.accessToken = std::string(accessToken);
    std::string_view refreshToken;
    if (object->at_key("refresh_token").get_string().get(refreshToken) == simdjson::SUCCESS)
        renewed.refreshToken = std::string(refreshToken);
    renewed.expiresAt = m_clock.now().adding(*expiresIn);
    if (auto scopes = parseScopes(*object))
        renewed.scopes = std::move(*scopes);

    if (auto failure = m_credentials.writeBack(renewed, credentials))
        return *failure;
    return renewed;
}

LimitsResult<platform::HttpResponse> ClaudeUsageClient::request(platform::HttpRequest request) const
{
    request.deadline = request.idleTimeout + 1s;
    request.maximumBodyBytes = maximumHTTPResponseBytes;
    request.bodyCap = platform::HttpRequest::BodyCap::fail;
    auto reply = m_transport.send(request);
    if (!reply)
        return failureFromTransport(reply.error(), transportName);
    return std::move(*reply);
}

std::optional<ProviderSnapshot> ClaudeUsageClient::localUsageSnapshot() const
{
    return ClaudeDesktopUsage::read(ClaudeDesktopUsage::file(m_paths), m_clock.now());
}

std::optional<std::string> ClaudeUsageClient::detectedPlan() const
{
    const auto credentials = m_credentials.loadCredentials();
    if (!credentials)
        return std::nullopt;
    return displayPlan(credentials->oauth.subscriptionType, credentials->oauth.rateLimitTier);
}

} // namespace tarnwick::limits
