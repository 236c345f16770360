#pragma once

// One rate-limit window inside a quick provider card: its title, the limiter badge on the binding
// window, what is left and when it refills.
#include "design/TarnwickPalette.h"
#include "limits/ProviderIdentity.h"
#include "limits/UsageWindow.h"
#include "platform/clock/Date.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::menubar {

struct WindowRow
{
    limits::UsageWindow window;
    bool isBinding = false; // the card's tightest window
    limits::ProviderIdentity identity;
    platform::Date now;
    design::InkGround ground; // what the card around it draws it on (a stale card fades)

    // "· ongoing" without a reset time, else "· " and the reset phrase.
    static std::string resetText(const limits::UsageWindow& window, platform::Date now);
    // The reset time in full, or that the window refills continuously.
    static std::string resetTooltip(const limits::UsageWindow& window);

    ui::View body(ui::Context& context) const;
};

ui::View windowRow(WindowRow row);

} // namespace tarnwick::menubar
