#pragma once

// The colours the tray meter is drawn in: its label colour, and whether the panel's own colour is
// known at all.
#include "platform/appearance/DesktopAppearance.h"

#include <cstdint>
#include <string_view>

namespace tarnwick::platform {

inline constexpr std::uint32_t statusLabelWhite = 0xFFFFFF;
inline constexpr std::uint32_t statusLabelNearBlack = 0x1D1D1F;
// A mid grey at more than 4.5:1 against both black and white: on a panel of unknown colour, the
// label colour and the rim around faint shapes that keep the meter visible.
inline constexpr std::uint32_t statusEdgeGrey = 0x767676;

// 0xRRGGBB for the tray of `currentDesktop` (the value of XDG_CURRENT_DESKTOP, a colon-separated
// list): GNOME's top bar is dark in both schemes, so white there; elsewhere the scheme decides.
std::uint32_t statusLabelColor(std::string_view currentDesktop, DesktopColorScheme scheme);

// Whether the panel's colour follows from the desktop: GNOME's top bar is always dark, KDE's panel
// follows the scheme, and a dark scheme comes with a dark panel. Other desktops in the light scheme
// often keep a dark panel (Xfce, Cinnamon, LXQt), so there it is unknown.
bool statusPanelColorKnown(std::string_view currentDesktop, DesktopColorScheme scheme);

} // namespace tarnwick::platform
