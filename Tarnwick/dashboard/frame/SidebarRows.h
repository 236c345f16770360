#pragma once

// The rows of the dashboard's sidebar: a tab, a settings section, and the back row that leaves the
// settings. Each keeps only its hover flag; everything else is read from the app model.
#include "model/AppTab.h"
#include "model/SettingsSection.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::app {
class AppModel;
}

namespace tarnwick::dashboard {

struct SidebarItem
{
    app::AppTab tab;

    // The tab's symbol, with ".fill" on the active overview, deals and models rows.
    static std::string iconName(app::AppTab tab, bool active);

    ui::View body(ui::Context& context) const;
};

struct SettingsSidebarItem
{
    app::SettingsSection section;

    ui::View body(ui::Context& context) const;
};

struct SidebarBackItem
{
    static constexpr const char* help = "Back to the dashboard (esc)";

    // The Escape key: leaves the settings, and does nothing outside them (the row exists only there).
    static bool pressEscape(app::AppModel& model);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
