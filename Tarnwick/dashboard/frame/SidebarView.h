#pragma once

// The dashboard's navigation column: the four data tabs with settings at the bottom, or in the
// settings the back row and the five sections; the two groups slide past each other. Shows the
// navigation its owner reads from the app model and hands presses back to it.
#include "model/AppTab.h"
#include "model/SettingsSection.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <cstddef>
#include <functional>
#include <string>

namespace tarnwick::dashboard {

struct SidebarView
{
    static constexpr double width = 192;

    app::AppTab activeTab = app::AppTab::overview; // settings: the settings group shows
    app::SettingsSection settingsSection = app::SettingsSection::providers;
    std::size_t recentDeals = 0; // any: the deals icon in the good colour
    std::function<void(app::AppTab)> selectTab;
    std::function<void(app::SettingsSection)> selectSection;
    std::function<void()> exitSettings; // the back row
    bool paneTakesFocus = false; // the pane shown brings focus to a place of its own (How the math works)

    // What is said when a tab or section is chosen within its group.
    static std::string choiceAnnouncement(const std::string& title);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
