#pragma once

// The colours the tray meter is drawn in: the panel's own colour where the desktop fixes it, and
// the label colour that reads on it.
#include "platform/appearance/DesktopAppearance.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnwick::platform {

inline constexpr std::uint32_t statusLabelWhite = 0xFFFFFF;
inline constexpr std::uint32_t statusLabelNearBlack = 0x1D1D1F;

// 0xRRGGBB of the panel on `currentDesktop` (the value of XDG_CURRENT_DESKTOP, a colon-separated
// list) where the desktop fixes it: GNOME's top bar is black in both schemes and KDE's panel
// follows the scheme (Breeze's window colours). Elsewhere the scheme says nothing about the panel
// (Xfce, Cinnamon and LXQt keep a dark panel in the light scheme and a light one in the dark
// scheme as readily): none, and the meter is drawn to read on a panel of any colour.
std::optional<std::uint32_t> statusPanelColor(std::string_view currentDesktop, DesktopColorScheme scheme);

// 0xRRGGBB of the meter's label: near black on a light panel, else white (on a panel of unknown
// colour the meter's white shapes sit on a dark body of their own).
std::uint32_t statusLabelColor(std::string_view currentDesktop, DesktopColorScheme scheme);

} // namespace tarnwick::platform
