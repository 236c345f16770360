#include "model/AppTab.h"
#include "model/SettingsSection.h"

namespace tarnwick::app {

namespace {

struct Names
{
    std::string_view raw;
    std::string_view title;
    std::string_view icon;
};

constexpr std::array<Names, 5> tabNames{{
    {"overview", "Overview", "rectangle.3.group"},
    {"deals", "Deals", "flame"},
    {"models", "Models", "cpu"},
    {"history", "History", "clock.arrow.circlepath"},
    {"settings", "Settings", "slider.horizontal.3"},
}};

constexpr std::array<Names, 5> sectionNames{{
    {"providers", "Providers", "square.grid.2x2"},
    {"companion", "iPhone & Watch", "iphone"},
    {"menubar", "Tray", "menubar.rectangle"},
    {"appearance", "Appearance", "paintbrush"},
    {"general", "General", "gearshape"},
}};

template <class Enum, std::size_t N>
std::optional<Enum> fromRawValue(const std::array<Enum, N>& cases, const std::array<Names, N>& names,
                                 std::string_view text)
{
    for (std::size_t i = 0; i < N; ++i)
        if (names[i].raw == text)
            return cases[i];
    return std::nullopt;
}

} // namespace

std::string_view rawValue(AppTab tab)
{
    return tabNames[static_cast<std::size_t>(tab)].raw;
}
std::string_view title(AppTab tab)
{
    return tabNames[static_cast<std::size_t>(tab)].title;
}
std::string_view icon(AppTab tab)
{
    return tabNames[static_cast<std::size_t>(tab)].icon;
}
std::optional<AppTab> appTabFromRawValue(std::string_view text)
{
    return fromRawValue(allAppTabs, tabNames, text);
}

std::string_view rawValue(SettingsSection section)
{
    return sectionNames[static_cast<std::size_t>(section)].raw;
}
std::string_view title(SettingsSection section)
{
    return sectionNames[static_cast<std::size_t>(section)].title;
}
std::string_view icon(SettingsSection section)
{
    return sectionNames[static_cast<std::size_t>(section)].icon;
}
std::optional<SettingsSection> settingsSectionFromRawValue(std::string_view text)
{
    return fromRawValue(allSettingsSections, sectionNames, text);
}

} // namespace tarnwick::app
