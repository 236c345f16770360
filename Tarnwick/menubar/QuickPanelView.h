#pragma once

// The content of the panel under the tray icon: the runway headline, a card per provider, one line
// for the providers with plenty left, and a footer with the dashboard button, the sync dot and the
// overflow menu. 372 points wide; it reports the height it wants (with room for its overflow menu
// while that opens below the panel) and leaves the window to its host.
// Reads the app model from the environment (AppModelKey) and the shared settings.
#include "limits/LimitsState.h"
#include "limits/ProviderSnapshot.h"
#include "platform/statusitem/StatusItem.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::app {
class AppModel;
}

namespace tarnwick::menubar {

// The panel's measured height; the larger of two values wins.
struct PanelHeightKey
{
    using Value = double;
    static Value defaultValue() { return 0; }
    static void reduce(Value& value, Value next) { value = std::max(value, next); }
};

// Which providers get a card and which fold into the quiet row.
struct PanelFold
{
    std::vector<limits::ProviderSnapshot> quiet; // empty, or at least two
    std::vector<limits::ProviderSnapshot> cards;
};

struct QuickPanelView
{
    static constexpr double width = 372;
    static constexpr double quietRemaining = 75; // percent left at or above which a provider is quiet
    static constexpr const char* shortcutHint = "Ctrl+D";
    static constexpr const char* overflowTriggerId = "quick-panel-more";

    std::function<void()> openDashboard;
    std::function<void()> openSettings;
    std::function<void()> quit;
    std::function<void(double)> resizePanel; // the wanted height in points

    // By urgency: with the setting on, two or more readings with at least 75% left fold into one row.
    static PanelFold fold(const limits::LimitsState& limits, bool hideQuietProviders);
    // The overflow menu's entries, top to bottom (separators as empty labels); the tray item's menu
    // repeats them. A usage page that could not be opened is told to `openFailed`, when given.
    static std::vector<platform::StatusMenuEntry>
    overflowEntries(const std::shared_ptr<app::AppModel>& model, std::function<void()> openSettings,
                    std::function<void()> quit, std::function<void(const std::string&)> openFailed = {});
    // The height passed on to the host: only above 40 points.
    static std::optional<double> heightToReport(double measured);

    ui::View body(ui::Context& context) const;
};

ui::View quickPanelView(std::function<void()> openDashboard, std::function<void()> openSettings,
                        std::function<void()> quit, std::function<void(double)> resizePanel);

} // namespace tarnwick::menubar
