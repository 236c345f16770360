#include "limits/ClaudeCredentialDocument.h"

#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"

#include <cmath>
#include <simdjson.h>

namespace tarnwick::limits {
namespace {

using platform::json::JsonValue;

LimitsError unreadable()
{
    return LimitsError::invalidResponse("Claude credentials");
}

std::optional<std::string> stringMember(simdjson::dom::object object, std::string_view key)
{
    std::string_view text;
    if (object.at_key(key).get_string().get(text) != simdjson::SUCCESS)
        return std::nullopt;
    return std::string(text);
}

// A copy of a parsed value that the writer can serialise; integers stay integers.
JsonValue toValue(simdjson::dom::element element)
{
    switch (element.type()) {
    case simdjson::dom::element_type::ARRAY: {
        JsonValue::Array items;
        for (auto item : simdjson::dom::array(element))
            items.push_back(toValue(item));
        return JsonValue(std::move(items));
    }
    case simdjson::dom::element_type::OBJECT: {
        JsonValue::Object members;
        for (auto [key, value] : simdjson::dom::object(element))
            members.emplace_back(std::string(key), toValue(value));
        return JsonValue(std::move(members));
    }
    case simdjson::dom::element_type::INT64:
        return JsonValue(static_cast<long long>(std::int64_t(element)));
    case simdjson::dom::element_type::UINT64:
        return JsonValue(static_cast<unsigned long long>(std::uint64_t(element)));
    case simdjson::dom::element_type::DOUBLE:
        return JsonValue(double(element));
    case simdjson::dom::element_type::STRING:
        return JsonValue(std::string_view(element));
    case simdjson::dom::element_type::BOOL:
        return JsonValue(bool(element));
    case simdjson::dom::element_type::NULL_VALUE:
        break;
    }
    return JsonValue(nullptr);
}

} // namespace

LimitsResult<ClaudeOAuthCredential> parseClaudeCredentialDocument(std::string_view document)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(document.data(), document.size()).get(root) != simdjson::SUCCESS)
        return platform::Error{"json", 0, "Claude Code's stored credentials are not valid JSON"};
    simdjson::dom::object oauth;
    if (root.at_key("claudeAiOauth").get_object().get(oauth) != simdjson::SUCCESS)
        return unreadable();
    auto accessToken = stringMember(oauth, "accessToken");
    auto refreshToken = stringMember(oauth, "refreshToken");
    if (!accessToken || !refreshToken)
        return unreadable();

    ClaudeOAuthCredential credential;
    credential.accessToken = std::move(*accessToken);
    credential.refreshToken = std::move(*refreshToken);
    simdjson::dom::element expiresAt;
    const auto milliseconds = oauth.at_key("expiresAt").get(expiresAt) == simdjson::SUCCESS
                                  ? platform::json::asNumber(expiresAt)
                                  : std::nullopt;
    credential.expiresAt = platform::Date::fromSince1970(milliseconds.value_or(0) / 1000);
    simdjson::dom::array scopes;
    if (oauth.at_key("scopes").get_array().get(scopes) == simdjson::SUCCESS) {
        for (auto scope : scopes) {
            std::string_view text;
            if (scope.get_string().get(text) != simdjson::SUCCESS) {
                credential.scopes.clear();
                break;
            }
            credential.scopes.emplace_back(text);
        }
    }
    credential.subscriptionType = stringMember(oauth, "subscriptionType");
    credential.rateLimitTier = stringMember(oauth, "rateLimitTier");
    return credential;
}

std::optional<std::string> rewriteClaudeCredentialDocument(std::string_view document,
                                                           const ClaudeOAuthCredential& credential)
{
    const double milliseconds = std::trunc(credential.expiresAt.since1970() * 1000);
    if (!std::isfinite(milliseconds) || milliseconds < -9.2e18 || milliseconds > 9.2e18)
        return std::nullopt;

    simdjson::dom::parser parser;
    simdjson::dom::object root;
    if (parser.parse(document.data(), document.size()).get_object().get(root) != simdjson::SUCCESS)
        return std::nullopt;
    simdjson::dom::element oauthElement;
    if (root.at_key("claudeAiOauth").get(oauthElement) != simdjson::SUCCESS || !oauthElement.is_object())
        return std::nullopt;

    JsonValue oauth = toValue(oauthElement);
    JsonValue::Array scopes;
    for (const auto& scope : credential.scopes)
        scopes.emplace_back(scope);
    oauth.set("accessToken", credential.accessToken);
    oauth.set("refreshToken", credential.refreshToken);
    oauth.set("expiresAt", static_cast<long long>(milliseconds));
    oauth.set("scopes", JsonValue(std::move(scopes)));

    JsonValue rewritten = JsonValue::object();
    bool placed = false;
    for (auto [key, value] : root) {
        if (key == "claudeAiOauth") {
            if (!placed)
                rewritten.set("claudeAiOauth", oauth);
            placed = true;
            continue;
        }
        rewritten.set(std::string(key), toValue(value));
    }
    auto text = platform::json::serialize(rewritten);
    if (!text)
        return std::nullopt;
    return std::move(*text);
}

} // namespace tarnwick::limits
