#pragma once

// The two Claude endpoints the usage client asks, and how long each request may take before the
// transport gives up (one more second is the hard deadline). Tests point the hosts at a loopback
// server.
#include <chrono>
#include <string>

namespace tarnwick::limits {

struct ClaudeEndpoints
{
    std::string apiHost = "https://api.anthropic.com";        // serves the usage request
    std::string signInHost = "https://console.anthropic.com"; // serves the token refresh
    std::chrono::milliseconds usageTimeout{9000};
    std::chrono::milliseconds refreshTimeout{15000};

    std::string usageURL() const { return apiHost + "/api/oauth/usage"; }
    std::string tokenURL() const { return signInHost + "/v1/oauth/token"; }
};

} // namespace tarnwick::limits
