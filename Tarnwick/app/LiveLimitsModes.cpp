#include "app/LiveLimitsModes.h"

#include "analytics/AnalyticsVerifier.h"
#include "analytics/DashboardVerifier.h"
#include "limits/ClaudeUsageClient.h"
#include "limits/CodexUsageClient.h"
#include "limits/TrustedExecutable.h"
#include "platform/clock/Clock.h"
#include "platform/files/Paths.h"
#include "platform/http/CurlHttpTransport.h"
#include "platform/process/PosixSpawnLauncher.h"
#include "platform/secrets/LibsecretSecrets.h"

#include <functional>

namespace tarnwick::app {

using platform::json::JsonValue;

namespace {

template <class T>
JsonValue orNull(const std::optional<T>& value)
{
    return value ? JsonValue(*value) : JsonValue(nullptr);
}

JsonValue textArray(const std::vector<std::string>& texts)
{
    auto array = JsonValue::array();
    for (const auto& text : texts)
        array.push(text);
    return array;
}

} // namespace

JsonValue snapshotSummary(const limits::ProviderSnapshot& snapshot)
{
    auto windows = JsonValue::array();
    for (const auto& window : snapshot.windows) {
        auto summary = JsonValue::object();
        summary.set("title", window.title);
        summary.set("usedPercent", window.usedPercent);
        summary.set("remainingPercent", window.remainingPercent());
        summary.set("resetsAt", window.resetsAt ? JsonValue(window.resetsAt->since1970()) : JsonValue(nullptr));
        windows.push(std::move(summary));
    }
    auto summary = JsonValue::object();
    summary.set("provider", snapshot.provider.id);
    summary.set("plan", snapshot.plan);
    summary.set("usedPercent", orNull(snapshot.generalUsedPercent));
    summary.set("remainingPercent", orNull(snapshot.remainingPercent()));
    summary.set("isLive", snapshot.isLive);
    summary.set("status", orNull(snapshot.statusMessage));
    summary.set("windows", std::move(windows));
    return summary;
}

int runSelfTest(const std::vector<std::string>&, CommandLineIO io)
{
    auto issues = analytics::AnalyticsVerifier::syntheticIssues();
    for (auto& issue : analytics::DashboardVerifier::syntheticIssues())
        issues.push_back(std::move(issue));
    if (limits::TrustedExecutable::validatesOpenAIBundle(platform::Paths::fromEnvironment().home))
        issues.push_back("Executable trust policy accepted an unsigned directory");

    auto document = JsonValue::object();
    document.set("issues", textArray(issues));
    document.set("passed", issues.empty());
    printDocument(document, io.out);
    return issues.empty() ? 0 : 1;
}

int runCheckLiveLimits(const std::vector<std::string>&, CommandLineIO io)
{
    const platform::SystemClock clock;
    platform::PosixSpawnLauncher launcher;
    platform::LibsecretSecrets secrets;
    platform::CurlHttpTransport transport;

    // Codex first; Claude starts only after it has returned.
    const std::pair<limits::ProviderKind, std::function<limits::LimitsResult<limits::ProviderSnapshot>()>> rows[] = {
        {limits::ProviderKind::codex, [&] { return limits::CodexUsageClient(launcher, clock).fetch(); }},
        {limits::ProviderKind::claude,
         [&] {
             return limits::ClaudeUsageClient(secrets, transport, platform::Paths::fromEnvironment(), clock).fetch();
         }},
    };
    auto document = JsonValue::object();
    bool passed = true;
    for (const auto& [kind, fetch] : rows) {
        const auto result = fetch();
        if (result) {
            document.set(std::string(limits::rawValue(kind)), snapshotSummary(*result));
        } else {
            passed = false;
            document.set(std::string(limits::rawValue(kind)),
                         JsonValue::object().set("error", result.error().description()));
        }
    }
    document.set("passed", passed);
    printDocument(document, io.out);
    return passed ? 0 : 1;
}

} // namespace tarnwick::app
