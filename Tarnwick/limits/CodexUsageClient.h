#pragma once

// Reads the live rate-limit windows of the user's Codex account by starting the trusted `codex`
// executable as "codex app-server --stdio" and asking it over newline-delimited JSON-RPC. One
// child per fetch; a fetch blocks its thread for at most the timeout plus the child's stop, keeps
// nothing afterwards, and several may run at once. The usage coordinator owns one client.
#include "limits/LimitsResult.h"
#include "limits/ProviderSnapshot.h"
#include "platform/clock/Clock.h"
#include "platform/process/ProcessLauncher.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tarnwick::limits {

class CodexUsageClient
{
public:
    struct Settings
    {
        std::chrono::milliseconds timeout{14000};  // how long a fetch waits for an outcome
        std::int64_t maximumOutputBytes = 1048576; // all standard output of one fetch
        std::int64_t maximumFrameBytes = 524288;   // one unfinished output line plus the chunk added
        std::int64_t maximumErrorBytes = 262144;   // all standard error of one fetch
        std::chrono::milliseconds stopGrace{350};  // between SIGTERM and SIGKILL
    };

    // Finds the executable to start; nothing when there is no trusted one.
    using Locator = std::function<std::optional<std::string>()>;

    // With the trusted executable and the settings above.
    CodexUsageClient(platform::ProcessLauncher& launcher, const platform::Clock& clock);
    CodexUsageClient(platform::ProcessLauncher& launcher, const platform::Clock& clock, Locator locate,
                     Settings settings);

    // The Codex snapshot, or LimitsError values named "Codex" (missingClient, timedOut,
    // notSignedIn, invalidResponse, process), or the launcher's error when the child cannot start.
    // The child is always stopped and collected before this returns.
    LimitsResult<ProviderSnapshot> fetch() const;

    const Settings& settings() const { return m_settings; }

    // TrustedExecutable::codexPath().
    static Locator defaultLocator();

private:
    platform::ProcessLauncher& m_launcher;
    const platform::Clock& m_clock;
    Locator m_locate;
    Settings m_settings;
};

} // namespace tarnwick::limits
