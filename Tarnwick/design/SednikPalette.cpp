#include "design/SednikPalette.h"

namespace tarnwick::design {

const std::array<SednikPalette::Role, 32>& SednikPalette::roles()
{
    static const std::array<Role, 32> table{{
        {"background", &SednikPalette::background},
        {"foreground", &SednikPalette::foreground},
        {"card", &SednikPalette::card},
        {"card-foreground", &SednikPalette::cardForeground},
        {"popover", &SednikPalette::popover},
        {"popover-foreground", &SednikPalette::popoverForeground},
        {"primary", &SednikPalette::primary},
        {"primary-foreground", &SednikPalette::primaryForeground},
        {"secondary", &SednikPalette::secondary},
        {"secondary-foreground", &SednikPalette::secondaryForeground},
        {"muted", &SednikPalette::muted},
        {"muted-foreground", &SednikPalette::mutedForeground},
        {"accent", &SednikPalette::accent},
        {"accent-foreground", &SednikPalette::accentForeground},
        {"destructive", &SednikPalette::destructive},
        {"destructive-foreground", &SednikPalette::destructiveForeground},
        {"border", &SednikPalette::border},
        {"input", &SednikPalette::input},
        {"ring", &SednikPalette::ring},
        {"chart-1", &SednikPalette::chart1},
        {"chart-2", &SednikPalette::chart2},
        {"chart-3", &SednikPalette::chart3},
        {"chart-4", &SednikPalette::chart4},
        {"chart-5", &SednikPalette::chart5},
        {"sidebar", &SednikPalette::sidebar},
        {"sidebar-foreground", &SednikPalette::sidebarForeground},
        {"sidebar-primary", &SednikPalette::sidebarPrimary},
        {"sidebar-primary-foreground", &SednikPalette::sidebarPrimaryForeground},
        {"sidebar-accent", &SednikPalette::sidebarAccent},
        {"sidebar-accent-foreground", &SednikPalette::sidebarAccentForeground},
        {"sidebar-border", &SednikPalette::sidebarBorder},
        {"sidebar-ring", &SednikPalette::sidebarRing},
    }};
    return table;
}

} // namespace tarnwick::design
