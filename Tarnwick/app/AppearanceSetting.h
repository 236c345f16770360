#pragma once

// The window appearance the user chose.
#include <array>
#include <optional>
#include <string_view>

namespace tarnwick::app {

enum class AppearanceSetting
{
    system,
    light,
    dark,
};

enum class ColorScheme
{
    light,
    dark,
};

inline constexpr std::array<AppearanceSetting, 3> allAppearanceSettings{
    AppearanceSetting::system, AppearanceSetting::light, AppearanceSetting::dark};

std::string_view rawValue(AppearanceSetting setting);
std::optional<AppearanceSetting> appearanceSettingFromRaw(std::string_view raw);
std::string_view displayName(AppearanceSetting setting);
// None follows the desktop's colour scheme.
std::optional<ColorScheme> colorScheme(AppearanceSetting setting);

} // namespace tarnwick::app
