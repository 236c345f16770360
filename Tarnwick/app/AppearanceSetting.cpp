#include "app/AppearanceSetting.h"

namespace tarnwick::app {

std::string_view rawValue(AppearanceSetting setting)
{
    switch (setting) {
    case AppearanceSetting::system: return "system";
    case AppearanceSetting::light: return "light";
    case AppearanceSetting::dark: return "dark";
    }
    return "system";
}

std::optional<AppearanceSetting> appearanceSettingFromRaw(std::string_view raw)
{
    for (const auto setting : allAppearanceSettings)
        if (rawValue(setting) == raw)
            return setting;
    return std::nullopt;
}

std::string_view displayName(AppearanceSetting setting)
{
    switch (setting) {
    case AppearanceSetting::system: return "System";
    case AppearanceSetting::light: return "Light";
    case AppearanceSetting::dark: return "Dark";
    }
    return "";
}

std::optional<ColorScheme> colorScheme(AppearanceSetting setting)
{
    switch (setting) {
    case AppearanceSetting::light: return ColorScheme::light;
    case AppearanceSetting::dark: return ColorScheme::dark;
    case AppearanceSetting::system: break;
    }
    return std::nullopt;
}

} // namespace tarnwick::app
