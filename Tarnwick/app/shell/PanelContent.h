#pragma once

// What the shell asks of the tray's own views: the quick panel's content and the meter picture.
// Stand-in until the tray views land: a plain list of providers and a bar per provider.
#include "app/SettingsStore.h"
#include "limits/LimitsState.h"
#include "ui/View.h"

#include <QColor>
#include <QImage>
#include <functional>

namespace tarnwick::app {

struct PanelActions
{
    std::function<void()> openDashboard;
    std::function<void()> openSettings;
    std::function<void()> quit;
    // The height in points the content asks for, whenever it changes.
    std::function<void(double)> resizePanel;
};

// The quick panel's view; it reads the app model from the environment (AppModelKey).
ui::View quickPanelContent(PanelActions actions);

struct TrayMeter
{
    QImage image; // at the scale asked for, device pixel ratio set
    double length = 0; // points
};

// The meter for the tray at `scale`, drawn in `labelColor` where the style draws plain glyphs.
TrayMeter trayMeter(const limits::LimitsState& state, const SettingsStore& settings, QColor labelColor,
                    double scale);

} // namespace tarnwick::app
