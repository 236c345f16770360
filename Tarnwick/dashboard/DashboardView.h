#pragma once

// The dashboard window's root view: the 192-point sidebar and, beside it, the pane of the model's
// active tab. A pane is built the first time its tab shows and then kept, transparent and out of
// reach of the pointer, so its own state survives a tab change, until the window closes: then every
// pane but the one shown goes, with what it held. Reads the app model from the
// environment (app::AppModelKey); only the sidebar's presses write to it, through callbacks made
// here. Below the window's minimum width the panes keep their minimum width and scroll sideways,
// except the overview's loading and empty states, which fit any width.
// The settings pane, the costliest to build, is built ahead (hidden) a moment after the window
// first shows, so its first visit only has to show it.
#include "dashboard/frame/SidebarView.h"
#include "model/AppTab.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace tarnwick::app {
class AppModel;
}

namespace tarnwick::dashboard {

// How many times the dashboard window was closed; the window counts.
struct DashboardClosingsKey
{
    using Value = std::uint64_t;
    static Value defaultValue() { return 0; }
};

// How many times the dashboard window was shown (opened, or opened again after a close); the
// window counts.
struct DashboardOpeningsKey
{
    using Value = std::uint64_t;
    static Value defaultValue() { return 0; }
};

struct DashboardView
{
    static constexpr double topFadeHeight = 58;
    // Just below the top bar's controls (32 points, centred in its 58): the fade is opaque above.
    static constexpr double topBackingHeight = 46;
    // The window's usual minimum width; in a narrower window the panes scroll sideways.
    static constexpr double minimumWidth = 980;
    // How long after each opening the dashboard builds the settings pane ahead (seconds).
    static constexpr double settingsBuildAhead = 1.5;

    // The pane of each tab; tests hand in their own.
    std::function<ui::View(app::AppTab)> makePane;

    static ui::View pane(app::AppTab tab);
    // The sidebar showing the model's navigation, its presses setting it; without a model, the
    // overview's, pressing nothing.
    static SidebarView sidebar(const std::shared_ptr<app::AppModel>& model);
    // The Escape key: leaves the settings, and does nothing outside them.
    static bool pressEscape(app::AppModel& model);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
