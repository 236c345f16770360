#pragma once

// Claude Code's OAuth sign-in as the usage client uses it.
#include "platform/clock/Date.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnwick::limits {

struct ClaudeOAuthCredential
{
    std::string accessToken;  // bearer token of the usage request
    std::string refreshToken; // spent on a token refresh
    platform::Date expiresAt;
    std::vector<std::string> scopes;
    std::optional<std::string> subscriptionType; // "max", "pro", ...
    std::optional<std::string> rateLimitTier;    // looked at for "20x" and "5x"

    bool operator==(const ClaudeOAuthCredential&) const = default;
};

} // namespace tarnwick::limits
