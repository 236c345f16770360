#pragma once

// A resolved kit palette: the 32 roles of SednikPaletteSpec as sRGB colours, and whether it is the dark one.
// Every kit control reads it from its environment.
#include "design/Color.h"

#include <array>
#include <string_view>

namespace tarnwick::design {

struct SednikPalette
{
    Color background;
    Color foreground;
    Color card;
    Color cardForeground;
    Color popover;
    Color popoverForeground;
    Color primary;
    Color primaryForeground;
    Color secondary;
    Color secondaryForeground;
    Color muted;
    Color mutedForeground;
    Color accent;
    Color accentForeground;
    Color destructive;
    Color destructiveForeground;
    Color border;
    Color input;
    Color ring;
    Color chart1;
    Color chart2;
    Color chart3;
    Color chart4;
    Color chart5;
    Color sidebar;
    Color sidebarForeground;
    Color sidebarPrimary;
    Color sidebarPrimaryForeground;
    Color sidebarAccent;
    Color sidebarAccentForeground;
    Color sidebarBorder;
    Color sidebarRing;
    bool isDark = false;

    struct Role
    {
        std::string_view cssName;
        Color SednikPalette::*field;
    };
    // The 32 colour roles in order.
    static const std::array<Role, 32>& roles();
};

} // namespace tarnwick::design
