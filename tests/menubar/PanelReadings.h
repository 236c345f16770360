#pragma once

// Readings made to order for the quick panel's tests and benchmarks.
#include "limits/LimitsState.h"
#include "platform/clock/Date.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::menubar {

inline const platform::Date testNow = platform::Date::fromSinceReference(800000000);

// A provider with a reading: `remaining` percent left, read live at testNow, one window per title.
inline limits::ProviderSnapshot reading(limits::ProviderIdentity identity, double remaining,
                                        std::vector<limits::UsageWindow> windows = {})
{
    limits::ProviderSnapshot snapshot;
    snapshot.provider = std::move(identity);
    snapshot.plan = "Pro";
    snapshot.generalUsedPercent = 100 - remaining;
    snapshot.windows = std::move(windows);
    snapshot.updatedAt = testNow;
    snapshot.isLive = true;
    return snapshot;
}

inline limits::ProviderIdentity catalogueIdentity(std::string id, std::string name, std::string colorHex = "10B981")
{
    return {std::move(id), std::move(name), std::move(colorHex), limits::ProviderGlyph::letter, std::nullopt};
}

inline limits::UsageWindow window(std::string title, double used, std::optional<double> resetInSeconds = std::nullopt)
{
    limits::UsageWindow w{std::move(title), used, std::nullopt};
    if (resetInSeconds)
        w.resetsAt = testNow.adding(*resetInSeconds);
    return w;
}

} // namespace tarnwick::menubar
