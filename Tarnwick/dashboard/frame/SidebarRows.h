#pragma once

// The rows of the dashboard's sidebar: a tab, a settings section, and the back row that leaves the
// settings. Each keeps only its hover flag; what it shows and what a press does come from the sidebar.
#include "model/AppTab.h"
#include "model/SettingsSection.h"
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <functional>
#include <optional>
#include <string>

namespace tarnwick::dashboard {

struct SidebarItem
{
    app::AppTab tab;
    bool active = false;
    bool badged = false; // the icon in the good colour (recent deals)
    std::function<void()> press;
    std::optional<ui::Binding<bool>> focused; // follows and moves the row's keyboard focus

    // The tab's symbol, with ".fill" on the active overview, deals and models rows.
    static std::string iconName(app::AppTab tab, bool active);

    ui::View body(ui::Context& context) const;
};

struct SettingsSidebarItem
{
    app::SettingsSection section;
    bool active = false;
    std::function<void()> press;
    std::optional<ui::Binding<bool>> focused; // follows and moves the row's keyboard focus

    ui::View body(ui::Context& context) const;
};

struct SidebarBackItem
{
    static constexpr const char* help = "Back to the dashboard (esc)";

    std::function<void()> press;

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
