#pragma once

// Reads the live rate-limit windows of the user's Claude subscription with Claude Code's sign-in,
// refreshing a keyring sign-in once when the usage endpoint rejects it, and falls back to the
// Claude desktop app's usage file when anything fails. Calls block their thread (at most about 36
// seconds of network waits), keep nothing between them and may run at once on several threads.
#include "limits/ClaudeCredentialStore.h"
#include "limits/ClaudeEndpoints.h"
#include "limits/LimitsResult.h"
#include "limits/ProviderSnapshot.h"
#include "platform/clock/Clock.h"
#include "platform/files/Paths.h"
#include "platform/http/HttpTransport.h"
#include "platform/secrets/LoginUser.h"
#include "platform/secrets/Secrets.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::limits {

class ClaudeUsageClient
{
public:
    static constexpr std::string_view clientID = "5c3e8f0b-7a24-4d6e-b1f9-2e7a60c4d83f";
    static constexpr std::string_view oauthBeta = "oauth-2025-04-20";
    static constexpr std::string_view userAgent = "claude-cli/2.0.0 (external, tarnwick)";
    static constexpr std::int64_t maximumHTTPResponseBytes = 1048576;
    static constexpr std::string_view signInExpired =
        "Claude sign-in expired — run `claude` in a terminal to reconnect";

    ClaudeUsageClient(platform::Secrets& secrets, platform::HttpTransport& transport, const platform::Paths& paths,
                      const platform::Clock& clock, ClaudeEndpoints endpoints = {},
                      std::string account = platform::loginUserName());

    // The live reading, or the desktop app's reading (with the plan from the credentials when they
    // load) when the live one fails, or the failure that led to the fallback.
    LimitsResult<ProviderSnapshot> fetch() const;

    // The desktop app's reading alone: no network, no keyring.
    std::optional<ProviderSnapshot> fileSnapshot() const;

    // One line per step: "candidate <service>" per keyring candidate, "credentials", "usage", and
    // after a 401 or 403 "refresh" and "usageAfterRefresh". Never holds a token or other
    // credential value.
    std::map<std::string, std::string> diagnose() const;

    // "Subscription" without a subscription type; "Max 20×" / "Max 5×" / "Max" by the tier; "Pro";
    // any other type in capitalised words.
    static std::string displayPlan(const std::optional<std::string>& subscriptionType,
                                   const std::optional<std::string>& rateLimitTier);

    const ClaudeCredentialStore& credentials() const { return m_credentials; }

private:
    LimitsResult<ProviderSnapshot> fetchUsage(const ClaudeOAuthCredential& oauth) const;
    // A keyring credential is refreshed and written back to its item. A file credential is never
    // refreshed: spending Claude Code's refresh token without saving the new one would sign
    // Claude Code out, so it fails with signInExpired and Claude Code refreshes it on its next run.
    LimitsResult<ClaudeOAuthCredential> refresh(const ClaudeCredentials& credentials) const;
    LimitsResult<platform::HttpResponse> request(platform::HttpRequest request) const;
    std::optional<ProviderSnapshot> localUsageSnapshot() const;
    std::optional<std::string> detectedPlan() const;

    platform::HttpTransport& m_transport;
    const platform::Clock& m_clock;
    platform::Paths m_paths;
    ClaudeEndpoints m_endpoints;
    ClaudeCredentialStore m_credentials;
};

} // namespace tarnwick::limits
