#pragma once

// How a user signs in to a provider of the catalogue.
#include <array>
#include <optional>
#include <string_view>

namespace tarnwick::limits {

enum class ProviderAuth
{
    oauth,
    apiKey,
    bearer,
    cookies,
    deviceFlow,
    cli,
    local,
    gcloud,
};

inline constexpr std::array<ProviderAuth, 8> allProviderAuths{
    ProviderAuth::oauth,      ProviderAuth::apiKey, ProviderAuth::bearer, ProviderAuth::cookies,
    ProviderAuth::deviceFlow, ProviderAuth::cli,    ProviderAuth::local,  ProviderAuth::gcloud,
};

constexpr std::string_view rawValue(ProviderAuth auth)
{
    switch (auth) {
    case ProviderAuth::oauth:
        return "oauth";
    case ProviderAuth::apiKey:
        return "apiKey";
    case ProviderAuth::bearer:
        return "bearer";
    case ProviderAuth::cookies:
        return "cookies";
    case ProviderAuth::deviceFlow:
        return "deviceFlow";
    case ProviderAuth::cli:
        return "cli";
    case ProviderAuth::local:
        return "local";
    case ProviderAuth::gcloud:
        return "gcloud";
    }
    return "oauth";
}

// Nothing for any other text; comparison is exact.
constexpr std::optional<ProviderAuth> providerAuthFromRaw(std::string_view raw)
{
    for (const auto auth : allProviderAuths)
        if (rawValue(auth) == raw)
            return auth;
    return std::nullopt;
}

// The label the providers' tiles show.
constexpr std::string_view label(ProviderAuth auth)
{
    switch (auth) {
    case ProviderAuth::oauth:
        return "Sign-in";
    case ProviderAuth::apiKey:
        return "API key";
    case ProviderAuth::bearer:
        return "Token";
    case ProviderAuth::cookies:
        return "Browser session";
    case ProviderAuth::deviceFlow:
        return "Device sign-in";
    case ProviderAuth::cli:
        return "CLI";
    case ProviderAuth::local:
        return "Local files";
    case ProviderAuth::gcloud:
        return "gcloud";
    }
    return "Sign-in";
}

} // namespace tarnwick::limits
