#pragma once

// The texts of the tray item beside its meter image: the runway title shown while the binding
// limit runs low, and the tooltip listing every provider.
#include "app/MenuBarStyle.h"
#include "limits/LimitsState.h"
#include "limits/ProviderSnapshot.h"
#include "platform/clock/Date.h"

#include <optional>
#include <string>

namespace tarnwick::app {

// How long until the binding window refills ("3d", "5h"), or the rounded percentage left ("12%")
// when it has no reset ahead.
std::string runwayText(const limits::ProviderSnapshot& snapshot, platform::Date now);

// The runway title, present only when the setting is on, the style is not runway and the binding
// provider has at most the caution level left.
std::optional<std::string> runwayTitle(const limits::LimitsState& state, bool showRunwayText, MenuBarStyle style,
                                       platform::Date now);

// The tooltip's heading: "Tarnwick — " and what is left of the binding limit ("Tarnwick — Codex 20%
// left"), followed by the runway title where there is one and it says more (" · 5h", not " · 20%"),
// for trays that draw no title beside the icon; "Tarnwick" alone without a reading.
std::string statusTooltipTitle(const limits::LimitsState& state, const std::optional<std::string>& runway);

// One line per provider, most urgent first.
std::string statusTooltip(const limits::LimitsState& state, platform::Date now);

// What screen readers say for the tray icon: "Tarnwick", then what the meter shows in words, most
// urgent first ("Tarnwick: Codex 8% left (critical), Claude 63% left"); "no reading" for a provider
// without one.
std::string statusAccessibleName(const limits::LimitsState& state);

} // namespace tarnwick::app
