#pragma once

// The colour of text drawn for the tray (the runway title beside the meter).
#include "platform/appearance/DesktopAppearance.h"

#include <cstdint>
#include <string_view>

namespace tarnwick::platform {

inline constexpr std::uint32_t statusLabelWhite = 0xFFFFFF;
inline constexpr std::uint32_t statusLabelNearBlack = 0x1D1D1F;

// 0xRRGGBB for the tray of `currentDesktop` (the value of XDG_CURRENT_DESKTOP, a colon-separated
// list): GNOME's top bar is dark in both schemes, so white there; elsewhere the scheme decides.
std::uint32_t statusLabelColor(std::string_view currentDesktop, DesktopColorScheme scheme);

} // namespace tarnwick::platform
