#pragma once

// The sections of the dashboard's settings tab.
#include <array>
#include <optional>
#include <string_view>

namespace tarnwick::app {

enum class SettingsSection
{
    providers,
    companion,
    menubar,
    appearance,
    general,
};

inline constexpr std::array<SettingsSection, 5> allSettingsSections{
    SettingsSection::providers, SettingsSection::companion, SettingsSection::menubar, SettingsSection::appearance,
    SettingsSection::general};

std::string_view rawValue(SettingsSection section);
std::string_view title(SettingsSection section);
// The symbol shown in the sidebar row.
std::string_view icon(SettingsSection section);
// The section whose raw value is exactly `text`.
std::optional<SettingsSection> settingsSectionFromRawValue(std::string_view text);

} // namespace tarnwick::app
