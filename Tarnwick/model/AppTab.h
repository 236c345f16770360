#pragma once

// The dashboard's tabs. The raw values are stored names (preview images are named after them),
// never display texts.
#include <array>
#include <optional>
#include <string_view>

namespace tarnwick::app {

enum class AppTab
{
    overview,
    deals,
    models,
    history,
    settings,
};

inline constexpr std::array<AppTab, 5> allAppTabs{AppTab::overview, AppTab::deals, AppTab::models, AppTab::history,
                                                  AppTab::settings};

std::string_view rawValue(AppTab tab);
std::string_view title(AppTab tab);
// The symbol shown in the sidebar row.
std::string_view icon(AppTab tab);
// The tab whose raw value is exactly `text`.
std::optional<AppTab> appTabFromRawValue(std::string_view text);

} // namespace tarnwick::app
