#pragma once

// How the tray meter looks.
#include <array>
#include <optional>
#include <string_view>

namespace tarnwick::app {

enum class MenuBarStyle
{
    stack,
    ring,
    runway,
    quiet,
};

inline constexpr std::array<MenuBarStyle, 4> allMenuBarStyles{MenuBarStyle::stack, MenuBarStyle::ring,
                                                              MenuBarStyle::runway, MenuBarStyle::quiet};

std::string_view rawValue(MenuBarStyle style);
std::optional<MenuBarStyle> menuBarStyleFromRaw(std::string_view raw);
std::string_view displayName(MenuBarStyle style);
std::string_view detail(MenuBarStyle style);

} // namespace tarnwick::app
